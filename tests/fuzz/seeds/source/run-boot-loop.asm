Reset:   tst.l   ($A10008).l
         bne.s   .soft
         lea     Defaults(pc),a5
         movem.w (a5)+,d5-d7
         movem.l (a5)+,a3-a4
         moveq   #$17,d1
.regs:   move.b  (a5)+,d5
         move.w  d5,(a4)
         add.w   d7,d5
         dbf     d1,.regs
         move.l  (a5)+,(a4)
         move.w  d6,(a3)
.soft:   rts
Defaults: dc.w $8000,$3FFF,$0100
         dc.l $C00000,$C00004
         dc.b $04,$14,$30,$3C,$07,$6C,$00,$00,$00,$00,$FF,$00,$81,$37,$00,$01,$01,$00,$00,$FF,$FF,$00,$00,$80
         dc.l $40000080
