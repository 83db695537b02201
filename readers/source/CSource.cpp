// C source, read as statements after the preprocessor: VDP_setReg calls, stores through the VDP's
// control port, the command words of array initialisers, enum constants and the pointers that hold
// the port's address.
#include "readers/source/CSource.h"

#include "readers/source/AssemblerSyntax.h"
#include "readers/source/CProgram.h"
#include "readers/source/CPreprocessor.h"
#include "readers/source/SourceText.h"
#include "readers/source/SymbolTable.h"
#include "registers/NumberText.h"

#include <cctype>
#include <map>
#include <set>

namespace
{
const std::string_view SET_REG = "VDP_setReg";

// The VDP's control port and its mirror: a word or long store there is a command.
bool IsControlPort(std::int64_t address)
{
    return address >= 0xC00004 && address <= 0xC00007;
}

bool IsNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The size in bytes of the integer types Mega Drive code uses, or 0 for a name that is none.
int TypeBytes(std::string_view type)
{
    static const std::map<std::string_view, int> TYPES = {
        {"u8", 1},       {"s8", 1},      {"vu8", 1}, {"vs8", 1},  {"uint8_t", 1}, {"int8_t", 1},
        {"char", 1},     {"u16", 2},     {"s16", 2}, {"vu16", 2}, {"vs16", 2},    {"uint16_t", 2},
        {"int16_t", 2},  {"short", 2},   {"u32", 4}, {"s32", 4},  {"vu32", 4},    {"vs32", 4},
        {"uint32_t", 4}, {"int32_t", 4}, {"int", 4}, {"long", 4}, {"uint", 4}};
    const auto found = TYPES.find(type);
    return found == TYPES.end() ? 0 : found->second;
}

bool IsQualifier(std::string_view word)
{
    return word == "const" || word == "volatile" || word == "static" || word == "extern" ||
           word == "register" || word == "unsigned" || word == "signed" || word == "inline";
}

// The words of a declaration's start: "static const u16 table[]" gives static, const, u16, table.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    for (size_t i = 0; i < text.size();)
    {
        if (!IsNameStart(text[i]))
        {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsNameChar(text[end]))
            ++end;
        words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// The element size of a declaration "TYPE name[]" or "TYPE *name": the last type word's size.
int DeclaredBytes(std::string_view declaration)
{
    int bytes = 0;
    for (const std::string_view word : Words(declaration))
        if (const int size = TypeBytes(word))
            bytes = size;
    return bytes;
}

// The position of the assignment's '=' at the top level, or npos; ==, <=, >=, != and compound
// assignments are not one.
size_t AssignmentAt(std::string_view statement, bool& compound)
{
    int depth = 0;
    compound = false;
    for (size_t i = 0; i < statement.size(); ++i)
    {
        const char c = statement[i];
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            --depth;
        else if (c == '=' && depth == 0)
        {
            const char before = i > 0 ? statement[i - 1] : '\0';
            const char after = i + 1 < statement.size() ? statement[i + 1] : '\0';
            if (after == '=')
            {
                ++i;
                continue;
            }
            if (before == '=' || before == '!' || (before == '<' && (i < 2 || statement[i - 2] != '<')) ||
                (before == '>' && (i < 2 || statement[i - 2] != '>')))
                continue;
            compound = before == '|' || before == '&' || before == '+' || before == '-' || before == '*' ||
                       before == '/' || before == '%' || before == '^' || before == '<' || before == '>';
            return i;
        }
    }
    return std::string_view::npos;
}

std::string_view StripParentheses(std::string_view text)
{
    for (;;)
    {
        text = Trim(text);
        if (text.size() < 2 || text.front() != '(' || text.back() != ')')
            return text;
        // Only when the first '(' closes at the end.
        int depth = 0;
        size_t close = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] == '(')
                ++depth;
            else if (text[i] == ')' && --depth == 0)
            {
                close = i;
                break;
            }
        }
        if (close != text.size() - 1)
            return text;
        text = text.substr(1, text.size() - 2);
    }
}

// The pointed-to size a cast "(volatile u16 *)" names in `text`, or 0.
int CastBytes(std::string_view text)
{
    int bytes = 0;
    for (size_t open = text.find('('); open != std::string_view::npos; open = text.find('(', open + 1))
    {
        const size_t close = text.find(')', open);
        if (close == std::string_view::npos)
            break;
        const std::string_view inside = text.substr(open + 1, close - open - 1);
        if (inside.find('*') == std::string_view::npos)
            continue;
        if (const int size = DeclaredBytes(inside))
        {
            bytes = size;
            break;
        }
    }
    return bytes;
}

class CReader
{
public:
    CReader(std::string_view text, const SourceOptions& options)
        : m_options(options), m_symbols(options.defines, NumberSyntax::C), m_preprocessor(text, m_symbols)
    {
    }

    SourceReadResult Read()
    {
        ReadError error;
        const bool ok = m_preprocessor.Run(
            [this](std::string_view code, int line)
            {
                m_code.emplace_back(line, std::string(code));
                Feed(code, line);
            },
            error,
            [this](int line, std::string text) { m_directiveNotes.emplace_back(line, std::move(text)); });
        if (!ok)
            return {std::nullopt, m_failed && m_error.line <= error.line ? m_error : error};
        if (!m_failed && !Trim(m_statement).empty())
            Statement(m_statement, m_statementLine);
        // A file with functions is run as the 68000 would run it, and what the shapes of its statements
        // would say is not asked; a file of statements alone is read by their shapes.
        std::vector<SourceNote> runNotes;
        CProgramResult run = RunCProgram(m_code, m_preprocessor, m_symbols, m_options, runNotes);
        if (run.failed)
            return {std::nullopt, run.error};
        if (run.ran)
            return Ran(std::move(run), runNotes);
        if (m_failed)
            return {std::nullopt, m_error};
        for (const auto& [line, text] : m_directiveNotes)
            m_notes.Add(line, text);
        if (!run.why.empty())
            m_notes.Add(run.whyLine,
                        "the code is not run (" + run.why + "): read by the shapes of its statements");
        m_runs.Finish(m_registers);
        if (m_runs.SawTableAfterWrites())
            m_notes.Add(m_runs.UnusedTableLine(),
                        "an array of bytes that could be the register table is not taken: the "
                        "input also writes registers; give --lines to read the table alone");
        m_registers.notes = m_notes.Finish();
        return {std::move(m_registers), {}};
    }

private:
    SourceReadResult Ran(CProgramResult run, const std::vector<SourceNote>& runNotes)
    {
        SourceRegisters registers;
        registers.writes = std::move(run.writes);
        registers.ends = run.ends;
        // Past the limit of notes, what the registers are left as is said first.
        SourceNotes notes;
        for (const auto& [line, text] : m_directiveNotes)
            notes.Add(line, text);
        for (const SourceNote& note : runNotes)
            notes.Add(note.line, note.text);
        registers.uncertain = std::move(run.uncertain);
        registers.notes = notes.Finish();
        return {std::move(registers), {}};
    }

    // Collects the code into statements: up to a ';' outside parentheses and braces of an initialiser
    // or enum, or up to a block's '{' or '}'.
    void Feed(std::string_view code, int line)
    {
        if (m_started)
            m_lineStarts.emplace_back(m_statement.size(), line);
        for (size_t i = 0; i < code.size() && !m_failed; ++i)
        {
            const char c = code[i];
            if (!m_started)
            {
                if (std::isspace(static_cast<unsigned char>(c)))
                    continue;
                m_started = true;
                m_statement.clear();
                m_statementLine = line;
                m_lineStarts.clear();
            }
            if (c == '"' || c == '\'')
            {
                const size_t end = code.find(c, i + 1);
                const size_t stop = end == std::string_view::npos ? code.size() : end + 1;
                m_statement.append(code.substr(i, stop - i));
                i = stop - 1;
                continue;
            }
            if (c == '(' || c == '[')
                ++m_parentheses;
            else if ((c == ')' || c == ']') && m_parentheses > 0)
                --m_parentheses;
            if (c == '{' && m_parentheses == 0)
            {
                // The braces of an initialiser or an enum are part of the statement; others open a block.
                if (m_braces > 0 || EndsWithEquals(m_statement) || IsEnumHead(m_statement))
                {
                    ++m_braces;
                    m_statement += c;
                    continue;
                }
                EndStatement();
                continue;
            }
            if (c == '}' && m_parentheses == 0)
            {
                if (m_braces > 0)
                {
                    --m_braces;
                    m_statement += c;
                    continue;
                }
                EndStatement();
                continue;
            }
            if (c == ';' && m_parentheses == 0 && m_braces == 0)
            {
                EndStatement();
                continue;
            }
            m_statement += c;
        }
        if (m_started)
            m_statement += ' ';
    }

    void EndStatement()
    {
        Statement(m_statement, m_statementLine);
        m_statement.clear();
        m_started = false;
    }

    // The line of the file that a position of the statement being read comes from.
    int LineAt(size_t offset) const
    {
        int line = m_statementLine;
        for (const auto& start : m_lineStarts)
            if (start.first <= offset)
                line = start.second;
        return line;
    }

    static bool EndsWithEquals(std::string_view text)
    {
        const std::string_view trimmed = Trim(text);
        return !trimmed.empty() && trimmed.back() == '=';
    }

    // "enum {", "enum name {", "typedef enum {": the enum keyword among the first words.
    static bool IsEnumHead(std::string_view text)
    {
        const std::vector<std::string_view> words = Words(text.substr(0, 64));
        for (size_t i = 0; i < words.size() && i < 3; ++i)
            if (words[i] == "enum")
                return true;
        return false;
    }

    bool InRange(int line) const { return line >= m_options.firstLine && line <= m_options.lastLine; }

    void Statement(std::string_view text, int line)
    {
        text = StripControl(Trim(text));
        if (text.empty() || m_failed)
            return;
        // What follows an if or an else may stand on a line of its own.
        if (text.data() >= m_statement.data() && text.data() < m_statement.data() + m_statement.size())
            line = LineAt(static_cast<size_t>(text.data() - m_statement.data()));
        if (IsEnumHead(text) && text.find('{') != std::string_view::npos)
            return Enum(text, line);
        {
            // An initialiser is read as written, so that each element keeps its own line.
            bool compound = false;
            const size_t equals = AssignmentAt(text, compound);
            if (equals != std::string_view::npos && !compound &&
                Trim(text.substr(equals + 1)).substr(0, 1) == "{")
                return Initialiser(Trim(text.substr(0, equals)), Trim(text.substr(equals + 1)), line);
        }
        // Calls of function-like macros become what they stand for.
        std::string expanded;
        std::string error;
        if (!m_preprocessor.Expand(text, false, expanded, error))
            return Fail(line, Quoted(text), error);
        std::string_view statement = Trim(expanded);
        // A statement that is a lone object-like macro, as "INIT_VDP;", is what the macro holds.
        if (!statement.empty() && IsNameStart(statement.front()))
        {
            size_t end = 0;
            while (end < statement.size() && IsNameChar(statement[end]))
                ++end;
            const CPreprocessor::Macro* macro = m_preprocessor.Find(std::string(statement.substr(0, end)));
            if (macro && !macro->functionLike && Trim(statement.substr(end)).empty() && m_lone < 64)
            {
                ++m_lone;
                std::string body;
                if (!m_preprocessor.Expand(statement, true, body, error))
                    return Fail(line, Quoted(statement), error);
                Statement(body, line);
                --m_lone;
                return;
            }
        }
        SetRegCalls(statement, line);
        if (m_failed)
            return;
        bool compound = false;
        const size_t equals = AssignmentAt(statement, compound);
        if (equals == std::string_view::npos)
        {
            // "vu16 *pw;": a pointer whose value comes later.
            if (IsDeclaration(statement) && statement.find('*') != std::string_view::npos &&
                statement.find('(') == std::string_view::npos)
            {
                const std::vector<std::string_view> words = Words(statement);
                const std::string name(words.back());
                m_pointers[name] = DeclaredBytes(statement.substr(0, statement.rfind('*')));
                m_symbols.Undefine(name);
            }
            return;
        }
        const std::string_view left = Trim(statement.substr(0, equals));
        const std::string_view right = Trim(statement.substr(equals + 1));
        if (IsDeclaration(left))
            return Declaration(left, right, line);
        // "pw = (u16 *) VDP_CTRL_PORT;": a pointer takes a value, followed as the 68000's registers are
        // in straight-line code.
        if (const auto pointer = m_pointers.find(std::string(left)); pointer != m_pointers.end() && !compound)
        {
            const ExpressionValue value = m_symbols.Evaluate(right);
            if (value.kind == ExpressionValue::Number)
                m_symbols.DefineValue(pointer->first, value.value);
            else
                m_symbols.Undefine(pointer->first);
            return;
        }
        if (!compound)
            Store(left, right, line);
        else
            ++m_registers.skipped.otherAssignments;
    }

    // What a statement does after its control: "if (x) *p = 1" stores, as a branch of the assembler's
    // code is read whether it is taken or not; "else", "do", "case 1:" and "default:" likewise.
    static std::string_view StripControl(std::string_view text)
    {
        for (int guard = 0; guard < 64; ++guard)
        {
            text = Trim(text);
            size_t end = 0;
            while (end < text.size() && IsNameChar(text[end]))
                ++end;
            const std::string_view word = text.substr(0, end);
            if (word == "if" || word == "while" || word == "for" || word == "switch")
            {
                size_t open = end;
                while (open < text.size() && std::isspace(static_cast<unsigned char>(text[open])))
                    ++open;
                if (open >= text.size() || text[open] != '(')
                    return text;
                int depth = 0;
                size_t close = open;
                for (; close < text.size(); ++close)
                {
                    depth += text[close] == '(' ? 1 : text[close] == ')' ? -1 : 0;
                    if (depth == 0)
                        break;
                }
                if (close >= text.size())
                    return text;
                text = text.substr(close + 1);
                continue;
            }
            if (word == "else" || word == "do")
            {
                text = text.substr(end);
                continue;
            }
            if (word == "case" || word == "default")
            {
                const size_t colon = text.find(':');
                if (colon == std::string_view::npos)
                    return text;
                text = text.substr(colon + 1);
                continue;
            }
            return text;
        }
        return text;
    }

    // A declaration's left side starts with a type or qualifier: "volatile u16 *ctrl".
    static bool IsDeclaration(std::string_view left)
    {
        if (left.empty() || !IsNameStart(left.front()))
            return false; // "*(volatile u16 *)0xC00004" is a store, not a declaration
        const std::vector<std::string_view> words = Words(left);
        return words.size() >= 2 &&
               (IsQualifier(words[0]) || TypeBytes(words[0]) != 0 || words[0] == "struct");
    }

    // "volatile u16 *const VDP_CTRL = (u16 *)0xC00004": a pointer the code may store through.
    void Declaration(std::string_view left, std::string_view right, int line)
    {
        const size_t star = left.rfind('*');
        const std::vector<std::string_view> words = Words(left);
        if (star == std::string_view::npos || words.empty())
            return;
        const std::string name(words.back());
        const ExpressionValue address = m_symbols.Evaluate(StripParentheses(right));
        (void)line;
        if (address.kind != ExpressionValue::Number)
            return;
        m_symbols.DefineValue(name, address.value);
        m_pointers[name] = DeclaredBytes(left.substr(0, star));
    }

    // A store "*PORT = VALUE", "PORT[0] = VALUE" or through a macro that stands for the port.
    void Store(std::string_view left, std::string_view right, int line)
    {
        std::string target;
        std::string error;
        if (!m_preprocessor.Expand(left, true, target, error))
            return Fail(line, Quoted(left), error);
        std::string_view lvalue = StripParentheses(target);
        std::string pointer;
        int bytes = 0;
        if (!lvalue.empty() && lvalue.front() == '*')
        {
            pointer = std::string(StripParentheses(lvalue.substr(1)));
            bytes = CastBytes(pointer);
        }
        else if (!lvalue.empty() && lvalue.back() == ']')
        {
            const size_t open = lvalue.rfind('[');
            if (open == std::string_view::npos)
                return;
            const std::string base(StripParentheses(lvalue.substr(0, open)));
            bytes = CastBytes(base);
            if (!bytes)
                if (const auto found = m_pointers.find(base); found != m_pointers.end())
                    bytes = found->second;
            pointer = "(" + base + ")+(" + std::string(lvalue.substr(open + 1, lvalue.size() - open - 2)) +
                      ")*" + std::to_string(bytes ? bytes : 2);
        }
        else
        {
            ++m_registers.skipped.otherAssignments;
            return;
        }
        if (!bytes)
        {
            const std::string_view bare = Trim(pointer);
            if (const auto found = m_pointers.find(std::string(bare)); found != m_pointers.end())
                bytes = found->second;
        }
        const ExpressionValue address = m_symbols.Evaluate(pointer);
        if (address.kind != ExpressionValue::Number || !IsControlPort(address.value))
        {
            ++m_registers.skipped.otherAssignments;
            return;
        }
        if (bytes == 0)
            bytes = 2;
        if (bytes == 1 || !InRange(line))
            return; // a byte store is no command
        const ExpressionValue value = m_symbols.Evaluate(right);
        switch (value.kind)
        {
        case ExpressionValue::Number:
            if (value.value < -(std::int64_t{1} << (bytes * 8 - 1)) ||
                value.value >= (std::int64_t{1} << (bytes * 8)))
                return Fail(line, Quoted(right),
                            bytes == 2 ? "the value does not fit a word"
                                       : "the value does not fit a long word");
            AddWrites(value.value, bytes, line, m_registers.writes);
            return;
        case ExpressionValue::Unknown:
            if (value.commandWord && IsConstantLooking(value))
                return Fail(line, Quoted(right), NeedsMessage(value));
            break;
        case ExpressionValue::Error:
            if (value.message.find("call") == std::string::npos)
                return Fail(line, value.tooLarge ? Quoted(right) : value.token,
                            value.tooLarge ? "the value is too large" : value.message);
            break;
        case ExpressionValue::Address:
            break;
        }
        ++m_registers.skipped.unknownPortStores;
        m_notes.Add(line, "a store through the control port of `" + Quoted(right) +
                              "`, a value not known here: not taken");
    }

    // In C a name that nothing defines is mostly a variable: a store of one is a value not known here,
    // not a constant to ask for. Only an upper-case name (a macro's) is asked for.
    static bool IsConstantLooking(const ExpressionValue& value)
    {
        for (const std::string& name : value.unknown)
        {
            if (name.find('(') != std::string::npos)
                return false; // a function's value, known only as the program runs
            bool upper = true;
            for (const char c : name)
                upper = upper && !std::islower(static_cast<unsigned char>(c));
            if (!upper)
                return false;
        }
        return true;
    }

    static std::string NeedsMessage(const ExpressionValue& value)
    {
        return "a register write that needs " + value.unknown.front() +
               ", defined nowhere here; give it with -D " + value.unknown.front() + "=VALUE";
    }

    void SetRegCalls(std::string_view code, int line)
    {
        for (size_t at = code.find(SET_REG); at != std::string_view::npos && !m_failed;
             at = code.find(SET_REG, at + SET_REG.size()))
        {
            const size_t after = at + SET_REG.size();
            if ((at > 0 && IsNameChar(code[at - 1])) || (after < code.size() && IsNameChar(code[after])))
                continue; // a longer name (VDP_setRegister) is another function
            size_t open = after;
            while (open < code.size() && std::isspace(static_cast<unsigned char>(code[open])))
                ++open;
            if (open >= code.size() || code[open] != '(')
                continue;
            int depth = 0;
            size_t close = std::string_view::npos;
            for (size_t i = open; i < code.size(); ++i)
            {
                if (code[i] == '(')
                    ++depth;
                else if (code[i] == ')' && --depth == 0)
                {
                    close = i;
                    break;
                }
            }
            if (close == std::string_view::npos)
                return Fail(line, Quoted(code.substr(at)), "a VDP_setReg call that is not closed");
            const std::vector<std::string_view> arguments =
                SplitOperands(code.substr(open + 1, close - open - 1));
            // The function's own declaration or definition: "VDP_setReg(u16 reg, u8 value)".
            if (IsParameterList(arguments) || !InRange(line))
                continue;
            if (arguments.size() != 2)
                return Fail(line, Quoted(code.substr(at, close - at + 1)), "VDP_setReg takes two arguments");
            const ExpressionValue reg = m_symbols.Evaluate(arguments[0]);
            const ExpressionValue value = m_symbols.Evaluate(arguments[1]);
            for (const auto& [v, text] :
                 {std::pair<const ExpressionValue*, std::string_view>{&reg, arguments[0]},
                  {&value, arguments[1]}})
            {
                if (v->kind == ExpressionValue::Error)
                    return Fail(line, v->tooLarge ? Quoted(text) : v->token,
                                v->tooLarge ? "the value is too large" : v->message);
                if (v->kind == ExpressionValue::Unknown)
                {
                    if (!IsConstantLooking(*v))
                    {
                        ++m_registers.skipped.unknownPortStores;
                        m_notes.Add(line, "VDP_setReg with `" + Quoted(text) +
                                              "`, a value not known here: not taken");
                        return;
                    }
                    return Fail(line, v->unknown.front(),
                                "not defined; give it with -D " + v->unknown.front() + "=VALUE");
                }
                if (v->kind == ExpressionValue::Address)
                    return Fail(line, Quoted(text), "an address is no register value");
            }
            if (reg.value < 0 || reg.value > 0x1F)
                return Fail(line, Quoted(arguments[0]), "the register number is not 0 to 31");
            if (value.value < 0 || value.value > 0xFF)
                return Fail(line, Quoted(arguments[1]), "the value is not a byte");
            m_registers.writes.push_back(
                {line, static_cast<std::uint16_t>(0x8000 | reg.value << 8 | value.value)});
        }
    }

    // Each argument a type and a name and nothing else: a parameter list, not a call.
    static bool IsParameterList(const std::vector<std::string_view>& arguments)
    {
        for (const std::string_view argument : arguments)
        {
            const std::vector<std::string_view> words = Words(argument);
            if (words.size() < 2)
                continue;
            bool plain = true;
            for (const char c : argument)
                plain = plain && (IsNameChar(c) || std::isspace(static_cast<unsigned char>(c)) || c == '*');
            if (plain && (TypeBytes(words[0]) || IsQualifier(words[0]) || words[0] == "void"))
                return true;
        }
        return false;
    }

    void Enum(std::string_view text, int line)
    {
        const size_t open = text.find('{');
        const size_t close = text.rfind('}');
        if (close == std::string_view::npos || close < open)
            return;
        std::int64_t next = 0;
        for (const std::string_view item : SplitOperands(text.substr(open + 1, close - open - 1)))
        {
            if (item.empty())
                continue;
            const size_t equals = item.find('=');
            const std::string name(Trim(item.substr(0, equals)));
            if (equals != std::string_view::npos)
            {
                const ExpressionValue value = m_symbols.Evaluate(Trim(item.substr(equals + 1)));
                if (value.kind != ExpressionValue::Number)
                {
                    m_symbols.Define(name, Trim(item.substr(equals + 1)));
                    continue; // its neighbours after it cannot be counted on
                }
                next = value.value;
            }
            m_symbols.DefineValue(name, next);
            ++next;
        }
        (void)line;
    }

    // "const u16 init[] = { 0x8004, ... }": each element a word of the array's type; an array of bytes
    // may be the register table.
    void Initialiser(std::string_view left, std::string_view right, int)
    {
        const int declared = DeclaredBytes(left);
        // Positions count in the statement being read; a statement that a macro stood for has its
        // own text, and its elements the statement's line.
        const bool inside =
            right.data() >= m_statement.data() && right.data() <= m_statement.data() + m_statement.size();
        const size_t base = inside ? static_cast<size_t>(right.data() - m_statement.data()) : 0;
        size_t elementStart = std::string_view::npos;
        std::string element;
        int depth = 0;
        auto endElement = [&]()
        {
            const std::string_view text = Trim(element);
            const int elementLine = inside
                                        ? LineAt(elementStart == std::string_view::npos ? base : elementStart)
                                        : m_statementLine;
            if (!text.empty() && InRange(elementLine) && !m_failed)
                Element(text, declared, elementLine);
            element.clear();
            elementStart = std::string_view::npos;
        };
        for (size_t i = 0; i < right.size() && !m_failed; ++i)
        {
            const char c = right[i];
            if (elementStart == std::string_view::npos && !std::isspace(static_cast<unsigned char>(c)) &&
                c != '{' && c != '}' && c != ',')
                elementStart = base + i;
            if (c == '{')
            {
                ++depth;
                element.clear();
                continue;
            }
            if (c == '}')
            {
                endElement();
                m_runs.Break(m_registers.writes);
                if (--depth == 0)
                    break;
                continue;
            }
            if (c == ',' && depth > 0)
            {
                endElement();
                continue;
            }
            if (c == '(')
            {
                // Parentheses inside an element keep its commas: a call's arguments.
                int inner = 0;
                for (; i < right.size(); ++i)
                {
                    element += right[i];
                    if (right[i] == '(')
                        ++inner;
                    else if (right[i] == ')' && --inner == 0)
                        break;
                }
                continue;
            }
            if (depth > 0)
                element += c;
        }
    }

    void Element(std::string_view element, int declared, int line)
    {
        if (element.front() == '"')
        {
            m_runs.Spoil(); // a string is text, never a register table
            return;
        }
        if (element.front() == '.' || element.front() == '[')
        {
            m_runs.Spoil(); // a designator: not a list of words
            return;
        }
        std::string expanded;
        std::string error;
        if (!m_preprocessor.Expand(element, false, expanded, error))
            return Fail(line, Quoted(element), error);
        const ExpressionValue value = m_symbols.Evaluate(expanded);
        switch (value.kind)
        {
        case ExpressionValue::Number:
            break;
        case ExpressionValue::Address:
            m_runs.Spoil();
            return;
        case ExpressionValue::Unknown:
            m_runs.Spoil();
            if (value.commandWord && IsConstantLooking(value))
                return Fail(line, Quoted(element), NeedsMessage(value));
            ++m_registers.skipped.outsideNames;
            m_notes.Add(line, "`" + Quoted(element) +
                                  "` in an initialiser names what is defined nowhere here: not taken");
            return;
        case ExpressionValue::Error:
            m_runs.Spoil();
            return Fail(line, value.tooLarge ? Quoted(element) : value.token,
                        value.tooLarge ? "the value is too large" : value.message);
        }
        const std::int64_t n = value.value;
        const int bytes = declared ? declared : 4;
        if (n < -(std::int64_t{1} << (bytes * 8 - 1)) || n >= (std::int64_t{1} << (bytes * 8)))
        {
            if (!declared)
                return Fail(line, Quoted(element), "the value does not fit a long word");
            // The compiler would keep the low bits; a value that does not fit is a mistake, so it is
            // named and not taken.
            m_runs.Spoil();
            m_notes.Add(line, "`" + Quoted(element) + "` does not fit the array's " +
                                  std::to_string(bytes * 8) + "-bit elements: not taken");
            return;
        }
        if (bytes == 1 || (!declared && n >= 0 && n <= 0xFF))
            m_runs.Add(static_cast<std::uint8_t>(n & 0xFF), line);
        else
            m_runs.Spoil();
        if (bytes > 1)
            AddWrites(n, declared ? bytes : (n > 0xFFFF ? 4 : 2), line, m_registers.writes);
    }

    void Fail(int line, std::string token, std::string message)
    {
        if (m_failed)
            return;
        m_failed = true;
        m_error = {line, std::move(token), std::move(message)};
    }

    const SourceOptions& m_options;
    SymbolTable m_symbols;
    CPreprocessor m_preprocessor;
    SourceRegisters m_registers;
    ByteRuns m_runs;
    SourceNotes m_notes;
    CodeLines m_code; // the code the preprocessor leaves, line by line, for running it
    std::vector<std::pair<int, std::string>> m_directiveNotes;
    std::map<std::string, int> m_pointers; // pointer variables and the size they point to
    std::string m_statement;
    bool m_started = false; // a statement has begun: its first character is in m_statement
    int m_statementLine = 0;
    std::vector<std::pair<size_t, int>> m_lineStarts; // where each line's code starts in the statement
    int m_parentheses = 0;
    int m_braces = 0;
    int m_lone = 0;
    bool m_failed = false;
    ReadError m_error;
};

// Lines that only C has: preprocessor lines, statements ending in ';', braces; and calls and
// initialisers of register set-up code.
bool IsCCode(std::string_view code)
{
    const std::string_view trimmed = Trim(code);
    if (trimmed.empty())
        return false;
    if (trimmed.front() == '#')
    {
        const std::string_view directive = Trim(trimmed.substr(1));
        for (const char* name : {"include", "define", "if", "ifdef", "ifndef", "pragma", "undef"})
            if (directive.substr(0, std::string_view(name).size()) == name)
                return true;
        return false;
    }
    return trimmed.back() == ';' || trimmed.back() == '{' || trimmed.back() == '}' ||
           trimmed.find(SET_REG) != std::string_view::npos || trimmed.find("= {") != std::string_view::npos;
}
// An instruction or a data list, which no C statement looks like.
bool IsAssemblerInstruction(std::string_view code)
{
    const AsmStatement statement = ParseAsmStatement(code);
    return IsKnownInstruction(statement.op) || DataListSize(statement.op, statement.size) != 0;
}

// A statement an assembler knows: an instruction, a directive or a definition.
bool IsAssemblerCode(std::string_view code)
{
    const AsmStatement statement = ParseAsmStatement(code);
    return statement.definesConstant || IsKnownInstruction(statement.op) ||
           (IsKnownDirective(statement.op) && statement.op.front() != '.') ||
           (!statement.op.empty() && statement.op.front() == '.' && statement.op.size() > 1 &&
            std::isalpha(static_cast<unsigned char>(statement.op[1])));
}
} // namespace

SourceReadResult ReadCSource(std::string_view text, const SourceOptions& options)
{
    return CReader(text, options).Read();
}

bool LooksLikeC(std::string_view text)
{
    // Each line counts for the language whose reading of it is code: C's with its comments removed,
    // the assembler's with its ; comments removed. A comment of one can never make the other.
    int c = 0;
    int assembler = 0;
    int directives = 0; // the preprocessor's lines, which assembler run through cpp has as well
    bool inComment = false;
    // A file keeps to one language: its first few thousand lines of code tell which.
    constexpr int LINES_COUNTED = 4000;
    ForEachLineWhile(text,
                     [&](std::string_view line, int)
                     {
                         // C's reading: without // and /* */ comments.
                         std::string cCode;
                         for (size_t i = 0; i < line.size(); ++i)
                         {
                             if (inComment)
                             {
                                 if (line[i] == '*' && i + 1 < line.size() && line[i + 1] == '/')
                                 {
                                     inComment = false;
                                     ++i;
                                 }
                                 continue;
                             }
                             if (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/')
                                 break;
                             if (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '*')
                             {
                                 inComment = true;
                                 ++i;
                                 continue;
                             }
                             cCode += line[i];
                         }
                         // The assembler's reading: up to a ';' outside quotes, no * or ; comment lines.
                         const std::string_view trimmed = Trim(line);
                         const std::string_view asmCode = trimmed.empty() || trimmed.front() == '*'
                                                              ? std::string_view()
                                                              : line.substr(0, FindOutsideQuotes(line, ';'));
                         if (IsAssemblerInstruction(asmCode))
                             ++assembler;
                         else if (IsCCode(cCode) && Trim(cCode).front() == '#')
                             ++directives;
                         else if (IsCCode(cCode) && (IsCCode(asmCode) || Trim(cCode).back() == ';'))
                             ++c;
                         else if (IsAssemblerCode(asmCode))
                             ++assembler;
                         return c + assembler + directives < LINES_COUNTED;
                     });
    // Directives alone (a header of #defines) are C's.
    return (c > 0 && c >= assembler) || (c == 0 && assembler == 0 && directives > 0);
}
