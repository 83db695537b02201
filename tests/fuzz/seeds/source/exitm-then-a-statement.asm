	.macro m
	.word 0x8004
	.exitm ; .word 0x8134
	.endm
	m
	m
	.word 0x8C81
