#!/usr/bin/env bash
# Starts the program with the given arguments on the current display and checks that the window
# "Torvane" opens and that nothing at all is printed: the program takes no options and ignores any.
# Usage: opens_window_silently.sh PROGRAM [ARGUMENT...]
set -u
program=$1
shift

out=$(mktemp)
err=$(mktemp)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -f "$out" "$err"' EXIT

"$program" "$@" >"$out" 2>"$err" &
pid=$!

# The window belongs to this process once a top-level window captioned Torvane exists and the process
# is still running; poll for it for up to thirty seconds, as a loaded machine may start it slowly.
found=0
for _ in $(seq 1 600); do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "FAIL: the program exited instead of opening its window (arguments: $*)"
        cat "$out" "$err"
        exit 1
    fi
    if xwininfo -root -tree | grep -q '"Torvane": ("halvex"'; then
        found=1
        break
    fi
    sleep 0.05
done
if [ "$found" != 1 ]; then
    echo "FAIL: no window captioned Torvane appeared (arguments: $*)"
    exit 1
fi

# Give a late usage text or error message time to appear before reading the output.
sleep 0.5
if [ -s "$out" ] || [ -s "$err" ]; then
    echo "FAIL: the program printed something (arguments: $*)"
    echo "--- stdout"; cat "$out"
    echo "--- stderr"; cat "$err"
    exit 1
fi
echo "PASS: window Torvane opened, nothing printed (arguments: $*)"
