// What each register's description says for a value, and properties every description keeps.
#include "registers/VDPRegisterSet.h"
#include "tests/common/WxStringPrinter.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// The register of a VDP register number within a set.
VDPRegInfo& Register(VDPRegisterSet& registers, int number)
{
    // A search is needed because the set is indexed by position, not by register number: numbers
    // such as 6, 8, 9 and 14 have no place in it.
    for (int index = 0; index < VDPRegisterSet::COUNT; ++index)
        if (registers[index].m_number == number)
            return registers[index];
    // A number the set lacks is a mistake in a test table. GoogleTest reports the exception as a
    // failure of that test.
    throw std::out_of_range("no register " + std::to_string(number));
}

// Starts from a new set each time, so no text of an earlier value can affect the result. The
// property tests below use it as their reference for that reason. It returns a copy, as the set is
// gone when the function ends.
wxString Describe(int number, int value)
{
    VDPRegisterSet registers;
    // Must be a reference: the value has to be set on the register inside the set.
    VDPRegInfo& reg = Register(registers, number);
    reg.m_value = static_cast<std::uint8_t>(value);
    return reg.GetDescription();
}

// One register value and its complete description, line breaks included. The value is an int and
// not a byte, so that it prints as a number and not as a character.
struct DecoderCase
{
    int number;
    int value;
    const char* text;
};

// Without a name generator the cases are only numbered, so this text is what identifies a failing
// one. The switch to hexadecimal comes after the register number, which stays decimal: "register
// 12 = 0x81".
void PrintTo(const DecoderCase& c, std::ostream* os)
{
    *os << "register " << c.number << " = 0x" << std::hex << c.value;
}

class Decoder : public testing::TestWithParam<DecoderCase>
{
};

TEST_P(Decoder, DescribesTheValue)
{
    // Compares the whole text, so a change of wording, spacing or capitals in a description has to
    // be made in the tables too.
    EXPECT_EQ(Describe(GetParam().number, GetParam().value), GetParam().text);
}

// clang-format off
const DecoderCase ADDRESS_AND_COUNTER_CASES[] = {
    // All bits set, also those outside the mask.
    {2, 0xFF, "Pattern name table address for plane A: $E000"},
    {3, 0xFF, "Pattern Name Table Address for Window: $F800"},
    {4, 0xFF, "Pattern Name Table Address for Scroll B: $E000"},
    {5, 0xFF, "Sprite Attribute Table Base Address: $FE00\nIn 40-cell mode, Bit 09 is always forced to zero."},
    {7, 0xFF, "Background color : Palettes[3][15]"},
    {10, 0xFF, "Makes H interrupt timing by number of Raster 255\nH interrupt is enabled by IE=1"},
    {13, 0xFF, "H Scroll Data Table Base Address: $FC00"},
    {15, 0xFF, "Auto increment data: $FF"},
    {19, 0xFF, "DMA length counter low: $FF"},
    {20, 0xFF, "DMA length counter high: $FF"},
    {21, 0xFF, "DMA source address low: $FF"},
    {22, 0xFF, "DMA source address mid: $FF"},
    // Zero: every number is shown with its leading zeros, the notes stay.
    {2, 0x00, "Pattern name table address for plane A: $0000"},
    {3, 0x00, "Pattern Name Table Address for Window: $0000"},
    {4, 0x00, "Pattern Name Table Address for Scroll B: $0000"},
    {5, 0x00, "Sprite Attribute Table Base Address: $0000\nIn 40-cell mode, Bit 09 is always forced to zero."},
    {7, 0x00, "Background color : Palettes[0][0]"},
    {10, 0x00, "Makes H interrupt timing by number of Raster 0\nH interrupt is enabled by IE=1"},
    {13, 0x00, "H Scroll Data Table Base Address: $0000"},
    {15, 0x00, "Auto increment data: $00"},
    {19, 0x00, "DMA length counter low: $00"},
    {20, 0x00, "DMA length counter high: $00"},
    {21, 0x00, "DMA source address low: $00"},
    {22, 0x00, "DMA source address mid: $00"},
    // Only bits outside the mask set.
    {2, 0xC7, "Pattern name table address for plane A: $0000"},
    {3, 0xC1, "Pattern Name Table Address for Window: $0000"},
    {4, 0xF8, "Pattern Name Table Address for Scroll B: $0000"},
    {5, 0x80, "Sprite Attribute Table Base Address: $0000\nIn 40-cell mode, Bit 09 is always forced to zero."},
    {13, 0xC0, "H Scroll Data Table Base Address: $0000"},
    {7, 0xC0, "Background color : Palettes[0][0]"},
    // Register 5 keeps address bit 9 whatever its note says.
    {5, 0x01, "Sprite Attribute Table Base Address: $0200\nIn 40-cell mode, Bit 09 is always forced to zero."},
    // Hexadecimal letters are capitals.
    {2, 0x28, "Pattern name table address for plane A: $A000"},
    {4, 0x05, "Pattern Name Table Address for Scroll B: $A000"},
    {15, 0xAB, "Auto increment data: $AB"},
    {19, 0x0C, "DMA length counter low: $0C"},
    {3, 0x16, "Pattern Name Table Address for Window: $5800"},
    {13, 0x2B, "H Scroll Data Table Base Address: $AC00"},
    {22, 0xE5, "DMA source address mid: $E5"},
    // The byte is unsigned.
    {10, 0x80, "Makes H interrupt timing by number of Raster 128\nH interrupt is enabled by IE=1"},
    // Palette first, colour second, both decimal.
    {7, 0x2A, "Background color : Palettes[2][10]"},
    {7, 0x1C, "Background color : Palettes[1][12]"},
};

const DecoderCase MODE_CASES[] = {
    {11, 0x00, "V Scroll mode: Full screen scroll\nH scroll mode: Full screen scroll"},
    {12, 0x00, "Interlace setting: No interlace\nDisplay width: 32 cells"},
    {16, 0x00, "Plane A/B H Name Table width: 32 cells\nPlane A/B V Name Table height: 32 cells"},
    {17, 0x00, "No window"},
    {18, 0x00, "No window"},
    {23, 0x00, "DMA source address high: $00\nDMA Mode: 68k->VDP Transfert DMD0=SA23"},
    {11, 0xFF, "V Scroll mode: 2 Cells scroll\nH scroll mode: Line scroll"},
    {12, 0xFF, "Interlace setting: Interlace (Double resolution)\nDisplay width: 40 cells"},
    {16, 0xFF, "Plane A/B H Name Table width: 128 cells\nPlane A/B V Name Table height: 128 cells"},
    {17, 0xFF, "Window H position from Cell 61 to end"},
    {18, 0xFF, "Window V position from line 247 to end"},
    {23, 0xFF, "DMA source address high: $3F\nDMA Mode: VRAM Copy"},
    // Register 11: 01 and 11 both read as line scroll, 10 as cell scroll; high bits change nothing.
    {11, 0x01, "V Scroll mode: Full screen scroll\nH scroll mode: Line scroll"},
    {11, 0x03, "V Scroll mode: Full screen scroll\nH scroll mode: Line scroll"},
    {11, 0x02, "V Scroll mode: Full screen scroll\nH scroll mode: Cell scroll"},
    {11, 0x04, "V Scroll mode: 2 Cells scroll\nH scroll mode: Full screen scroll"},
    {11, 0xF8, "V Scroll mode: Full screen scroll\nH scroll mode: Full screen scroll"},
    // Register 12: interlace needs bit 2; width comes from bits 7 and 0.
    {12, 0x02, "Interlace setting: No interlace\nDisplay width: 32 cells"},
    {12, 0x04, "Interlace setting: Interlace (Normal resolution)\nDisplay width: 32 cells"},
    {12, 0x06, "Interlace setting: Interlace (Double resolution)\nDisplay width: 32 cells"},
    {12, 0x01, "Interlace setting: No interlace\nDisplay width: 40 cells (not recommended)"},
    {12, 0x80, "Interlace setting: No interlace\nDisplay width: Invalid display"},
    {12, 0x81, "Interlace setting: No interlace\nDisplay width: 40 cells"},
    {12, 0x78, "Interlace setting: No interlace\nDisplay width: 32 cells"},
    // Register 16: two fields of the same table.
    {16, 0x22, "Plane A/B H Name Table width: Invalid\nPlane A/B V Name Table height: Invalid"},
    {16, 0x32, "Plane A/B H Name Table width: Invalid\nPlane A/B V Name Table height: 128 cells"},
    {16, 0x11, "Plane A/B H Name Table width: 64 cells\nPlane A/B V Name Table height: 64 cells"},
    {16, 0xCC, "Plane A/B H Name Table width: 32 cells\nPlane A/B V Name Table height: 32 cells"},
    // Registers 17 and 18: the edge is 2h - 1 or 8h - 1, never below 0, with bit 7 too.
    {17, 0x01, "Window H position from Cell 0 to 1"},
    {17, 0x02, "Window H position from Cell 0 to 3"},
    {17, 0x1F, "Window H position from Cell 0 to 61"},
    {17, 0x80, "Window H position from Cell 0 to end"},
    {17, 0x81, "Window H position from Cell 1 to end"},
    {17, 0x60, "No window"},
    {17, 0x6A, "Window H position from Cell 0 to 19"},
    {18, 0x01, "Window V position from line 0 to 7"},
    {18, 0x1F, "Window V position from line 0 to 247"},
    {18, 0x80, "Window V position from line 0 to end"},
    {18, 0x82, "Window V position from line 15 to end"},
    {18, 0x60, "No window"},
    // Register 23: bit 6 is never part of the number, and counts in the mode only with bit 7.
    {23, 0x7F, "DMA source address high: $3F\nDMA Mode: 68k->VDP Transfert DMD0=SA23"},
    {23, 0x40, "DMA source address high: $00\nDMA Mode: 68k->VDP Transfert DMD0=SA23"},
    {23, 0x8B, "DMA source address high: $0B\nDMA Mode: VRAM Fill"},
    {23, 0xC0, "DMA source address high: $00\nDMA Mode: VRAM Copy"},
    {23, 0x2A, "DMA source address high: $2A\nDMA Mode: 68k->VDP Transfert DMD0=SA23"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(AddressesAndCounters, Decoder, testing::ValuesIn(ADDRESS_AND_COUNTER_CASES));
// A separate instantiation, so that a filter on its prefix can run the mode cases alone.
INSTANTIATE_TEST_SUITE_P(Modes, Decoder, testing::ValuesIn(MODE_CASES));

// For each register, the bits of its byte that its description ignores (registers 0 and 1 have no
// description at all), and how many lines its description has.
struct RegisterTraits
{
    // A set bit here may change freely without changing the text. Register 2 has 0xC7, which
    // leaves 0x38, the bits its address is made from. Registers without a description have 0xFF,
    // as no bit matters to them.
    int ignoredBits;
    // 0 stands for an empty description, which is not the same as one line.
    int lines;
};
// Keyed by register number, and each register of the set needs an entry. Only bits that never
// matter belong in the mask: bit 6 of register 23 is ignored while bit 7 is clear but selects the
// mode when it is set, so that register's mask is 0x00.
const std::map<int, RegisterTraits> TRAITS = {
    {0, {0xFF, 0}},  {1, {0xFF, 0}},  {2, {0xC7, 1}},  {3, {0xC1, 1}},  {4, {0xF8, 1}},
    {5, {0x80, 2}},  {7, {0xC0, 1}},  {10, {0x00, 2}}, {11, {0xF8, 2}}, {12, {0x78, 2}},
    {13, {0xC0, 1}}, {15, {0x00, 1}}, {16, {0xCC, 2}}, {17, {0x60, 1}}, {18, {0x60, 1}},
    {19, {0x00, 1}}, {20, {0x00, 1}}, {21, {0x00, 1}}, {22, {0x00, 1}}, {23, {0x00, 2}},
};

// Goes through all 256 values of each register, to cover what the tables above only sample.
TEST(EveryDescription, HoldsForEveryRegisterAndEveryValue)
{
    VDPRegisterSet registers;
    for (int index = 0; index < VDPRegisterSet::COUNT; ++index)
    {
        VDPRegInfo& reg = registers[index];
        // Stops the test with the register's number if the entry is missing; the at() below would
        // only throw.
        ASSERT_EQ(TRAITS.count(reg.m_number), 1u) << "register " << reg.m_number;
        const RegisterTraits traits = TRAITS.at(reg.m_number);
        for (int value = 0; value < 256; ++value)
        {
            // Adds the register and value to the message of any check that fails in this pass of
            // the loop, most of which don't name them.
            SCOPED_TRACE(testing::Message() << "register " << reg.m_number << " = " << value);
            reg.m_value = static_cast<std::uint8_t>(value);
            // Kept as a copy, so that the second call below has something independent to be
            // compared with.
            const wxString text = reg.GetDescription();

            // Would fail if a call added to the stored text instead of replacing it.
            EXPECT_EQ(reg.GetDescription(), text) << "a second call must give the same text";
            // The register also keeps its latest text in this field.
            EXPECT_EQ(reg.m_description, text);
            EXPECT_FALSE(text.EndsWith("\n"));
            // Lines are separated, not ended, by a newline, so two lines have one. An empty text
            // has none either, so the next check is needed to tell it from a single line.
            EXPECT_EQ(static_cast<int>(text.Freq('\n')), traits.lines > 0 ? traits.lines - 1 : 0);
            EXPECT_EQ(text.empty(), traits.lines == 0);
            EXPECT_TRUE(text.IsAscii());
            // Clears the ignored bits and asks a new register: for register 2, 0xFF becomes 0x38
            // and both must read $E000. This proves only that the listed bits have no effect, not
            // that the others have one; that is left to the tables.
            EXPECT_EQ(text, Describe(reg.m_number, value & ~traits.ignoredBits)) << "ignored bits changed it";
        }
    }
}

// Unlike Describe, this changes the value of a register that already holds a text, and nothing of
// the old text may remain.
TEST(EveryDescription, IsRebuiltWholeAfterTheValueChanges)
{
    VDPRegisterSet registers;
    for (int index = 0; index < VDPRegisterSet::COUNT; ++index)
    {
        VDPRegInfo& reg = registers[index];
        // Each value differs from the one before it, and the set is not renewed between them, so
        // each text replaces that of another value.
        for (int value : {0x00, 0x5A, 0xFF, 0x81})
        {
            // The result is dropped on purpose: the call makes sure a text for the previous value
            // is stored before the value changes.
            reg.GetDescription();
            reg.m_value = static_cast<std::uint8_t>(value);
            EXPECT_EQ(reg.GetDescription(), Describe(reg.m_number, value))
                << "register " << reg.m_number << " = " << value;
        }
    }
}

// Setting m_value does not touch m_description. Code that reads the field directly sees the text
// of the last call, so it has to call GetDescription after a change.
TEST(EveryDescription, WaitsForTheNextCallAfterTheValueChanges)
{
    VDPRegisterSet registers;
    // Register 15 shows its whole byte, so any two values give different texts and an old one can
    // be recognised.
    VDPRegInfo& reg = Register(registers, 15);
    reg.m_value = 0x12;
    const wxString before = reg.GetDescription();
    reg.m_value = 0x34;
    // Has to come before the next call, which replaces the stored text: until then it still says
    // $12.
    EXPECT_EQ(reg.m_description, before);
    EXPECT_EQ(reg.GetDescription(), "Auto increment data: $34");
}
} // namespace
