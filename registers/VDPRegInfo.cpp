// One VDP register as the calculator shows it: number, title, bit captions and current value.
#include "VDPRegInfo.h"

#include "NumberText.h"

#include <wx/debug.h>

wxString VDPRegInfo::GetDescription()
{
    return m_description;
}

wxString VDPRegInfo::GetComboLabel() const
{
    wxString label;
    AppendHex(label, static_cast<unsigned int>(m_number), 2);
    return label + wxS(": ") + m_name;
}

wxString VDPRegInfo::GetBitLabel(int bit) const
{
    wxCHECK_MSG(bit >= 0 && bit < 8, wxString(), "a register has bits 0 to 7 only");
    wxString label = wxS("$");
    AppendHex(label, static_cast<unsigned int>(bit), 2);
    return label + wxS(": ") + m_bitLabels[bit];
}
