// The twenty register descriptors, held by value, each at a fixed address for its whole life.
#include "VDPRegisterSet.h"

#include <wx/debug.h>

namespace
{
void Describe(VDPRegInfo& reg, int number, const char* title, const char* const (&captionsHighToLow)[8])
{
    reg.m_number = number;
    reg.m_name = title;
    for (int bit = 0; bit < 8; ++bit)
        reg.m_bitLabels[bit] = captionsHighToLow[7 - bit];
}
} // namespace

VDPRegisterSet::VDPRegisterSet()
{
    int index = 0;
#define VDP_REGISTER(cls, number, title, ...)                                                                \
    Describe(m_##cls, number, title, {__VA_ARGS__});                                                         \
    m_byIndex[index++] = &m_##cls;
#include "RegisterTable.def"
#undef VDP_REGISTER
    wxASSERT(index == COUNT);
}

VDPRegInfo& VDPRegisterSet::operator[](int index)
{
    wxASSERT(index >= 0 && index < COUNT);
    return *m_byIndex[index];
}

const VDPRegInfo& VDPRegisterSet::operator[](int index) const
{
    wxASSERT(index >= 0 && index < COUNT);
    return *m_byIndex[index];
}

VDPRegInfo* VDPRegisterSet::FindNumber(int number)
{
    for (VDPRegInfo* reg : m_byIndex)
        if (reg->m_number == number)
            return reg;
    return nullptr;
}
