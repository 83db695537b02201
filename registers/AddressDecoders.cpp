// Registers whose byte holds a number: table base addresses, colour, interrupt line, counters.
// Each shows the number its bits make, with the register's bits moved to where the VDP uses them.
// Texts are the toolkit's native wide literals (wxS), and each description is rebuilt in place, so
// building one converts nothing and reuses the description's storage.
#include "HexFormat.h"
#include "VDPRegisters.h"

// Register 2: bits 5..3 are address bits 15..13 of the plane A name table.
wxString VDPReg2::GetDescription()
{
    m_description = wxS("Pattern name table address for plane A: ");
    AppendUpperHex(m_description, "$%.4x", (m_value & 0x38u) << 10);
    return m_description;
}

// Register 3: bits 5..1 are address bits 15..11 of the window name table.
wxString VDPReg3::GetDescription()
{
    m_description = wxS("Pattern Name Table Address for Window: ");
    AppendUpperHex(m_description, "$%.4x", (m_value & 0x3Eu) << 10);
    return m_description;
}

// Register 4: bits 2..0 are address bits 15..13 of the plane B name table.
wxString VDPReg4::GetDescription()
{
    m_description = wxS("Pattern Name Table Address for Scroll B: ");
    AppendUpperHex(m_description, "$%.4x", (m_value & 0x07u) << 13);
    return m_description;
}

// Register 5: bits 6..0 are address bits 15..9 of the sprite attribute table. The note is shown for
// every value; the address keeps bit 9 as set.
wxString VDPReg5::GetDescription()
{
    m_description = wxS("Sprite Attribute Table Base Address: ");
    AppendUpperHex(m_description, "$%.4x", (m_value & 0x7Fu) << 9);
    m_description += wxS("\nIn 40-cell mode, Bit 09 is always forced to zero.");
    return m_description;
}

// Register 7: bits 5..4 pick the palette, bits 3..0 the colour within it.
wxString VDPReg7::GetDescription()
{
    m_description = wxS("Background color : Palettes[");
    AppendDecimal(m_description, (m_value >> 4) & 3);
    m_description += wxS("][");
    AppendDecimal(m_description, m_value & 0x0F);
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
    m_description = wxS("H Scroll Data Table Base Address: ");
    AppendUpperHex(m_description, "$%.4x", (m_value & 0x3Fu) << 10);
    return m_description;
}

// Register 15: the whole byte is added to the VDP address after each access.
wxString VDPReg15::GetDescription()
{
    m_description = wxS("Auto increment data: ");
    AppendUpperHex(m_description, "$%.2x", m_value);
    return m_description;
}

// Registers 19 and 20: the low and high bytes of the DMA length.
wxString VDPReg19::GetDescription()
{
    m_description = wxS("DMA length counter low: $");
    AppendUpperHex(m_description, "%.2x", m_value);
    return m_description;
}

wxString VDPReg20::GetDescription()
{
    m_description = wxS("DMA length counter high: $");
    AppendUpperHex(m_description, "%.2x", m_value);
    return m_description;
}

// Registers 21 and 22: the low and middle bytes of the DMA source address.
wxString VDPReg21::GetDescription()
{
    m_description = wxS("DMA source address low: $");
    AppendUpperHex(m_description, "%.2x", m_value);
    return m_description;
}

wxString VDPReg22::GetDescription()
{
    m_description = wxS("DMA source address mid: $");
    AppendUpperHex(m_description, "%.2x", m_value);
    return m_description;
}
