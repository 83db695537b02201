#include <genesis.h>
void f(void){ *(volatile unsigned short*)0xC00004 = 0x8004; }
/* open
