#!/usr/bin/env bash
# vdpdecode as a whole process: analysing and printing a register set (--layout --check), reading a
# save state of about 140 KB (--state), and walking the sprites of Mednafen's uncompressed state of
# 353 KB (--state --sprites), drawing that state's frame into a PNG file (--state --render frame),
# against decoding one register (00 00), the cost of starting the program being the same in all. Runs alternate between them; medians of RUNS runs each.
# Usage: vdpdecode.sh VDPDECODE [RUNS] [STATE]
set -euo pipefail
vdpdecode=$1
runs=${2:-200}
fixtures=$(dirname "$0")/../tests/fixtures/states
state=${3:-$fixtures/blastem-testrom.state}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gzip -dc "$fixtures/mednafen-testrom.mc0" >"$work/mednafen.mc0"
large=$work/mednafen.mc0
table='$04,$14,$30,$3C,$07,$6C,$00,$00,$00,$00,$FF,$00,$81,$37,$00,$02,$01,$00,$00,$FF,$FF,$00,$00,$80'

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# Microseconds one run takes.
timed() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

"$vdpdecode" 00 00 >/dev/null # warm the file cache
whole=() saved=() sprites=() rendered=() one=()
for ((i = 0; i < runs; i++)); do
    whole+=("$(timed "$vdpdecode" --layout --check --table "$table")")
    saved+=("$(timed "$vdpdecode" --state "$state")")
    sprites+=("$(timed "$vdpdecode" --state "$large" --sprites)")
    rendered+=("$(timed "$vdpdecode" --state "$state" --render frame "$work/frame.png")")
    one+=("$(timed "$vdpdecode" 00 00)")
done
w=$(printf '%s\n' "${whole[@]}" | median)
s=$(printf '%s\n' "${saved[@]}" | median)
p=$(printf '%s\n' "${sprites[@]}" | median)
r=$(printf '%s\n' "${rendered[@]}" | median)
o=$(printf '%s\n' "${one[@]}" | median)
echo "vdpdecode as a process, median of $runs runs each:"
printf '  %-40s %8.0f us\n' "--layout --check --table (start-up table)" "$w" \
    "--state ($(($(wc -c <"$state") / 1024)) KB BlastEm state)" "$s" \
    "--state --sprites ($(($(wc -c <"$large") / 1024)) KB Mednafen state)" "$p" \
    "--state --render frame (the BlastEm state)" "$r" "00 00" "$o"
awk -v w="$w" -v o="$o" 'BEGIN { printf "  --layout --check ratio: %.2f (target 1.20 at most)\n", w / o }'
awk -v s="$s" -v o="$o" 'BEGIN { printf "  --state ratio: %.2f (target 1.20 at most)\n", s / o }'
awk -v p="$p" -v o="$o" 'BEGIN { printf "  --state --sprites ratio: %.2f (target 1.20 at most)\n", p / o }'
awk -v r="$r" -v o="$o" 'BEGIN { printf "  --render frame ratio: %.2f (target 1.50 at most)\n", r / o }'
# Instructions counted by callgrind: the same for the same binary and inputs whatever else the machine
# is doing, so the render's cost over a trivial run is seen even on a busy machine.
if command -v valgrind >/dev/null; then
    counted() {
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
            awk '/Collected/ {print $NF}'
    }
    ri=$(counted "$vdpdecode" --state "$state" --render frame "$work/frame.png")
    oi=$(counted "$vdpdecode" 00 00)
    echo "Instructions (callgrind), one run each:"
    printf '  %-40s %12s\n' "--state --render frame" "$ri" "00 00" "$oi"
    awk -v r="$ri" -v o="$oi" 'BEGIN { printf "  --render frame: %.1f million instructions more than 00 00\n", (r - o) / 1e6 }'
fi
