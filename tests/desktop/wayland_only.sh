#!/usr/bin/env bash
# A Wayland desktop without an X server (mutter with --no-x11): the program still opens, as a Wayland
# client whose toplevel is titled Torvane, prints nothing of its own, and ends when told to.
# Usage: wayland_only.sh PROGRAM
set -u
program=$1
source "$(dirname "$0")/started_processes.sh"
fail() {
    echo "FAIL (mutter without X11): $*"
    echo "--- program's stdout"; cat "$work/out" 2>/dev/null
    echo "--- program's stderr, without the Wayland protocol lines"; grep -v '^\[' "$work/err" 2>/dev/null
    echo "--- mutter's output"; tail -n 20 "$work/wm.log" 2>/dev/null
    exit 1
}

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY GDK_BACKEND XAUTHORITY
export NO_AT_BRIDGE=1

dbus-run-session -- mutter --wayland --headless --no-x11 --virtual-monitor 1280x1024 \
    --wayland-display=halvex-test >"$work/wm.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 300); do [ -S "$XDG_RUNTIME_DIR/halvex-test" ] && break; sleep 0.05; done
[ -S "$XDG_RUNTIME_DIR/halvex-test" ] || fail "mutter opened no Wayland display"

# WAYLAND_DEBUG=client makes the client's own library print every request it sends, on stderr (as
# xdg_toplevel@N in libwayland up to 1.21, xdg_toplevel#N from 1.22 on).
WAYLAND_DISPLAY=halvex-test WAYLAND_DEBUG=client "$program" >"$work/out" 2>"$work/err" &
pid=$!
pids+=($pid)
for _ in $(seq 1 200); do
    grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Torvane")' "$work/err" && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
    sleep 0.05
done
grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Torvane")' "$work/err" || fail "no Wayland toplevel titled Torvane"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"

kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" = 143 ] || [ "$status" = 0 ] || fail "ended with status $status"
[ -s "$work/out" ] && fail "the program printed something on stdout"
# Everything on stderr must be the protocol trace: lines that start with a time stamp in brackets.
grep -v '^\[' "$work/err" | grep -q . && fail "the program printed something on stderr"
echo "PASS (mutter without X11): a Wayland toplevel titled Torvane, silent, ended by SIGTERM"
