// Constant expressions: a small lexer and a precedence-climbing parser, so that the stack grows by a
// few frames per parenthesis, not per operator level.
#include "readers/source/Expression.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace
{
// Evaluates constant expressions written in C or assembler syntax, and also lists the names in a
// text and parses lone numbers. EvaluateExpression runs a one-use Parser: Expression calls Binary,
// which takes operands from Unary and Primary and folds them with Merge and Apply as it reads, so
// no tree is built. Results travel as an ExpressionValue: a number, an address, an unknown with
// the names that block it, or an error that stops the parse. The parsing methods share m_pos,
// which only moves forward. Names are resolved through the caller's lookup, and NumberValue serves
// both Parser and ParseNumber.
constexpr size_t UNKNOWN_NAMES_KEPT = 8;

bool IsNameStart(char c)
{
    // The cast matters: the cctype functions are undefined for a negative char, which a byte above
    // 0x7F is where char is signed.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '@';
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '?';
}

// Reads hexadecimal digits whatever the base, and leaves it to the caller to compare the result
// with its base: 'a' gives 10, which Digits refuses in base 10.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Larger than any base used here, so one "digit >= base" test refuses both foreign characters
    // and digits too big for the base.
    return 99;
}

// Keeps malformed digits apart from well-formed ones that do not fit in 64 bits, since Primary
// reports the two with different errors.
enum class DigitsResult
{
    Ok,
    NotANumber,
    TooLarge,
};

// The digits of `text` in `base`, every one of them (an underscore between digits is a separator);
// NotANumber if one is not a digit of the base or there are none.
DigitsResult Digits(std::string_view text, int base, std::int64_t& value)
{
    value = 0;
    bool any = false;
    bool tooLarge = false;
    for (const char c : text)
    {
        // An underscore before the first digit is not skipped: it reaches DigitValue and makes the
        // text NotANumber.
        if (c == '_' && any)
            continue;
        const int digit = DigitValue(c);
        if (digit >= base)
            return DigitsResult::NotANumber;
        any = true;
        // Tests before multiplying, because signed overflow is undefined. In base 10, with
        // 922337203685477580 read so far, a 7 still fits and gives INT64_MAX, while an 8 lowers
        // the limit to 922337203685477579 and is refused.
        if (value > (INT64_MAX - digit) / base)
            tooLarge = true;
        else
            value = value * base + digit;
    }
    if (!any)
        return DigitsResult::NotANumber;
    return tooLarge ? DigitsResult::TooLarge : DigitsResult::Ok;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The text must be longer than the prefix, so a bare "0x" does not count as a hexadecimal number
// without digits. `prefix` has to be lower case, as only `text` is folded.
bool StartsWithLower(std::string_view text, std::string_view prefix)
{
    if (text.size() <= prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != prefix[i])
            return false;
    return true;
}

// Decides the base from the prefix or suffix and leaves the digits to Digits. The text must be the
// bare number: a sign or a blank makes it NotANumber, so an Ok value is never negative.
DigitsResult NumberValue(std::string_view t, NumberSyntax syntax, std::int64_t& value)
{
    if (t.empty())
        return DigitsResult::NotANumber;
    const char last = Lower(t.back());
    // The h and b suffixes count only after a leading digit; without this test a word such as
    // "each" would be read as hexadecimal.
    const bool digitFirst = std::isdigit(static_cast<unsigned char>(t.front())) != 0;
    if (syntax == NumberSyntax::Assembler)
    {
        if (t.front() == '$')
            return Digits(t.substr(1), 16, value);
        if (t.front() == '%')
            return Digits(t.substr(1), 2, value);
        // Tested before the suffixes, since b is also a hexadecimal digit: 0x1b is 27, not a
        // binary number with a suffix.
        if (StartsWithLower(t, "0x"))
            return Digits(t.substr(2), 16, value);
        // Tested before the 0b prefix, so that 0b1h is hexadecimal B1 (177) and not a malformed
        // binary number.
        if (t.size() > 1 && last == 'h' && digitFirst)
            return Digits(t.substr(0, t.size() - 1), 16, value);
        if (StartsWithLower(t, "0b"))
            return Digits(t.substr(2), 2, value);
        // 00000100b: binary with a b suffix, as the Z80-style assemblers write it.
        if (t.size() > 1 && last == 'b' && digitFirst)
            return Digits(t.substr(0, t.size() - 1), 2, value);
        return Digits(t, 10, value);
    }
    // C: integer suffixes say the type, not the value.
    while (!t.empty() && (Lower(t.back()) == 'u' || Lower(t.back()) == 'l'))
        t.remove_suffix(1);
    if (t.empty())
        return DigitsResult::NotANumber;
    // The u and l suffixes are gone by now, which loses no digit because neither letter is
    // hexadecimal: 0x10UL becomes 0x10, 16.
    if (StartsWithLower(t, "0x"))
        return Digits(t.substr(2), 16, value);
    if (StartsWithLower(t, "0b"))
        return Digits(t.substr(2), 2, value);
    // A leading 0 means octal: 017 is 15 and 08 is NotANumber. The size test leaves a lone 0 to
    // the decimal case, as removing its only digit would leave nothing to read.
    if (t.size() > 1 && t.front() == '0')
        return Digits(t.substr(1), 8, value);
    return Digits(t, 10, value);
}

// The operators between operands, by precedence (higher binds tighter), as in C.
enum class Op
{
    None,
    LogicalOr,
    LogicalAnd,
    Or,
    Xor,
    And,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    ShiftLeft,
    ShiftRight,
    Plus,
    Minus,
    Times,
    Divide,
    Modulo,
};

// Both syntaxes share these levels. Binary starts at 1, so None's 0 is below every minimum. As +
// is at 9 and << at 8, 1+2<<3 is (1+2)<<3, 24.
int Precedence(Op op)
{
    switch (op)
    {
    case Op::None:
        return 0;
    case Op::LogicalOr:
        return 1;
    case Op::LogicalAnd:
        return 2;
    case Op::Or:
        return 3;
    case Op::Xor:
        return 4;
    case Op::And:
        return 5;
    case Op::Equal:
    case Op::NotEqual:
        return 6;
    case Op::Less:
    case Op::LessEqual:
    case Op::Greater:
    case Op::GreaterEqual:
        return 7;
    case Op::ShiftLeft:
    case Op::ShiftRight:
        return 8;
    case Op::Plus:
    case Op::Minus:
        return 9;
    case Op::Times:
    case Op::Divide:
    case Op::Modulo:
        return 10;
    }
    return 0;
}

const char* OpText(Op op)
{
    // Indexed by the enumerator's value, so the texts must stay in the order of Op, with an entry
    // for each. They are C's spellings, whatever the source wrote.
    static const char* const TEXTS[] = {
        "", "||", "&&", "|", "^", "&", "==", "!=", "<", "<=", ">", ">=", "<<", ">>", "+", "-", "*", "/", "%"};
    return TEXTS[static_cast<int>(op)];
}

// C's integer types that a cast may name; a cast to one of them is read as the conversion it is.
struct CastType
{
    const char* name;
    int bits; // 0: no conversion (a pointer, or a type as wide as the arithmetic)
    bool isSigned;
};

// CastBits compares whole words with these names, case included. A type word found neither here
// nor among its built-in keywords makes the parenthesis an ordinary expression, so a new type has
// to be added here before it can be cast to.
const CastType CAST_TYPES[] = {
    {"u8", 8, false},        {"vu8", 8, false},     {"uint8_t", 8, false},   {"s8", 8, true},
    {"vs8", 8, true},        {"int8_t", 8, true},   {"u16", 16, false},      {"vu16", 16, false},
    {"uint16_t", 16, false}, {"s16", 16, true},     {"vs16", 16, true},      {"int16_t", 16, true},
    {"u32", 32, false},      {"vu32", 32, false},   {"uint32_t", 32, false}, {"s32", 32, true},
    {"vs32", 32, true},      {"int32_t", 32, true}, {"uint", 32, false},     {"uintptr_t", 0, false},
    {"size_t", 0, false},    {"bool", 0, false},
};

// Parses one text once. It keeps a view of the text and references to the lookup and the options,
// so all three must outlive it; the texts put into results are copied out of the view.
class Parser
{
public:
    Parser(std::string_view text, NumberSyntax syntax, const SymbolLookup& lookup,
           const EvaluateOptions& options)
        : m_text(text), m_syntax(syntax), m_lookup(lookup), m_options(options)
    {
    }

    ExpressionValue Parse()
    {
        Value value = Expression();
        SkipBlanks();
        // Binary stops at the first thing that is no operator, so leftovers show up only here: "1
        // 2" fails with the token "2". An earlier error is kept, as it is nearer the cause.
        if (value.kind != Value::Error && m_pos < m_text.size())
            return Fail(std::string(m_text.substr(m_pos)), "unexpected text after the expression");
        return value;
    }

private:
    using Value = ExpressionValue;

    bool Assembler() const { return m_syntax == NumberSyntax::Assembler; }

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    // Past the end this gives '\0', which matches no operator or bracket, so callers can look
    // ahead without checking the length.
    char At(size_t offset) const { return m_pos + offset < m_text.size() ? m_text[m_pos + offset] : '\0'; }

    // Passes over a bracketed part that starts here, nested brackets of its kind included: false when
    // its closing bracket is missing.
    bool SkipBracketed(char open, char close)
    {
        // m_pos must be on the opening bracket, which raises the depth to 1 at once; on any other
        // character the loop would stop immediately and pass over just that one. On success m_pos
        // ends after the closing bracket.
        int depth = 0;
        for (; m_pos < m_text.size(); ++m_pos)
        {
            depth += m_text[m_pos] == open ? 1 : m_text[m_pos] == close ? -1 : 0;
            if (depth == 0)
                break;
        }
        if (depth != 0)
            return false;
        ++m_pos;
        return true;
    }

    // The binary operator that comes next, and its length; Op::None if none does.
    Op PeekOperator(size_t& length)
    {
        // Passes over blanks but not over the operator: Binary may find that it binds too loosely
        // and leave it to an outer call, which then peeks at it again.
        SkipBlanks();
        const char c = At(0);
        const char next = At(1);
        // Two characters is the assumption, and each one-character case lowers it. With Op::None
        // the length has no meaning.
        length = 2;
        switch (c)
        {
        case '|':
            if (next == '|')
                return Op::LogicalOr;
            length = 1;
            return Op::Or;
        case '&':
            if (next == '&')
                return Op::LogicalAnd;
            length = 1;
            return Op::And;
        case '!':
            if (next == '=')
                return Op::NotEqual;
            length = 1;
            // In assembler a lone ! between operands is a bitwise or: 1!4 is 5. In C it is no
            // binary operator, and Unary handles it before an operand.
            return Assembler() ? Op::Or : Op::None;
        case '^':
            length = 1;
            return Op::Xor;
        case '=':
            if (next == '=')
                return Op::Equal;
            length = 1;
            // A single = compares in assembler; in C it would be an assignment, which ends the
            // expression here and is reported as unexpected text.
            return Assembler() ? Op::Equal : Op::None;
        case '<':
            if (next == '<')
                return Op::ShiftLeft;
            if (next == '=')
                return Op::LessEqual;
            if (next == '>' && Assembler())
                return Op::NotEqual;
            length = 1;
            return Op::Less;
        case '>':
            if (next == '>')
                return Op::ShiftRight;
            if (next == '=')
                return Op::GreaterEqual;
            length = 1;
            return Op::Greater;
        case '+':
            length = 1;
            return Op::Plus;
        case '-':
            length = 1;
            return Op::Minus;
        case '*':
            length = 1;
            return Op::Times;
        case '/':
            length = 1;
            return Op::Divide;
        case '%':
            // In assembler % before an operand starts a binary number; after one it is the modulo.
            length = 1;
            // This is called only after an operand, so % is the modulo here, while Primary sees
            // the % that starts a number: in assembler 7 % %11 is 7 modulo 3, 1.
            return Op::Modulo;
        default:
            return Op::None;
        }
    }

    static Value Fail(std::string token, std::string message)
    {
        Value value;
        value.kind = Value::Error;
        value.token = std::move(token);
        value.message = std::move(message);
        return value;
    }

    // Fails with the text from `start` to m_pos as its token, so m_pos must already be past the
    // number. The flag lets a caller tell this error from others without reading the message.
    Value TooLarge(size_t start)
    {
        Value value = Fail(std::string(m_text.substr(start, m_pos - start)), "the value is too large");
        value.tooLarge = true;
        return value;
    }

    // `literal` is true only for a number written out in the source. Computed results and named
    // constants leave commandWord false here; Binary then carries the mark over from its operands.
    static Value Constant(std::int64_t n, bool literal = false)
    {
        Value value;
        value.kind = Value::Number;
        value.value = n;
        value.commandWord = literal && IsCommandWordValue(n);
        return value;
    }

    static Value AddressValue()
    {
        Value value;
        value.kind = Value::Address;
        return value;
    }

    // Combines two operands' kinds: an error wins, then names defined nowhere, then an address.
    static bool Merge(Value& left, Value& right)
    {
        // Returns true when `left` already holds the combined outcome and no arithmetic must
        // follow; false means both are numbers and Apply may run. Names are moved out of `right`,
        // so it is spent afterwards.
        if (left.kind == Value::Error)
            return true;
        if (right.kind == Value::Error)
        {
            left = std::move(right);
            return true;
        }
        // Done before the kinds are compared, so an unknown or an address still tells that a
        // command word was written in the expression.
        left.commandWord = left.commandWord || right.commandWord;
        if (left.kind == Value::Unknown || right.kind == Value::Unknown)
        {
            if (left.kind != Value::Unknown)
                left.kind = Value::Unknown;
            // Each name once, and a few at most: enough for a message, and a chain of constants
            // that doubles its names at every step stays small.
            for (std::string& name : right.unknown)
                if (left.unknown.size() < UNKNOWN_NAMES_KEPT &&
                    std::find(left.unknown.begin(), left.unknown.end(), name) == left.unknown.end())
                    left.unknown.push_back(std::move(name));
            return true;
        }
        // An address has no numeric value here, so anything computed with one stays an address,
        // even the difference of two.
        if (left.kind == Value::Address || right.kind == Value::Address)
        {
            left.kind = Value::Address;
            return true;
        }
        return false;
    }

    // Applies `op` to two numbers; false on an overflow or a division by zero (`error` says which).
    static bool Apply(Op op, std::int64_t a, std::int64_t b, std::int64_t& result, const char*& error)
    {
        // Set in advance for the overflow cases, which only return false; the shift and division
        // checks replace it. Binary compares this very text to set tooLarge, so the wording must
        // change in both places together.
        error = "the value is too large";
        switch (op)
        {
        case Op::LogicalOr:
            result = (a != 0 || b != 0) ? 1 : 0;
            return true;
        case Op::LogicalAnd:
            result = (a != 0 && b != 0) ? 1 : 0;
            return true;
        case Op::Or:
            result = a | b;
            return true;
        case Op::Xor:
            result = a ^ b;
            return true;
        case Op::And:
            result = a & b;
            return true;
        case Op::Equal:
            result = a == b;
            return true;
        case Op::NotEqual:
            result = a != b;
            return true;
        case Op::Less:
            result = a < b;
            return true;
        case Op::LessEqual:
            result = a <= b;
            return true;
        case Op::Greater:
            result = a > b;
            return true;
        case Op::GreaterEqual:
            result = a >= b;
            return true;
        case Op::ShiftLeft:
        case Op::ShiftRight:
            // Shifting a 64-bit value by a negative count or by 64 and more is undefined, so the
            // count is checked for both directions.
            if (b < 0 || b > 63)
            {
                error = "the shift count is out of range";
                return false;
            }
            if (op == Op::ShiftRight)
            {
                result = a >> b;
                return true;
            }
            // Shifts by multiplying, so that lost bits show up as an overflow: 3 << 62 is refused.
            // A count of 63 needs its own test because 1 << 63 is already INT64_MIN, and
            // multiplying 1 by it would pass and give a negative result.
            return !__builtin_mul_overflow(a, std::int64_t{1} << b, &result) && (b < 63 || a == 0);
        case Op::Plus:
            return !__builtin_add_overflow(a, b, &result);
        case Op::Minus:
            return !__builtin_sub_overflow(a, b, &result);
        case Op::Times:
            return !__builtin_mul_overflow(a, b, &result);
        case Op::Divide:
        case Op::Modulo:
            if (b == 0)
            {
                error = "division by zero";
                return false;
            }
            // The one quotient that does not fit, 2 to the 63rd. The modulo is refused too, since
            // the processor's division may trap for either.
            if (a == INT64_MIN && b == -1)
                return false;
            result = op == Op::Divide ? a / b : a % b;
            return true;
        case Op::None:
            break;
        }
        return false;
    }

    // The whole expression, with C's conditional operator in C.
    Value Expression()
    {
        // A level of 1 takes in every binary operator, leaving only ?: to this method.
        Value condition = Binary(1);
        if (Assembler() || condition.kind == Value::Error)
            return condition;
        SkipBlanks();
        if (At(0) != '?')
            return condition;
        ++m_pos;
        // Both arms are parsed whatever the condition says, since m_pos has to get past them. The
        // recursion makes a ? b : c ? d : e group to the right.
        Value yes = Expression();
        if (yes.kind == Value::Error)
            return yes;
        SkipBlanks();
        if (At(0) != ':')
            return Fail(std::string(m_text.substr(m_pos)), "a ':' is missing");
        ++m_pos;
        Value no = Expression();
        if (no.kind == Value::Error)
            return no;
        // Without a known condition neither arm can be chosen, so the result is never a number:
        // the merge gathers the unknown names of all three parts.
        if (condition.kind != Value::Number)
        {
            Merge(condition, yes);
            Merge(condition, no);
            return condition;
        }
        return condition.value != 0 ? yes : no;
    }

    // Operands joined by operators of at least `minimum` precedence, left to right.
    Value Binary(int minimum)
    {
        // Kept for the message of an overflow, which quotes the expression from its first operand
        // on.
        const size_t start = m_pos;
        Value left = Unary();
        for (;;)
        {
            if (left.kind == Value::Error)
                return left;
            size_t length = 0;
            const Op op = PeekOperator(length);
            const int precedence = Precedence(op);
            if (op == Op::None || precedence < minimum)
                return left;
            m_pos += length;
            // One level higher, so an operator of equal precedence is left to this loop and groups
            // to the left: 10-4-3 is (10-4)-3, 3. In 2+3*4 the inner call takes the * first, which
            // gives 14.
            Value right = Binary(precedence + 1);
            // Parsing goes on after an unknown or an address, so that m_pos passes the rest and
            // later names are collected; an error is returned at the top of the loop.
            if (Merge(left, right))
                continue;
            std::int64_t result = 0;
            const char* error = nullptr;
            if (!Apply(op, left.value, right.value, result, error))
            {
                // An overflow names the expression that overflows; a bad divisor or shift count
                // names its operator.
                Value failure = Fail(OpText(op), error);
                failure.tooLarge = std::string(error) == "the value is too large";
                if (failure.tooLarge)
                    failure.token = std::string(Trim(m_text.substr(start, m_pos - start)));
                return failure;
            }
            // Constant clears the mark, so it is saved first: 0x8F00|2 stays marked because 0x8F00
            // was written out, while 0x4000+0x4000 is not, although it makes 0x8000.
            const bool commandWord = left.commandWord || right.commandWord;
            left = Constant(result);
            left.commandWord = commandWord;
        }
    }

    Value Unary()
    {
        SkipBlanks();
        const char c = At(0);
        const bool logicalNot = c == '!' && !Assembler() && At(1) != '=';
        // C's &name is an address, never a constant.
        if (c == '&' && !Assembler() && At(1) != '&')
        {
            ++m_pos;
            // The operand is parsed for its extent and its errors only. Its kind is dropped, so
            // the address of a name defined nowhere is still an address and not an unknown.
            Value operand = Unary();
            if (operand.kind == Value::Error)
                return operand;
            return AddressValue();
        }
        if (c == '-' || c == '~' || c == '+' || logicalNot)
        {
            ++m_pos;
            // Recursing applies the operator nearest the operand first: -~5 is -(-6), 6. Anything
            // but a number passes through unchanged.
            Value value = Unary();
            if (value.kind != Value::Number)
                return value;
            // INT64_MIN has no positive counterpart in 64 bits, so negating it would overflow.
            if (c == '-' && value.value == INT64_MIN)
                return Fail("-", "the value is too large");
            value.value = c == '-'     ? -value.value
                          : c == '~'   ? ~value.value
                          : logicalNot ? !value.value
                                       : value.value;
            return value;
        }
        return Primary();
    }

    // A C cast "(type)" or "(volatile type *)": the type's width, or -1 if the parenthesis holds none.
    int CastBits(bool& isSigned)
    {
        // Reads ahead with its own `end` and moves m_pos only once the cast is certain. On -1
        // m_pos is still on the parenthesis, and Primary can parse it as a grouping.
        size_t end = m_pos + 1;
        int bits = -1;
        bool sawWord = false;
        isSigned = false;
        std::string words;
        for (;;)
        {
            while (end < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[end])))
                ++end;
            if (end >= m_text.size())
                return -1;
            if (m_text[end] == ')')
                break;
            if (m_text[end] == '*')
            {
                bits = 0; // a pointer: its value is the address, unchanged
                ++end;
                continue;
            }
            size_t wordEnd = end;
            while (wordEnd < m_text.size() &&
                   (std::isalnum(static_cast<unsigned char>(m_text[wordEnd])) || m_text[wordEnd] == '_'))
                ++wordEnd;
            if (wordEnd == end)
                return -1;
            const std::string_view word = m_text.substr(end, wordEnd - end);
            end = wordEnd;
            sawWord = true;
            if (word == "volatile" || word == "const" || word == "register")
                continue;
            if (word == "unsigned" || word == "signed")
            {
                isSigned = word == "signed";
                // Only a default: a width already read stays, and one that follows replaces it, so
                // (unsigned char) ends at 8 bits and (unsigned) alone at 32.
                if (bits < 0)
                    bits = 32;
                continue;
            }
            if (word == "char" || word == "short" || word == "int" || word == "long")
            {
                const int wordBits = word == "char" ? 8 : word == "short" ? 16 : word == "int" ? 32 : 0;
                // A width of 0 is final: after a long or a * no later word may narrow the value
                // again.
                if (bits != 0)
                    bits = wordBits;
                continue;
            }
            bool known = false;
            for (const CastType& type : CAST_TYPES)
                if (word == type.name)
                {
                    known = true;
                    if (bits != 0)
                        bits = type.bits;
                    isSigned = type.isSigned;
                }
            // An unknown word means that this is no cast: (COUNT) is a name in parentheses.
            if (!known)
                return -1;
        }
        if (!sawWord)
            return -1;
        m_pos = end + 1;
        // Qualifiers alone, such as (volatile), name no width and convert nothing.
        return bits < 0 ? 0 : bits;
    }

    // Keeps the low `bits` bits, then copies the sign bit upwards for a signed type: (u8)0x1FF is
    // 255, and (s8)0xFF is -1. A width of 0 leaves the value alone, and 64 must not reach the
    // mask, whose shift would be undefined.
    static Value Convert(Value value, int bits, bool isSigned)
    {
        if (value.kind != Value::Number || bits == 0 || bits >= 64)
            return value;
        const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
        std::uint64_t n = static_cast<std::uint64_t>(value.value) & mask;
        if (isSigned && (n >> (bits - 1)) != 0)
            n |= ~mask;
        value.value = static_cast<std::int64_t>(n);
        return value;
    }

    Value Primary()
    {
        SkipBlanks();
        if (m_pos >= m_text.size())
            return Fail("", "an expression ends too early");
        const size_t start = m_pos;
        const char c = m_text[m_pos];
        if (c == '(')
        {
            // Counts the parentheses and casts open at this point, and is lowered once the inside
            // has been read. The error paths need not restore it, since an error ends the whole
            // parse.
            if (++m_depth > EXPRESSION_DEPTH_LIMIT)
                return Fail("(", "parentheses nested more than " + std::to_string(EXPRESSION_DEPTH_LIMIT) +
                                     " deep: past the reader's depth limit");
            if (!Assembler())
            {
                bool isSigned = false;
                const int bits = CastBits(isSigned);
                if (bits >= 0)
                {
                    // Unary, not Expression: a cast binds tighter than any binary operator, so
                    // (u8)0x1FF+1 is 255+1, 256.
                    Value operand = Unary();
                    --m_depth;
                    return Convert(std::move(operand), bits, isSigned);
                }
            }
            ++m_pos;
            Value inner = Expression();
            --m_depth;
            if (inner.kind == Value::Error)
                return inner;
            SkipBlanks();
            if (At(0) != ')')
                return Fail(std::string(m_text.substr(m_pos)), "a ')' is missing");
            ++m_pos;
            return inner;
        }
        if (c == '\'' || (Assembler() && c == '"'))
            return CharacterConstant();

        if (std::isdigit(static_cast<unsigned char>(c)) || (Assembler() && (c == '$' || c == '%')))
        {
            // The first character may be $ or %, which the loop would not accept. Taking all
            // letters and digits that follow keeps 12ab one token, refused as a whole, rather than
            // a 12 with a name after it.
            ++m_pos;
            while (m_pos < m_text.size() &&
                   (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
                ++m_pos;
            const std::string_view token = m_text.substr(start, m_pos - start);
            std::int64_t value = 0;
            switch (NumberValue(token, m_syntax, value))
            {
            case DigitsResult::Ok:
                return Constant(value, true);
            case DigitsResult::TooLarge:
                return TooLarge(start);
            case DigitsResult::NotANumber:
                break;
            }
            return Fail(std::string(token), "not a number");
        }
        if (IsNameStart(c))
        {
            while (m_pos < m_text.size() && IsNameChar(m_text[m_pos]))
                ++m_pos;
            const std::string_view word = m_text.substr(start, m_pos - start);
            // Caught before the lookup, because the name that follows must be tested for existence
            // and not evaluated.
            if (word == "defined" || (Assembler() && word == "def"))
                return Defined();
            const std::string name(word);
            SkipBlanks();
            // A call of a function or macro that nothing here defines (AS's `function`, a C function):
            // its value is not known here, as a name defined nowhere is not.
            if (At(0) == '(')
            {
                if (!SkipBracketed('(', ')'))
                    return Fail(std::string(m_text.substr(start)), "a ')' is missing");
                Value value;
                value.kind = Value::Unknown;
                value.unknown.push_back(name + "(...)");
                return value;
            }
            // An element of an array in C (regs[i]) is a value the program reads as it runs.
            if (!Assembler() && At(0) == '[')
            {
                if (!SkipBracketed('[', ']'))
                    return Fail(std::string(m_text.substr(start)), "a ']' is missing");
                Value value;
                value.kind = Value::Unknown;
                value.unknown.push_back(name);
                return value;
            }
            return Symbol(name);
        }
        // In assembler a lone * is the current address.
        if (Assembler() && c == '*')
        {
            ++m_pos;
            return AddressValue();
        }
        if (c == '\\')
            return Fail("\\", "a macro parameter outside a macro");
        return Fail(std::string(m_text.substr(start, 1)), "unexpected character");
    }

    // Turns what the lookup says about a name into an operand.
    Value Symbol(const std::string& name)
    {
        SymbolValue symbol = m_lookup(name);
        switch (symbol.kind)
        {
        case SymbolValue::Constant:
            return Constant(symbol.value);
        case SymbolValue::Address:
            return AddressValue();
        case SymbolValue::Failed:
            // What stops the constant's definition stops its use: name that, not the constant.
            return Fail(symbol.token, symbol.message);
        case SymbolValue::Unknown:
        {
            Value value;
            value.kind = Value::Unknown;
            // Passes on the names the lookup reports as the cause, not this name, so a message can
            // point to what is really undefined.
            value.unknown = std::move(symbol.unknown);
            value.commandWord = symbol.commandWord;
            return value;
        }
        case SymbolValue::Missing:
            break;
        }
        // Applies to plain names only; a call or an array element stays unknown even with this
        // option, as neither gets here.
        if (m_options.missingIsZero)
            return Constant(0);
        Value value;
        value.kind = Value::Unknown;
        value.unknown.push_back(name);
        return value;
    }

    // defined(NAME), defined NAME, def(NAME): 1 when the name stands for anything.
    Value Defined()
    {
        SkipBlanks();
        const bool parenthesis = At(0) == '(';
        if (parenthesis)
            ++m_pos;
        SkipBlanks();
        const size_t start = m_pos;
        while (m_pos < m_text.size() && IsNameChar(m_text[m_pos]))
            ++m_pos;
        if (start == m_pos)
            return Fail(std::string(m_text.substr(start)), "a name is missing after defined");
        const std::string name(m_text.substr(start, m_pos - start));
        if (parenthesis)
        {
            SkipBlanks();
            if (At(0) != ')')
                return Fail(std::string(m_text.substr(m_pos)), "a ')' is missing");
            ++m_pos;
        }
        // Anything but Missing counts, even a symbol whose own value failed or is unknown.
        // missingIsZero plays no part.
        return Constant(m_lookup(name).kind != SymbolValue::Missing ? 1 : 0);
    }

    // 'A', 'SEGA' (the first character the most significant, as the 68000 stores a long word; up to
    // eight, for the strings that conditions compare), and in C the escapes \n, \0, \\, \' and \xNN.
    Value CharacterConstant()
    {
        const char quote = m_text[m_pos];
        const size_t start = m_pos++;
        std::uint64_t value = 0;
        int count = 0;
        while (m_pos < m_text.size() && m_text[m_pos] != quote)
        {
            // Going through unsigned char keeps a byte above 0x7F from being sign-extended, which
            // would set all the higher bits of the value.
            unsigned char c = static_cast<unsigned char>(m_text[m_pos++]);
            if (c == '\\' && !Assembler() && m_pos < m_text.size())
                c = Escape();
            // Each character pushes the earlier ones up a byte: 'AB' is 0x41 << 8 | 0x42, 0x4142.
            // Eight fill the 64 bits, so a ninth makes the value unusable and the text is returned
            // as unknown instead.
            value = value << 8 | c;
            if (++count > 8)
            {
                // A longer string is text, no number: a value not known here (a macro's argument
                // compared in a condition, say).
                while (m_pos < m_text.size() && m_text[m_pos] != quote)
                    ++m_pos;
                // Leaves the outer loop with m_pos at the end, so that the check after it reports
                // the missing quote.
                if (m_pos >= m_text.size())
                    break;
                ++m_pos;
                Value text;
                text.kind = Value::Unknown;
                text.unknown.push_back(std::string(m_text.substr(start, m_pos - start)));
                return text;
            }
        }
        if (m_pos >= m_text.size())
            return Fail(std::string(m_text.substr(start)), "a character constant is not closed");
        ++m_pos;
        // An empty string is 0, as assemblers compare macro arguments with it (if "\1"<>"").
        return Constant(static_cast<std::int64_t>(value));
    }

    // m_pos must be on the character after the backslash; the caller has checked that there is
    // one.
    unsigned char Escape()
    {
        const char e = m_text[m_pos++];
        switch (e)
        {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case 'r':
            return '\r';
        case '0':
            return 0;
        case 'x':
        {
            unsigned int n = 0;
            while (m_pos < m_text.size() && DigitValue(m_text[m_pos]) < 16)
                n = (n << 4 | static_cast<unsigned int>(DigitValue(m_text[m_pos++]))) & 0xFFu;
            return static_cast<unsigned char>(n);
        }
        default:
            return static_cast<unsigned char>(e);
        }
    }

    std::string_view m_text;
    NumberSyntax m_syntax;
    const SymbolLookup& m_lookup;
    const EvaluateOptions& m_options;
    size_t m_pos = 0;
    int m_depth = 0;
};
} // namespace

ExpressionValue EvaluateExpression(std::string_view text, NumberSyntax syntax, const SymbolLookup& lookup,
                                   const EvaluateOptions& options)
{
    // The temporary Parser ends with this call, which is why it may hold references to the
    // arguments.
    return Parser(text, syntax, lookup, options).Parse();
}

// Scans without parsing, so malformed text gives no error. Names come in order of appearance,
// repeats included, and functions and cast types are listed like any other name. The operand of
// defined is left out, as its value is not needed.
std::vector<std::string> NamesIn(std::string_view text, NumberSyntax syntax)
{
    std::vector<std::string> names;
    bool afterDefined = false;
    for (size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        if (c == '\'' || (c == '"' && syntax == NumberSyntax::Assembler))
        {
            const size_t close = text.find(c, i + 1);
            // Letters inside quotes are not names. An unclosed quote swallows the rest of the
            // text.
            i = close == std::string_view::npos ? text.size() : close + 1;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '$')
        {
            // A number is skipped as a whole; otherwise the letters of $FACE or 0x1F would be
            // listed as names.
            while (i < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' || text[i] == '$'))
                ++i;
            continue;
        }
        if (IsNameStart(c))
        {
            const size_t start = i;
            while (i < text.size() && IsNameChar(text[i]))
                ++i;
            std::string name(text.substr(start, i - start));
            const bool isDefined = name == "defined" || (syntax == NumberSyntax::Assembler && name == "def");
            if (!isDefined && !afterDefined)
                names.push_back(std::move(name));
            afterDefined = isDefined;
            continue;
        }
        // Only blanks and an opening parenthesis may stand between defined and its name; anything
        // else ends the wait, so in defined(A) && B only B is listed.
        if (!std::isspace(static_cast<unsigned char>(c)) && c != '(')
            afterDefined = false;
        ++i;
    }
    return names;
}

// True when the value, or either half of a 32-bit one, lies in 0x8000 to 0x9FFF: 0x40009100 counts
// for its low half. Negative values and those wider than 32 bits never do.
bool IsCommandWordValue(std::int64_t value)
{
    auto isWord = [](std::int64_t word) { return word >= 0x8000 && word <= 0x9FFF; };
    if (value < 0 || value > 0xFFFFFFFF)
        return false;
    // A value of 16 bits is tested once, as a single word; only larger ones are split into halves.
    if (value <= 0xFFFF)
        return isWord(value);
    return isWord(value >> 16) || isWord(value & 0xFFFF);
}

// Reads a lone number without names or operators; a sign or surrounding blanks give none. It is
// stricter than the expressions: the value must fit in 32 bits, and the underscores that Digits
// accepts as separators are refused.
std::optional<std::uint32_t> ParseNumber(std::string_view text, NumberSyntax syntax)
{
    std::int64_t value = 0;
    if (NumberValue(text, syntax, value) != DigitsResult::Ok || value > 0xFFFFFFFF ||
        text.find('_') != std::string_view::npos)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}
