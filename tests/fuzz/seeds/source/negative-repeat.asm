 rept -5
 dc.w $8004
 endr
 dc.w $8134
