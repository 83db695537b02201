 dc.w $8004
 fail "no"
