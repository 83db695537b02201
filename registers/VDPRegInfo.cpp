// One VDP register as the calculator shows it: number, title, bit captions and current value.
#include "registers/VDPRegInfo.h"

#include "registers/NumberText.h"

#include <wx/debug.h>

wxString VDPRegInfo::GetDescription()
{
    return m_description;
}

wxString VDPRegInfo::GetComboLabel() const
{
    return wxString::FromAscii(HexText(static_cast<unsigned int>(m_number), 2).c_str()) + wxS(": ") + m_name;
}

wxString VDPRegInfo::GetBitLabel(int bit) const
{
    wxCHECK_MSG(bit >= 0 && bit < 8, wxString(), "a register has bits 0 to 7 only");
    return wxS("$") + wxString::FromAscii(HexText(static_cast<unsigned int>(bit), 2).c_str()) + wxS(": ") +
           m_bitLabels[bit];
}
