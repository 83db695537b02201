#include <genesis.h>
#error "unsupported"
void f(void){ *(volatile unsigned short*)0xC00004 = 0x8004; }
