 include "vdp.asm"
 incbin "x.bin"
 dc.w $8004
