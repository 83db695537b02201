m macro
 if 1
 dc.w $8004
 endm
 m
