#!/usr/bin/env bash
# Checks that a program needs wxWidgets' base library and none of its GUI libraries.
# Usage: links_base_only.sh PROGRAM
set -eu
needed=$(readelf -d "$1" | awk '/NEEDED/ {print $5}')
echo "$needed"
echo "$needed" | grep -q 'libwx_baseu-' || { echo "FAIL: does not use wxWidgets' base library"; exit 1; }
if echo "$needed" | grep -q -E 'libwx_gtk|libwx_.*core|libgtk'; then
    echo "FAIL: links a GUI library"
    exit 1
fi
echo "PASS: base library only"
