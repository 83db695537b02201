// Constant expressions in the notations of assemblers and C: number rules, operators and their
// precedence, names, and what cannot be evaluated.
#include "readers/source/Expression.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace
{
SymbolValue Names(const std::string& name)
{
    static const std::map<std::string, std::int64_t> CONSTANTS = {{"PLANE_A", 0xC000}, {"ten", 10}};
    SymbolValue symbol;
    if (const auto found = CONSTANTS.find(name); found != CONSTANTS.end())
    {
        symbol.kind = SymbolValue::Constant;
        symbol.value = found->second;
    }
    else if (name == "Label")
        symbol.kind = SymbolValue::Address;
    return symbol;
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
    // Character constants: the first character is the most significant byte, as in a 68000 long word.
    {"'SEGA'", ASM, 0x53454741}, {"\"SEGA\"", ASM, 0x53454741}, {"'A'", C, 65}, {"'\\x41'", C, 0x41},
    {"'\\n'", C, 10},
    // Binary with a b suffix and _ separators, lower-case hexadecimal, the assemblers' operators.
    {"0_0_000100b", ASM, 4}, {"00000100b", ASM, 4}, {"%0000_0100", ASM, 4}, {"$8f02", ASM, 0x8F02},
    {"0x8f02", C, 0x8F02}, {"$8000^$74", ASM, 0x8074}, {"~$FF&$FFFF", ASM, 0xFF00}, {"17%5", ASM, 2},
    {"17%5", C, 2}, {"%101%2", ASM, 1},
    // Comparisons and logic, as conditional assembly and #if use them.
    {"3=3", ASM, 1}, {"3<>3", ASM, 0}, {"3==3", C, 1}, {"3!=4", C, 1}, {"2<3&&3<4", C, 1}, {"!0", C, 1},
    {"!5", C, 0}, {"1?2:3", C, 2}, {"0?2:3", C, 3}, {"defined(ten)", C, 1}, {"defined ten", C, 1},
    {"defined(nothing)", C, 0}, {"def(ten)", ASM, 1},
    // C's casts convert to their type's width.
    {"(u8)0x1234", C, 0x34}, {"(unsigned short)0x18004", C, 0x8004}, {"(s8)0xFF", C, -1},
    {"(volatile u16 *)0xC00004", C, 0xC00004},
    // Numbers up to 64 bits.
    {"$FFFFFFFFFFFF", ASM, 0xFFFFFFFFFFFF}, {"0x7FFFFFFFFFFFFFFF", C, INT64_MAX},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, ExpressionValues, testing::ValuesIn(VALUE_CASES));

TEST(Expression, NamesDefinedNowhereAreUnknownAndSayWhetherACommandWordNeedsThem)
{
    const ExpressionValue alone = EvaluateExpression("DemoData", ASM, Names);
    ASSERT_EQ(alone.kind, ExpressionValue::Unknown);
    EXPECT_EQ(alone.unknown, std::vector<std::string>{"DemoData"});
    EXPECT_FALSE(alone.commandWord);
    const ExpressionValue joined = EvaluateExpression("$8200|(VRAM_FG>>10)", ASM, Names);
    ASSERT_EQ(joined.kind, ExpressionValue::Unknown);
    EXPECT_EQ(joined.unknown, std::vector<std::string>{"VRAM_FG"});
    EXPECT_TRUE(joined.commandWord);
    // A command word's high half in a long word counts too; a small number does not.
    EXPECT_TRUE(EvaluateExpression("$94009300+LEN", ASM, Names).commandWord);
    EXPECT_FALSE(EvaluateExpression("MODE<<8|$04", ASM, Names).commandWord);
    // A call of a function defined nowhere (AS's function, a C function) is a value not known here.
    const ExpressionValue call = EvaluateExpression("vdpComm($0000,VRAM,WRITE)|$8000", ASM, Names);
    ASSERT_EQ(call.kind, ExpressionValue::Unknown);
    EXPECT_EQ(call.unknown, std::vector<std::string>{"vdpComm(...)"});
    // In C's #if a name nothing defines is 0.
    EvaluateOptions options;
    options.missingIsZero = true;
    const ExpressionValue zero = EvaluateExpression("UNDEFINED + 1", C, Names, options);
    ASSERT_EQ(zero.kind, ExpressionValue::Number);
    EXPECT_EQ(zero.value, 1);
}

TEST(Expression, DeepParenthesesEvaluateUpToTheLimitAndFailPastIt)
{
    const std::string inside =
        std::string(EXPRESSION_DEPTH_LIMIT, '(') + "1" + std::string(EXPRESSION_DEPTH_LIMIT, ')');
    const ExpressionValue deep = EvaluateExpression(inside, C, Names);
    ASSERT_EQ(deep.kind, ExpressionValue::Number) << deep.message;
    EXPECT_EQ(deep.value, 1);
    const ExpressionValue tooDeep = EvaluateExpression("(" + inside + ")", C, Names);
    ASSERT_EQ(tooDeep.kind, ExpressionValue::Error);
    EXPECT_EQ(tooDeep.message, "parentheses nested more than 200 deep: past the reader's depth limit");
    // 100,000 of them are refused as fast as 201.
    const ExpressionValue huge =
        EvaluateExpression(std::string(100'000, '(') + "1" + std::string(100'000, ')'), C, Names);
    EXPECT_EQ(huge.kind, ExpressionValue::Error);
}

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
    // Past 64 bits: one message, naming the expression that overflows.
    {"$10000000000000000", ASM, "$10000000000000000", "the value is too large"},
    {"$8C81+$100000000*$100000000", ASM, "$100000000*$100000000", "the value is too large"},
    {"$8C81+($1000000<<40)", ASM, "$1000000<<40", "the value is too large"},
    {"-0x7FFFFFFFFFFFFFFF-2", C, "-0x7FFFFFFFFFFFFFFF-2", "the value is too large"},
    {"5%0", C, "%", "division by zero"},
    {"'SEG", ASM, "'SEG", "a character constant is not closed"},
    {"\\1+2", ASM, "\\", "a macro parameter outside a macro"},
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
