// Registers whose byte holds mode switches and small fields: scroll modes, interlace and display
// width, plane size, window position, and the high DMA source bits with the DMA mode.
#include "HexFormat.h"
#include "VDPRegisters.h"

#include <algorithm>

namespace
{
// The value of the field of `width` bits that starts at bit `low`.
unsigned int Field(std::uint8_t value, int low, int width)
{
    return (value >> low) & ((1u << width) - 1u);
}

// Registers 17 and 18: bits 4..0 count window units of `unitSize` cells or lines; bit 7 puts the
// window after that point instead of before it. The shown edge is one unit count times the unit
// size, less one, and never below 0.
wxString DescribeWindowPosition(std::uint8_t value, int unitSize, const char* from)
{
    const int units = static_cast<int>(Field(value, 0, 5));
    const bool toEnd = Field(value, 7, 1) != 0;
    if (!toEnd && units == 0)
        return "No window";

    const wxString edge = FormatDecimal(std::max(unitSize * units - 1, 0));
    if (toEnd)
        return from + edge + " to end";
    return from + wxString("0 to ") + edge;
}
} // namespace

// Register 11: bit 2 (VSCR) picks the vertical mode, bits 1..0 (HSCR, LSCR) the horizontal one.
wxString VDPReg11::GetDescription()
{
    static const char* const H_SCROLL[] = {"Full screen scroll", "Line scroll", "Cell scroll", "Line scroll"};
    m_description = "V Scroll mode: ";
    m_description += Field(m_value, 2, 1) ? "2 Cells scroll" : "Full screen scroll";
    m_description += "\nH scroll mode: ";
    m_description += H_SCROLL[Field(m_value, 0, 2)];
    return m_description;
}

// Register 12: bits 2..1 (LSM1, LSM0) set interlace; bit 7 (RS0) and bit 0 (RS1) the display width.
wxString VDPReg12::GetDescription()
{
    static const char* const INTERLACE[] = {"No interlace", "No interlace", "Interlace (Normal resolution)",
                                            "Interlace (Double resolution)"};
    static const char* const WIDTH[] = {"32 cells", "40 cells (not recommended)", "Invalid display",
                                        "40 cells"};
    m_description = "Interlace setting: ";
    m_description += INTERLACE[Field(m_value, 1, 2)];
    m_description += "\nDisplay width: ";
    m_description += WIDTH[Field(m_value, 7, 1) << 1 | Field(m_value, 0, 1)];
    return m_description;
}

// Register 16: bits 1..0 (HSZ1, HSZ0) the plane width, bits 5..4 (VSZ1, VSZ0) the plane height.
wxString VDPReg16::GetDescription()
{
    static const char* const PLANE_SIZE[] = {"32 cells", "64 cells", "Invalid", "128 cells"};
    m_description = "Plane A/B H Name Table width: ";
    m_description += PLANE_SIZE[Field(m_value, 0, 2)];
    m_description += "\nPlane A/B V Name Table height: ";
    m_description += PLANE_SIZE[Field(m_value, 4, 2)];
    return m_description;
}

// Register 17: the window's horizontal edge, in units of two cells.
wxString VDPReg17::GetDescription()
{
    m_description = DescribeWindowPosition(m_value, 2, "Window H position from Cell ");
    return m_description;
}

// Register 18: the window's vertical edge, in units of eight lines.
wxString VDPReg18::GetDescription()
{
    m_description = DescribeWindowPosition(m_value, 8, "Window V position from line ");
    return m_description;
}

// Register 23: bits 5..0 are DMA source bits 22..17; bits 7..6 (DMD1, DMD0) pick the DMA mode, where
// a transfer from 68k memory leaves bit 6 to the source address.
wxString VDPReg23::GetDescription()
{
    m_description = "DMA source address high: $" + FormatUpperHex("%.2x", Field(m_value, 0, 6));
    m_description += "\nDMA Mode: ";
    if (!Field(m_value, 7, 1))
        m_description += "68k->VDP Transfert DMD0=SA23";
    else
        m_description += Field(m_value, 6, 1) ? "VRAM Copy" : "VRAM Fill";
    return m_description;
}
