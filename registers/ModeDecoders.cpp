// Registers whose byte holds mode switches and small fields: scroll modes, interlace and display
// width, plane size, window position, and the high DMA source bits with the DMA mode.
// Texts are the toolkit's native wide literals (wxS), and each description is rebuilt in place, so
// building one converts nothing and reuses the description's storage.
#include "Decoding.h"
#include "VDPRegisters.h"

#include <algorithm>

namespace
{
// Registers 17 and 18: bits 4..0 count window units of `unitSize` cells or lines; bit 7 puts the
// window after that point instead of before it. The shown edge is one unit count times the unit
// size, less one, and never below 0.
void DescribeWindowPosition(wxString& text, std::uint8_t value, int unitSize, const wxChar* from)
{
    const int units = static_cast<int>(Field(value, 0, 5));
    const bool toEnd = Field(value, 7, 1) != 0;
    if (!toEnd && units == 0)
    {
        text = wxS("No window");
        return;
    }

    text = from;
    if (!toEnd)
        text += wxS("0 to ");
    AppendDecimal(text, std::max(unitSize * units - 1, 0));
    if (toEnd)
        text += wxS(" to end");
}
} // namespace

// Register 11: bit 2 (VSCR) picks the vertical mode, bits 1..0 (HSCR, LSCR) the horizontal one.
wxString VDPReg11::GetDescription()
{
    static const wxChar* const H_SCROLL[] = {wxS("Full screen scroll"), wxS("Line scroll"),
                                             wxS("Cell scroll"), wxS("Line scroll")};
    m_description = wxS("V Scroll mode: ");
    m_description += Field(m_value, 2, 1) ? wxS("2 Cells scroll") : wxS("Full screen scroll");
    m_description += wxS("\nH scroll mode: ");
    m_description += H_SCROLL[Field(m_value, 0, 2)];
    return m_description;
}

// Register 12: bits 2..1 (LSM1, LSM0) set interlace; bit 7 (RS0) and bit 0 (RS1) the display width.
wxString VDPReg12::GetDescription()
{
    static const wxChar* const INTERLACE[] = {wxS("No interlace"), wxS("No interlace"),
                                              wxS("Interlace (Normal resolution)"),
                                              wxS("Interlace (Double resolution)")};
    static const wxChar* const WIDTH[] = {wxS("32 cells"), wxS("40 cells (not recommended)"),
                                          wxS("Invalid display"), wxS("40 cells")};
    m_description = wxS("Interlace setting: ");
    m_description += INTERLACE[Field(m_value, 1, 2)];
    m_description += wxS("\nDisplay width: ");
    m_description += WIDTH[Field(m_value, 7, 1) << 1 | Field(m_value, 0, 1)];
    return m_description;
}

// Register 16: bits 1..0 (HSZ1, HSZ0) the plane width, bits 5..4 (VSZ1, VSZ0) the plane height.
wxString VDPReg16::GetDescription()
{
    static const wxChar* const PLANE_SIZE[] = {wxS("32 cells"), wxS("64 cells"), wxS("Invalid"),
                                               wxS("128 cells")};
    m_description = wxS("Plane A/B H Name Table width: ");
    m_description += PLANE_SIZE[Field(m_value, 0, 2)];
    m_description += wxS("\nPlane A/B V Name Table height: ");
    m_description += PLANE_SIZE[Field(m_value, 4, 2)];
    return m_description;
}

// Register 17: the window's horizontal edge, in units of two cells.
wxString VDPReg17::GetDescription()
{
    DescribeWindowPosition(m_description, m_value, 2, wxS("Window H position from Cell "));
    return m_description;
}

// Register 18: the window's vertical edge, in units of eight lines.
wxString VDPReg18::GetDescription()
{
    DescribeWindowPosition(m_description, m_value, 8, wxS("Window V position from line "));
    return m_description;
}

// Register 23: bits 5..0 are DMA source bits 22..17; bits 7..6 (DMD1, DMD0) pick the DMA mode, where
// a transfer from 68k memory leaves bit 6 to the source address.
wxString VDPReg23::GetDescription()
{
    DescribeHex(m_description, wxS("DMA source address high: $"), Field(m_value, 0, 6), 2);
    m_description += wxS("\nDMA Mode: ");
    if (!Field(m_value, 7, 1))
        m_description += wxS("68k->VDP Transfert DMD0=SA23");
    else
        m_description += Field(m_value, 6, 1) ? wxS("VRAM Copy") : wxS("VRAM Fill");
    return m_description;
}
