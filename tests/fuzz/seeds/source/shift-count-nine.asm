 move.w #$8004,d0
 lsl.w #9,d0
 move.w d0,($C00004).l
