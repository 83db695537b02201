#!/usr/bin/env bash
# vdpdecode as a whole process: analysing and printing a register set (--layout --check), and reading
# a save state of about 140 KB (--state), against decoding one register (00 00), the cost of starting
# the program being the same in all. Runs alternate between them; medians of RUNS runs each.
# Usage: vdpdecode.sh VDPDECODE [RUNS] [STATE]
set -euo pipefail
vdpdecode=$1
runs=${2:-200}
state=${3:-$(dirname "$0")/../tests/fixtures/states/blastem-testrom.state}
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
whole=() saved=() one=()
for ((i = 0; i < runs; i++)); do
    whole+=("$(timed "$vdpdecode" --layout --check --table "$table")")
    saved+=("$(timed "$vdpdecode" --state "$state")")
    one+=("$(timed "$vdpdecode" 00 00)")
done
w=$(printf '%s\n' "${whole[@]}" | median)
s=$(printf '%s\n' "${saved[@]}" | median)
o=$(printf '%s\n' "${one[@]}" | median)
echo "vdpdecode as a process, median of $runs runs each:"
printf '  %-40s %8.0f us\n' "--layout --check --table (start-up table)" "$w" \
    "--state ($(($(wc -c <"$state") / 1024)) KB BlastEm state)" "$s" "00 00" "$o"
awk -v w="$w" -v o="$o" 'BEGIN { printf "  --layout --check ratio: %.2f (target 1.20 at most)\n", w / o }'
awk -v s="$s" -v o="$o" 'BEGIN { printf "  --state ratio: %.2f (target 1.20 at most)\n", s / o }'
