// 68000 assembler lines as statements.
#include "readers/source/AssemblerSyntax.h"

#include "readers/source/SourceText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace
{
// What the scanners of a line look for, one table look-up per character: every line is read twice,
// a character at a time.
enum CharacterClass : std::uint8_t
{
    BLANK = 1,     // the C locale's blanks
    WORD_END = 2,  // a blank or '=': the end of a first word
    CODE_MARK = 4, // a quote or a character that may start a comment or a statement: " ' ; / |
};

constexpr std::array<std::uint8_t, 256> CHARACTER_CLASSES = []
{
    std::array<std::uint8_t, 256> classes{};
    for (const char c : {' ', '\t', '\r', '\n', '\f', '\v'})
        classes[static_cast<unsigned char>(c)] = BLANK | WORD_END;
    classes['='] = WORD_END;
    for (const char c : {'"', '\'', ';', '/', '|'})
        classes[static_cast<unsigned char>(c)] = CODE_MARK;
    return classes;
}();

bool Is(char c, CharacterClass characterClass)
{
    return (CHARACTER_CLASSES[static_cast<unsigned char>(c)] & characterClass) != 0;
}

bool IsSpace(char c)
{
    return Is(c, BLANK);
}

// A list of names looked up without hashing text: the names of up to eight characters packed into a
// number each (their bytes in order), sorted for a binary search; the few longer ones compared as
// they are.
class NameSet
{
public:
    template <size_t N> explicit NameSet(const char* const (&names)[N])
    {
        for (const char* name : names)
        {
            const std::string_view text(name);
            if (text.size() <= sizeof(std::uint64_t))
                m_packed.push_back(Packed(text));
            else
                m_long.push_back(text);
        }
        std::sort(m_packed.begin(), m_packed.end());
    }

    bool Contains(std::string_view name) const
    {
        if (name.size() > sizeof(std::uint64_t))
            return std::find(m_long.begin(), m_long.end(), name) != m_long.end();
        const std::uint64_t packed = Packed(name);
        return packed != 0 && std::binary_search(m_packed.begin(), m_packed.end(), packed);
    }

private:
    // 0 for a name that packs to no list's name: the empty one, or one with a zero byte (which would
    // pack like the name without it).
    static std::uint64_t Packed(std::string_view name)
    {
        std::uint64_t packed = 0;
        for (const char c : name)
        {
            if (c == '\0')
                return 0;
            packed = packed << 8 | static_cast<unsigned char>(c);
        }
        return packed;
    }

    std::vector<std::uint64_t> m_packed;
    std::vector<std::string_view> m_long;
};

// The end of a quoted string that starts at `i`, or the line's end when it is not closed.
size_t SkipQuoted(std::string_view line, size_t i)
{
    const char quote = line[i];
    const size_t close = line.find(quote, i + 1);
    return close == std::string_view::npos ? line.size() : close + 1;
}

// A %-prefixed register of GNU as (%d0, %a6, %sp, %pc, %fp) at `i`.
bool IsGnuRegister(std::string_view code, size_t i)
{
    if (code[i] != '%' || i + 2 >= code.size() + 0 || i + 1 >= code.size())
        return false;
    const char a = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i + 1])));
    const char b =
        i + 2 < code.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(code[i + 2]))) : '\0';
    const char after = i + 3 < code.size() ? code[i + 3] : '\0';
    const bool name = ((a == 'd' || a == 'a') && b >= '0' && b <= '7') || (a == 's' && b == 'p') ||
                      (a == 'p' && b == 'c') || (a == 'f' && b == 'p');
    return name && !std::isalnum(static_cast<unsigned char>(after)) && after != '_';
}

bool IsGnuDirective(std::string_view word)
{
    if (word.size() < 3 || word.front() != '.')
        return false;
    static const char* const DIRECTIVES[] = {
        ".word",  ".byte",   ".long",    ".short",   ".equ",   ".set",   ".text",   ".data",
        ".globl", ".global", ".section", ".align",   ".even",  ".macro", ".endm",   ".if",
        ".ifdef", ".endif",  ".include", ".org",     ".ascii", ".asciz", ".string", ".rept",
        ".fill",  ".space",  ".balign",  ".p2align", ".bss",   ".file"};
    std::string lower = ToLower(word);
    for (const char* directive : DIRECTIVES)
        if (lower == directive)
            return true;
    return false;
}

// The code of a line in the dialect-neutral reading: without ; comments and without * and # comment
// lines. Enough to tell the dialect, since neither dialect's code holds a ;-comment.
std::string_view NeutralCode(std::string_view line)
{
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '*' || trimmed.front() == '#' || trimmed.front() == '|')
        return {};
    for (size_t i = 0; i < line.size(); ++i)
    {
        if (line[i] == '"' || line[i] == '\'')
            i = SkipQuoted(line, i) - 1;
        else if (line[i] == ';' || line[i] == '|')
            return line.substr(0, i);
    }
    return line;
}

std::string_view FirstWord(std::string_view text)
{
    size_t end = 0;
    while (end < text.size() && !Is(text[end], WORD_END))
        ++end;
    return text.substr(0, end);
}

std::string LowerOp(std::string_view word, char& size)
{
    std::string op = ToLower(word);
    size = 0;
    // A size suffix: move.w, dc.b, WREG.l, also bcc.s.
    if (op.size() > 2 && op[op.size() - 2] == '.' && op.front() != '.')
    {
        const char s = op.back();
        if (s == 'b' || s == 'w' || s == 'l' || s == 's')
        {
            size = s;
            op.resize(op.size() - 2);
        }
    }
    else if (op.size() > 4 && op.front() == '.' && op[op.size() - 2] == '.')
    {
        // GNU's .dc.w and the like.
        const char s = op.back();
        if (s == 'b' || s == 'w' || s == 'l')
        {
            size = s;
            op.resize(op.size() - 2);
        }
    }
    return op;
}

bool IsDefinitionWord(const std::string& word)
{
    if (word.empty() || word.size() > 6)
        return false;
    return word == "equ" || word == "set" || word == "equs" || word == "equr" || word == "=" ||
           word == "reg" || word == "rs" || word == "so" || word == "fo" || word == "substr";
}
} // namespace

namespace
{
// The characters a | stands between when it joins two operands of an expression: a value, a name, a
// closing parenthesis or a macro's parameter before it; a value, a name or an opening parenthesis after.
bool EndsOperand(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == ')' || c == '_' || c == '\'';
}

bool StartsOperand(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '(' || c == '$' || c == '_' || c == '\\' ||
           c == '~' || c == '\'';
}

// A | glued between two operands: 0x8000|0x14, \reg|\val.
bool IsGluedBar(std::string_view code, size_t bar)
{
    return bar > 0 && bar + 1 < code.size() && EndsOperand(code[bar - 1]) && StartsOperand(code[bar + 1]);
}

// Whether the end of `code` stands inside parentheses it opened.
bool InsideParentheses(std::string_view code)
{
    int depth = 0;
    for (const char c : code)
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    return depth > 0;
}

// Whether a | at `bar` of a GNU line proves that the source is assembled with --bitwise-or: as the
// start of a comment it would leave a parenthesis open, or an instruction without the operands after
// it (a comma, then a %-register).
bool IsOrBar(std::string_view code, size_t bar)
{
    int depth = 0;
    for (size_t i = 0; i < bar; ++i)
        depth += code[i] == '(' ? 1 : code[i] == ')' ? -1 : 0;
    if (depth > 0)
        return true;
    const std::string_view rest = code.substr(bar + 1);
    for (size_t i = 0; i < rest.size(); ++i)
        if (rest[i] == ',' && rest.find('%', i) != std::string_view::npos)
            return true;
    return false;
}
} // namespace

AssemblerDialect DetectAssemblerDialect(std::string_view text)
{
    // A file keeps to one dialect: its first lines of code tell which.
    constexpr int LINES_LOOKED_AT = 20000;
    bool gnu = false;
    ForEachLineWhile(text,
                     [&gnu](std::string_view line, int number)
                     {
                         const std::string_view code = NeutralCode(line);
                         if (code.find_first_of(".%") != std::string_view::npos)
                         {
                             // A dot word at the line's start is a label of the other assemblers
                             // (.loop, .data); only in the operation's place is it a directive.
                             const bool atColumnZero = !code.empty() && !IsSpace(code.front());
                             const std::string_view trimmed = Trim(code);
                             std::string_view first = FirstWord(trimmed);
                             bool operation = !atColumnZero;
                             if (!first.empty() && first.back() == ':')
                             {
                                 first = FirstWord(Trim(trimmed.substr(first.size())));
                                 operation = true;
                             }
                             gnu = operation && IsGnuDirective(first);
                             for (size_t i = 0; i < code.size() && !gnu; ++i)
                             {
                                 if (code[i] == '"' || code[i] == '\'')
                                     i = SkipQuoted(code, i) - 1;
                                 else if (IsGnuRegister(code, i))
                                     gnu = true;
                             }
                         }
                         return !gnu && number < LINES_LOOKED_AT;
                     });
    if (!gnu)
        return AssemblerDialect::Motorola;
    bool bitwiseOr = false;
    ForEachLineWhile(text,
                     [&bitwiseOr](std::string_view line, int number)
                     {
                         const std::string_view trimmed = Trim(line);
                         if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == '|')
                             return number < LINES_LOOKED_AT;
                         for (size_t i = 0; i < line.size() && !bitwiseOr; ++i)
                         {
                             if (line[i] == '"' || line[i] == '\'')
                                 i = SkipQuoted(line, i) - 1;
                             else if (line[i] == '|')
                             {
                                 bitwiseOr = IsOrBar(line, i);
                                 // A | that is no OR starts a comment: the rest is its text. One glued
                                 // between two operands is read as OR either way.
                                 if (!IsGluedBar(line, i))
                                     break;
                             }
                         }
                         return !bitwiseOr && number < LINES_LOOKED_AT;
                     });
    return bitwiseOr ? AssemblerDialect::GnuBitwiseOr : AssemblerDialect::Gnu;
}

void SplitCode(std::string_view line, AssemblerDialect dialect, bool& inComment,
               std::vector<std::string_view>& statements)
{
    statements.clear();
    const bool gnu = dialect != AssemblerDialect::Motorola;
    const bool barIsComment = dialect == AssemblerDialect::Gnu;
    size_t start = 0;
    size_t i = 0;
    if (inComment)
    {
        const size_t close = line.find("*/");
        if (close == std::string_view::npos)
            return;
        inComment = false;
        start = i = close + 2;
    }
    const std::string_view trimmed = Trim(line.substr(start));
    if (trimmed.empty() || trimmed.front() == '*' || trimmed.front() == '#' ||
        (gnu && trimmed.front() == '|'))
        return;
    for (; i < line.size(); ++i)
    {
        const char c = line[i];
        if (!Is(c, CODE_MARK))
            continue;
        if (c == '"' || c == '\'')
        {
            i = SkipQuoted(line, i) - 1;
            continue;
        }
        if (!gnu)
        {
            // ; ends the code; so does // after a blank or at the start, as bass writes comments.
            if (c == ';' ||
                (c == '/' && i + 1 < line.size() && line[i + 1] == '/' && (i == 0 || IsSpace(line[i - 1]))))
                break;
            continue;
        }
        // Without --bitwise-or a | starts a comment, unless it stands where a comment cannot: inside
        // parentheses, or glued between two operands of an expression (0x8000|0x14), read as OR.
        if (c == '|' && barIsComment && !IsGluedBar(line, i) &&
            !InsideParentheses(line.substr(start, i - start)))
            break;
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '*')
        {
            statements.push_back(line.substr(start, i - start));
            const size_t close = line.find("*/", i + 2);
            if (close == std::string_view::npos)
            {
                inComment = true;
                return;
            }
            i = close + 1;
            start = close + 2;
            continue;
        }
        if (c == ';')
        {
            statements.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    statements.push_back(line.substr(start, std::min(i, line.size()) - start));
}

size_t FindGluedOrBar(std::string_view code)
{
    int depth = 0;
    for (size_t i = 0; i < code.size(); ++i)
    {
        const char c = code[i];
        if (c == '"' || c == '\'')
            i = SkipQuoted(code, i) - 1;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == '|' && depth <= 0 && IsGluedBar(code, i))
            return i;
    }
    return std::string_view::npos;
}

bool IsAsmIdentifier(std::string_view text)
{
    // An assembler's names follow the rule of every source's.
    return IsIdentifier(text);
}

AsmStatement ParseAsmStatement(std::string_view code)
{
    AsmStatement statement;
    const bool atColumnZero = !code.empty() && !IsSpace(code.front());
    std::string_view rest = Trim(code);
    if (rest.empty())
        return statement;

    // A label ends with ':', or stands at the start of the line (where no operation is).
    std::string_view word = FirstWord(rest);
    char size = 0;
    if (const size_t colon = word.find(':'); colon != std::string_view::npos && colon > 0)
    {
        statement.label = word.substr(0, colon);
        rest = Trim(rest.substr(colon + 1));
        while (!rest.empty() && rest.front() == ':') // NAME:: in some assemblers
            rest = Trim(rest.substr(1));
    }
    else if (atColumnZero)
    {
        const std::string lower = LowerOp(word, size);
        // `.data dc.w 0`: a local label that reads like a GNU directive, told apart by the operation
        // after it.
        char afterSize = 0;
        const std::string after =
            word.front() == '.' ? LowerOp(FirstWord(Trim(rest.substr(word.size()))), afterSize) : "";
        const bool dotLabel =
            !after.empty() && (IsKnownInstruction(after) || DataListSize(after, afterSize) > 0);
        if ((!IsKnownInstruction(lower) && !IsKnownDirective(lower) && lower != "macro") || dotLabel)
        {
            statement.label = word;
            rest = Trim(rest.substr(word.size()));
            // A first word that is no name is read past only when an instruction or directive follows
            // (bytes of garbage before code); otherwise the line is no statement (prose, a broken line).
            const bool localLabel = word.size() > 1 && (word.front() == '.' || word.front() == '@') &&
                                    IsAsmIdentifier(word.substr(1));
            if (!IsAsmIdentifier(word) && !localLabel)
            {
                char nextSize = 0;
                const std::string next = LowerOp(FirstWord(rest), nextSize);
                if (!IsKnownInstruction(next) && !IsKnownDirective(next))
                    return {};
                statement.label = {};
            }
        }
    }

    // NAME = EXPR.
    if (!statement.label.empty() && !rest.empty() && rest.front() == '=')
    {
        statement.definesConstant = true;
        statement.isSet = true;
        statement.operands = Trim(rest.substr(rest.size() > 1 && rest[1] == '=' ? 2 : 1));
        return statement;
    }
    word = FirstWord(rest);
    // "NAME equ" with the name not at the line's start.
    if (statement.label.empty())
    {
        const std::string_view after = Trim(rest.substr(word.size()));
        // Only '=' or a short word starting e, s, r or f can follow a defined name: most lines are
        // told apart by the character after their first word.
        const char first = after.empty() ? '\0' : after.front();
        const bool equals = first == '=' && (after.size() < 2 || after[1] != '=');
        const char lower = first >= 'A' && first <= 'Z' ? static_cast<char>(first - 'A' + 'a') : first;
        const bool mayDefine = lower == 'e' || lower == 's' || lower == 'r' || lower == 'f';
        const std::string_view nextWord = mayDefine ? FirstWord(after) : std::string_view();
        if ((equals || (mayDefine && nextWord.size() <= 6 && IsDefinitionWord(ToLower(nextWord)))) &&
            IsAsmIdentifier(word))
        {
            statement.label = word;
            rest = after;
            if (!rest.empty() && rest.front() == '=')
            {
                statement.definesConstant = true;
                statement.isSet = true;
                statement.operands = Trim(rest.substr(1));
                return statement;
            }
            word = FirstWord(rest);
        }
    }
    statement.opText = word;
    statement.op = LowerOp(word, size);
    statement.size = size;
    statement.operands = Trim(rest.substr(word.size()));
    const char opFirst = statement.op.empty() ? '\0' : statement.op.front();
    if (!statement.label.empty() && (opFirst == 'e' || opFirst == 's') &&
        (statement.op == "equ" || statement.op == "set"))
    {
        statement.definesConstant = true;
        statement.isSet = statement.op == "set";
    }
    // .equ NAME, EXPR and .set NAME, EXPR.
    if (opFirst == '.' && (statement.op == ".equ" || statement.op == ".set" || statement.op == ".equiv") &&
        !statement.operands.empty())
    {
        const std::vector<std::string_view> parts = SplitOperands(statement.operands);
        if (parts.size() == 2 && IsAsmIdentifier(parts[0]))
        {
            statement.label = parts[0];
            statement.operands = parts[1];
            statement.definesConstant = true;
            statement.isSet = statement.op == ".set";
        }
    }
    return statement;
}

bool IsKnownInstruction(const std::string& op)
{
    // The 68000's mnemonics, with the condition codes spelt out, and the Z80's, which sound drivers
    // keep in the same sources.
    static const char* const MNEMONICS[] = {
        "abcd", "adc",  "add",  "adda", "addi",    "addq",  "addx",  "and",   "andi", "asl",  "asr",
        "bcc",  "bchg", "bclr", "bcs",  "beq",     "bge",   "bgt",   "bhi",   "bhs",  "bit",  "ble",
        "blo",  "bls",  "blt",  "bmi",  "bne",     "bpl",   "bra",   "bset",  "bsr",  "btst", "bvc",
        "bvs",  "call", "ccf",  "chk",  "clr",     "cmp",   "cmpa",  "cmpi",  "cmpm", "cp",   "cpd",
        "cpdr", "cpi",  "cpir", "cpl",  "daa",     "dbcc",  "dbcs",  "dbeq",  "dbf",  "dbge", "dbgt",
        "dbhi", "dbhs", "dble", "dblo", "dbls",    "dblt",  "dbmi",  "dbne",  "dbpl", "dbra", "dbt",
        "dbvc", "dbvs", "dec",  "di",   "divs",    "divu",  "djnz",  "ei",    "eor",  "eori", "ex",
        "exg",  "ext",  "exx",  "halt", "illegal", "im",    "in",    "inc",   "ind",  "indr", "ini",
        "inir", "jmp",  "jp",   "jr",   "jsr",     "ld",    "ldd",   "lddr",  "ldi",  "ldir", "lea",
        "link", "lsl",  "lsr",  "move", "movea",   "movem", "movep", "moveq", "muls", "mulu", "nbcd",
        "neg",  "negx", "nop",  "not",  "or",      "ori",   "otdr",  "otir",  "out",  "outd", "outi",
        "pea",  "pop",  "push", "res",  "reset",   "ret",   "reti",  "retn",  "rl",   "rla",  "rlc",
        "rlca", "rld",  "rol",  "ror",  "roxl",    "roxr",  "rr",    "rra",   "rrc",  "rrca", "rrd",
        "rst",  "rte",  "rtr",  "rts",  "sbc",     "sbcd",  "scc",   "scf",   "scs",  "seq",  "sf",
        "sge",  "sgt",  "shi",  "shs",  "sla",     "sle",   "slo",   "sls",   "slt",  "smi",  "sne",
        "spl",  "sra",  "srl",  "st",   "stop",    "sub",   "suba",  "subi",  "subq", "subx", "svc",
        "svs",  "swap", "tas",  "trap", "trapv",   "tst",   "unlk",  "xor",
    };
    static const NameSet SET(MNEMONICS);
    return SET.Contains(op);
}

bool IsKnownDirective(const std::string& op)
{
    if (!op.empty() && op.front() == '.')
        return true; // GNU's directives, and the dot spellings of the others
    static const char* const DIRECTIVES[] = {
        "align",    "assume", "bin",       "binclude", "bss",   "charset", "cnop",  "cpu",
        "data",     "db",     "dc",        "dcb",      "dd",    "dephase", "dl",    "ds",
        "dw",       "else",   "elseif",    "elif",     "end",   "endc",    "endif", "endm",
        "endmacro", "endr",   "endstruct", "equ",      "equr",  "equs",    "error", "even",
        "fail",     "fatal",  "function",  "global",   "if",    "ifb",     "ifc",   "ifdef",
        "ifeq",     "ifge",   "ifgt",      "ifle",     "iflt",  "ifnb",    "ifnc",  "ifndef",
        "ifne",     "incbin", "include",   "inform",   "list",  "listing", "macro", "message",
        "mexit",    "nolist", "obj",       "objend",   "odd",   "offset",  "opt",   "org",
        "padding",  "page",   "phase",     "popo",     "pusho", "public",  "reg",   "rept",
        "restore",  "rs",     "rsreset",   "rsset",    "save",  "section", "set",   "shared",
        "so",       "struct", "supmode",   "text",     "title", "warning", "while", "xdef",
        "xref",
    };
    static const NameSet SET(DIRECTIVES);
    return SET.Contains(op);
}

int DataListSize(const std::string& op, char size)
{
    if (op.empty() || (op.front() != 'd' && op.front() != '.'))
        return 0;
    if (op == "dc" || op == ".dc")
        return size == 'b' ? 1 : size == 'l' ? 4 : 2;
    if (op == ".byte" || op == "db")
        return 1;
    if (op == ".word" || op == ".short" || op == "dw")
        return 2;
    if (op == ".long" || op == "dl" || op == "dd" || op == ".int")
        return 4;
    return 0;
}
