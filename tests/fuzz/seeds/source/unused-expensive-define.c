#define F(x) x x x x x x x x x x x x x x x x
#define B F(F(F(F(F(F(F(F(1))))))))
#define C B
void f(void){ *(volatile unsigned short*)0xC00004 = 0x8004; }
