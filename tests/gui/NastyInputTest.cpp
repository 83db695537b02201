// Whatever reaches the entry field, by keys or by pasting, gives the value strtol reads from what the
// field took, or leaves the field as it was; nothing crashes and the value always reads "$" and two
// capital digits.
#include "tests/gui/GuiTest.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
struct NastyText
{
    const char* name;
    std::string utf8;
};

void PrintTo(const NastyText& t, std::ostream* os)
{
    *os << t.name;
}

class NastyPaste : public GuiTest, public testing::WithParamInterface<NastyText>
{
};

TEST_P(NastyPaste, GivesTheStrtolValueOfWhatTheFieldTook)
{
    const wxString pasted = wxString::FromUTF8(GetParam().utf8);
    const wxString expected = FieldAfterPaste(pasted);
    ASSERT_NO_FATAL_FAILURE(PasteIntoField(pasted));
    const wxString took = HexInput()->GetValue();
    // The field takes the text (as the toolkit lets it through) whole, or nothing when it is longer
    // than two characters.
    EXPECT_EQ(took, expected);

    ASSERT_NO_FATAL_FAILURE(ClickUpdate());
    EXPECT_EQ(ValueText()->GetLabel(), wxString::Format("$%02X", StrtolByte(took.utf8_string())));
    EXPECT_EQ(HexInput()->GetValue(), "");
}

// clang-format off
const NastyText NASTY_TEXTS[] = {
    {"VeryLong", std::string(1000, 'f')},
    {"ThreeDigits", "123"},
    {"PlusDigit", "+f"},
    {"MinusTwoDigits", "-80"},
    {"MinusDigit", "-8"},
    {"PrefixAlone", "0x"},
    {"UpperPrefixAndDigit", "0X1"},
    {"DigitsAndLineFeed", "ff\n"},
    {"LineFeedAndDigit", "\n7"},
    {"TabAndDigit", "\t7"},
    {"DigitAndTab", "7\t"},
    {"OnlyBlanks", "  "},
    {"OnlyTab", "\t"},
    {"ControlCharacters", "\x01\x02"},
    {"DeleteAndDigit", "\x7f" "1"},
    {"AccentedLetter", "\xc3\xa9"},
    {"DigitAndAccentedLetter", "1\xc3\xa9"},
    {"FullWidthDigits", "\xef\xbc\x91\xef\xbc\x92"},
    {"CjkText", "\xe6\x97\xa5\xe6\x9c\xac"},
    {"SignsOnly", "+-"},
    {"DollarAndDigit", "$1"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Texts, NastyPaste, testing::ValuesIn(NASTY_TEXTS),
                         [](const testing::TestParamInfo<NastyText>& param) { return param.param.name; });
} // namespace
