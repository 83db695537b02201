#!/usr/bin/env bash
# One emulator runs the scene whose horizontal interrupt changes plane A's vertical scroll after line
# 95 (scene.s with --defsym HINT=1) and saves a state (emulator_frames.sh); on that state vdpdecode's
# --check, in text and JSON, and --render, on standard error, must say where the interrupt comes and
# that what it changes during the frame is not drawn. The state stays in FOLDER.
# Usage: interrupt_notes.sh blastem|mednafen ROM VDPDECODE FOLDER
set -euo pipefail
emulator=$1 rom=$2 vdpdecode=$3 folder=$4
here=$(dirname "$(realpath "$0")")
rm -rf "$folder"
mkdir -p "$folder"

"$here/emulator_frames.sh" "$emulator" "$rom" "$folder" >/dev/null
state=$(find "$folder" -name "$emulator.state" -o -name "$emulator.mc0" | head -n 1)
where="horizontal interrupts are on, at the end of line 95 and every 96 lines after (lines 95, 191)"
failures=0
check=$("$vdpdecode" --check --state "$state")
grep -qF "note R00,R0A: $where: registers, scroll or palette the interrupt changes during the frame are not known here" <<<"$check" ||
    { echo "FAIL: --check has no note of the interrupt:"; echo "$check"; failures=$((failures + 1)); }
json=$("$vdpdecode" --check --json --state "$state")
grep -qF "\"code\": \"hint-mid-frame\"" <<<"$json" && grep -qF "$where" <<<"$json" ||
    { echo "FAIL: --check --json has no note of the interrupt"; failures=$((failures + 1)); }
err=$("$vdpdecode" --state "$state" --render frame "$folder/render.png" 2>&1 >/dev/null)
grep -qF "vdpdecode: horizontal interrupts are on (R00 bit 4), at the end of line 95 and every 96 lines after (lines 95, 191): the registers, scroll or palette the interrupt changes during the frame are not drawn" <<<"$err" ||
    { echo "FAIL: --render said no word of the interrupt: $err"; failures=$((failures + 1)); }
[ -s "$folder/render.png" ] || { echo "FAIL: no render"; failures=$((failures + 1)); }
[ "$failures" = 0 ]
