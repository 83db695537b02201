// The twenty register descriptors, held by value, each at a fixed address for its whole life.
#pragma once

#include "VDPRegisters.h"

class VDPRegisterSet final
{
public:
    static constexpr int COUNT = 20;

    // Creates every descriptor and gives it its number, title and bit captions; every value starts at 0.
    VDPRegisterSet();

    // Descriptors are referred to by address, so the set is never copied or moved.
    VDPRegisterSet(const VDPRegisterSet&) = delete;
    VDPRegisterSet& operator=(const VDPRegisterSet&) = delete;

    // The descriptor at a position of the register list, 0 to COUNT - 1.
    VDPRegInfo& operator[](int index);
    const VDPRegInfo& operator[](int index) const;

    // The descriptor of a VDP register number, or null for a number the calculator does not know.
    VDPRegInfo* FindNumber(int number);

private:
#define VDP_REGISTER(cls, ...) cls m_##cls;
#include "RegisterTable.def"
#undef VDP_REGISTER

    VDPRegInfo* m_byIndex[COUNT];
};
