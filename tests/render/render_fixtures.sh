#!/usr/bin/env bash
# Without an emulator: vdpdecode renders the frame of each kept BlastEm state of the scene ROM
# (tests/fixtures/render), and compare_frame checks the render against each emulator's picture of that
# ROM build. The pictures and difference maps stay in FOLDER.
# Usage: render_fixtures.sh VDPDECODE COMPARE_FRAME FIXTURES FOLDER
set -euo pipefail
vdpdecode=$1 compare=$2 fixtures=$3 folder=$4
rm -rf "$folder"
mkdir -p "$folder"

# state | picture | its emulator | the active display's place in it
cases=(
    "blastem-scene.state|blastem-scene.png|blastem|13,11"
    "blastem-scene.state|mednafen-scene.png|mednafen|0,0"
    "blastem-scene-shadow.state|blastem-scene-shadow.png|blastem|13,11"
    "blastem-scene-shadow.state|mednafen-scene-shadow.png|mednafen|0,0"
    "blastem-scene-loop.state|blastem-scene-loop.png|blastem|13,11"
    "blastem-scene-loop.state|mednafen-scene-loop.png|mednafen|0,0"
)
failures=0
for row in "${cases[@]}"; do
    IFS='|' read -r state picture emulator crop <<<"$row"
    render="$folder/${state%.state}.png"
    [ -f "$render" ] || "$vdpdecode" --state "$fixtures/$state" --render frame "$render" ||
        { echo "FAIL: vdpdecode --state $state --render frame failed"; failures=$((failures + 1)); continue; }
    if ! "$compare" "$render" "$fixtures/$picture" "$emulator" "$crop" "$folder/differences-${picture}"; then
        echo "FAIL: the render of $state differs from $picture"
        failures=$((failures + 1))
    fi
done
[ "$failures" = 0 ]
