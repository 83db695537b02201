// One VDP register as the calculator shows it: number, title, bit captions and current value.
#pragma once

#include <wx/string.h>

#include <cstdint>

class VDPRegInfo
{
public:
    VDPRegInfo() = default;

    // Rebuilds the text that explains m_value; registers without a decoder return m_description as it is.
    virtual wxString GetDescription();

    // "0A: H Interrupt Register": the number in capital hexadecimal, then the title as stored.
    wxString GetComboLabel() const;

    // "$07: RS0 (Horizontal cell mode)": the bit number, then that bit's caption as stored.
    wxString GetBitLabel(int bit) const;

    wxString m_name;
    wxString m_description;
    wxString m_bitLabels[8];
    std::uint8_t m_value = 0;
    std::int32_t m_number = 0;
};
