// The twenty register descriptors, held by value, each at a fixed address for its whole life.
#include "registers/VDPRegisterSet.h"

#include "registers/RegisterText.h"

#include <wx/debug.h>

VDPRegisterSet::VDPRegisterSet()
{
    int index = 0;
#define VDP_REGISTER(cls, ...) m_byIndex[index++] = &m_##cls;
#include "registers/RegisterTable.def"
#undef VDP_REGISTER
    wxASSERT(index == COUNT);
    // Each descriptor gets its number, title and captions from the same row as its class.
    for (index = 0; index < COUNT; ++index)
    {
        const KnownRegister& known = KnownRegisterAt(index);
        VDPRegInfo& reg = *m_byIndex[index];
        reg.m_number = known.number;
        reg.m_name = known.title;
        for (int bit = 0; bit < 8; ++bit)
            reg.m_bitLabels[bit] = known.captions[static_cast<size_t>(7 - bit)];
    }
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

wxString VDPRegisterSet::DescribeKnownNumbers() const
{
    return wxString::FromAscii(KnownRegisterNumbers().c_str());
}
