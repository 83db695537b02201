#define OFF 1
#ifndef OFF
void f(void){ *(volatile unsigned short*)0xC00004 = 0x8144; }
#else
void f(void){ *(volatile unsigned short*)0xC00004 = 0x8104; }
#endif
