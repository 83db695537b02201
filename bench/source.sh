#!/usr/bin/env bash
# vdpdecode --source on large inputs, as whole runs against the time `wc -l` takes to read the same
# bytes: a generated 68000 disassembly of about 6 MB (labels, constants, moves, data lists, a macro and
# a conditional block around a VDP set-up), generated C of about 6 MB (a VDP set-up, then #define
# constants, #if blocks, tables and functions), and C with 100,000 nested parentheses in a VDP_setReg
# call, which must be refused as fast as it is read. Medians of RUNS runs each.
# Usage: source.sh VDPDECODE [RUNS]
set -euo pipefail
vdpdecode=$1
runs=${2:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The disassembly: one set-up block at the start, then some 250,000 lines of ordinary code and data.
awk 'BEGIN {
    print "VDP_CTRL equ $C00004"
    print "SETREG macro reg,value"
    print " move.w #$8000|((\\reg)<<8)|(\\value),(a6)"
    print " endm"
    print "Init: lea (VDP_CTRL).l,a6"
    print " if 1"
    print " SETREG 0,$04"
    print " SETREG 1,$74"
    print " endif"
    srand(1)
    for (i = 0; i < 50000; i++) {
        printf "loc_%05X:\n", i
        printf "\tmove.w\t#$%04X,d0\t; loop counter\n", int(rand() * 65536)
        printf "\tlea\t(loc_%05X).l,a0\n", i
        printf "\tdc.w\t$%04X,$%04X,loc_%05X\n", int(rand() * 16384), int(rand() * 16384), i
        printf "Const_%d\tequ\t$%X+%d\n", i, int(rand() * 4096), i
        printf "\tmove.b\t(a0)+,d1\n\tbsr.w\tloc_%05X\n", i
    }
}' >"$work/big.asm"
# The C: one set-up function at the start, then some 13,000 blocks of constants, tables and code.
awk 'BEGIN {
    print "/* Start-up of a generated game: the VDP set-up, then many functions and tables. */"
    print "#include <genesis.h>"
    print "#define PLANE_A 0xC000"
    print "#define H40 0x81"
    print "void init_vdp(void)"
    print "{"
    print "    VDP_setReg(0x00, 0x04);"
    print "    VDP_setReg(0x01, 0x74);"
    print "    VDP_setReg(0x02, PLANE_A >> 10);"
    print "    VDP_setReg(0x0C, H40);"
    print "}"
    srand(1)
    for (i = 0; i < 13000; i++) {
        printf "/* Block %d: a table, a constant and a function that reads them. */\n", i
        printf "#define LIMIT_%d (0x%X + %d)\n", i, int(rand() * 4096), i
        printf "#if LIMIT_%d > 0x800\n#define STEP_%d 2\n#else\n#define STEP_%d 1\n#endif\n", i, i, i
        printf "static const u16 table_%d[] = { 0x%04X, 0x%04X, 0x%04X, LIMIT_%d };\n", i,
            int(rand() * 16384), int(rand() * 16384), int(rand() * 16384), i
        printf "static u16 step_%d(u16 *dst, u16 n)\n{\n", i
        printf "    u16 x = LIMIT_%d; // the upper bound\n", i
        printf "    for (u16 j = 0; j < n; j += STEP_%d)\n        dst[j] = table_%d[j & 3] + x;\n", i, i
        printf "    return x + n * %d;\n}\n", int(rand() * 100)
    }
}' >"$work/big.c"
printf 'VDP_setReg(1, %s0x74%s);\n' "$(printf '(%.0s' $(seq 100000))" "$(printf ')%.0s' $(seq 100000))" >"$work/deep.c"

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
timed() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

source=() counted=() csource=() ccounted=() deep=()
for ((i = 0; i < runs; i++)); do
    source+=("$(timed "$vdpdecode" --layout --source "$work/big.asm")")
    counted+=("$(timed wc -l "$work/big.asm")")
    csource+=("$(timed "$vdpdecode" --layout --source "$work/big.c")")
    ccounted+=("$(timed wc -l "$work/big.c")")
    deep+=("$(timed "$vdpdecode" --source "$work/deep.c")")
done
s=$(printf '%s\n' "${source[@]}" | median)
w=$(printf '%s\n' "${counted[@]}" | median)
cs=$(printf '%s\n' "${csource[@]}" | median)
cw=$(printf '%s\n' "${ccounted[@]}" | median)
d=$(printf '%s\n' "${deep[@]}" | median)
bytes=$(wc -c <"$work/big.asm")
cbytes=$(wc -c <"$work/big.c")
rate() { awk -v b="$1" -v t="$2" 'BEGIN {print b / t}'; }
echo "vdpdecode --source, median of $runs runs each:"
printf '  %-44s %8.0f us (%.0f MB/s)\n' "--source, $((bytes / 1000000)) MB disassembly" "$s" "$(rate "$bytes" "$s")"
printf '  %-44s %8.0f us\n' "wc -l, the same bytes" "$w"
printf '  %-44s %8.0f us (%.0f MB/s)\n' "--source, $((cbytes / 1000000)) MB C" "$cs" "$(rate "$cbytes" "$cs")"
printf '  %-44s %8.0f us\n' "wc -l, the same bytes" "$cw" "--source, C with 100,000 nested parentheses" "$d"
awk -v s="$s" -v w="$w" 'BEGIN { printf "  --source ratio to wc -l, disassembly: %.1f (50 MB/s is the target)\n", s / w }'
awk -v s="$cs" -v w="$cw" 'BEGIN { printf "  --source ratio to wc -l, C: %.1f\n", s / w }'
