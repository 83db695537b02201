| A Mega Drive ROM that does what a running game does every frame: a DMA transfer from 68000 RAM to
| video memory. It fills $FF0000-$FF07FF with the words 0, 1, 2, ..., sends those $400 words to VRAM
| $0000 by DMA, then turns DMA off (R01 $64) and waits for ever. An emulator's state of it holds the
| DMA registers as the transfer left them: the length counted down to 0, the source counted up past
| the last word ($FF0800: R15 $00, R16 $84, R17 $7F), which is no transfer set up.
|
| H40, V28, display on, interrupts masked. Plane A at $C000, plane B at $E000, window at $B000 (not
| shown), sprites at $A800, full-screen scroll with its table at $AC00, planes 64 x 32 cells: a set
| that vdpdecode --check finds nothing wrong with.
        .macro  rom_title
        .ascii  "HALVEX VDP DMA COUNTERS                         "
        .endm
        .include "start.s"
        lea     0xFF0000,%a0
        move.w  #0x400-1,%d1
        moveq   #0,%d0
1:      move.w  %d0,(%a0)+
        addq.w  #1,%d0
        dbra    %d1,1b
        move.w  #0x8174,(%a6)           | display and DMA on
        move.w  #0x9300,(%a6)           | length $0400 words
        move.w  #0x9404,(%a6)
        move.w  #0x9500,(%a6)           | source $FF0000, in words $7F8000
        move.w  #0x9680,(%a6)
        move.w  #0x977F,(%a6)
        move.l  #0x40000080,(%a6)       | VRAM write to $0000, by DMA: the 68000 waits while it runs
        move.w  #0x8164,(%a6)           | DMA off again
idle:   bra.s   idle

        .even
registers:
        .word   0x8004, 0x8134, 0x8230, 0x832C, 0x8407, 0x8554, 0x8600, 0x8700
        .word   0x8800, 0x8900, 0x8AFF, 0x8B00, 0x8C81, 0x8D2B, 0x8E00, 0x8F02
        .word   0x9001, 0x9100, 0x9200, 0x9300, 0x9400, 0x9500, 0x9600, 0x9700

memories:
        .long   0
