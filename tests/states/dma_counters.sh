#!/usr/bin/env bash
# An emulator runs the DMA ROM (dma.s) and saves its state; vdpdecode must show the state's DMA
# registers as the last transfer's, and --check must find no warning or error in them: they are not a
# transfer waiting. BlastEm counts in the registers as the VDP does (length 0, source $FF0800 after
# the transfer); Mednafen keeps its counters apart and saves the registers as the ROM wrote them
# (length $0400, source $FF0000).
# Usage: dma_counters.sh blastem|mednafen ROM VDPDECODE [FOLDER]   (FOLDER keeps the state, as a fixture)
set -euo pipefail
emulator=$1 rom=$2 vdpdecode=$3 keep=${4:-}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$here/../render/emulator_frames.sh" "$emulator" "$rom" "$work" >/dev/null
state=$(find "$work" -name "$emulator.state" -o -name "$emulator.mc0" | head -n 1)
[ -n "$state" ] || { echo "FAIL: $emulator saved no state"; exit 1; }

fail() {
    echo "FAIL: $*"
    exit 1
}
layout=$("$vdpdecode" --layout --state "$state") || fail "vdpdecode --layout failed"
echo "$layout"
case $emulator in
blastem) dma='68k, source $FF0800, length 0 words' ;;
*) dma='68k, source $FF0000, length 1024 words' ;;
esac
grep -qxF "DMA: the last transfer's, as the state holds it: $dma" <<<"$layout" ||
    fail "the DMA line does not show the last transfer's registers ($dma)"
check=$("$vdpdecode" --check --state "$state") || fail "vdpdecode --check failed"
echo "$check"
! grep -E '^(warning|error) ' <<<"$check" || fail "--check warns of a state of a running program"
grep -q '^note R13,R14,R15,R16,R17: the DMA registers as the state holds them' <<<"$check" ||
    fail "no note on the DMA registers"
[ -z "$keep" ] || cp "$state" "$keep/"
echo "PASS: $emulator"
