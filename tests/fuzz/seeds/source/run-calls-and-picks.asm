         lea     ($C00004).l,a6
         move.w  (arg).w,d0
         bsr.s   SetMode
         move.w  #$8F02,-(sp)
         move.w  (sp)+,(a6)
.wait:   move.w  (a6),d1
         btst    #3,d1
         beq.s   .wait
         rts
SetMode: lsl.w   #2,d0
         movea.l Tables(pc,d0.w),a2
         moveq   #2-1,d2
.l:      move.w  (a2)+,(a6)
         dbra    d2,.l
         rts
Tables:  dc.l    T0,T1
T0:      dc.w    $8174,$8C81
T1:      dc.w    $817C,$8C00
