	.macro m
	.rept 3
	.word 0x8004 ; .exitm ; .word 0x8134
	.endr
	.endm
	m
	.word 0x8C81
