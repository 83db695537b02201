#!/usr/bin/env bash
# vdpdecode as a whole process: analysing and printing a register set (--layout --check) against
# decoding one register (00 00), the cost of starting the program being the same in both. Runs
# alternate between the two; medians of RUNS runs each.
# Usage: vdpdecode.sh VDPDECODE [RUNS]
set -euo pipefail
vdpdecode=$1
runs=${2:-200}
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
whole=() one=()
for ((i = 0; i < runs; i++)); do
    whole+=("$(timed "$vdpdecode" --layout --check --table "$table")")
    one+=("$(timed "$vdpdecode" 00 00)")
done
w=$(printf '%s\n' "${whole[@]}" | median)
o=$(printf '%s\n' "${one[@]}" | median)
echo "vdpdecode as a process, median of $runs runs each:"
printf '  %-40s %8.0f us\n' "--layout --check --table (start-up table)" "$w" "00 00" "$o"
awk -v w="$w" -v o="$o" 'BEGIN { printf "  ratio: %.2f (target 1.20 at most)\n", w / o }'
