#include <genesis.h>
#if 0
#else
#elif 1
#endif
void f(void){ *(volatile unsigned short*)0xC00004 = 0x8004; }
