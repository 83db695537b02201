// 68000 assembler source. Two passes over the text: the first learns every label and constant, so
// that a constant may be used above its definition; the second takes the writes in order.
#include "AssemblerSource.h"

#include "SourceText.h"

#include <cctype>
#include <cstring>

namespace
{
// One statement of a line: its label, its operation (lower case, "" for none) and the operands.
struct Statement
{
    // The label and the operands are views into the source text, which must outlive the statement;
    // the operation is a lower-cased copy.
    std::string_view label;
    std::string op;
    std::string_view operands;
    bool definesConstant = false; // NAME equ|set|= EXPR: `label` is the name, `operands` the value
};

// The match is exact, so the word must come in lower case.
bool IsGnuDirective(std::string_view word)
{
    static const char* const DIRECTIVES[] = {".word",    ".byte",  ".long", ".short", ".equ",
                                             ".set",     ".text",  ".data", ".globl", ".global",
                                             ".section", ".align", ".even"};
    for (const char* directive : DIRECTIVES)
        if (word == directive)
            return true;
    return false;
}

// GNU as for the 68000 is told apart by its dot directives and %-prefixed registers; there `|` starts
// a comment, while in the other syntaxes it is OR.
bool LooksLikeGnuAs(std::string_view text)
{
    // One sign anywhere settles the syntax for the whole text. The raw lines are searched, since
    // StripComment can only run once this answer is known.
    bool gnu = false;
    ForEachLine(text,
                [&gnu](std::string_view line, int)
                {
                    const std::string_view trimmed = Trim(line);
                    const std::string first = ToLower(trimmed.substr(0, trimmed.find_first_of(" \t")));
                    if (IsGnuDirective(first))
                        gnu = true;
                    for (const char* reg : {"%a", "%d", "%sp", "%pc"})
                        if (line.find(reg) != std::string_view::npos)
                            gnu = true;
                });
    return gnu;
}

// Asked only about a word at column zero: one listed here stays an operation, any other is taken
// as a label. An operation the reader learns to handle has to be added here too, or it is lost
// when written without indentation.
bool IsKnownOperation(const std::string& word)
{
    static const char* const OPERATIONS[] = {"dc",     "dc.b",  "dc.w",  "dc.l",  ".byte", ".word",  ".short",
                                             ".long",  ".dc.b", ".dc.w", ".dc.l", "move",  "move.w", "move.l",
                                             "move.b", "equ",   "set",   ".equ",  ".set"};
    for (const char* operation : OPERATIONS)
        if (word == operation)
            return true;
    return false;
}

// `*` and `#` open a comment only as the first character of a line, because further on they can be
// an operator and the mark of an immediate. The leading blanks of a line are kept, as
// ParseStatement tells a label by column zero.
std::string_view StripComment(std::string_view line, bool gnu)
{
    const std::string_view trimmed = Trim(line);
    if (!trimmed.empty() && (trimmed.front() == '*' || trimmed.front() == '#'))
        return {};
    line = line.substr(0, FindOutsideQuotes(line, ';'));
    if (gnu)
        line = line.substr(0, FindOutsideQuotes(line, '|'));
    return line;
}

// Stopping at `=` as well as at a blank splits `NAME=5` without spaces. Text that begins with `=`
// gives an empty word.
std::string_view FirstWord(std::string_view text)
{
    size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '=')
        ++end;
    return text.substr(0, end);
}

// The label is settled first, since each constant form needs a name. An indented `SIZE equ 4` has
// none at that point, so the word after SIZE is looked at before SIZE is taken for an operation.
Statement ParseStatement(std::string_view line)
{
    Statement statement;
    const bool atColumnZero = !line.empty() && !std::isspace(static_cast<unsigned char>(line.front()));
    std::string_view rest = Trim(line);
    if (rest.empty())
        return statement;

    // A label ends with ':', or stands at the start of the line (where no operation is).
    std::string_view word = FirstWord(rest);
    if (const size_t colon = word.find(':'); colon != std::string_view::npos)
    {
        // The colon may sit inside the word: `name:dc.b 1` gives the label `name` and leaves `dc.b
        // 1`.
        statement.label = word.substr(0, colon);
        rest = Trim(rest.substr(colon + 1));
        while (!rest.empty() && rest.front() == ':') // NAME:: in some assemblers
            rest = Trim(rest.substr(1));
    }
    else if (atColumnZero && !IsKnownOperation(ToLower(word)))
    {
        statement.label = word;
        rest = Trim(rest.substr(word.size()));
    }

    // NAME = EXPR, NAME equ EXPR, NAME set EXPR.
    if (!statement.label.empty() && !rest.empty() && rest.front() == '=')
    {
        statement.definesConstant = true;
        // A doubled sign, `NAME == EXPR`, is skipped whole.
        statement.operands = Trim(rest.substr(rest.size() > 1 && rest[1] == '=' ? 2 : 1));
        return statement;
    }
    word = FirstWord(rest);
    // "NAME equ" with the name not at the line's start.
    if (statement.label.empty() && IsIdentifier(word))
    {
        const std::string_view after = Trim(rest.substr(word.size()));
        const std::string next = ToLower(FirstWord(after));
        if (next == "equ" || next == "set" || (!after.empty() && after.front() == '='))
        {
            // The name becomes the label and parsing goes on behind it. For `SIZE equ 4` the word
            // is now `equ`; for `SIZE = 4` it is empty, as the rest begins with `=`, and the
            // branch for `=` below completes the constant.
            statement.label = word;
            rest = after;
            word = FirstWord(rest);
        }
    }
    statement.op = ToLower(word);
    statement.operands = Trim(rest.substr(word.size()));
    if (!statement.label.empty() && (statement.op == "equ" || statement.op == "set"))
        statement.definesConstant = true;
    else if (!statement.label.empty() && !rest.empty() && rest.front() == '=')
    {
        statement.definesConstant = true;
        statement.operands = Trim(rest.substr(rest.size() > 1 && rest[1] == '=' ? 2 : 1));
    }
    // .equ NAME, EXPR and .set NAME, EXPR.
    if ((statement.op == ".equ" || statement.op == ".set") && !statement.operands.empty())
    {
        // Here the name is the first operand, so it moves into the label. With any other number of
        // operands the statement stays an ordinary operation, which ReadLine passes over.
        const std::vector<std::string_view> parts = SplitOperands(statement.operands);
        if (parts.size() == 2 && IsIdentifier(parts[0]))
        {
            statement.label = parts[0];
            statement.operands = parts[1];
            statement.definesConstant = true;
        }
    }
    return statement;
}

// The size in bytes of a list directive's values, or 0 for none.
int ListSize(const std::string& op)
{
    // The sizes decide more than the width of a value: ReadLine lets only size 1 continue a byte
    // run, and takes 0 to mean that the operation is no list.
    if (op == "dc.b" || op == ".byte" || op == ".dc.b")
        return 1;
    if (op == "dc" || op == "dc.w" || op == ".word" || op == ".short" || op == ".dc.w")
        return 2;
    if (op == "dc.l" || op == ".long" || op == ".dc.l")
        return 4;
    return 0;
}

// Collects register writes from lists and immediate moves. Words and long words go to m_registers
// as they are met; bytes gather in m_runs, because a register write is a 16-bit word and its two
// halves may stand on different lines. The options are held by reference and must outlive the
// reader.
class AssemblerReader
{
public:
    AssemblerReader(std::string_view text, const SourceOptions& options)
        : m_text(text), m_options(options), m_symbols(options.defines, NumberSyntax::Assembler),
          m_gnu(LooksLikeGnuAs(text))
    {
    }

    // The first pass covers the whole text, whatever line range is asked for, so that a line in
    // range can use a name defined outside it. After a failure the result holds the error and no
    // registers, even if writes were already found.
    SourceReadResult Read()
    {
        ForEachLine(m_text,
                    [this](std::string_view line, int)
                    {
                        const Statement statement = ParseStatement(StripComment(line, m_gnu));
                        if (statement.definesConstant)
                            m_symbols.DeclareConstant(statement.label, statement.operands);
                        else if (!statement.label.empty())
                            m_symbols.DeclareLabel(statement.label);
                    });
        ForEachLine(m_text, [this](std::string_view line, int number) { ReadLine(line, number); });
        if (m_failed)
            return {std::nullopt, m_error};
        // The last byte run may reach the end of the text with nothing to break it, so it is
        // handed over here, after all lines are read.
        m_runs.Finish(m_registers);
        return {m_registers, {}};
    }

private:
    void ReadLine(std::string_view line, int number)
    {
        // The callback cannot stop ForEachLine, so the lines after a failure are skipped one by
        // one.
        if (m_failed)
            return;
        const Statement statement = ParseStatement(StripComment(line, m_gnu));
        if (statement.definesConstant)
        {
            // This comes before the range test, so constants outside the chosen lines are still
            // defined.
            m_symbols.Define(statement.label, statement.operands);
            return;
        }
        // Both ends of the range are included.
        const bool inRange = number >= m_options.firstLine && number <= m_options.lastLine;
        if (statement.op.empty() && statement.label.empty())
            return; // blank or comment: a byte run goes on over it
        // A run goes on only over unlabelled byte lists in range: `dc.b $80` followed by `dc.b
        // $04` stays together, but a label on the second line parts them. The break must come
        // before the line is read, so that a labelled list's own bytes start the new run.
        if (!inRange || ListSize(statement.op) != 1 || !statement.label.empty())
            m_runs.Break();
        if (!inRange)
            return;

        // A bare `move` counts as a word. `move.b` is not read, since one byte cannot hold a
        // register write.
        if (const int size = ListSize(statement.op); size != 0)
            ReadList(statement.operands, size, number);
        else if (statement.op == "move" || statement.op == "move.w" || statement.op == "move.l")
            ReadMove(statement.operands, statement.op == "move.l" ? 4 : 2, number);
    }

    void ReadList(std::string_view operands, int size, int line)
    {
        if (operands.empty())
            return Fail(line, std::string(operands), "a list with no values");
        for (const std::string_view operand : SplitOperands(operands))
        {
            if (!operand.empty() && (operand.front() == '"' || operand.front() == '\''))
            {
                ReadString(operand, size, line);
                continue;
            }
            const ExpressionValue value = m_symbols.Evaluate(operand);
            if (value.kind == ExpressionValue::Error)
                return Fail(line, value.token.empty() ? std::string(operand) : value.token, value.message);
            if (value.kind == ExpressionValue::Address)
            {
                // An address has no value known here. In a byte list it still fills a place, so
                // the run has to be told; in a word or long list it is passed over and the values
                // after it are still read.
                if (size == 1)
                    m_runs.Spoil();
                continue;
            }
            if (!Fits(value.value, size))
                return Fail(line, std::string(operand),
                            std::string("the value does not fit a ") + (size == 1   ? "byte"
                                                                        : size == 2 ? "word"
                                                                                    : "long word"));
            // The mask turns a negative byte into its two's complement: -1 becomes 0xFF.
            if (size == 1)
                m_runs.Add(static_cast<std::uint8_t>(value.value & 0xFF), line);
            else
                AddWrites(value.value, size, line, m_registers.writes);
        }
    }

    // A string in a byte list counts as its characters; in a word list it is no register write.
    void ReadString(std::string_view operand, int size, int line)
    {
        // The length test is needed because in a lone quote the first and last character are the
        // same one.
        if (operand.size() < 2 || operand.back() != operand.front())
            return Fail(line, std::string(operand), "a string is not closed");
        if (size != 1)
            return;
        for (const char c : operand.substr(1, operand.size() - 2))
            m_runs.Add(static_cast<std::uint8_t>(c), line);
    }

    void ReadMove(std::string_view operands, int size, int line)
    {
        const std::vector<std::string_view> parts = SplitOperands(operands);
        // This is tested before the number of operands, so that a move from a register or from
        // memory is ignored and never reported as an error.
        if (parts.empty() || parts[0].empty() || parts[0].front() != '#')
            return; // not an immediate: no constant to read
        if (parts.size() != 2 || parts[1].empty())
            return Fail(line, std::string(operands), "a move needs a source and a destination");
        const ExpressionValue value = m_symbols.Evaluate(parts[0].substr(1));
        if (value.kind == ExpressionValue::Error)
            return Fail(line, value.token.empty() ? std::string(parts[0]) : value.token, value.message);
        // The address of a label is a usual thing to move and no error; it just gives no write.
        if (value.kind == ExpressionValue::Address)
            return;
        if (!Fits(value.value, size))
            return Fail(line, std::string(parts[0]),
                        size == 2 ? "the value does not fit a word" : "the value does not fit a long word");
        AddWrites(value.value, size, line, m_registers.writes);
    }

    // Accepts what fits either as signed or as unsigned: -128 to 255 for a byte, -32768 to 65535
    // for a word. The sum is done in 64 bits because the upper limit of a long word, 1 << 32, does
    // not fit in 32.
    static bool Fits(std::int64_t value, int size)
    {
        const std::int64_t bits = std::int64_t{8} * size;
        return value >= -(std::int64_t{1} << (bits - 1)) && value < (std::int64_t{1} << bits);
    }

    // Only records the error; the caller has to return by itself, and Read then gives the error
    // back in place of the registers.
    void Fail(int line, std::string token, std::string message)
    {
        m_failed = true;
        m_error = {line, std::move(token), std::move(message)};
    }

    std::string_view m_text;
    const SourceOptions& m_options;
    SourceSymbols m_symbols;
    bool m_gnu;
    SourceRegisters m_registers;
    // Has no access to m_registers until Finish passes it in.
    ByteRuns m_runs;
    bool m_failed = false;
    ReadError m_error;
};
} // namespace

SourceReadResult ReadAssemblerSource(std::string_view text, const SourceOptions& options)
{
    // A new reader for each text: symbols, runs and the failure flag are not reset between reads.
    return AssemblerReader(text, options).Read();
}
