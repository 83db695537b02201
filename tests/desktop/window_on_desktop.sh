#!/usr/bin/env bash
# Starts the program on a display of its own, with or without a window manager, and checks the window
# as the X server sees it (not as the toolkit believes it is): its outer frame 300 x 300 pixels, centred
# in the work area (on a screen smaller than the window, its top-left corner still on the screen), kept
# above other windows, not resizable, captioned Torvane, with the window class the desktop entry
# names; and nothing printed on stdout or stderr.
# The desktops: none, openbox, icewm, fluxbox, xfwm4 (Xfce), kwin (KDE's kwin_x11 with its Breeze
# decoration), each on Xvfb; and mutter (GNOME) as a headless Wayland compositor with Xwayland, where
# the program is started as on a Wayland desktop (WAYLAND_DISPLAY and DISPLAY set, GDK_BACKEND unset)
# and must come up as an X11 client of Xwayland.
# Usage: window_on_desktop.sh PROGRAM DESKTOP_ENTRY WIDTHxHEIGHT none|openbox|icewm|fluxbox|xfwm4|kwin|mutter
set -u
program=$1
desktop_entry=$2
screen=$3
window_manager=$4
repo=$(cd "$(dirname "$0")/../.." && pwd)
screen_width=${screen%x*}
screen_height=${screen#*x}

source "$(dirname "$0")/started_processes.sh"
fail() {
    echo "FAIL ($window_manager, $screen): $*"
    echo "--- program's stdout"; cat "$work/out" 2>/dev/null
    echo "--- program's stderr"; cat "$work/err" 2>/dev/null
    [ -f "$work/wm.log" ] && { echo "--- window manager's output"; tail -n 20 "$work/wm.log"; }
    exit 1
}

export NO_AT_BRIDGE=1 GDK_BACKEND=x11
unset WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Waits until a window manager announces itself on the root window.
wait_for_window_manager() {
    for _ in $(seq 1 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    return 1
}

if [ "$window_manager" = mutter ]; then
    # GNOME as on a Wayland desktop: mutter without a screen, with one virtual monitor and Xwayland.
    # The session bus is the test's own.
    dbus-run-session -- mutter --wayland --headless --virtual-monitor "$screen" \
        --wayland-display=halvex-test >"$work/wm.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 300); do grep -q 'Using public X11 display' "$work/wm.log" && break; sleep 0.05; done
    x_display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/wm.log" | head -n 1)
    [ -n "$x_display" ] || fail "mutter started no Xwayland"
    export DISPLAY=$x_display WAYLAND_DISPLAY=halvex-test
    XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)
    export XAUTHORITY
    # Xwayland starts on the first X client; xprop is one.
    wait_for_window_manager || fail "mutter did not manage Xwayland's windows"
    # The program chooses its display system itself, as on a user's desktop.
    unset GDK_BACKEND
else
    # A display of this test's own, of the size asked for, that does not reset between clients.
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 1 200); do [ -s "$work/display" ] && break; sleep 0.05; done
    [ -s "$work/display" ] || fail "the virtual display did not start"
    export DISPLAY=":$(head -n 1 "$work/display")"

    case $window_manager in
    none) ;;
    openbox | icewm | fluxbox)
        "$window_manager" >"$work/wm.log" 2>&1 &
        pids+=($!)
        ;;
    xfwm4)
        # Xfce's window manager needs a session bus.
        dbus-launch --exit-with-session xfwm4 --compositor=off >"$work/wm.log" 2>&1 &
        pids+=($!)
        ;;
    kwin)
        # KDE's, on X11: it draws its frames with the Breeze decoration.
        dbus-launch --exit-with-session kwin_x11 >"$work/wm.log" 2>&1 &
        pids+=($!)
        ;;
    *) fail "unknown window manager" ;;
    esac
    if [ "$window_manager" != none ]; then
        wait_for_window_manager || fail "$window_manager did not start"
    fi
fi

"$program" >"$work/out" 2>"$work/err" &
pids+=($!)
window=$("$repo/scripts/wait-for-window" "${pids[-1]}") || fail "the window did not appear"

# The outer frame: the client window's place and size on the root window, plus the decorations the
# window manager reports (none without a window manager).
outer_geometry() {
    local info extents left=0 right=0 top=0 bottom=0
    info=$(xwininfo -id "$window") || return 1
    local x y w h
    x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    w=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
    h=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS)
    if [[ $extents =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+) ]]; then
        left=${BASH_REMATCH[1]} right=${BASH_REMATCH[2]} top=${BASH_REMATCH[3]} bottom=${BASH_REMATCH[4]}
    fi
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# The work area: the screen less the bars of the window manager, where it says so.
read -r area_x area_y area_width area_height < <(
    xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p'
)
if [ -z "${area_width:-}" ]; then
    area_x=0 area_y=0 area_width=$screen_width area_height=$screen_height
fi
expected_x=$((area_x + (area_width - 300) / 2))
expected_y=$((area_y + (area_height - 300) / 2))
((expected_x < area_x)) && expected_x=$area_x
((expected_y < area_y)) && expected_y=$area_y
near() { local d=$(($1 - $2)); ((d >= -2 && d <= 2)); }
placed() {
    read -r x y w h <<<"$(outer_geometry)"
    [ "$w" = 300 ] && [ "$h" = 300 ] && near "$x" "$expected_x" && near "$y" "$expected_y"
}
# The window manager frames and places the window in several steps: wait until it settles where it
# belongs, then make sure it stays there. The wait is long: on a new system, under load, the first
# programs to start build the font cache before they size their windows (seen: 14 seconds).
for _ in $(seq 1 600); do placed && break; sleep 0.05; done
sleep 0.5
read -r x y w h <<<"$(outer_geometry)"
[ "$w" = 300 ] && [ "$h" = 300 ] || fail "outer size ${w} x ${h}, expected 300 x 300"
near "$x" "$expected_x" && near "$y" "$expected_y" ||
    fail "outer frame at ($x, $y), expected ($expected_x, $expected_y) within 2 pixels"
((x >= 0 && y >= 0)) || fail "top-left corner ($x, $y) is off the screen"

props=$(xprop -id "$window" _NET_WM_STATE WM_NORMAL_HINTS WM_CLASS _NET_WM_NAME WM_NAME)
grep -q '_NET_WM_STATE_ABOVE' <<<"$props" || fail "not kept above other windows: $props"
min=$(awk -F': ' '/minimum size/ {print $2}' <<<"$props")
max=$(awk -F': ' '/maximum size/ {print $2}' <<<"$props")
[ -n "$min" ] && [ "$min" = "$max" ] || fail "resizable: minimum size '$min', maximum size '$max'"
grep -q '^_NET_WM_NAME(UTF8_STRING) = "Torvane"$' <<<"$props" || fail "title is not Torvane: $props"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
[ -n "$wm_class" ] || fail "the desktop entry names no StartupWMClass"
grep -q "^WM_CLASS(STRING) = .*\"$wm_class\"" <<<"$props" ||
    fail "WM_CLASS does not name the desktop entry's StartupWMClass '$wm_class': $props"

# Give a late warning time to appear before reading the output.
sleep 0.5
[ -s "$work/out" ] || [ -s "$work/err" ] && fail "the program printed something"
echo "PASS ($window_manager, $screen): outer frame 300 x 300 at ($x, $y), kept above, fixed size, silent"
