 if 1
 dc.w $8004
 else
 dc.w $8005
 else
 dc.w $8006
 endif
