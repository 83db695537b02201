#!/usr/bin/env bash
# Starts the Windows program under Wine on the current (virtual) display and uses it as a person would,
# with real X input: chooses register 0C in the list and enters 81 in the field with Enter. Then reads
# the window back through Windows' own view of its controls: the value reads $81, the field is empty,
# the description is register 0C's. Saves a picture of the window when asked to.
# Usage: window_under_wine.sh HALVEX.EXE READ_WINDOW.EXE [SCREENSHOT.png]
set -u
halvex=$1
read_window=$2
screenshot=${3:-}
repo=$(cd "$(dirname "$0")/../.." && pwd)
wine_run=$repo/scripts/wine-run

work=$(mktemp -d)
"$wine_run" "$halvex" >"$work/out" 2>"$work/err" &
pid=$!
cleanup() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- the window's controls"; cat "$work/controls" 2>/dev/null
    exit 1
}

# Wine maps the window as an X window captioned Torvane.
window=
for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || fail "the program exited: $(cat "$work/err")"
    window=$( (xwininfo -root -tree 2>/dev/null || true) | awk '/"Torvane"/ {print $1; exit}')
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window captioned Torvane appeared"
sleep 1

# The reader is a Windows console program: its lines end in CRLF.
read_controls() {
    "$wine_run" "$read_window" 2>/dev/null | tr -d '\r' >"$work/controls"
    grep -q '^frame ' "$work/controls"
}
# The centre of a control, from its screen rectangle; Wine's screen is the X screen.
centre_of() {
    awk -v pattern="$1" '$0 ~ pattern { split(substr($4, 6), r, ","); print int((r[1] + r[3]) / 2), int((r[2] + r[4]) / 2); exit }' \
        "$work/controls"
}
right_end_of() {
    awk -v pattern="$1" '$0 ~ pattern { split(substr($4, 6), r, ","); print r[3] - 8, int((r[2] + r[4]) / 2); exit }' \
        "$work/controls"
}

read_controls || fail "could not read the window's controls"
grep -q 'class=ComboBox id=50 .*text=00: Mode Set Register #1$' "$work/controls" || fail "register 00 is not chosen at start"
read -r combo_x combo_y <<<"$(right_end_of 'class=ComboBox id=50 ')"
read -r field_x field_y <<<"$(centre_of 'class=Edit id=150 ')"
[ -n "$combo_x" ] && [ -n "$field_x" ] || fail "the register list or the entry field is missing"

# Open the register list, step down to item 9 (register 0C) and take it.
xdotool mousemove "$combo_x" "$combo_y" click 1
sleep 0.5
xdotool key --delay 80 Down Down Down Down Down Down Down Down Down Return
sleep 0.5
# Type 81 into the entry field and press Enter.
xdotool mousemove "$field_x" "$field_y" click 1
sleep 0.3
xdotool type --delay 80 81
xdotool key Return
sleep 0.5

read_controls || fail "could not read the window's controls again"
grep -q 'class=ComboBox id=50 .*text=0C: Mode Set Register #4$' "$work/controls" || fail "register 0C was not chosen"
grep -q 'class=Static id=.* text=\$81$' "$work/controls" || fail "the value does not read \$81"
grep -q 'class=Edit id=150 .*text=$' "$work/controls" || fail "the entry field was not emptied"
grep -q 'class=Static id=250 .*text=Interlace setting: No interlace\\nDisplay width: 40 cells$' "$work/controls" ||
    fail "the description is not register 0C's for \$81"

if [ -n "$screenshot" ]; then
    xdotool mousemove 5 5
    sleep 0.5
    import -window "$window" "$screenshot" || fail "could not save the picture"
fi
echo "PASS: under Wine, register 0C chosen and 81 entered with real input; the value reads \$81"
