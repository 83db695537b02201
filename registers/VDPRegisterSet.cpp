// The twenty register descriptors, held by value, each at a fixed address for its whole life.
#include "VDPRegisterSet.h"

#include "NumberText.h"

#include <wx/debug.h>

#include <cstddef>

namespace
{
// Takes the captions as an array of the size the row gives, so that a row without exactly eight
// captions does not compile.
template <std::size_t CAPTIONS>
void Describe(VDPRegInfo& reg, int number, const char* title,
              const char* const (&captionsHighToLow)[CAPTIONS])
{
    static_assert(CAPTIONS == 8, "a register table row needs a caption for each of the eight bits");
    reg.m_number = number;
    reg.m_name = title;
    for (int bit = 0; bit < 8; ++bit)
        reg.m_bitLabels[bit] = captionsHighToLow[7 - bit];
}
} // namespace

VDPRegisterSet::VDPRegisterSet()
{
    int index = 0;
#define VDP_REGISTER(cls, number, kind, title, ...)                                                          \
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

wxString VDPRegisterSet::DescribeKnownNumbers() const
{
    wxString text;
    for (int index = 0; index < COUNT;)
    {
        // A run of consecutive numbers is written as its first and last.
        int last = index;
        while (last + 1 < COUNT && m_byIndex[last + 1]->m_number == m_byIndex[last]->m_number + 1)
            ++last;
        if (index > 0)
            text += last + 1 == COUNT ? wxS(" or ") : wxS(", ");
        AppendHex(text, static_cast<unsigned int>(m_byIndex[index]->m_number), 2);
        if (last > index)
        {
            text += wxS("-");
            AppendHex(text, static_cast<unsigned int>(m_byIndex[last]->m_number), 2);
        }
        index = last + 1;
    }
    return text;
}
