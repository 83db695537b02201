// The description box follows every change of register, value and bit in the running window.
#include "tests/gui/GuiTest.h"

#include <wx/stattext.h>

namespace
{
struct DescriptionCase
{
    const char* name;
    int item;               // the combo box item chosen first
    const char* chosen;     // the description right after choosing it
    const char* typed;      // then entered with Enter
    const char* entered;    // the description after that
    int row;                // then this row is clicked
    const char* afterClick; // and the description reads
};

void PrintTo(const DescriptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class Description : public GuiTest, public testing::WithParamInterface<DescriptionCase>
{
};

TEST_P(Description, FollowsRegisterValueAndBit)
{
    const DescriptionCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(ChooseRegister(c.item));
    EXPECT_EQ(DescriptionText()->GetLabel(), c.chosen);

    ASSERT_NO_FATAL_FAILURE(TypeIntoField(c.typed));
    ASSERT_NO_FATAL_FAILURE(PressInField(WXK_RETURN));
    EXPECT_EQ(DescriptionText()->GetLabel(), c.entered);

    ASSERT_NO_FATAL_FAILURE(ClickRow(c.row));
    EXPECT_EQ(DescriptionText()->GetLabel(), c.afterClick);
}

// clang-format off
const DescriptionCase DESCRIPTION_CASES[] = {
    {"ModeRegister2StaysEmpty", 1, "", "ff", "", 0, ""},
    {"SpriteTableKeepsBit9", 5,
     "Sprite Attribute Table Base Address: $0000\nIn 40-cell mode, Bit 09 is always forced to zero.",
     "01", "Sprite Attribute Table Base Address: $0200\nIn 40-cell mode, Bit 09 is always forced to zero.",
     1, "Sprite Attribute Table Base Address: $8200\nIn 40-cell mode, Bit 09 is always forced to zero."},
    {"BackgroundColour", 6, "Background color : Palettes[0][0]",
     "2a", "Background color : Palettes[2][10]", 7, "Background color : Palettes[2][11]"},
    {"InterlaceAndWidth", 9, "Interlace setting: No interlace\nDisplay width: 32 cells",
     "81", "Interlace setting: No interlace\nDisplay width: 40 cells",
     5, "Interlace setting: Interlace (Normal resolution)\nDisplay width: 40 cells"},
    {"WindowPosition", 13, "No window",
     "81", "Window H position from Cell 1 to end", 0, "Window H position from Cell 0 to 1"},
    {"DmaMode", 19, "DMA source address high: $00\nDMA Mode: 68k->VDP Transfert DMD0=SA23",
     "8b", "DMA source address high: $0B\nDMA Mode: VRAM Fill", 1, "DMA source address high: $0B\nDMA Mode: VRAM Copy"},
    {"DisplayWidthFromTheTopRow", 9, "Interlace setting: No interlace\nDisplay width: 32 cells",
     "0", "Interlace setting: No interlace\nDisplay width: 32 cells",
     0, "Interlace setting: No interlace\nDisplay width: Invalid display"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Registers, Description, testing::ValuesIn(DESCRIPTION_CASES),
                         [](const testing::TestParamInfo<DescriptionCase>& param)
                         { return param.param.name; });
} // namespace
