// Registers whose byte holds mode switches and small fields: scroll modes, interlace and display
// width, plane size, window position, and the high DMA source bits with the DMA mode.
#include "registers/Decoding.h"

#include <algorithm>

namespace
{
// Registers 17 and 18: bits 4..0 count window units of `unitSize` cells or lines; bit 7 puts the
// window after that point instead of before it. The shown edge is one unit count times the unit
// size, less one, and never below 0.
std::string DescribeWindowPosition(std::uint8_t value, int unitSize, const char* from)
{
    const int units = static_cast<int>(Field(value, 0, 5));
    const bool toEnd = Field(value, 7, 1) != 0;
    if (!toEnd && units == 0)
        return "No window";

    std::string text = from;
    if (!toEnd)
        text += "0 to ";
    AppendDecimal(text, std::max(unitSize * units - 1, 0));
    if (toEnd)
        text += " to end";
    return text;
}
} // namespace

// Register 11: bit 2 (VSCR) picks the vertical mode, bits 1..0 (HSCR, LSCR) the horizontal one.
std::string DescribeVDPReg11(std::uint8_t value)
{
    static const char* const H_SCROLL[] = {"Full screen scroll", "Line scroll", "Cell scroll", "Line scroll"};
    std::string text = "V Scroll mode: ";
    text += Field(value, 2, 1) ? "2 Cells scroll" : "Full screen scroll";
    text += "\nH scroll mode: ";
    text += H_SCROLL[Field(value, 0, 2)];
    return text;
}

// Register 12: bits 2..1 (LSM1, LSM0) set interlace; bit 7 (RS0) and bit 0 (RS1) the display width.
std::string DescribeVDPReg12(std::uint8_t value)
{
    static const char* const INTERLACE[] = {"No interlace", "No interlace", "Interlace (Normal resolution)",
                                            "Interlace (Double resolution)"};
    static const char* const WIDTH[] = {"32 cells", "40 cells (not recommended)", "Invalid display",
                                        "40 cells"};
    std::string text = "Interlace setting: ";
    text += INTERLACE[Field(value, 1, 2)];
    text += "\nDisplay width: ";
    text += WIDTH[Field(value, 7, 1) << 1 | Field(value, 0, 1)];
    return text;
}

// Register 16: bits 1..0 (HSZ1, HSZ0) the plane width, bits 5..4 (VSZ1, VSZ0) the plane height.
std::string DescribeVDPReg16(std::uint8_t value)
{
    static const char* const PLANE_SIZE[] = {"32 cells", "64 cells", "Invalid", "128 cells"};
    std::string text = "Plane A/B H Name Table width: ";
    text += PLANE_SIZE[Field(value, 0, 2)];
    text += "\nPlane A/B V Name Table height: ";
    text += PLANE_SIZE[Field(value, 4, 2)];
    return text;
}

// Register 17: the window's horizontal edge, in units of two cells.
std::string DescribeVDPReg17(std::uint8_t value)
{
    return DescribeWindowPosition(value, 2, "Window H position from Cell ");
}

// Register 18: the window's vertical edge, in units of eight lines.
std::string DescribeVDPReg18(std::uint8_t value)
{
    return DescribeWindowPosition(value, 8, "Window V position from line ");
}

// Register 23: bits 5..0 are DMA source bits 22..17; bits 7..6 (DMD1, DMD0) pick the DMA mode, where
// a transfer from 68k memory leaves bit 6 to the source address.
std::string DescribeVDPReg23(std::uint8_t value)
{
    std::string text = DescribeHex("DMA source address high: $", Field(value, 0, 6), 2);
    text += "\nDMA Mode: ";
    if (!Field(value, 7, 1))
        text += "68k->VDP Transfert DMD0=SA23";
    else
        text += Field(value, 6, 1) ? "VRAM Copy" : "VRAM Fill";
    return text;
}
