// One VDP register as the calculator shows it: number, title, bit captions and current value.
#include "VDPRegInfo.h"

#include "HexFormat.h"

#include <wx/debug.h>

wxString VDPRegInfo::GetDescription()
{
    return m_description;
}

wxString VDPRegInfo::GetComboLabel() const
{
    return FormatUpperHex("%.2x: ", static_cast<unsigned int>(m_number)) + m_name;
}

wxString VDPRegInfo::GetBitLabel(int bit) const
{
    wxCHECK_MSG(bit >= 0 && bit < 8, wxString(), "a register has bits 0 to 7 only");
    return FormatUpperHex("$%.2x: ", static_cast<unsigned int>(bit)) + m_bitLabels[bit];
}
