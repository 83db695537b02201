// Registers whose byte holds a number: table base addresses, colour, interrupt line, counters.
// Each shows the number its bits make, with the register's bits moved to where the VDP uses them.
// Texts are the toolkit's native wide literals (wxS), and each description is rebuilt in place, so
// building one converts nothing and reuses the description's storage.
#include "Decoding.h"
#include "VDPRegisters.h"

// Register 2: bits 5..3 are address bits 15..13 of the plane A name table.
wxString VDPReg2::GetDescription()
{
    return DescribeHex(m_description, wxS("Pattern name table address for plane A: $"),
                       Field(m_value, 3, 3) << 13, 4);
}

// Register 3: bits 5..1 are address bits 15..11 of the window name table.
wxString VDPReg3::GetDescription()
{
    return DescribeHex(m_description, wxS("Pattern Name Table Address for Window: $"),
                       Field(m_value, 1, 5) << 11, 4);
}

// Register 4: bits 2..0 are address bits 15..13 of the plane B name table.
wxString VDPReg4::GetDescription()
{
    return DescribeHex(m_description, wxS("Pattern Name Table Address for Scroll B: $"),
                       Field(m_value, 0, 3) << 13, 4);
}

// Register 5: bits 6..0 are address bits 15..9 of the sprite attribute table. The note is shown for
// every value; the address keeps bit 9 as set.
wxString VDPReg5::GetDescription()
{
    DescribeHex(m_description, wxS("Sprite Attribute Table Base Address: $"), Field(m_value, 0, 7) << 9, 4);
    m_description += wxS("\nIn 40-cell mode, Bit 09 is always forced to zero.");
    return m_description;
}

// Register 7: bits 5..4 pick the palette, bits 3..0 the colour within it.
wxString VDPReg7::GetDescription()
{
    m_description = wxS("Background color : Palettes[");
    AppendDecimal(m_description, static_cast<int>(Field(m_value, 4, 2)));
    m_description += wxS("][");
    AppendDecimal(m_description, static_cast<int>(Field(m_value, 0, 4)));
    m_description += wxS("]");
    return m_description;
}

// Register 10: the whole byte counts raster lines between horizontal interrupts.
wxString VDPReg10::GetDescription()
{
    m_description = wxS("Makes H interrupt timing by number of Raster ");
    AppendDecimal(m_description, m_value);
    m_description += wxS("\nH interrupt is enabled by IE=1");
    return m_description;
}

// Register 13: bits 5..0 are address bits 15..10 of the horizontal scroll table.
wxString VDPReg13::GetDescription()
{
    return DescribeHex(m_description, wxS("H Scroll Data Table Base Address: $"), Field(m_value, 0, 6) << 10,
                       4);
}

// Register 15: the whole byte is added to the VDP address after each access.
wxString VDPReg15::GetDescription()
{
    return DescribeHex(m_description, wxS("Auto increment data: $"), m_value, 2);
}

// Registers 19 and 20: the low and high bytes of the DMA length.
wxString VDPReg19::GetDescription()
{
    return DescribeHex(m_description, wxS("DMA length counter low: $"), m_value, 2);
}

wxString VDPReg20::GetDescription()
{
    return DescribeHex(m_description, wxS("DMA length counter high: $"), m_value, 2);
}

// Registers 21 and 22: the low and middle bytes of the DMA source address.
wxString VDPReg21::GetDescription()
{
    return DescribeHex(m_description, wxS("DMA source address low: $"), m_value, 2);
}

wxString VDPReg22::GetDescription()
{
    return DescribeHex(m_description, wxS("DMA source address mid: $"), m_value, 2);
}
