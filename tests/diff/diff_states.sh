#!/usr/bin/env bash
# Debian's BlastEm and Mednafen run the two-moments ROM (tests/diff/moments.s) on a private virtual
# display: each saves a state, then Start is pressed, then each saves a second state. vdpdecode --diff
# of each emulator's pair, and of BlastEm's first with Mednafen's second, must list exactly the changes
# of expected.json beside this script (the sprites by entry and kind of change), with exit status 1;
# the two emulators' states of one moment must show no difference, with exit status 0.
# Usage: diff_states.sh ROM VDPDECODE [FOLDER]   (FOLDER keeps the four states, as fixtures)
set -euo pipefail
rom=$(realpath "$1") vdpdecode=$2 keep=${3:-}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    for log in "$work"/*/log; do [ -f "$log" ] && tail -n 20 "$log"; done
    exit 1
}

# BlastEm: software rendering and tearing, which Xvfb can give without a message box; the grave key
# saves quicksave.state, Return is pad 1's Start.
blastem_states() {
    local home="$work/blastem" program
    program=$(command -v blastem || echo /usr/games/blastem)
    mkdir -p "$home/.config/blastem"
    sed -e 's/^\(\s*\)gl on/\1gl off/' -e 's/^\(\s*\)vsync .*/\1vsync tear/' \
        -e 's/^\(\s*\)state_format .*/\1state_format native/' /etc/blastem/default.cfg \
        >"$home/.config/blastem/blastem.cfg"
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share SDL_AUDIODRIVER=dummy \
        xvfb-run --auto-servernum --server-args='-screen 0 1024x768x24 -nolisten tcp' \
        bash -c '
            "$1" "$2" >"$HOME/log" 2>&1 &
            pid=$! first=$3
            window=
            for _ in $(seq 100); do
                window=$(xdotool search --name "^BlastEm\$" 2>/dev/null | head -n 1 || true)
                [ -n "$window" ] && break
                sleep 0.2
            done
            [ -n "$window" ] || { kill $pid; exit 1; }
            sleep 1.5 # the ROM sets up its first moment in its first frame
            save() {
                xdotool key --window "$window" grave
                for _ in $(seq 50); do
                    state=$(find "$HOME" -name quicksave.state | head -n 1)
                    [ -n "$state" ] && break
                    sleep 0.2
                done
                sleep 0.5
                if [ -n "$state" ] && [ -n "$1" ]; then mv "$state" "$1"; fi
            }
            save "$first" # moved aside: the second save goes to the same file name
            xdotool keydown --window "$window" Return
            sleep 0.3
            xdotool keyup --window "$window" Return
            sleep 1
            state=
            save ""
            kill $pid
            for _ in $(seq 25); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
            kill -9 $pid 2>/dev/null || true
            wait $pid 2>/dev/null || true
        ' states "$program" "$rom" "$work/a" || fail "BlastEm did not show its window"
    [ -s "$work/a" ] || fail "BlastEm saved no first state"
    mv "$work/a" "$work/blastem-a.state"
    local second
    second=$(find "$home" -name quicksave.state | head -n 1)
    [ -n "$second" ] || fail "BlastEm saved no second state"
    mv "$second" "$work/blastem-b.state"
}

# Mednafen: F5 saves the state of slot 0 (the .mc0 file), Return is pad 1's Start.
mednafen_states() {
    local home="$work/mednafen" program
    program=$(command -v mednafen || echo /usr/games/mednafen)
    mkdir -p "$home"
    HOME=$home SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled: \
        xvfb-run --auto-servernum --server-args='-screen 0 1024x768x24 -nolisten tcp' \
        bash -c '
            "$1" -sound 0 "$2" >"$HOME/log" 2>&1 &
            pid=$! first=$3
            window=
            for _ in $(seq 150); do
                window=$(xdotool search --classname mednafen 2>/dev/null | head -n 1 || true)
                [ -n "$window" ] && break
                sleep 0.2
            done
            [ -n "$window" ] || { kill $pid; exit 1; }
            sleep 2 # the ROM sets up its first moment in its first frame
            # No window manager runs: the keys go where the focus is, so give it to the window.
            xdotool windowfocus --sync "$window" 2>/dev/null || true
            save() {
                xdotool key F5
                for _ in $(seq 50); do
                    state=$(find "$HOME/.mednafen/mcs" -name "*.mc0" 2>/dev/null | head -n 1)
                    [ -n "$state" ] && break
                    sleep 0.2
                done
                sleep 0.5
                if [ -n "$state" ] && [ -n "$1" ]; then mv "$state" "$1"; fi
            }
            save "$first" # moved aside: the second save goes to the same file name
            xdotool keydown Return
            sleep 0.3
            xdotool keyup Return
            sleep 1
            state=
            save ""
            kill $pid
            for _ in $(seq 25); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
            kill -9 $pid 2>/dev/null || true
            wait $pid 2>/dev/null || true
        ' states "$program" "$rom" "$work/a" || fail "Mednafen did not show its window"
    [ -s "$work/a" ] || fail "Mednafen saved no first state"
    mv "$work/a" "$work/mednafen-a.mc0"
    local second
    second=$(find "$home/.mednafen/mcs" -name '*.mc0' 2>/dev/null | head -n 1)
    [ -n "$second" ] || fail "Mednafen saved no second state"
    mv "$second" "$work/mednafen-b.mc0"
}

blastem_states
mednafen_states

# The comparison as expected.json states it: the sprites by entry and kinds of change alone.
summary() {
    jq -S '{registers, tables, palette, scroll, vram_tiles,
            sprites: [.sprites[] | {entry, changes}]}' "$1"
}
expected=$(jq -S '.' "$here/expected.json")

for pair in "blastem-a.state blastem-b.state" "mednafen-a.mc0 mednafen-b.mc0" "blastem-a.state mednafen-b.mc0" \
            "mednafen-a.mc0 blastem-b.state"; do
    read -r a b <<<"$pair"
    status=0
    "$vdpdecode" --json --diff "$work/$a" "$work/$b" >"$work/diff.json" || status=$?
    [ "$status" = 1 ] || fail "--diff $a $b: exit status $status, expected 1"
    got=$(summary "$work/diff.json")
    [ "$got" = "$expected" ] || fail "--diff $a $b lists other changes:
$(diff <(echo "$expected") <(echo "$got") || true)"
    echo "$a -> $b: what the ROM changed, and nothing else"
done
for pair in "blastem-a.state mednafen-a.mc0" "blastem-b.state mednafen-b.mc0"; do
    read -r a b <<<"$pair"
    status=0
    "$vdpdecode" --diff "$work/$a" "$work/$b" >"$work/diff.txt" || status=$?
    [ "$status" = 0 ] || fail "--diff $a $b: exit status $status, expected 0:
$(cat "$work/diff.txt")"
    echo "$a = $b"
done
if [ -n "$keep" ]; then
    cp "$work"/blastem-a.state "$work"/blastem-b.state "$work"/mednafen-a.mc0 "$work"/mednafen-b.mc0 "$keep/"
fi
