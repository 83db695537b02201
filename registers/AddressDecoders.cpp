// Registers whose byte holds a number: table base addresses, colour, interrupt line, counters.
// Each shows the number its bits make, with the register's bits moved to where the VDP uses them.
#include "registers/Decoding.h"

// Register 2: bits 5..3 are address bits 15..13 of the plane A name table.
std::string DescribeVDPReg2(std::uint8_t value)
{
    return DescribeHex("Pattern name table address for plane A: $", Field(value, 3, 3) << 13, 4);
}

// Register 3: bits 5..1 are address bits 15..11 of the window name table.
std::string DescribeVDPReg3(std::uint8_t value)
{
    return DescribeHex("Pattern Name Table Address for Window: $", Field(value, 1, 5) << 11, 4);
}

// Register 4: bits 2..0 are address bits 15..13 of the plane B name table.
std::string DescribeVDPReg4(std::uint8_t value)
{
    return DescribeHex("Pattern Name Table Address for Scroll B: $", Field(value, 0, 3) << 13, 4);
}

// Register 5: bits 6..0 are address bits 15..9 of the sprite attribute table. The note is shown for
// every value; the address keeps bit 9 as set.
std::string DescribeVDPReg5(std::uint8_t value)
{
    return DescribeHex("Sprite Attribute Table Base Address: $", Field(value, 0, 7) << 9, 4) +
           "\nIn 40-cell mode, Bit 09 is always forced to zero.";
}

// Register 7: bits 5..4 pick the palette, bits 3..0 the colour within it.
std::string DescribeVDPReg7(std::uint8_t value)
{
    std::string text = "Background color : Palettes[";
    AppendDecimal(text, static_cast<int>(Field(value, 4, 2)));
    text += "][";
    AppendDecimal(text, static_cast<int>(Field(value, 0, 4)));
    text += "]";
    return text;
}

// Register 10: the whole byte counts raster lines between horizontal interrupts.
std::string DescribeVDPReg10(std::uint8_t value)
{
    std::string text = "Makes H interrupt timing by number of Raster ";
    AppendDecimal(text, value);
    text += "\nH interrupt is enabled by IE=1";
    return text;
}

// Register 13: bits 5..0 are address bits 15..10 of the horizontal scroll table.
std::string DescribeVDPReg13(std::uint8_t value)
{
    return DescribeHex("H Scroll Data Table Base Address: $", Field(value, 0, 6) << 10, 4);
}

// Register 15: the whole byte is added to the VDP address after each access.
std::string DescribeVDPReg15(std::uint8_t value)
{
    return DescribeHex("Auto increment data: $", value, 2);
}

// Registers 19 and 20: the low and high bytes of the DMA length.
std::string DescribeVDPReg19(std::uint8_t value)
{
    return DescribeHex("DMA length counter low: $", value, 2);
}

std::string DescribeVDPReg20(std::uint8_t value)
{
    return DescribeHex("DMA length counter high: $", value, 2);
}

// Registers 21 and 22: the low and middle bytes of the DMA source address.
std::string DescribeVDPReg21(std::uint8_t value)
{
    return DescribeHex("DMA source address low: $", value, 2);
}

std::string DescribeVDPReg22(std::uint8_t value)
{
    return DescribeHex("DMA source address mid: $", value, 2);
}
