 dc.w $8004
 end
 dc.w $8134
