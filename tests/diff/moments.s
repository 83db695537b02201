| A Mega Drive ROM of two moments, for comparing two save states: it sets up a screen (moment A), waits
| for Start, B or C on pad 1, then changes a few things of each kind (moment B) and waits for ever. A
| state saved before the button and one after must differ in exactly these:
|
|   registers   R02 $30 -> $20 (plane A from $C000 to $8000), R07 $20 -> $23 (the backdrop colour)
|   palette     CRAM entry 5 $0AAA -> $0E00, entry 17 $0222 -> $00E0
|   sprites     entry 1 moved from x 40 to x 64; entry 2 tile 3 -> tile 5, and it links to entry 3
|               (2 x 2 at x 100, y 100), which joins the chain
|   scroll      plane A's horizontal value on lines 16-23 $000 -> $008; plane B's vertical value (the
|               whole screen) $020 -> $030
|   tiles       tile 5 (VRAM $00A0) redrawn; the 32-byte tiles of the sprite table at $A800 (1344) and
|               of the scroll table's lines 16-23 at $AC40 (1378) rewritten
|
| H40, V28, display on, interrupts masked. Plane B at $E000, window at $B000 (not shown), sprites at
| $A800, per-line horizontal scroll at $AC00, full-screen vertical scroll, planes 64 x 32 cells.
        .macro  rom_title
        .ascii  "HALVEX VDP TWO MOMENTS                          "
        .endm
        .include "start.s"
        move.b  #0x40,0xA10009          | pad 1: TH is an output
        move.b  #0x40,0xA10003
1:      move.b  #0x00,0xA10003          | TH low: bit 5 is Start
        nop
        nop
        move.b  0xA10003,%d0
        btst    #5,%d0
        beq.s   2f
        move.b  #0x40,0xA10003          | TH high: bit 5 is C, bit 4 is B
        nop
        nop
        move.b  0xA10003,%d0
        andi.b  #0x30,%d0
        cmpi.b  #0x30,%d0
        beq.s   1b
2:      move.w  #0x8220,(%a6)           | moment B
        move.w  #0x8723,(%a6)
        lea     changes(%pc),%a1
        bsr     write_blocks
idle:   bra.s   idle

        .even
registers:
        .word   0x8004, 0x8174, 0x8230, 0x832C, 0x8407, 0x8554, 0x8600, 0x8720
        .word   0x8800, 0x8900, 0x8AFF, 0x8B03, 0x8C81, 0x8D2B, 0x8E00, 0x8F02
        .word   0x9001, 0x9100, 0x9200, 0x9300, 0x9400, 0x9500, 0x9600, 0x9700

memories:
        .long   0xC0000000              | CRAM: entry i grey level i & 7, so that each line repeats
        .word   64
        .set    i, 0
        .rept   64
        .word   0x0222*(i&7)
        .set    i, i+1
        .endr

        .long   0x40000010              | VSRAM words 0 and 1: the screen's plane A and plane B values
        .word   2
        .word   0x010, 0x020

        .long   0x40200000              | VRAM $0020, tiles 1-8: every pixel of tile t is colour t
        .word   8*16
        .set    t, 1
        .rept   8
        .rept   16
        .word   0x1111*t
        .endr
        .set    t, t+1
        .endr

        .long   0x68000002              | VRAM $A800: entries 0 -> 1 -> 2 walked, entry 3 not linked
        .word   4*4
        .word   128+20, 0x0001, 0x0001, 128+10      | y, size and link, pattern, x
        .word   128+20, 0x0502, 0x0002, 128+40
        .word   128+60, 0x0000, 0x0003, 128+80
        .word   128+100, 0x0500, 0x0004, 128+100

        .long   0x6C000002              | VRAM $AC00: per-line horizontal scroll, every value 0
        .word   224*2
        .rept   224*2
        .word   0
        .endr
        .long   0

changes:
        .long   0xC00A0000              | CRAM entry 5
        .word   1
        .word   0x0E00
        .long   0xC0220000              | CRAM entry 17
        .word   1
        .word   0x00E0
        .long   0x40020010              | VSRAM word 1
        .word   1
        .word   0x030
        .long   0x40A00000              | VRAM $00A0, tile 5: stripes of colours 1 and 2
        .word   16
        .rept   8
        .word   0x1212, 0x1212
        .endr
        .long   0x680E0002              | VRAM $A80E: entry 1's x
        .word   1
        .word   128+64
        .long   0x68120002              | VRAM $A812: entry 2's size and link, then its pattern
        .word   2
        .word   0x0003, 0x0005
        .long   0x6C400002              | VRAM $AC40: lines 16-23, plane A $008, plane B unchanged
        .word   16
        .rept   8
        .word   0x008, 0x000
        .endr
        .long   0

        .org    0x20000 - 1
        .byte   0
