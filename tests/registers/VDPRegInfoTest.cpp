// The register descriptor on its own: captions, the base description and independence of values.
#include "tests/common/AssertCatcher.h"
#include "registers/VDPRegisters.h"
#include "tests/common/WxStringPrinter.h"

#include <gtest/gtest.h>

namespace
{
// The labels keep their fixed parts when the texts are empty: the number still fills two digits
// and the colon and space stay, so bit 3 without a caption reads "$03: ".
TEST(VDPRegInfo, FreshDescriptorIsEmptyAtNumberZero)
{
    VDPRegInfo reg;
    EXPECT_EQ(reg.m_value, 0);
    EXPECT_EQ(reg.m_number, 0);
    EXPECT_EQ(reg.GetComboLabel(), "00: ");
    EXPECT_EQ(reg.GetDescription(), "");
    for (int bit = 0; bit < 8; ++bit)
    {
        EXPECT_TRUE(reg.m_bitLabels[bit].empty());
        EXPECT_EQ(reg.GetBitLabel(bit), wxString::Format("$0%d: ", bit));
    }
}

struct ComboCase
{
    int number;
    const char* title;
    const char* expected;
};

class ComboLabel : public testing::TestWithParam<ComboCase>
{
};

// The number is padded to two hex digits, so 10 gives 0A and 23 gives 17. The 0xAB case shows that
// only the number is in capitals, and that a number past the last register is still formatted, not
// refused.
TEST_P(ComboLabel, ShowsCapitalHexNumberThenTitleAsStored)
{
    VDPRegInfo reg;
    reg.m_number = GetParam().number;
    reg.m_name = GetParam().title;
    EXPECT_EQ(reg.GetComboLabel(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ComboLabel,
    testing::Values(ComboCase{0, "Mode Set Register #1", "00: Mode Set Register #1"},
                    ComboCase{10, "H Interrupt Register", "0A: H Interrupt Register"},
                    ComboCase{15, "Auto Increment Data", "0F: Auto Increment Data"},
                    ComboCase{16, "Scroll Size", "10: Scroll Size"},
                    ComboCase{23, "DMA Source Address High", "17: DMA Source Address High"},
                    ComboCase{0xAB, "lower case stays: abc", "AB: lower case stays: abc"}));

TEST(VDPRegInfo, BitLabelShowsBitNumberThenCaptionAsStored)
{
    VDPRegInfo reg;
    // Here the array index is the bit number, lowest first, the reverse of the expected-register
    // table's order.
    const char* const captions[8] = {"Display disable",
                                     "m3 lower",
                                     "Palette select",
                                     "b3",
                                     "b4",
                                     "b5",
                                     "b6",
                                     "TMS9918 / Genesis display select"};
    for (int bit = 0; bit < 8; ++bit)
        reg.m_bitLabels[bit] = captions[bit];

    EXPECT_EQ(reg.GetBitLabel(0), "$00: Display disable");
    EXPECT_EQ(reg.GetBitLabel(1), "$01: m3 lower");
    EXPECT_EQ(reg.GetBitLabel(2), "$02: Palette select");
    EXPECT_EQ(reg.GetBitLabel(7), "$07: TMS9918 / Genesis display select");
}

TEST(VDPRegInfo, BitLabelOutsideTheByteAssertsAndGivesNothing)
{
    VDPRegInfo reg;
    // -1 and 8 lie just outside the valid range 0 to 7; 100 is far past it.
    for (int bit : {-1, 8, 100})
    {
        // Made anew for each index, so a count of 1 means one assertion for that call, not a total
        // over the loop.
        ExpectedAssertions expected;
        EXPECT_EQ(reg.GetBitLabel(bit), "");
        EXPECT_EQ(expected.Count(), 1) << "bit " << bit;
    }
}

TEST(VDPRegInfo, BaseDescriptionIgnoresTheValue)
{
    VDPReg0 reg0;
    VDPReg1 reg1;
    for (int value : {0x00, 0x01, 0x80, 0xFF})
    {
        reg0.m_value = static_cast<std::uint8_t>(value);
        reg1.m_value = static_cast<std::uint8_t>(value);
        // Asked twice with the same value: text that piled up from call to call would show in the
        // second answer.
        EXPECT_EQ(reg0.GetDescription(), "");
        EXPECT_EQ(reg0.GetDescription(), "");
        EXPECT_EQ(reg1.GetDescription(), "");
    }
}

TEST(VDPRegInfo, ValuesAreIndependent)
{
    VDPReg0 first;
    VDPReg1 second;
    // The write goes to one descriptor and the check reads the other, so a value held in common by
    // the classes would show as 0x5A.
    first.m_value = 0x5A;
    EXPECT_EQ(second.m_value, 0);
    EXPECT_EQ(first.m_description, "");
    EXPECT_EQ(second.m_description, "");
}
// Failure messages show the toolkit's strings as quoted text with escapes, not as character codes.
TEST(WxStringPrinter, PrintsQuotedTextWithEscapes)
{
    // The line break must come out as a backslash and an n, which keeps the message on one line.
    EXPECT_EQ(testing::PrintToString(wxString("Display width: 40 cells\nx")),
              "\"Display width: 40 cells\\nx\"");
    // The two bytes are the UTF-8 form of U+00E9. Text outside ASCII is printed first as hex
    // escapes, then again in readable form on an "As Text" line.
    EXPECT_EQ(testing::PrintToString(wxString::FromUTF8("\xc3\xa9")),
              "\"\\xC3\\xA9\"\n    As Text: \"\xc3\xa9\"");
}
} // namespace
