// The entry field filters what the user types: hexadecimal digits of either case, two at the most.
#include "tests/gui/GuiTest.h"

#include <wx/textctrl.h>

namespace
{
// One text typed into an empty field, and what the field then shows.
struct TypingCase
{
    const char* typed;
    const char* shown;
};

void PrintTo(const TypingCase& c, std::ostream* os)
{
    *os << '"' << c.typed << "\" shows \"" << c.shown << '"';
}

class HexInputTyping : public GuiTest, public testing::WithParamInterface<TypingCase>
{
};

TEST_P(HexInputTyping, ShowsOnlyTheAcceptedKeys)
{
    TypeIntoField(GetParam().typed);
    EXPECT_EQ(HexInput()->GetValue(), GetParam().shown);
}

// In "g7x" both letters are refused and the 7 stays. In "0x1" the x is dropped without ending the
// entry, so the 1 still lands and gives "01". In "aF7" the 7 is refused because two characters
// already fill the field.
INSTANTIATE_TEST_SUITE_P(Keys, HexInputTyping,
                         testing::Values(TypingCase{"g", ""}, TypingCase{"x", ""}, TypingCase{" ", ""},
                                         TypingCase{"-", ""}, TypingCase{"+", ""}, TypingCase{"a", "a"},
                                         TypingCase{"F", "F"}, TypingCase{"7", "7"}, TypingCase{"g7x", "7"},
                                         TypingCase{"aF7", "aF"}, TypingCase{"0x1", "01"},
                                         TypingCase{"Ff", "Ff"}));

TEST_F(GuiTest, EditingKeysStillWorkInAFullField)
{
    TypeIntoField("ab");
    // The field is full here, so this shows that its limit does not swallow Backspace; the 9 typed
    // next has room again.
    PressInField(WXK_BACK);
    EXPECT_EQ(HexInput()->GetValue(), "a");
    TypeIntoField("9");
    EXPECT_EQ(HexInput()->GetValue(), "a9");
}
} // namespace
