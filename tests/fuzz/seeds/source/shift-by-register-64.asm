 move.l #$8004,d0
 moveq #64,d1
 lsl.l d1,d0
 move.w d0,($C00004).l
