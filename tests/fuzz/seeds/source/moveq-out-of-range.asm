 moveq #$100,d0
 move.w d0,($C00004).l
