// C source, two passes like the assembler reader: the #define constants first, then the writes.
#include "CSource.h"

#include "SourceText.h"

#include <cctype>

namespace
{
// Both ReadCalls and LooksLikeC search for this name, so a change here also changes which texts
// are taken for C.
const std::string_view SET_REG = "VDP_setReg";

// Removes comments, carrying a /* ... */ over line ends in `inComment`, and blanks out strings so that
// nothing inside them is read.
std::string StripComments(std::string_view line, bool& inComment)
{
    // The tests below run in a fixed order: an open comment first, then an open string, then the
    // openers. That way a quote inside a comment and a // inside a string mean nothing. The line
    // f("a//b", 1) comes out as f("", 1), with both quotes kept.
    std::string code;
    // Unlike inComment this is local, so a string left open ends with its line.
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (inComment)
        {
            if (c == '*' && next == '/')
            {
                inComment = false;
                ++i;
                code += ' ';
            }
            continue;
        }
        if (quote)
        {
            // An escaped character is skipped together with its backslash, so \" does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == quote)
            {
                quote = 0;
                code += c;
            }
            continue;
        }
        if (c == '/' && next == '/')
            break;
        if (c == '/' && next == '*')
        {
            inComment = true;
            ++i;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        code += c;
    }
    return code;
}

// "#define NAME VALUE": the name and the value; none for other lines and function-like macros.
bool ParseDefine(std::string_view code, std::string_view& name, std::string_view& value)
{
    // The name and the value handed back are views into `code`, so they are valid only as long as
    // its text is.
    std::string_view rest = Trim(code);
    if (rest.empty() || rest.front() != '#')
        return false;
    rest = Trim(rest.substr(1));
    // The length test comes before rest[6] is read. The blank it then asks for keeps out longer
    // words that merely begin with "define".
    if (rest.substr(0, 6) != "define" || rest.size() < 7 ||
        !std::isspace(static_cast<unsigned char>(rest[6])))
        return false;
    rest = Trim(rest.substr(6));
    size_t end = 0;
    while (end < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[end])) || rest[end] == '_'))
        ++end;
    // Only a '(' directly after the name makes a macro function-like: "A(x) x" is refused, while
    // "A (1)" is the constant A with the value "(1)".
    if (end == 0 || (end < rest.size() && rest[end] == '('))
        return false;
    name = rest.substr(0, end);
    value = Trim(rest.substr(end));
    // A name without a value, such as an include guard, counts as no constant; ReadLine then drops
    // the line because it starts with '#'.
    return !value.empty();
}

// A cast to one of the integer types Mega Drive code uses, "(u16)" or "(unsigned short)", is left out:
// it does not change a register word.
std::string_view StripCast(std::string_view operand)
{
    static const char* const TYPES[] = {
        "u8",           "u16",           "u32",          "s8",       "s16",      "s32",    "vu8",
        "vu16",         "vu32",          "uint8_t",      "uint16_t", "uint32_t", "int8_t", "int16_t",
        "int32_t",      "int",           "unsigned",     "short",    "char",     "long",   "unsigned short",
        "unsigned int", "unsigned char", "unsigned long"};
    operand = Trim(operand);
    if (operand.empty() || operand.front() != '(')
        return operand;
    const size_t close = operand.find(')');
    if (close == std::string_view::npos)
        return operand;
    const std::string_view type = Trim(operand.substr(1, close - 1));
    // The whole text between the parentheses must match. "(REG)" therefore stays an expression,
    // and "(u16 *)" is not removed as an integer cast.
    for (const char* known : TYPES)
        if (type == known)
            return Trim(operand.substr(close + 1));
    return operand;
}

// Read runs two passes over the text. The second sends a line through ReadLine to ReadCalls and
// then ReadInitialiser, which share m_symbols, m_registers and the failure state. The state of an
// initialiser lives in members because its braces may span many lines. The text and the options
// are not copied and must outlive the reader.
class CReader
{
public:
    CReader(std::string_view text, const SourceOptions& options)
        : m_text(text), m_options(options), m_symbols(options.defines, NumberSyntax::C)
    {
    }

    SourceReadResult Read()
    {
        bool inComment = false;
        ForEachLine(m_text,
                    [&](std::string_view line, int)
                    {
                        std::string_view name;
                        std::string_view value;
                        const std::string code = StripComments(line, inComment);
                        if (ParseDefine(code, name, value))
                            m_symbols.DeclareConstant(name, value);
                    });
        // The second pass starts again at the first line, so a comment left open at the end of the
        // text must not carry over into it.
        inComment = false;
        ForEachLine(m_text,
                    [&](std::string_view line, int number)
                    {
                        // The callback returns nothing and cannot stop the walk; after a failure
                        // the remaining lines are simply passed over.
                        if (!m_failed)
                            ReadLine(StripComments(line, inComment), number);
                    });
        if (m_failed)
            return {std::nullopt, m_error};
        m_runs.Finish(m_registers);
        return {m_registers, {}};
    }

private:
    void ReadLine(const std::string& code, int number)
    {
        std::string_view name;
        std::string_view value;
        if (ParseDefine(code, name, value))
        {
            // A #define reaches m_symbols twice: through DeclareConstant in the first pass and
            // through Define here, in step with the lines that use it.
            m_symbols.Define(name, value);
            return;
        }
        const std::string_view trimmed = Trim(code);
        // Conditions are not evaluated, so the lines in both branches of an #if are read.
        if (!trimmed.empty() && trimmed.front() == '#')
            return;
        // Both ends belong to the range. Lines outside it are still parsed, because their #defines
        // and braces matter to the lines inside; only their values are left out.
        const bool inRange = number >= m_options.firstLine && number <= m_options.lastLine;
        ReadCalls(code, number, inRange);
        if (!m_failed)
            ReadInitialiser(code, number, inRange);
    }

    void ReadCalls(std::string_view code, int line, bool inRange)
    {
        for (size_t at = code.find(SET_REG); at != std::string_view::npos && !m_failed;
             at = code.find(SET_REG, at + SET_REG.size()))
        {
            // A longer name (VDP_setRegister) is another function.
            const size_t after = at + SET_REG.size();
            if ((at > 0 && (std::isalnum(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '_')) ||
                (after < code.size() &&
                 (std::isalnum(static_cast<unsigned char>(code[after])) || code[after] == '_')))
                continue;
            const std::string_view rest = Trim(code.substr(after));
            // The name without a call, for instance where its address is taken, writes no
            // register.
            if (rest.empty() || rest.front() != '(')
                continue;
            const size_t close = FindClose(rest);
            if (close == std::string_view::npos)
                return Fail(line, std::string(rest), "a VDP_setReg call that does not end on its line");
            const std::vector<std::string_view> arguments = SplitOperands(rest.substr(1, close - 1));
            // This comes before the argument count and the evaluation, so neither a prototype nor
            // a call outside the range can fail on its arguments.
            if (IsDeclaration(arguments) || !inRange)
                continue;
            if (arguments.size() != 2)
                return Fail(line, std::string(rest.substr(0, close + 1)), "VDP_setReg takes two arguments");
            const ExpressionValue reg = m_symbols.Evaluate(StripCast(arguments[0]));
            const ExpressionValue value = m_symbols.Evaluate(StripCast(arguments[1]));
            for (const ExpressionValue* v : {&reg, &value})
                if (v->kind != ExpressionValue::Number)
                    return Fail(
                        line, v->kind == ExpressionValue::Error ? v->token : std::string(arguments[0]),
                        v->kind == ExpressionValue::Error ? v->message : "an address is no register value");
            // The limits here and below keep the two fields of the word apart: a value above 0xFF
            // would run into the register number, and a register above 0x1F into the bits above
            // it.
            if (reg.value < 0 || reg.value > 0x1F)
                return Fail(line, std::string(arguments[0]), "the register number is not 0 to 31");
            if (value.value < 0 || value.value > 0xFF)
                return Fail(line, std::string(arguments[1]), "the value is not a byte");
            // Register 1 with value 0x74 gives 0x8000 | 0x0100 | 0x74 = 0x8174. The shift binds
            // tighter than the |, so no parentheses are needed.
            m_registers.writes.push_back(
                {line, static_cast<std::uint16_t>(0x8000 | reg.value << 8 | value.value)});
        }
    }

    // The position of the ')' that closes the '(' at the start, or npos.
    static size_t FindClose(std::string_view text)
    {
        // The text must begin with the '('. For "(a(b)c) d" the depth goes 1, 2, 1, 0 and the
        // result is 6, the position of the outer ')'.
        int depth = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] == '(')
                ++depth;
            else if (text[i] == ')' && --depth == 0)
                return i;
        }
        return std::string_view::npos;
    }

    // "VDP_setReg(u16 reg, u8 value)": the function's own declaration or definition.
    static bool IsDeclaration(const std::vector<std::string_view>& arguments)
    {
        for (const std::string_view argument : arguments)
        {
            const size_t space = argument.find_first_of(" \t*");
            if (space != std::string_view::npos && IsIdentifier(argument.substr(0, space)) &&
                argument.substr(0, 1) != "(")
                return true;
        }
        return false;
    }

    // Array initialisers: "= {" opens one, possibly on the line before its values; the values of the
    // braces that follow are read until the braces close.
    void ReadInitialiser(std::string_view code, int line, bool inRange)
    {
        size_t pos = 0;
        // At depth 0 the code looks for a new initialiser; at a greater depth the line continues
        // one that is already open and is read from its start.
        if (m_depth == 0)
        {
            const size_t equals = code.find('=');
            if (equals == std::string_view::npos && !m_afterEquals)
                return;
            const std::string_view tail = equals == std::string_view::npos ? code : code.substr(equals + 1);
            const std::string_view trimmed = Trim(tail);
            if (trimmed.empty())
            {
                // Blank lines and lines holding only a comment keep the flag set, so the '{' may
                // follow several lines after the '='.
                m_afterEquals = equals != std::string_view::npos || m_afterEquals;
                return;
            }
            m_afterEquals = false;
            // An ordinary assignment such as x = 5; ends here.
            if (trimmed.front() != '{')
                return;
            pos = code.size() - trimmed.size();
        }
        std::string element;
        auto endElement = [&]()
        {
            // Outside the range the element is dropped unread, but the loop goes on counting
            // braces, so an array that opens before the range is still followed correctly into it.
            if (!m_failed && inRange)
                ReadElement(Trim(element), line);
            element.clear();
        };
        for (; pos < code.size() && !m_failed; ++pos)
        {
            const char c = code[pos];
            if (c == '{')
            {
                ++m_depth;
                // Text in front of an inner brace, such as a designator, is no value and is thrown
                // away.
                element.clear();
            }
            else if (c == '}')
            {
                // The last value has no comma after it, so the brace must end it, and must do so
                // before Break is called.
                endElement();
                m_runs.Break();
                if (--m_depth == 0)
                    return;
            }
            else if (c == ',' && m_depth > 0)
                endElement();
            else if (m_depth > 0)
                element += c;
        }
        // The end of the line ends an element too. After a trailing comma the element is empty,
        // and ReadElement ignores it.
        if (m_depth > 0)
            endElement();
    }

    void ReadElement(std::string_view element, int line)
    {
        if (element.empty())
            return;
        const ExpressionValue value = m_symbols.Evaluate(StripCast(element));
        if (value.kind == ExpressionValue::Number)
        {
            // A byte goes two ways, to m_runs here and to AddWrites below; a larger or negative
            // number spoils the run instead.
            if (value.value >= 0 && value.value <= 0xFF)
                m_runs.Add(static_cast<std::uint8_t>(value.value), line);
            else
                m_runs.Spoil();
            // The width follows from the number's size: 0x8174 is passed as 2 bytes, 0x81748230 as
            // 4.
            AddWrites(value.value, value.value > 0xFFFF ? 4 : 2, line, m_registers.writes);
            return;
        }
        // A name nobody defined cannot be guessed; strings, designators and pointers are no register
        // values and are passed over.
        m_runs.Spoil();
        // Only an undefined name stops the read. Other evaluation errors are expected in arrays
        // that hold something else.
        if (IsUndefinedName(value))
            Fail(line, value.token, value.message);
    }

    void Fail(int line, std::string token, std::string message)
    {
        // The second pass, ReadCalls and ReadInitialiser test this flag before going on, so the
        // error reported is the first one met.
        m_failed = true;
        m_error = {line, std::move(token), std::move(message)};
    }

    std::string_view m_text;
    const SourceOptions& m_options;
    SourceSymbols m_symbols;
    SourceRegisters m_registers;
    ByteRuns m_runs;
    int m_depth = 0;            // braces open in an initialiser
    bool m_afterEquals = false; // a line ended with '=': its initialiser starts on the next
    bool m_failed = false;
    ReadError m_error;
};
} // namespace

SourceReadResult ReadCSource(std::string_view text, const SourceOptions& options)
{
    return CReader(text, options).Read();
}

bool LooksLikeC(std::string_view text)
{
    // The flag is only ever set, so one telling line anywhere is enough and an empty text is not
    // C. Lines are tested raw, since the comment openers are themselves a sign.
    bool c = false;
    ForEachLine(
        text,
        [&c](std::string_view line, int)
        {
            const std::string_view trimmed = Trim(line);
            if (trimmed.substr(0, 7) == "#define" || trimmed.substr(0, 8) == "#include" ||
                trimmed.substr(0, 2) == "//" || trimmed.substr(0, 2) == "/*" ||
                line.find(SET_REG) != std::string_view::npos ||
                (line.find("= {") != std::string_view::npos || line.find("={") != std::string_view::npos))
                c = true;
        });
    return c;
}
