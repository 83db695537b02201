#!/usr/bin/env bash
# Starts the program on a display of its own, with or without a window manager, and checks the window
# as the X server sees it (not as the toolkit believes it is): its outer frame 300 x 300 pixels, centred
# in the work area (on a screen smaller than the window, its top-left corner still on the screen), kept
# above other windows, not resizable, captioned Torvane, with the window class the desktop entry
# names; and nothing printed on stdout or stderr. The program is started STARTS times in the same
# session (once unless given), each start checked, so that a placement that depends on the order of
# events shows.
# The desktops: none, openbox, icewm, fluxbox, xfwm4 (Xfce), metacity, kwin (KDE's kwin_x11 with its
# Breeze decoration), each on Xvfb; and Wayland compositors with Xwayland, where the program is started
# as on a Wayland desktop (WAYLAND_DISPLAY and DISPLAY set, GDK_BACKEND unset) and must come up as an
# X11 client of Xwayland:
# - mutter (GNOME) and kwin-wayland (KDE Plasma's session: kwin_wayland, the program started with its
#   session's environment; kwin-wayland-panel with Plasma's shell and its panel): as above;
# - weston and sway, which publish no frame extents, draw their frames without telling the client and
#   keep no window above another: the client is 300 x 300 pixels, the whole panel; sway must float it
#   (it does for a fixed-size window) and, with the one line of configuration the README gives, keep
#   it sticky.
# Usage: window_on_desktop.sh PROGRAM DESKTOP_ENTRY WIDTHxHEIGHT WINDOW_MANAGER [STARTS]
#        WINDOW_MANAGER: none|openbox|icewm|fluxbox|xfwm4|metacity|kwin|mutter|kwin-wayland|kwin-wayland-panel|
#                        weston|sway
set -u
program=$1
desktop_entry=$2
screen=$3
window_manager=$4
starts=${5:-1}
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

# The frame the window manager draws: client plus _NET_FRAME_EXTENTS ("frame"), or the client alone
# where the window manager publishes no extents and draws around the client without telling it
# ("client").
measured=frame
# Whether the window manager keeps windows above others (_NET_WM_STATE_ABOVE) and lets them centre
# themselves.
keeps_above=yes places=yes
# How the program is started: as the test's user, or (sway) as the session's unprivileged user.
run_program() { "$program" >"$work/out" 2>"$work/err" & }

# Waits until the first line of a file that matches a pattern appears, and prints it.
wait_for_line() {
    for _ in $(seq 1 300); do grep -m 1 "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
    return 1
}

if [ "$window_manager" = kwin-wayland ] || [ "$window_manager" = kwin-wayland-panel ]; then
    # KDE Plasma's Wayland session: kwin_wayland with Xwayland on a virtual screen, in a home folder of
    # its own. Debian's binary carries a file capability that a container may refuse to exec; a copy
    # carries none. Its session application (the one program it starts) records the environment the
    # session gives programs; with the panel it first starts Plasma's shell and the activity manager
    # the shell needs (which the session bus alone fails to start).
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
    mkdir "$work/home"
    {
        echo '#!/bin/sh'
        if [ "$window_manager" = kwin-wayland-panel ]; then
            echo '/usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd &'
            echo 'plasmashell &'
        fi
        echo 'env >"$1.part" && mv "$1.part" "$1"'
        echo 'exec sleep 600'
    } >"$work/session"
    chmod +x "$work/session"
    HOME=$work/home dbus-run-session -- "$work/kwin_wayland" --virtual --xwayland --width "$screen_width" \
        --height "$screen_height" --socket halvex-test "$work/session $work/session.env" >"$work/wm.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 300); do [ -s "$work/session.env" ] && break; sleep 0.05; done
    [ -s "$work/session.env" ] || fail "kwin_wayland started no session"
    for name in DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS; do
        value=$(sed -n "s/^$name=//p" "$work/session.env")
        export "$name=$value"
    done
    [ -n "$XAUTHORITY" ] || unset XAUTHORITY
    wait_for_window_manager || fail "kwin_wayland did not manage Xwayland's windows"
    if [ "$window_manager" = kwin-wayland-panel ]; then
        # The panel is there once it takes its room from the work area.
        panel_room() {
            local area
            area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= [0-9]*, [0-9]*, \([0-9]*\), \([0-9]*\).*/\1 \2/p')
            [ -n "$area" ] && [ "$area" != "$screen_width $screen_height" ]
        }
        for _ in $(seq 1 600); do panel_room && break; sleep 0.05; done
        panel_room || fail "Plasma's panel took no room: $(xprop -root _NET_WORKAREA 2>&1)"
    fi
    unset GDK_BACKEND
elif [ "$window_manager" = weston ]; then
    # Weston's desktop shell on a headless screen, with Xwayland.
    weston --backend=headless-backend.so --use-pixman --xwayland --width="$screen_width" \
        --height="$screen_height" --socket=halvex-test >"$work/wm.log" 2>&1 &
    pids+=($!)
    line=$(wait_for_line "$work/wm.log" 'xserver listening on display') || fail "weston started no Xwayland"
    export DISPLAY=${line##* } WAYLAND_DISPLAY=halvex-test
    wait_for_window_manager || fail "weston did not manage Xwayland's windows"
    unset GDK_BACKEND
    measured=client keeps_above=no places=no
elif [ "$window_manager" = sway ]; then
    # sway refuses to run as root: its session, and the program in it, run as the unprivileged user
    # nobody, in folders of their own; the session lets this test's measuring tools into its X server.
    chmod 755 "$work"
    # The checkout may sit where that user cannot reach (a folder only root may enter, as mktemp
    # makes): the program runs from a copy in this test's own folder, under its own name.
    mkdir -m 755 "$work/program"
    cp "$program" "$work/program/"
    program=$work/program/$(basename "$program")
    session_home=$work/session-home
    mkdir -m 700 "$session_home" "$session_home/runtime"
    chown -R nobody:nogroup "$session_home"
    as_session_user() {
        setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH=/usr/bin:/bin HOME="$session_home" \
            XDG_RUNTIME_DIR="$session_home/runtime" "$@"
    }
    # The README's line that keeps the window floating and sticky.
    sway_rule=$(sed -n 's/^ *\(for_window \[class="Halvex"\].*\)$/\1/p' "$repo/README.md" | head -n 1)
    [ -n "$sway_rule" ] || fail "the README gives no sway rule for the window"
    cat >"$work/sway.config" <<EOC
xwayland enable
$sway_rule
exec sh -c 'xhost +si:localuser:$(id -un) >/dev/null && env >"\$HOME/session.part" && mv "\$HOME/session.part" "\$HOME/session.env"'
EOC
    chmod 644 "$work/sway.config"
    as_session_user WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$work/sway.config" >"$work/wm.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 300); do [ -s "$session_home/session.env" ] && break; sleep 0.05; done
    [ -s "$session_home/session.env" ] || fail "sway started no session"
    export DISPLAY=$(sed -n 's/^DISPLAY=//p' "$session_home/session.env")
    wayland_display=$(sed -n 's/^WAYLAND_DISPLAY=//p' "$session_home/session.env")
    swaysock=$(sed -n 's/^SWAYSOCK=//p' "$session_home/session.env")
    run_program() {
        as_session_user DISPLAY="$DISPLAY" WAYLAND_DISPLAY="$wayland_display" NO_AT_BRIDGE=1 \
            "$program" >"$work/out" 2>"$work/err" &
    }
    measured=client keeps_above=no places=no
elif [ "$window_manager" = mutter ]; then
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
    openbox | icewm | fluxbox | metacity)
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

# The outer frame: the client window's place and size on the root window, plus the decorations the
# window manager reports (none without a window manager); or the client alone, where the window
# manager draws a frame it does not report.
outer_geometry() {
    local info extents left=0 right=0 top=0 bottom=0
    info=$(xwininfo -id "$window") || return 1
    local x y w h
    x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    w=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
    h=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
    [ "$measured" = client ] && { echo "$x $y $w $h"; return 0; }
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS)
    if [[ $extents =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+) ]]; then
        left=${BASH_REMATCH[1]} right=${BASH_REMATCH[2]} top=${BASH_REMATCH[3]} bottom=${BASH_REMATCH[4]}
    fi
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# The work area: the screen less the bars of the window manager, where it says so. Read once the
# window is there: a window manager may set it some time after it starts (IceWM).
expect_centred() {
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
}
near() { local d=$(($1 - $2)); ((d >= -2 && d <= 2)); }
placed() {
    read -r x y w h <<<"$(outer_geometry)"
    [ "$w" = 300 ] && [ "$h" = 300 ] || return 1
    [ "$places" = no ] || { near "$x" "$expected_x" && near "$y" "$expected_y"; }
}
# The window manager frames and places the window in several steps: wait until it settles where it
# belongs, then make sure it stays there. The wait is long: on a new system, under load, the first
# programs to start build the font cache before they size their windows (seen: 14 seconds).
check_start() {
    local start=$1
    run_program
    pids+=($!)
    window=$("$repo/scripts/wait-for-window" "${pids[-1]}") || fail "start $start: the window did not appear"
    expect_centred
    for _ in $(seq 1 600); do placed && break; sleep 0.05; done
    sleep 0.5
    read -r x y w h <<<"$(outer_geometry)"
    [ "$w" = 300 ] && [ "$h" = 300 ] || fail "start $start: $measured size ${w} x ${h}, expected 300 x 300"
    if [ "$places" = yes ]; then
        near "$x" "$expected_x" && near "$y" "$expected_y" ||
            fail "start $start: outer frame at ($x, $y), expected ($expected_x, $expected_y) within 2 pixels"
        ((x >= 0 && y >= 0)) || fail "start $start: top-left corner ($x, $y) is off the screen"
    fi

    props=$(xprop -id "$window" _NET_WM_STATE WM_NORMAL_HINTS WM_CLASS _NET_WM_NAME WM_NAME)
    if [ "$keeps_above" = yes ]; then
        grep -q '_NET_WM_STATE_ABOVE' <<<"$props" || fail "start $start: not kept above other windows: $props"
    fi
    min=$(awk -F': ' '/minimum size/ {print $2}' <<<"$props")
    max=$(awk -F': ' '/maximum size/ {print $2}' <<<"$props")
    [ -n "$min" ] && [ "$min" = "$max" ] || fail "start $start: resizable: minimum size '$min', maximum size '$max'"
    grep -q '^_NET_WM_NAME(UTF8_STRING) = "Torvane"$' <<<"$props" || fail "start $start: title is not Torvane: $props"
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
    [ -n "$wm_class" ] || fail "the desktop entry names no StartupWMClass"
    grep -q "^WM_CLASS(STRING) = .*\"$wm_class\"" <<<"$props" ||
        fail "start $start: WM_CLASS does not name the desktop entry's StartupWMClass '$wm_class': $props"
    if [ "$window_manager" = sway ]; then
        # sway's own record of the window: floating, and sticky as the README's rule asks.
        node=$(as_session_user SWAYSOCK="$swaysock" swaymsg -t get_tree |
            python3 -c 'import json, sys
def walk(node):
    if node.get("name") == "Torvane":
        print(node["type"], str(node.get("sticky")).lower())
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))')
        [ "$node" = "floating_con true" ] || fail "start $start: sway holds the window as '$node', not floating and sticky"
    fi

    # Give a late warning time to appear before reading the output.
    sleep 0.5
    [ -s "$work/out" ] || [ -s "$work/err" ] && fail "start $start: the program printed something"
    # End this start's program (its whole process group) before the next.
    kill -TERM -- "-${pids[-1]}" 2>/dev/null
    wait "${pids[-1]}" 2>/dev/null
    unset 'pids[-1]'
    positions+=("($x, $y)")
}
positions=()
for start in $(seq 1 "$starts"); do check_start "$start"; done
if [ "$places" = yes ]; then
    kept="centred at ${positions[*]}"
else
    kept="placed by $window_manager"
fi
[ "$keeps_above" = yes ] && kept+=", kept above"
echo "PASS ($window_manager, $screen, $starts starts): $measured 300 x 300, $kept, fixed size, silent"
