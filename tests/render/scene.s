| A Mega Drive ROM that draws one static scene for comparing vdpdecode's render of a frame with the
| emulators' own pictures: the registers, then every memory block, then the display on, then an
| endless loop with interrupts masked, so that every frame after the first is the same.
| Assemble with --defsym SHADOW=1 for the same scene with shadow/highlight on (R0C bit 3) and four
| more sprites of palette 3's colours 14 and 15, the highlight and shadow operators.
|
| H40, V28 (NTSC). Plane A at $C000, plane B at $E000, window at $B000, sprites at $A800, per-line
| horizontal scroll at $AC00, planes 64 x 32 cells, vertical scroll per 2-cell column.
|
| Palette: CRAM line p, colour c is red c & 7, green (c >> 3) + 2p, blue (3c + 5p) & 7: the 64
| colours all differ. The backdrop (R07) is line 2, colour 0.
| Tiles 1-48: pixel (x, y) of tile t is colour (x + y + t) & 15, so each tile has a transparent
| diagonal (or none) and looks different under each flip. Tiles 49-64 are solid colour 14, tiles
| 65-80 solid colour 15 (the shadow build's operator sprites).
| Plane B: every cell a tile, palettes, priorities and flips mixed by the cell's place. Plane A: the
| same, with one cell in five blank (tile 0) so that plane B shows through.
| Window: lines 0-23 whole (R12 $03) and x 224 and right on the other lines (R11 $8E).
| Horizontal scroll: plane A (3 * line) / 2, plane B -line, per line. Vertical scroll: column j
| of plane A 5j, of plane B -3j.
|
| Sprites: the chain from sprite 0 visits the table out of index order (index 6k mod N is the k-th
| of the chain, N prime); by its place k a sprite is:
|   k 0-15   every size (size k), in two rows at lines 28 and 64
|   k 16-37  twenty-two 1 x 1 sprites on lines 100-107: the VDP draws only the first 20 in H40
|   k 38     a sprite at x 60 on lines 140-147, then k 39, a masking sprite (table x 0) on the same
|            lines; k 40 and 41 after it on those lines are masked, and k 42 (1 x 2, lines
|            144-159) is masked on lines 144-147 only
|   k 43-46  (shadow build) 32 x 32 operator sprites on lines 170-201: highlight low and high
|            priority, shadow low and high priority
| Palette k & 3, priority bit 2 of k, horizontal flip bit 0, vertical flip bit 1, tile 1 + k.
|
| Assemble with --defsym LOOP=1 for the same planes under a sprite chain that loops: 0 -> 4 -> 5 ->
| 1 -> 2 -> 3 -> 1. Each line's scan reads 80 entries along the links, so it goes round 1, 2, 3 again
| and again: entry 1 (4 x 4 cells, lines 40-71) and entry 2 (4 x 4, lines 56-87) come back until
| their visits fill the line's 320 pixels, entry 3 (2 x 1, lines 100-107) until the line's 20
| sprites. Entry 4 (table x 0, lines 120-127), first on its lines, masks nothing: entry 5 (2 x 2 at
| x 200, lines 120-135) shows. Entry 4 stays clear of the lines after a loop-filled line: there a
| sprite at x 0 first on the line masks in Genesis Plus GX (the line after one whose pixels were
| filled), in BlastEm on the two lines after, and in Mednafen not at all.
|
| Assemble with --defsym HINT=1 for the same scene with horizontal interrupts on (R00 bit 4) every
| 96 lines (R0A 95): the interrupt sets plane A's vertical scroll of the first column pair to 64,
| the vertical interrupt sets it back to 0, so lines 96 on show another value than those above.
        .macro  rom_title
        .ascii  "HALVEX VDP RENDER SCENE                         "
        .endm
        .include "start.s"
        .ifdef  HINT
        move.w  #0x8164,(%a6)           | display and vertical interrupts on
        move.w  #0x2300,%sr             | levels 4 and 6 taken
        .else
        move.w  #0x8144,(%a6)           | display on, once everything is in place
        .endif
idle:   bra.s   idle

        .ifdef  HINT
hint:   move.l  #0x40000010,0xC00004    | VSRAM $00: plane A, columns 0-1
        move.w  #64,0xC00000
        rte
vint:   move.l  #0x40000010,0xC00004
        move.w  #0,0xC00000
        rte
        .endif

        .even
registers:                              | display off while the memories are written
        .ifdef  HINT
        .word   0x8014
        .else
        .word   0x8004
        .endif
        .word   0x8104, 0x8230, 0x832C, 0x8407, 0x8554, 0x8600, 0x8720
        .word   0x8800, 0x8900
        .ifdef  HINT
        .word   0x8A5F
        .else
        .word   0x8AFF
        .endif
        .word   0x8B07
        .ifdef  SHADOW
        .word   0x8C89
        .else
        .word   0x8C81
        .endif
        .word   0x8D2B, 0x8E00, 0x8F02
        .word   0x9001, 0x918E, 0x9203, 0x9300, 0x9400, 0x9500, 0x9600, 0x9700

memories:
        .long   0xC0000000              | CRAM from 0
        .word   64
        .set    i, 0
        .rept   64
        .set    p, i/16
        .set    c, i%16
        .word   ((((3*c)+(5*p))&7)<<9)+((((c>>3)+(2*p))&7)<<5)+((c&7)<<1)
        .set    i, i+1
        .endr

| Plane B's value of the last column is 0. The partly shown column at the left edge reads, in H40, the
| AND of VSRAM's last pair in Genesis Plus GX (from its author's measurements on a PAL Mega Drive 2),
| the last pair's plane B value in BlastEm and 0 in Mednafen, and the hardware differs between models:
| with that value 0 all three agree, and the scene shows the same frame in every emulator.
        .long   0x40000010              | VSRAM from 0: plane A and plane B of each 2-cell column
        .word   40
        .set    j, 0
        .rept   20
        .word   (5*j)&0x3FF
        .if     j == 19
        .word   0
        .else
        .word   (0x400-(3*j))&0x3FF
        .endif
        .set    j, j+1
        .endr

        .long   0x40200000              | VRAM $0020: tiles 1-48, then 49-64 and 65-80
        .word   80*16
        .set    t, 1
        .rept   48
        .set    y, 0
        .rept   8
        .word   (((y+t)&15)<<12)+(((1+y+t)&15)<<8)+(((2+y+t)&15)<<4)+((3+y+t)&15)
        .word   (((4+y+t)&15)<<12)+(((5+y+t)&15)<<8)+(((6+y+t)&15)<<4)+((7+y+t)&15)
        .set    y, y+1
        .endr
        .set    t, t+1
        .endr
        .rept   16*16
        .word   0xEEEE
        .endr
        .rept   16*16
        .word   0xFFFF
        .endr

        .long   0x60000003              | VRAM $E000: plane B
        .word   64*32
        .set    cy, 0
        .rept   32
        .set    cx, 0
        .rept   64
        .set    tile, 1+(((3*cx)+(5*cy))%48)
        .set    pal, (cx+cy)&3
        .set    pri, ((cx/3)+(cy/3))&1
        .word   (pri<<15)+(pal<<13)+(((cy>>1)&1)<<12)+(((cx>>1)&1)<<11)+tile
        .set    cx, cx+1
        .endr
        .set    cy, cy+1
        .endr

        .long   0x40000003              | VRAM $C000: plane A
        .word   64*32
        .set    cy, 0
        .rept   32
        .set    cx, 0
        .rept   64
        .if     ((cx+(2*cy))%5) == 0
        .word   0
        .else
        .set    tile, 1+(((7*cx)+(3*cy))%48)
        .set    pal, ((cx/2)+cy)&3
        .set    pri, ((cx+(cy/2))/2)&1
        .word   (pri<<15)+(pal<<13)+((cx&1)<<12)+((cy&1)<<11)+tile
        .endif
        .set    cx, cx+1
        .endr
        .set    cy, cy+1
        .endr

        .long   0x70000002              | VRAM $B000: the window, 64 cells a row in H40
        .word   64*28
        .set    cy, 0
        .rept   28
        .set    cx, 0
        .rept   64
        .set    tile, 1+(((5*cx)+cy)%48)
        .set    pal, (cx+(2*cy))&3
        .set    pri, (cx>>2)&1
        .word   (pri<<15)+(pal<<13)+(((cx>>1)&1)<<12)+((cy&1)<<11)+tile
        .set    cx, cx+1
        .endr
        .set    cy, cy+1
        .endr

        .long   0x6C000002              | VRAM $AC00: horizontal scroll of each line, A then B
        .word   224*2
        .set    i, 0
        .rept   224
        .word   ((3*i)/2)&0x3FF
        .word   (0x400-i)&0x3FF
        .set    i, i+1
        .endr

        .ifdef  LOOP
        .long   0x68000002              | VRAM $A800: the sprite table
        .word   6*4
        | y + 128, size << 8 + link, priority/palette/flips/tile, x + 128
        .word   40+128, 0x0004, (0<<13)+1, 20+128      | 0: 1 x 1
        .word   40+128, 0x0F02, (1<<13)+2, 60+128      | 1: 4 x 4
        .word   56+128, 0x0F03, (2<<13)+20, 100+128    | 2: 4 x 4
        .word   100+128, 0x0401, (3<<13)+40, 150+128   | 3: 2 x 1, back to 1
        .word   120+128, 0x0005, (0<<13)+1, 0          | 4: table x 0
        .word   120+128, 0x0501, (1<<13)+5, 200+128    | 5: 2 x 2
        .else
        .ifdef  SHADOW
        .set    n, 47                   | sprites in the chain (a prime)
        .set    step, 8                 | index 6k + 6 = index 6k + step's link: 6 * 8 = 1 mod 47
        .else
        .set    n, 43
        .set    step, 36                | 6 * 36 = 1 mod 43
        .endif
        .long   0x68000002              | VRAM $A800: the sprite table
        .word   n*4
        .set    i, 0
        .rept   n
        .set    k, (6*i)%n
        .set    size, 0
        .set    tile, 1+k
        .set    pal, k&3
        .set    pri, (k>>2)&1
        .if     k < 16
        .set    sx, 8+((k%8)*38)
        .set    sy, 28+((k/8)*36)
        .set    size, k
        .elseif k < 38
        .set    sx, 8+((k-16)*12)
        .set    sy, 100
        .elseif k == 38
        .set    sx, 60
        .set    sy, 140
        .elseif k == 39
        .set    sx, -128
        .set    sy, 140
        .elseif k < 42
        .set    sx, 80+((k-40)*20)
        .set    sy, 140
        .elseif k == 42
        .set    sx, 120
        .set    sy, 144
        .set    size, 1
        .else
        .set    sx, 40+((k-43)*70)      | the operators: colour 14 highlights, 15 shadows
        .set    sy, 170
        .set    size, 15
        .set    pal, 3
        .set    pri, (k-43)&1
        .set    tile, 49+(((k-43)>>1)*16)
        .endif
        .word   sy+128
        .word   (size<<8)+((i+step)%n)   | '|' starts a comment here: fields are added
        .if     k < 43
        .word   (pri<<15)+(pal<<13)+(((k>>1)&1)<<12)+((k&1)<<11)+tile
        .else
        .word   (pri<<15)+(pal<<13)+tile
        .endif
        .word   sx+128
        .set    i, i+1
        .endr
        .endif
        .long   0
        .org    0x20000 - 1
        .byte   0
