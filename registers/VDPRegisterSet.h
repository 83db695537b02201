// The twenty register descriptors, held by value, each at a fixed address for its whole life.
#pragma once

#include "registers/RegisterText.h"
#include "registers/VDPRegisters.h"

class VDPRegisterSet final
{
public:
    // How many registers the table lists.
    static constexpr int COUNT =
#define VDP_REGISTER(...) 1 +
#include "registers/RegisterTable.def"
#undef VDP_REGISTER
        0;
    static_assert(COUNT == KNOWN_REGISTER_COUNT, "the calculator knows twenty VDP registers");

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

    // The known register numbers as ranges in capital hexadecimal: "00-05, 07, 0A-0D or 0F-17".
    wxString DescribeKnownNumbers() const;

private:
#define VDP_REGISTER(cls, ...) cls m_##cls;
#include "registers/RegisterTable.def"
#undef VDP_REGISTER

    VDPRegInfo* m_byIndex[COUNT];
};
