#!/usr/bin/env bash
# Start-up time (until the window is mapped) and settled resident memory of the calculator against a
# bare frame of the same size and style, on the current display. Runs alternate between the two.
# Usage: startup.sh PROBE HALVEX BARE [RUNS]
set -euo pipefail
probe=$1
halvex=$2
bare=$3
runs=${4:-15}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

halvexTimes=() halvexMemory=() bareTimes=() bareMemory=()
# One warm-up run of each, so that both start from a warm file cache.
"$probe" "$halvex" >/dev/null
"$probe" "$bare" >/dev/null
for ((i = 0; i < runs; i++)); do
    read -r t m < <("$probe" "$halvex"); halvexTimes+=("$t"); halvexMemory+=("$m")
    read -r t m < <("$probe" "$bare"); bareTimes+=("$t"); bareMemory+=("$m")
done

ht=$(printf '%s\n' "${halvexTimes[@]}" | median)
bt=$(printf '%s\n' "${bareTimes[@]}" | median)
hm=$(printf '%s\n' "${halvexMemory[@]}" | median)
bm=$(printf '%s\n' "${bareMemory[@]}" | median)
echo "Start-up and memory, median of $runs runs each:"
printf '  %-28s %10s %14s\n' "" "start-up" "resident"
printf '  %-28s %8.1f ms %10d KiB\n' "halvex" "$ht" "$hm"
printf '  %-28s %8.1f ms %10d KiB\n' "bare frame (toolkit floor)" "$bt" "$bm"
awk -v ht="$ht" -v bt="$bt" -v hm="$hm" -v bm="$bm" \
    'BEGIN { printf "  ratio halvex / bare: start-up %.2f (target 1.30 at most), memory %.2f (target 1.50 at most)\n", ht / bt, hm / bm }'
