| A Mega Drive ROM for the save-state tests: a valid header, the TMSS write, then every VDP register
| 00 to 17 written through the control port from the table at `registers`, and an endless loop. The
| emulator's state of it must hold exactly that table.
        .text
        .org    0x000
vectors:
        .long   0x00FFFE00              | initial stack pointer
        .long   start                   | reset
        .rept   62
        .long   idle                    | every exception and interrupt
        .endr

        .org    0x100
        .ascii  "SEGA MEGA DRIVE "
        .ascii  "(C)HALV 2026.DEC"
        .ascii  "HALVEX VDP STATE TEST                           "
        .ascii  "HALVEX VDP STATE TEST                           "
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
idle:   bra.s   idle

        .even
registers:
        .word   0x8014, 0x8174, 0x8230, 0x832C, 0x8407, 0x8554, 0x8600, 0x872A
        .word   0x8800, 0x8900, 0x8ADF, 0x8B03, 0x8C81, 0x8D2B, 0x8E00, 0x8F02
        .word   0x9011, 0x918A, 0x9295, 0x9334, 0x9412, 0x9500, 0x9600, 0x9700
        .org    0x20000 - 1
        .byte   0
