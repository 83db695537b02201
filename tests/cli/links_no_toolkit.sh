#!/usr/bin/env bash
# Checks that a program links nothing of wxWidgets or GTK: the shared libraries it needs, as the
# dynamic linker loads them (ldd, which follows the libraries' own needs too).
# Usage: links_no_toolkit.sh PROGRAM
set -eu
needed=$(ldd "$1")
echo "$needed"
if echo "$needed" | grep -q -E 'libwx_|libgtk|libgdk'; then
    echo "FAIL: loads a toolkit library"
    exit 1
fi
echo "$needed" | grep -q 'libc\.so' || { echo "FAIL: ldd listed no C library: not a dynamic program?"; exit 1; }
echo "PASS: no toolkit library"
