// Constant expressions in the notations of assemblers and C: number rules, operators and their
// precedence, names, and what cannot be evaluated.
#include "Expression.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace
{
SymbolValue Names(const std::string& name)
{
    static const std::map<std::string, std::int64_t> CONSTANTS = {{"PLANE_A", 0xC000}, {"ten", 10}};
    if (const auto found = CONSTANTS.find(name); found != CONSTANTS.end())
        return {SymbolValue::Constant, found->second, {}, {}};
    if (name == "Label")
        return {SymbolValue::Address, 0, {}, {}};
    return {};
}

struct ValueCase
{
    const char* text;
    NumberSyntax syntax;
    std::int64_t value;
};

class ExpressionValues : public testing::TestWithParam<ValueCase>
{
};

TEST_P(ExpressionValues, Evaluate)
{
    const ExpressionValue value = EvaluateExpression(GetParam().text, GetParam().syntax, Names);
    ASSERT_EQ(value.kind, ExpressionValue::Number) << GetParam().text << ": " << value.message;
    EXPECT_EQ(value.value, GetParam().value) << GetParam().text;
}

constexpr NumberSyntax ASM = NumberSyntax::Assembler;
constexpr NumberSyntax C = NumberSyntax::C;

// clang-format off
const ValueCase VALUE_CASES[] = {
    // Sixteen in every notation, and the decimal trap: a bare number is decimal in both languages.
    {"$10", ASM, 16}, {"0x10", ASM, 16}, {"10h", ASM, 16}, {"%10000", ASM, 16}, {"0b10000", ASM, 16},
    {"16", ASM, 16}, {"0FFh", ASM, 255}, {"$ff", ASM, 255}, {"010", ASM, 10},
    {"0x10", C, 16}, {"0X10", C, 16}, {"0b10000", C, 16}, {"16", C, 16}, {"020", C, 16}, {"0x10u", C, 16},
    {"16UL", C, 16}, {"0", C, 0},
    // Precedence as in C: * / before + -, before << >>, before &, ^, |.
    {"1+2*3", C, 7}, {"(1+2)*3", C, 9}, {"$8000|1<<8", ASM, 0x8100}, {"$8000+$100|$74", ASM, 0x8174},
    {"PLANE_A>>10", ASM, 0x30}, {"$8200|(PLANE_A>>10)", ASM, 0x8230}, {"0xF0&0x3C|1", C, 0x31},
    {"6^3", C, 5}, {"-1", C, -1}, {"~0 & 0xFF", C, 0xFF}, {"- -2", C, 2}, {"+5", C, 5}, {"7/2", C, 3},
    {"10-2-3", C, 5}, {"64/4/2", C, 8}, {"1<<2<<3", C, 32}, {"$8000!$74", ASM, 0x8074},
    {"ten*ten", ASM, 100}, {"  ( ten )  ", C, 10},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, ExpressionValues, testing::ValuesIn(VALUE_CASES));

TEST(Expression, ALabelIsAnAddressNotANumber)
{
    EXPECT_EQ(EvaluateExpression("Label", ASM, Names).kind, ExpressionValue::Address);
    EXPECT_EQ(EvaluateExpression("Label+4", ASM, Names).kind, ExpressionValue::Address);
    EXPECT_EQ(EvaluateExpression("*-2", ASM, Names).kind, ExpressionValue::Address);
}

struct ErrorCase
{
    const char* text;
    NumberSyntax syntax;
    const char* token;
    const char* message;
};

class ExpressionErrors : public testing::TestWithParam<ErrorCase>
{
};

TEST_P(ExpressionErrors, NameTheTokenAndWhat)
{
    const ExpressionValue value = EvaluateExpression(GetParam().text, GetParam().syntax, Names);
    ASSERT_EQ(value.kind, ExpressionValue::Error) << GetParam().text;
    EXPECT_EQ(value.token, GetParam().token);
    EXPECT_EQ(value.message, GetParam().message);
}

// clang-format off
const ErrorCase ERROR_CASES[] = {
    {"VDP_MODE|1", ASM, "VDP_MODE", "not defined; give it with -D VDP_MODE=VALUE"},
    {"$80G4", ASM, "$80G4", "not a number"},
    {"$", ASM, "$", "not a number"},
    {"08", C, "08", "not a number"},                 // 8 is no octal digit
    {"10h", C, "10h", "not a number"},               // C has no h suffix
    {"$10", C, "$", "unexpected character"},         // nor $ hex
    {"(1+2", C, "", "a ')' is missing"},
    {"1+", C, "", "an expression ends too early"},
    {"1 2", C, "2", "unexpected text after the expression"},
    {"4/0", C, "/", "division by zero"},
    {"1<<64", C, "<<", "the shift count is out of range"},
    {"vdpComm($0000)", ASM, "vdpComm", "a macro or function call cannot be evaluated"},
    {"$FFFFFFFFFFFF", ASM, "$FFFFFFFFFFFF", "not a number"},
    {"((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))", C, "(", "the expression is nested too deeply"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, ExpressionErrors, testing::ValuesIn(ERROR_CASES));

TEST(Expression, ParseNumberTakesOneNumberOfThirtyTwoBits)
{
    EXPECT_EQ(ParseNumber("$C000", ASM), 0xC000u);
    EXPECT_EQ(ParseNumber("49152", ASM), 0xC000u);
    EXPECT_EQ(ParseNumber("0xFFFFFFFF", C), 0xFFFFFFFFu);
    EXPECT_FALSE(ParseNumber("0x100000000", C));
    EXPECT_FALSE(ParseNumber("$C0 00", ASM));
    EXPECT_FALSE(ParseNumber("", ASM));
}

// Random expressions over small non-negative numbers, built with their value alongside by plain
// arithmetic on a tree, checked against the evaluator in both syntaxes. The seed is printed on failure.
struct Built
{
    std::string asmText;
    std::string cText;
    std::int64_t value;
};

Built Build(std::mt19937& random, int depth)
{
    std::uniform_int_distribution<int> pick(0, depth > 0 ? 8 : 0);
    const int kind = pick(random);
    if (kind == 0)
    {
        const int n = std::uniform_int_distribution<int>(0, 300)(random);
        char hexText[16];
        std::snprintf(hexText, sizeof hexText, "$%X", n);
        char cHex[16];
        std::snprintf(cHex, sizeof cHex, "0x%x", n);
        const bool hex = random() % 2 == 0;
        return {hex ? hexText : std::to_string(n), hex ? cHex : std::to_string(n), n};
    }
    const Built a = Build(random, depth - 1);
    const Built b = Build(random, depth - 1);
    auto binary = [&](const char* op, std::int64_t value) {
        return Built{"(" + a.asmText + op + b.asmText + ")", "(" + a.cText + op + b.cText + ")", value};
    };
    // Values stay below 2^37, so that no step reaches the evaluator's limit of 2^40.
    auto small = [](std::int64_t v, int bits)
    { return v < (std::int64_t{1} << bits) && v > -(std::int64_t{1} << bits); };
    switch (kind)
    {
    case 1:
        return binary("+", a.value + b.value);
    case 2:
        return binary("-", a.value - b.value);
    case 3:
        if (!small(a.value, 18) || !small(b.value, 18))
            return binary("-", a.value - b.value);
        return binary("*", a.value * b.value);
    case 4:
        return binary("|", a.value | b.value);
    case 5:
        return binary("&", a.value & b.value);
    case 6:
        return b.value > 0 ? binary("/", a.value / b.value) : binary("+", a.value + b.value);
    case 7:
    {
        if (!small(a.value, 28))
            return binary("+", a.value + b.value);
        const int shift = std::uniform_int_distribution<int>(0, 8)(random);
        return {"(" + a.asmText + "<<" + std::to_string(shift) + ")",
                "(" + a.cText + "<<" + std::to_string(shift) + ")", a.value * (std::int64_t{1} << shift)};
    }
    default:
        return {"~" + a.asmText, "~" + a.cText, ~a.value};
    }
}

TEST(Expression, RandomExpressionsAgreeWithTheirTrees)
{
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    for (int i = 0; i < 2000; ++i)
    {
        const Built built = Build(random, 4);
        const ExpressionValue asmValue = EvaluateExpression(built.asmText, ASM, Names);
        const ExpressionValue cValue = EvaluateExpression(built.cText, C, Names);
        ASSERT_EQ(asmValue.kind, ExpressionValue::Number)
            << "seed " << seed << ": " << built.asmText << ": " << asmValue.message;
        ASSERT_EQ(asmValue.value, built.value) << "seed " << seed << ": " << built.asmText;
        ASSERT_EQ(cValue.value, built.value) << "seed " << seed << ": " << built.cText;
    }
}
} // namespace
