| A Mega Drive ROM for the save-state tests: a valid header, the TMSS write, then every VDP register
| 00 to 17 written through the control port from the table at `registers`; then the VDP's memories:
| a palette in CRAM, VSRAM, two tiles, a sprite table and a per-line scroll table, and an endless loop.
| The emulator's state of it must hold exactly that register table and those memories.
|
| The sprite table at $A800 (R05 $54, H40) holds 41 entries; entry i links to (i + 7) mod 41, so the
| chain from entry 0 walks 0, 7, 14, ... out of index order and ends at entry 34, whose link is 0.
| By its place k in the chain ((6 * i) mod 41) a sprite is: k 0-15 every size (k), in two rows at
| lines 8 and 48; k 16-36 twenty-one 1x1 sprites on lines 100-107, one more than H40 draws; k 37 and
| 39 on lines 150-157 with k 38, a masking sprite (x 0), between them; k 40 below the screen. Tile
| 1 + k, palette k & 3, priority bit 2 of k, horizontal flip bit 0, vertical flip bit 1.
        .macro  rom_title
        .ascii  "HALVEX VDP STATE TEST                           "
        .endm
        .include "start.s"
idle:   bra.s   idle

        .even
registers:
        .word   0x8014, 0x8174, 0x8230, 0x832C, 0x8407, 0x8554, 0x8600, 0x872A
        .word   0x8800, 0x8900, 0x8ADF, 0x8B03, 0x8C81, 0x8D2B, 0x8E00, 0x8F02
        .word   0x9011, 0x918A, 0x9295, 0x9334, 0x9412, 0x9500, 0x9600, 0x9700

memories:
        .long   0xC0000000              | CRAM from 0: colour i is blue (7i) & 7, green (5i) & 7, red (3i) & 7
        .word   64
        .set    i, 0
        .rept   64
        .word   (((7*i)&7)<<9)+(((5*i)&7)<<5)+(((3*i)&7)<<1)
        .set    i, i+1
        .endr

        .long   0x40000010              | VSRAM from 0: word i is (37i) & $3FF
        .word   40
        .set    i, 0
        .rept   40
        .word   (37*i)&0x3FF
        .set    i, i+1
        .endr

        .long   0x40200000              | VRAM $0020, tiles 1 and 2: word w is $1234 + $0101 w
        .word   32
        .set    i, 0
        .rept   32
        .word   0x1234+0x0101*i
        .set    i, i+1
        .endr

        .long   0x68000002              | VRAM $A800: the sprite table
        .word   41*4
        .set    i, 0
        .rept   41
        .set    k, (6*i)%41
        .if     k < 16
        .set    sx, 8+(k%8)*36
        .set    sy, 8+(k/8)*40
        .set    size, k
        .elseif k < 37
        .set    sx, 8+(k-16)*12
        .set    sy, 100
        .set    size, 0
        .elseif k == 38
        .set    sx, -128
        .set    sy, 150
        .set    size, 0
        .elseif k < 40
        .set    sx, 40+(k-37)*20
        .set    sy, 150
        .set    size, 0
        .else
        .set    sx, 100
        .set    sy, 300
        .set    size, 0
        .endif
        .word   sy+128
        .word   (size<<8)+((i+7)%41)     | '|' starts a comment here: fields are added
        .word   (((k>>2)&1)<<15)+((k&3)<<13)+(((k>>1)&1)<<12)+((k&1)<<11)+(1+k)
        .word   sx+128
        .set    i, i+1
        .endr

        .long   0x6C000002              | VRAM $AC00: per-line scroll, plane A 3 (line / 8), plane B $3F0
        .word   224*2                   | above line 112 and $010 from it
        .set    i, 0
        .rept   224
        .word   3*(i/8)
        .if     i < 112
        .word   0x3F0
        .else
        .word   0x010
        .endif
        .set    i, i+1
        .endr
        .long   0
        .org    0x20000 - 1
        .byte   0
