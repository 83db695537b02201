#!/usr/bin/env bash
# The program on a display of its own with an accessibility bus, its controls read over AT-SPI by
# accessible_names.py.
# Usage: accessible_names.sh PROGRAM
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
export GDK_BACKEND=x11 NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge
xvfb-run --auto-servernum --server-args='-screen 0 1280x1024x24 -nolisten tcp -noreset' \
    dbus-run-session -- bash -c '
        "$1" >/dev/null 2>&1 &
        pid=$!
        /usr/bin/python3 "$2" "$(basename "$1")"
        status=$?
        kill $pid
        wait $pid 2>/dev/null
        exit $status
    ' names "$program" "$here/accessible_names.py"
