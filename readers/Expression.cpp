// Constant expressions: a small lexer and one function per precedence level.
#include "Expression.h"

#include <cctype>

namespace
{
// IsUndefinedName recognises the error by this text at the start of its message, so a message for
// an undefined name has to begin with it.
const char* const UNDEFINED = "not defined";
constexpr std::int64_t VALUE_LIMIT = std::int64_t{1} << 40; // far past any 32-bit word, far below overflow

bool IsNameStart(char c)
{
    // The cast is needed because the <cctype> functions are undefined for negative char values.
    // The '.' and '@' are accepted in both syntaxes.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '@';
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '?';
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Larger than any base used here, so the single comparison in Digits refuses letters beyond f
    // and punctuation too.
    return 99;
}

// The digits of `text` in `base`, every one of them; none if one is not a digit of the base, if there
// are none, or if the number passes the limit.
std::optional<std::int64_t> Digits(std::string_view text, int base)
{
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text)
    {
        const int digit = DigitValue(c);
        if (digit >= base)
            return std::nullopt;
        // "12" in base 8 goes 1, then 1 * 8 + 2 = 10. Testing the limit after each digit means a
        // long row of digits stops well before the 64-bit value could overflow.
        value = value * base + digit;
        if (value >= VALUE_LIMIT)
            return std::nullopt;
    }
    return value;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // The text must be longer than the prefix. A bare "$" or "0x" thus falls through to the
    // decimal case, where it fails as no number.
    return text.size() > prefix.size() && (text.substr(0, prefix.size()) == prefix);
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::optional<std::int64_t> NumberValue(std::string_view text, NumberSyntax syntax)
{
    // Lower case lets one test cover both 0X and 0x, H and h, or UL and ul.
    const std::string lower = Lower(text);
    std::string_view t = lower;
    if (syntax == NumberSyntax::Assembler)
    {
        if (StartsWith(t, "$"))
            return Digits(t.substr(1), 16);
        if (StartsWith(t, "%"))
            return Digits(t.substr(1), 2);
        if (StartsWith(t, "0x"))
            return Digits(t.substr(2), 16);
        // "0FFh" is 255; without the leading digit it would be a name. This test must stay ahead
        // of the one for 0b: "0b1h" is hexadecimal 0xB1, not a faulty binary number.
        if (t.size() > 1 && t.back() == 'h' && std::isdigit(static_cast<unsigned char>(t.front())))
            return Digits(t.substr(0, t.size() - 1), 16);
        if (StartsWith(t, "0b"))
            return Digits(t.substr(2), 2);
        return Digits(t, 10);
    }
    // C: integer suffixes say the type, not the value.
    while (!t.empty() && (t.back() == 'u' || t.back() == 'l'))
        t.remove_suffix(1);
    if (StartsWith(t, "0x"))
        return Digits(t.substr(2), 16);
    if (StartsWith(t, "0b"))
        return Digits(t.substr(2), 2);
    // "010" is 8 in C but 10 in the assembler syntax. A lone "0" is left to the decimal case,
    // since nothing would remain after its first character.
    if (t.size() > 1 && t.front() == '0')
        return Digits(t.substr(1), 8);
    return Digits(t, 10);
}

// Recursive descent over one position, m_pos. From Or down to Primary, each level reads its
// operands through the next tighter one, and Primary returns to Or inside parentheses.
// "1+2*3<<4|1" is folded as 6, 7, 112, 113. A result is a number, an address whose value is
// unknown, or an error, which travels up unchanged.
class Parser
{
public:
    Parser(std::string_view text, NumberSyntax syntax, const SymbolLookup& lookup)
        : m_text(text), m_syntax(syntax), m_lookup(lookup)
    {
    }

    ExpressionValue Parse()
    {
        ExpressionValue value = Or();
        SkipBlanks();
        // Or stops at the first thing it cannot use, so in "1 2" the "2" is left over and is
        // reported here. An earlier error is kept, as it names the real cause.
        if (value.kind != ExpressionValue::Error && m_pos < m_text.size())
            return Fail(std::string(m_text.substr(m_pos)), "unexpected text after the expression");
        return value;
    }

private:
    using Value = ExpressionValue;

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    // Takes `op` if it comes next (and, for a one-character operator, is not the start of a longer
    // one such as << or ||).
    bool Take(std::string_view op)
    {
        // When the operator does not match, only blanks have been passed, so the caller can go on
        // to try another one.
        SkipBlanks();
        if (m_text.substr(m_pos, op.size()) != op)
            return false;
        // In "1 && 2" the first & is therefore not taken as a bitwise one, and Parse reports the
        // rest as unexpected text.
        if (op.size() == 1 && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == op[0] &&
            (op == "<" || op == ">" || op == "|" || op == "&"))
            return false;
        m_pos += op.size();
        return true;
    }

    static Value Fail(std::string token, std::string message)
    {
        return {Value::Error, 0, std::move(token), std::move(message)};
    }

    static Value Constant(std::int64_t value) { return {Value::Number, value, {}, {}}; }

    // The 0 is only a filler: code must look at the kind before it uses the value.
    static Value AddressValue() { return {Value::Address, 0, {}, {}}; }

    // Combines two operands: an error wins, then an address; numbers are folded by `fold`.
    template <class Fold> static Value Combine(const Value& left, const Value& right, Fold fold)
    {
        if (left.kind == Value::Error)
            return left;
        if (right.kind == Value::Error)
            return right;
        // The fold is not run for addresses, so even the difference of two labels stays an
        // address, and a label divided by 0 is no error.
        if (left.kind == Value::Address || right.kind == Value::Address)
            return AddressValue();
        return fold(left.value, right.value);
    }

    static Value Number(std::int64_t value, const char* op)
    {
        if (value >= VALUE_LIMIT || value <= -VALUE_LIMIT)
            return Fail(op, "the value is too large");
        return Constant(value);
    }

    Value Or()
    {
        Value left = Xor();
        // The loop ends on an error, because m_pos then no longer stands at a point where an
        // operator could be expected. The same test guards the levels below.
        while (left.kind != Value::Error && (Take("|") || (m_syntax == NumberSyntax::Assembler && Take("!"))))
            left = Combine(left, Xor(), [](std::int64_t a, std::int64_t b) { return Number(a | b, "|"); });
        return left;
    }

    Value Xor()
    {
        Value left = And();
        while (left.kind != Value::Error && Take("^"))
            left = Combine(left, And(), [](std::int64_t a, std::int64_t b) { return Number(a ^ b, "^"); });
        return left;
    }

    Value And()
    {
        Value left = Shift();
        // & binds tighter than |: "1 | 6 & 3" is 1 | 2 = 3.
        while (left.kind != Value::Error && Take("&"))
            left = Combine(left, Shift(), [](std::int64_t a, std::int64_t b) { return Number(a & b, "&"); });
        return left;
    }

    Value Shift()
    {
        Value left = Additive();
        for (;;)
        {
            if (left.kind == Value::Error)
                return left;
            const bool leftShift = Take("<<");
            if (!leftShift && !Take(">>"))
                return left;
            // The count is read by Additive, so "1 << 2 + 1" is 1 << 3 = 8.
            left = Combine(left, Additive(),
                           [leftShift](std::int64_t a, std::int64_t b)
                           {
                               // Shifting by a negative count, or by the full width of the type or
                               // more, is undefined in C++, so the count is tested before it is
                               // used.
                               if (b < 0 || b > 40)
                                   return Fail(leftShift ? "<<" : ">>", "the shift count is out of range");
                               // A left shift is done as a multiplication because shifting a
                               // negative number left was undefined before C++20; -1 << 4 gives
                               // -16.
                               return Number(leftShift ? a * (std::int64_t{1} << b) : a >> b,
                                             leftShift ? "<<" : ">>");
                           });
        }
    }

    Value Additive()
    {
        Value left = Multiplicative();
        for (;;)
        {
            if (left.kind == Value::Error)
                return left;
            const bool plus = Take("+");
            if (!plus && !Take("-"))
                return left;
            // Folding inside the loop groups from the left: "10 - 4 - 3" is 6 - 3 = 3. Recursion
            // on the right-hand side would give 9.
            left = Combine(left, Multiplicative(),
                           [plus](std::int64_t a, std::int64_t b)
                           { return Number(plus ? a + b : a - b, plus ? "+" : "-"); });
        }
    }

    Value Multiplicative()
    {
        Value left = Unary();
        for (;;)
        {
            if (left.kind == Value::Error)
                return left;
            const bool times = Take("*");
            if (!times && !Take("/"))
                return left;
            left = Combine(left, Unary(),
                           [times](std::int64_t a, std::int64_t b)
                           {
                               if (times)
                                   return Number(a * b, "*");
                               // The test must come before the division, which is undefined for 0.
                               if (b == 0)
                                   return Fail("/", "division by zero");
                               // Integer division drops the fraction towards zero: -7 / 2 is -3.
                               return Number(a / b, "/");
                           });
        }
    }

    Value Unary()
    {
        // A parenthesis and a sign both lead through here again, so this one counter bounds the
        // recursion and protects the stack. The 65th level fails; leaving without counting down
        // does no harm, since the error ends the parse.
        if (++m_depth > 64)
            return Fail("(", "the expression is nested too deeply");
        Value value;
        if (Take("-"))
            value = Negate(Unary(), false);
        else if (Take("~"))
            value = Negate(Unary(), true);
        else if (Take("+"))
            value = Unary();
        else
            value = Primary();
        --m_depth;
        return value;
    }

    static Value Negate(Value value, bool bitwise)
    {
        // Addresses and errors pass through unchanged. ~0 is -1 in 64 bits, not 0xFFFFFFFF, so a
        // byte needs a mask: ~0 & 0xFF is 255.
        if (value.kind == Value::Number)
            value.value = bitwise ? ~value.value : -value.value;
        return value;
    }

    Value Primary()
    {
        SkipBlanks();
        // Reached for an empty text and after an operator with nothing behind it, as in "1 +".
        if (m_pos >= m_text.size())
            return Fail("", "an expression ends too early");
        if (Take("("))
        {
            // Starting again at the loosest level lets any operator stand inside: "(1+2)*3" is 9.
            Value inner = Or();
            if (inner.kind == Value::Error)
                return inner;
            if (!Take(")"))
                return Fail(std::string(m_text.substr(m_pos)), "a ')' is missing");
            return inner;
        }

        const size_t start = m_pos;
        const char c = m_text[m_pos];
        const bool assembler = m_syntax == NumberSyntax::Assembler;
        if (std::isdigit(static_cast<unsigned char>(c)) || (assembler && (c == '$' || c == '%')))
        {
            ++m_pos;
            // Letters are taken along with the digits, so prefixes, suffixes and a final h are
            // part of the token, and "12xy" is reported whole rather than as 12 with text behind
            // it.
            while (m_pos < m_text.size() && std::isalnum(static_cast<unsigned char>(m_text[m_pos])))
                ++m_pos;
            const std::string_view token = m_text.substr(start, m_pos - start);
            const std::optional<std::int64_t> value = NumberValue(token, m_syntax);
            if (!value)
                return Fail(std::string(token), "not a number");
            return Constant(*value);
        }
        if (IsNameStart(c))
        {
            while (m_pos < m_text.size() && IsNameChar(m_text[m_pos]))
                ++m_pos;
            const std::string name(m_text.substr(start, m_pos - start));
            SkipBlanks();
            // Tested before the lookup, so a call gets this message even when its name is
            // undefined. Blanks before the '(' make no difference.
            if (m_pos < m_text.size() && m_text[m_pos] == '(')
                return Fail(name, "a macro or function call cannot be evaluated");
            const SymbolValue symbol = m_lookup(name);
            // The name comes back as the token, so a caller can say which definition is wanted.
            if (symbol.kind == SymbolValue::Missing)
                return Fail(name, std::string(UNDEFINED) + "; give it with -D " + name + "=VALUE");
            // What stops the constant's definition stops its use: name that, not the constant.
            if (symbol.kind == SymbolValue::Failed)
                return Fail(symbol.token, symbol.message);
            if (symbol.kind == SymbolValue::Address)
                return AddressValue();
            return Constant(symbol.value);
        }
        // In assembler a lone * is the current address.
        if (assembler && c == '*')
        {
            // Primary runs only where an operand is due, so the * in "2 * 4" never arrives here;
            // in "* * 2" the first is the address and the second the operator.
            ++m_pos;
            return AddressValue();
        }
        return Fail(std::string(m_text.substr(start, 1)), "unexpected character");
    }

    std::string_view m_text;
    NumberSyntax m_syntax;
    // Held by reference: the lookup must live until Parse has returned.
    const SymbolLookup& m_lookup;
    size_t m_pos = 0;
    int m_depth = 0;
};
} // namespace

ExpressionValue EvaluateExpression(std::string_view text, NumberSyntax syntax, const SymbolLookup& lookup)
{
    // A new parser for each call, so the position and the nesting depth start from 0.
    return Parser(text, syntax, lookup).Parse();
}

bool IsUndefinedName(const ExpressionValue& value)
{
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    return value.kind == ExpressionValue::Error && value.message.rfind(UNDEFINED, 0) == 0;
}

std::optional<std::uint32_t> ParseNumber(std::string_view text, NumberSyntax syntax)
{
    const std::optional<std::int64_t> value = NumberValue(text, syntax);
    // Reads a bare literal, so a sign, a blank or a name gives none. VALUE_LIMIT lets through
    // numbers wider than 32 bits, hence the second test: 0x100000000 is refused. Digits yields no
    // negative numbers, so no lower bound is needed.
    if (!value || *value > 0xFFFFFFFF)
        return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}
