| The start of the project's test ROMs, included by each at its top: the 68000's vectors, the
| cartridge header, the TMSS write, then the 24 register words at `registers` written through the
| control port and the blocks at `memories` through the data port. The code after the .include runs
| next, with the control port's address in %a6; `write_blocks` writes more blocks from %a1.
|
| The including file defines the macro `rom_title` (the 48 characters of the header's title) before
| the .include, and the labels `registers`, `memories` and `idle` (where every exception and
| interrupt goes). Assembled with --defsym HINT=1, the horizontal and vertical interrupts go to the
| labels `hint` and `vint` instead, which the including file then defines.
        .text
        .org    0x000
vectors:
        .long   0x00FFFE00              | initial stack pointer
        .long   start                   | reset
        .rept   26
        .long   idle                    | every exception and interrupt up to vector 27
        .endr
        .ifdef  HINT
        .long   hint                    | vector 28: level 4, the horizontal interrupt
        .long   idle
        .long   vint                    | vector 30: level 6, the vertical interrupt
        .else
        .long   idle, idle, idle
        .endif
        .rept   33
        .long   idle
        .endr

        .org    0x100
        .ascii  "SEGA MEGA DRIVE "
        .ascii  "(C)HALV 2026.DEC"
        rom_title
        rom_title
        .ascii  "GM 00000000-00"
        .word   0x0000                  | checksum
        .ascii  "J               "
        .long   0x00000000, 0x0001FFFF  | ROM
        .long   0x00FF0000, 0x00FFFFFF  | RAM
        .ascii  "            "
        .ascii  "            "
        .ascii  "                                        "
        .ascii  "JUE             "

        .org    0x200
start:
        move.w  #0x2700,%sr
        move.b  0xA10001,%d0            | TMSS: versions above 0 want "SEGA" first
        andi.b  #0x0F,%d0
        beq.s   1f
        move.l  #0x53454741,0xA14000
1:      lea     0xC00004,%a6
        tst.w   (%a6)                   | a status read ends any half-written command
        lea     registers(%pc),%a0
        moveq   #24-1,%d1
2:      move.w  (%a0)+,(%a6)
        dbra    %d1,2b
        lea     memories(%pc),%a1
        bsr.s   write_blocks
        bra.s   4f

| Each block: the command long word that sets the address, a word count, the words; a long word 0
| ends them.
write_blocks:
        move.l  (%a1)+,%d0
        beq.s   3f
        move.l  %d0,(%a6)
        move.w  (%a1)+,%d1
        subq.w  #1,%d1
5:      move.w  (%a1)+,-4(%a6)          | the data port at $C00000
        dbra    %d1,5b
        bra.s   write_blocks
3:      rts
4:
