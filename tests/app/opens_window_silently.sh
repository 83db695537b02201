#!/usr/bin/env bash
# Starts the program with the given arguments on the current display and checks that the window
# "Torvane" opens and that nothing at all is printed: the program takes no options and ignores any.
# Usage: opens_window_silently.sh PROGRAM [ARGUMENT...]
set -u
program=$1
shift
repo=$(cd "$(dirname "$0")/../.." && pwd)

out=$(mktemp)
err=$(mktemp)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -f "$out" "$err"' EXIT

"$program" "$@" >"$out" 2>"$err" &
pid=$!

if ! "$repo/scripts/wait-for-window" "$pid" >/dev/null; then
    echo "FAIL: no window captioned Torvane (arguments: $*)"
    cat "$out" "$err"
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
