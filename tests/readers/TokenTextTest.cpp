// How a token of the input is quoted in a message: printable ASCII as it stands, anything else as
// \xNN, and a long token cut at 60 characters with "...".
#include "readers/TokenText.h"

#include <gtest/gtest.h>

namespace
{
struct TokenCase
{
    const char* name;
    std::string token;
    std::string shown;
};

void PrintTo(const TokenCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShownToken : public testing::TestWithParam<TokenCase>
{
};

TEST_P(ShownToken, IsSafeAndShort)
{
    EXPECT_EQ(Shown(GetParam().token), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownToken,
    testing::Values(
        TokenCase{"Plain", "$8C81", "$8C81"}, TokenCase{"Empty", "", ""},
        TokenCase{"BackslashAndQuotes", "a\\b\"c'd", "a\\b\"c'd"},
        TokenCase{"ControlCharacters", "\x1b[2J\x07\n\t", "\\x1B[2J\\x07\\x0A\\x09"},
        TokenCase{"Delete", "\x7F", "\\x7F"}, TokenCase{"PastAscii", "caf\xC3\xA9", "caf\\xC3\\xA9"},
        TokenCase{"NulInside", std::string("a\0b", 3), "a\\x00b"},
        TokenCase{"SixtyCharacters", std::string(60, 'A'), std::string(60, 'A')},
        TokenCase{"SixtyOneCharacters", std::string(61, 'A'), std::string(60, 'A') + "..."},
        TokenCase{"LongWord", "$8C81" + std::string(200'000, 'A'), "$8C81" + std::string(55, 'A') + "..."},
        // An escape is not split by the cut: the cut comes before it.
        TokenCase{"EscapeAtTheCut", std::string(58, 'A') + "\x1b" + "BB", std::string(58, 'A') + "..."},
        TokenCase{"EscapesOnly", std::string(100, '\x01'),
                  []
                  {
                      std::string shown;
                      for (int i = 0; i < 15; ++i)
                          shown += "\\x01";
                      return shown + "...";
                  }()}),
    [](const testing::TestParamInfo<TokenCase>& param) { return param.param.name; });
} // namespace
