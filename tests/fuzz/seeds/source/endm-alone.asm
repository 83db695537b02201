 dc.w $8004
 endm
