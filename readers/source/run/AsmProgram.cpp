// 68000 statements made ready to run: the layout of the file's labels and data, and each instruction's
// operands decoded once, with the constants as they stand at the statement.
#include "readers/source/run/AsmProgram.h"

#include "readers/source/SourceText.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace
{
// An included binary's size is not known here: what follows it is placed this far on, so that a
// table after it is still read right and a count across it is plainly wrong, never near.
constexpr std::uint32_t UNKNOWN_SIZE_GAP = 0x100000;
// The size given to an instruction in the image. Its bytes are never read as data (code read as data
// is unknown), so only counts across code (`End-Start` over a routine) depend on it.
constexpr std::uint32_t INSTRUCTION_BYTES = 2;

// Local names belong to the last global label before them, so on their own they are not unique;
// callers prefix the scope before using one as a key. An empty name counts as global.
bool IsLocal(std::string_view name)
{
    return !name.empty() && (name.front() == '.' || name.front() == '@');
}

// GNU as may write registers as `%d0`. One leading percent sign is dropped, and text without one
// comes back as it is.
std::string_view WithoutPercent(std::string_view text)
{
    return !text.empty() && text.front() == '%' ? text.substr(1) : text;
}

// "d0".."d7" → 0-7, "a0".."a7", "sp", "fp" → 8-15; -1 for anything else.
int CpuRegister(std::string_view text)
{
    // Case, surrounding blanks and the percent sign do not matter: " %D3 " gives 3 and "A5" gives
    // 8 + 5 = 13. Callers rely on 8 and up meaning an address register, and on `& 7` giving its
    // number.
    const std::string name = ToLower(WithoutPercent(Trim(text)));
    if (name.size() == 2 && (name[0] == 'd' || name[0] == 'a') && name[1] >= '0' && name[1] <= '7')
        return (name[0] == 'a' ? 8 : 0) + (name[1] - '0');
    if (name == "sp")
        return 15;
    if (name == "fp")
        return 14;
    return -1;
}

bool IsPc(std::string_view text)
{
    const std::string name = ToLower(WithoutPercent(Trim(text)));
    return name == "pc";
}

// An index register with its size: "d0.w", "a1.l", "d2".
bool IndexRegister(std::string_view text, std::int8_t& reg, bool& isLong)
{
    // `reg` is written only on success, while `isLong` is reset at once. Without a suffix the
    // index is a word, as on the CPU. Any other suffix is refused, so "d0.b" and a scaled "d0.w*2"
    // both fail.
    text = Trim(text);
    isLong = false;
    const size_t dot = text.find('.');
    if (dot != std::string_view::npos)
    {
        const std::string size = ToLower(text.substr(dot + 1));
        if (size != "w" && size != "l")
            return false;
        isLong = size == "l";
        text = text.substr(0, dot);
    }
    const int r = CpuRegister(text);
    if (r < 0)
        return false;
    reg = static_cast<std::int8_t>(r);
    return true;
}

// movem's register list: "d0-d7/a0-a6", "d5-d7", "a0/a2". Bit 0 is d0, bit 15 a7.
bool RegisterList(std::string_view text, std::int64_t& mask)
{
    // "d0-d2/a0" sets bits 0, 1, 2 and 8, which is 0x107. The mask may be half filled when the
    // result is false, so it may be used only after true.
    mask = 0;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t slash = text.find('/', start);
        const std::string_view part = Trim(text.substr(start, slash == std::string_view::npos ? text.npos : slash - start));
        const size_t dash = part.find('-');
        const int first = CpuRegister(dash == std::string_view::npos ? part : part.substr(0, dash));
        const int last = dash == std::string_view::npos ? first : CpuRegister(part.substr(dash + 1));
        // An empty part gives -1 here, so "d0/" fails on what follows its slash; a range written
        // backwards, such as "d7-d0", fails too. That is how Decode tells a list from a division
        // or a subtraction.
        if (first < 0 || last < first)
            return false;
        for (int r = first; r <= last; ++r)
            mask |= std::int64_t{1} << r;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

// The operand without an absolute address's size: "($C00004).l" → "($C00004)", "vdp.w" → "vdp".
std::string_view WithoutAddressSize(std::string_view text, bool& sized)
{
    // Something must stand before the suffix, hence more than two characters. Suffixes other than
    // w and l stay part of the text and `sized` stays false.
    sized = false;
    if (text.size() > 2 && text[text.size() - 2] == '.')
    {
        const char s = static_cast<char>(std::tolower(static_cast<unsigned char>(text.back())));
        if (s == 'w' || s == 'l')
        {
            sized = true;
            return Trim(text.substr(0, text.size() - 2));
        }
    }
    return text;
}

// This looks at the last letter alone, so a symbol such as "window" passes as well. It means
// something only together with `sized` from WithoutAddressSize, and Decode tests both.
bool IsShort(std::string_view text)
{
    return text.size() > 2 && (text.back() == 'w' || text.back() == 'W');
}

// These take a target as their last operand, so Add resolves them by label and does not decode
// that operand as data. Names starting with "db" cover the decrement-and-branch family: dbf, dbra,
// dbeq and the rest.
bool IsBranch(const std::string& op)
{
    static const std::unordered_set<std::string> BRANCHES = {
        "bra", "bsr", "bhi", "bls", "bcc", "bcs", "bhs", "blo", "bne", "beq", "bvc", "bvs",
        "bpl", "bmi", "bge", "blt", "bgt", "ble", "jmp", "jsr", "jbra", "jbsr"};
    return BRANCHES.count(op) != 0 || (op.size() >= 3 && op[0] == 'd' && op[1] == 'b');
}

// Instructions the runner follows; others stop a path that reaches them.
bool IsFollowed(const std::string& op)
{
    static const std::unordered_set<std::string> OPS = {
        "move", "movea", "moveq", "movem", "lea",  "pea",  "add",   "adda", "addi", "addq", "sub",  "suba",
        "subi", "subq",  "and",   "andi",  "or",   "ori",  "eor",   "eori", "not",  "neg",  "lsl",  "lsr",
        "asl",  "asr",   "rol",   "ror",   "swap", "ext",  "clr",   "tst",  "cmp",  "cmpa", "cmpi", "cmpm",
        "btst", "bset",  "bclr",  "bchg",  "rts",  "rte",  "rtr",   "nop",  "exg",  "mulu", "muls", "st",
        "sf",   "trap",  "stop",  "illegal", "reset", "divu", "divs", "tas",
        // Scc: set on a condition.
        "shi", "sls", "scc", "scs", "shs", "slo", "sne", "seq", "svc", "svs", "spl", "smi", "sge", "slt",
        "sgt", "sle"};
    return OPS.count(op) != 0 || IsBranch(op);
}

// A size written in the source wins over the defaults below, which serve statements without one.
// The result is in bytes, with 0 left for whoever knows the operand.
int SizeBytes(char size, const std::string& op)
{
    if (size == 'b')
        return 1;
    if (size == 'l')
        return 4;
    if (size == 'w')
        return 2;
    // The defaults: moveq, lea, pea and the address operations are long; exg and swap too.
    if (op == "moveq" || op == "lea" || op == "pea" || op == "exg" || op == "swap")
        return 4;
    if (op == "btst" || op == "bset" || op == "bclr" || op == "bchg")
        return 0; // a long on a data register, a byte in memory: decided by the operand
    return 2;
}
} // namespace

// With "Main" as the last global label, ".loop" becomes "Main.loop". This uses the first pass's
// scope; the second pass keeps its own in `m_addScope` and must build the same keys.
std::string AsmProgram::Scoped(std::string_view name) const
{
    return IsLocal(name) ? m_scope + std::string(name) : std::string(name);
}

// A global label opens its scope before its own name is stored. A duplicate keeps its first
// address and its first statement, as emplace does not overwrite, so the two maps stay in step.
// `m_offsets.size()` is this statement's index because Layout calls here before it adds the
// offset.
void AsmProgram::Label(std::string_view name, std::uint32_t address)
{
    if (!IsLocal(name))
        m_scope = std::string(name);
    const std::string scoped = Scoped(name);
    m_labels.emplace(scoped, address);
    m_labelStatement.emplace(scoped, m_offsets.size());
    // Numeric labels may be repeated, so each one is also kept in a list, in statement order.
    // Add's search for `1b` and `1f` depends on that order.
    if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        m_numericLabels.emplace_back(std::string(name), m_offsets.size());
}

// The bytes a statement takes in the image: 0 when it takes none, -1 when the size cannot be
// known, which Layout turns into the gap. For lists and strings it must count just what AddData
// writes, or labels and contents drift apart.
int AsmProgram::DataSize(const AsmStatement& statement,
                         const std::function<ExpressionValue(std::string_view)>& evaluate)
{
    const std::string& op = statement.op;
    const int each = DataListSize(op, statement.size);
    if (each > 0)
    {
        int bytes = 0;
        for (const std::string_view operand : SplitOperands(statement.operands))
        {
            // A single character in single quotes, 'A', is three characters long and counts as one
            // number; 'AB' is a string. Double quotes make a string at any length.
            if (operand.size() >= 2 && (operand.front() == '"' || (operand.front() == '\'' && operand.size() > 3)))
            {
                // A string is padded to a whole number of elements: "abc" in a word list is 3
                // characters, and (3 + 1) / 2 * 2 makes 4 bytes.
                const int length = static_cast<int>(operand.size()) - 2;
                bytes += (length + each - 1) / each * each;
            }
            else
                bytes += each;
        }
        return bytes;
    }
    // Anything that is not a number from 0 up to the image limit becomes -1. The bound also keeps
    // the later multiplication by the unit well inside 64 bits.
    auto count = [&](std::string_view text) -> std::int64_t
    {
        const ExpressionValue value = evaluate(text);
        return value.kind == ExpressionValue::Number && value.value >= 0 && value.value < IMAGE_LIMIT
                   ? value.value
                   : -1;
    };
    const int size = statement.size == 'b' ? 1 : statement.size == 'l' ? 4 : 2;
    if (op == "ds" || op == "dcb" || op == ".space" || op == ".skip" || op == ".fill" || op == "rs" ||
        op == "ds.b")
    {
        // `rs` counts offsets of a structure and puts nothing in the image.
        if (op == "rs")
            return 0;
        const std::vector<std::string_view> parts = SplitOperands(statement.operands);
        if (parts.empty())
            return 0;
        const std::int64_t n = count(parts[0]);
        if (n < 0)
            return -1;
        // `.space` and `.skip` count bytes, `.fill` takes its unit from the second operand (1
        // without it), and the rest use the statement's size. So `ds.w 10` takes 20 bytes and
        // `.fill 4,2` takes 8. The product is cut at the image limit before it is narrowed to int.
        const int unit = op == ".space" || op == ".skip" ? 1 : op == ".fill" ? (parts.size() > 1 ? static_cast<int>(std::max<std::int64_t>(count(parts[1]), 0)) : 1) : size;
        return static_cast<int>(std::min<std::int64_t>(n * unit, IMAGE_LIMIT));
    }
    if (op == ".ascii" || op == ".asciz" || op == ".string")
    {
        int bytes = 0;
        // The quotes are not counted, and `.asciz` and `.string` add a zero byte to each operand:
        // `.asciz "ab","c"` takes 3 + 2 = 5 bytes.
        for (const std::string_view operand : SplitOperands(statement.operands))
            bytes += static_cast<int>(operand.size() >= 2 ? operand.size() - 2 : 0) + (op == ".ascii" ? 0 : 1);
        return bytes;
    }
    if (op == "incbin" || op == "binclude" || op == ".incbin")
        return -1;
    return 0;
}

// The order of steps matters: padding first, then the label, then the offset, then the growth. A
// label on the same line as `dc.w` at odd offset 5 thus gets 6, where the word really begins.
void AsmProgram::Layout(const AsmStatement& statement,
                        const std::function<ExpressionValue(std::string_view)>& evaluate)
{
    const std::string& op = statement.op;
    const bool instruction = !op.empty() && IsKnownInstruction(op) && DataListSize(op, statement.size) == 0;
    const int each = DataListSize(op, statement.size);
    // Words, long words and instructions start at an even address.
    if ((instruction || each > 1 || ((op == "ds" || op == "dcb") && statement.size != 'b')) && (m_size & 1))
        ++m_size;
    // Adding one and clearing bit 0 moves 5 to 6 and leaves 6 alone.
    if (op == "even" || op == ".even")
        m_size = (m_size + 1) & ~1u;
    if (op == "align" || op == ".align" || op == ".balign" || op == "cnop")
    {
        const std::vector<std::string_view> parts = SplitOperands(statement.operands);
        // `cnop` has its alignment second, after an offset, so `cnop 0,4` aligns to 4; the others
        // have it first. A missing operand becomes empty text.
        const std::string_view alignment = op == "cnop" ? (parts.size() > 1 ? parts[1] : std::string_view()) : (parts.empty() ? std::string_view() : parts[0]);
        const ExpressionValue value = evaluate(alignment);
        // Zero would divide by zero below, and a huge alignment would blow up the image, so both
        // leave the size as it is. The alignment need not be a power of two: offset 10 aligned to
        // 4 is 13 / 4 * 4 = 12.
        if (value.kind == ExpressionValue::Number && value.value > 0 && value.value <= 0x10000)
        {
            const auto a = static_cast<std::uint32_t>(value.value);
            m_size = (m_size + a - 1) / a * a;
        }
    }
    // On a constant's definition the label field holds the constant's name, which has no place in
    // the image.
    if (!statement.label.empty() && !statement.definesConstant)
        Label(statement.label, IMAGE_BASE + m_size);
    // Each statement adds exactly one offset, constants included, because Add counts statements
    // the same way and looks its offset up by that count. A return above this line would shift
    // everything after it.
    m_offsets.push_back(m_size);
    if (statement.definesConstant)
        return;
    int bytes = instruction ? static_cast<int>(INSTRUCTION_BYTES) : DataSize(statement, evaluate);
    if (bytes < 0)
        bytes = static_cast<int>(UNKNOWN_SIZE_GAP);
    // The size stops at the limit, and statements beyond it share that offset. Both terms are
    // small enough that the sum does not wrap in 32 bits.
    m_size = std::min<std::uint32_t>(m_size + static_cast<std::uint32_t>(bytes), IMAGE_LIMIT);
}

// The forms are tried from the most specific to the least, and what nothing else claims is read as
// an absolute address. A result with mode None means an empty operand or a form that is not
// supported.
Operand AsmProgram::Decode(std::string_view raw, const SymbolLookup& lookup, NumberSyntax syntax) const
{
    Operand operand;
    const std::string_view text = Trim(raw);
    operand.text = std::string(text);
    if (text.empty())
        return operand;
    // An expression that gives no number leaves `known` false and the value 0, while the mode the
    // caller chose stands. Readers must check `known` before they trust the value.
    auto evaluate = [&](std::string_view expression, Operand& into)
    {
        const ExpressionValue value = EvaluateExpression(Trim(expression), syntax, lookup);
        into.known = value.kind == ExpressionValue::Number;
        into.value = into.known ? value.value : 0;
    };
    if (text.front() == '#')
    {
        operand.mode = Operand::Immediate;
        evaluate(text.substr(1), operand);
        return operand;
    }
    // Registers come before expressions, so that "d0" is not looked up as a symbol. The combined
    // number is split here: a3 is 11, which becomes AddrReg with register 3.
    const int reg = CpuRegister(text);
    if (reg >= 0)
    {
        operand.mode = reg < 8 ? Operand::DataReg : Operand::AddrReg;
        operand.reg = static_cast<std::uint8_t>(reg & 7);
        return operand;
    }
    const std::string lower = ToLower(WithoutPercent(text));
    if (lower == "sr" || lower == "ccr" || lower == "usp")
    {
        operand.mode = Operand::StatusReg;
        return operand;
    }
    // A slash or a dash may also be arithmetic, as in "Size/2". RegisterList decides, and if it
    // refuses, the text goes on to the forms below. A dash counts only after a register, which
    // keeps "-(a0)" out.
    if (text.find('/') != std::string_view::npos || (text.find('-') != std::string_view::npos && CpuRegister(text.substr(0, text.find('-'))) >= 0))
    {
        std::int64_t mask = 0;
        if (RegisterList(text, mask))
        {
            operand.mode = Operand::RegisterList;
            operand.value = mask;
            return operand;
        }
    }
    if (text.size() > 3 && text[0] == '-' && text[1] == '(' && text.back() == ')')
    {
        // Only an address register can be decremented. "-(Count)" is a negated expression and
        // falls through to the end.
        const int r = CpuRegister(text.substr(2, text.size() - 3));
        if (r >= 8)
        {
            operand.mode = Operand::PreDecrement;
            operand.reg = static_cast<std::uint8_t>(r & 7);
            return operand;
        }
    }
    if (text.size() > 3 && text.front() == '(' && text.back() == '+' && text[text.size() - 2] == ')')
    {
        // For "(a0)+" the three characters dropped are the two parentheses and the plus, which
        // leaves "a0".
        const int r = CpuRegister(text.substr(1, text.size() - 3));
        if (r >= 8)
        {
            operand.mode = Operand::PostIncrement;
            operand.reg = static_cast<std::uint8_t>(r & 7);
            return operand;
        }
    }
    bool sized = false;
    // The suffix must go first, or "($C00004).l" would not end in a parenthesis and the test below
    // would miss it.
    const std::string_view body = WithoutAddressSize(text, sized);
    if (!body.empty() && body.back() == ')')
    {
        // The parenthesis that the last one closes.
        int depth = 0;
        size_t open = std::string_view::npos;
        // Scanning from the end pairs the last parenthesis with its own partner. In "4*(2+1)(a0)"
        // that is the one before a0, so "4*(2+1)" remains as the displacement.
        for (size_t i = body.size(); i-- > 0;)
        {
            if (body[i] == ')')
                ++depth;
            else if (body[i] == '(' && --depth == 0)
            {
                open = i;
                break;
            }
        }
        if (open != std::string_view::npos)
        {
            const std::string_view prefix = Trim(body.substr(0, open));
            const std::string_view inner = body.substr(open + 1, body.size() - open - 2);
            std::vector<std::string_view> parts = SplitOperands(inner);
            // (d,An,Xn) / (d,An) / (An,Xn) / (d,pc): the base is the first register part.
            size_t base = parts.size();
            // A data register cannot be the base, so only numbers from 8 up and pc count. In
            // "(Table,pc,d0.w)" the base is part 1, with the displacement before it and the index
            // after it.
            for (size_t i = 0; i < parts.size(); ++i)
                if (CpuRegister(parts[i]) >= 8 || IsPc(parts[i]))
                {
                    base = i;
                    break;
                }
            if (base < parts.size())
            {
                const bool pc = IsPc(parts[base]);
                // The displacement stands either before the parentheses, "8(a0)", or as the first
                // part inside them, "(8,a0)". In the second form the inner one is taken.
                std::string displacement(prefix);
                if (base == 1)
                    displacement = std::string(parts[0]);
                if (base + 1 < parts.size())
                {
                    if (base + 2 != parts.size() || !IndexRegister(parts[base + 1], operand.index, operand.indexLong))
                        return operand; // a mode the 68000 does not have: None
                }
                else if (base > 1)
                    return operand;
                // Plain "(a0)" ends up here too, as Displaced with value 0, so code that handles
                // Displaced covers it.
                operand.mode = pc ? Operand::PcRelative : Operand::Displaced;
                operand.reg = pc ? 0 : static_cast<std::uint8_t>(CpuRegister(parts[base]) & 7);
                // For pc the expression is normally a label, so the value is the address it names
                // and not a distance from the instruction.
                if (!Trim(displacement).empty())
                    evaluate(displacement, operand);
                else
                    operand.value = 0;
                if (pc && !operand.known)
                    operand.mode = Operand::PcRelative;
                return operand;
            }
            // With text before the parentheses, as in "2*(3+1)", they are part of a sum, and the
            // whole is evaluated further down.
            if (prefix.empty() && parts.size() == 1)
            {
                // (expr), (expr).w, (expr).l: an absolute address.
                operand.mode = Operand::Absolute;
                evaluate(inner, operand);
                operand.shortAddress = sized && IsShort(text);
                if (sized && IsShort(text) && operand.known)
                    operand.value = static_cast<std::int16_t>(operand.value & 0xFFFF);
                operand.text = "(" + std::string(Trim(inner)) + ")";
                return operand;
            }
        }
    }
    operand.mode = Operand::Absolute;
    evaluate(body, operand);
    // An absolute short address is a word the CPU sign-extends: $C004.w is $FFC004, work RAM.
    operand.shortAddress = sized && IsShort(text);
    // The extended value is kept as a negative number: $C004 becomes -16380, which is $FFFFC004 in
    // 32 bits, while $7000 stays as it is.
    if (sized && IsShort(text) && operand.known)
        operand.value = static_cast<std::int16_t>(operand.value & 0xFFFF);
    operand.text = std::string(body);
    return operand;
}

// Add records a branch's index as the size of this vector just before it pushes the branch, so
// nothing else may be pushed in between.
void AsmProgram::Push(Instruction instruction, bool labelled)
{
    instruction.labelled = labelled;
    m_instructions.push_back(std::move(instruction));
}

void AsmProgram::AddData(const AsmStatement& statement, size_t index, const SymbolLookup& lookup,
                         NumberSyntax syntax)
{
    const int each = DataListSize(statement.op, statement.size);
    // The offset comes from the layout, not from a running count, so that padding and gaps of
    // unknown size are already in it.
    const std::uint32_t start = index < m_offsets.size() ? m_offsets[index] : m_size;
    std::uint32_t at = start;
    // Bytes go in with the highest first, as the 68000 stores them: $1234 as a word becomes 12 34.
    // A value that is not known still takes its place, but its bytes are marked unknown and Byte
    // refuses them. Past the end of the image nothing is written.
    auto put = [&](std::int64_t value, int bytes, bool known)
    {
        for (int i = bytes - 1; i >= 0; --i, ++at)
            if (at < m_bytes.size())
            {
                m_bytes[at] = static_cast<std::uint8_t>(value >> (8 * i) & 0xFF);
                m_knownBytes[at] = known;
            }
    };
    if (each > 0)
    {
        for (const std::string_view operand : SplitOperands(statement.operands))
        {
            // This test and the padding below must match those in DataSize.
            if (operand.size() >= 2 && (operand.front() == '"' || (operand.front() == '\'' && operand.size() > 3)))
            {
                const std::string_view inside = operand.substr(1, operand.size() - 2);
                for (const char c : inside)
                    put(static_cast<unsigned char>(c), 1, true);
                for (size_t pad = inside.size(); pad % static_cast<size_t>(each) != 0; ++pad)
                    put(0, 1, true);
                continue;
            }
            const ExpressionValue value = EvaluateExpression(Trim(operand), syntax, lookup);
            put(value.value, each, value.kind == ExpressionValue::Number);
        }
        return;
    }
    // `dcb.w 3,$FF` writes 00 FF three times. Space reserved with `ds` gets no bytes here and so
    // stays unknown.
    if (statement.op == "dcb")
    {
        const std::vector<std::string_view> parts = SplitOperands(statement.operands);
        const int size = statement.size == 'b' ? 1 : statement.size == 'l' ? 4 : 2;
        const ExpressionValue count = parts.empty() ? ExpressionValue() : EvaluateExpression(parts[0], syntax, lookup);
        const ExpressionValue value = parts.size() < 2 ? ExpressionValue() : EvaluateExpression(parts[1], syntax, lookup);
        if (count.kind == ExpressionValue::Number && count.value > 0 && count.value < IMAGE_LIMIT)
            for (std::int64_t i = 0; i < count.value && at < m_bytes.size(); ++i)
                put(value.value, size, value.kind == ExpressionValue::Number);
    }
}

// The statements must come in the order Layout saw them, and after the last Layout call, because
// index and offset are matched by counting. The lookup built here puts the file's labels in front
// of the caller's constants.
void AsmProgram::Add(const AsmStatement& statement, int line, bool inRange, const SymbolLookup& outer,
                     const Definition& definition, NumberSyntax syntax)
{
    if (m_statement == 0)
    {
        // The first pass counted the statements: room for all of them at once, not grown as they come.
        m_instructions.reserve(m_offsets.size() + 1);
        m_statementInstruction.reserve(m_offsets.size() + 1);
        m_bytes.assign(m_size, 0);
        m_knownBytes.assign(m_size, false);
    }
    // The count goes up even for statements that produce no instruction. Such a statement maps to
    // the next instruction pushed, which is how a branch to a label on a line of its own finds its
    // target.
    const size_t statementIndex = m_statement++;
    if (m_statementInstruction.size() <= statementIndex)
        m_statementInstruction.resize(statementIndex + 1, 0);
    m_statementInstruction[statementIndex] = m_instructions.size();
    if (statement.definesConstant)
        return;
    if (!statement.label.empty())
    {
        if (!IsLocal(statement.label))
            m_addScope = std::string(statement.label);
        // The flag waits for the next push, so a label on its own line still marks the instruction
        // below it.
        m_pendingLabel = true;
    }
    // It is declared before it is assigned because the lambda holds a reference to it and calls
    // itself through EvaluateExpression. The references it holds are good only during this call.
    SymbolLookup lookup;
    lookup = [this, &outer, &definition, &lookup, syntax](const std::string& name) -> SymbolValue
    {
        // The file's own labels win and count as plain numbers, their addresses in the image, so
        // that differences between them can be worked out.
        const auto label = m_labels.find(IsLocal(name) ? m_addScope + name : name);
        if (label != m_labels.end())
        {
            SymbolValue value;
            value.kind = SymbolValue::Constant;
            value.value = label->second;
            return value;
        }
        SymbolValue value = outer(name);
        // A constant made of labels is only an address to the caller, so its definition is
        // evaluated again here. With End 8 bytes after Start, `(End-Start)/2` gives 4. The depth
        // limit stops definitions that lead back to themselves; what does not resolve stays an
        // address.
        if (value.kind == SymbolValue::Address && m_lookupDepth < 32)
            if (const std::string* text = definition(name))
            {
                ++m_lookupDepth;
                const ExpressionValue worked = EvaluateExpression(*text, syntax, lookup);
                --m_lookupDepth;
                if (worked.kind == ExpressionValue::Number)
                {
                    value.kind = SymbolValue::Constant;
                    value.value = worked.value;
                }
            }
        return value;
    };
    const std::string& op = statement.op;
    if (op.empty())
        return;
    const bool data = DataListSize(op, statement.size) > 0 || op == "dcb" || op == "ds" || op == "incbin" ||
                      op == "binclude" || op == ".incbin" || op == ".ascii" || op == ".asciz" ||
                      op == ".string" || op == ".space" || op == ".fill";
    if (data)
    {
        AddData(statement, statementIndex, lookup, syntax);
        // A run of data without labels shares one marker. A labelled statement gets its own, so
        // that a branch to it has something to land on.
        if (!m_lastWasData || m_pendingLabel)
        {
            Instruction marker;
            marker.kind = Instruction::Data;
            marker.line = line;
            marker.inRange = inRange;
            marker.op = op;
            Push(std::move(marker), m_pendingLabel);
        }
        m_pendingLabel = false;
        m_lastWasData = true;
        return;
    }
    // GNU as's jra and jCC are bra and bCC with the size left to the assembler.
    static const std::unordered_set<std::string> GNU_JUMPS = {
        "jra", "jhi", "jls", "jcc", "jcs", "jhs", "jlo", "jne", "jeq", "jvc", "jvs", "jpl", "jmi", "jge", "jlt", "jgt", "jle"};
    const bool gnuJump = GNU_JUMPS.count(op) != 0;
    const bool instruction = IsKnownInstruction(op) || gnuJump;
    if (!instruction)
    {
        // Directives leave both flags alone: an `even` between two data lines does not split the
        // run, and a label in front of it still goes to what follows.
        if (IsKnownDirective(op) || !IsAsmIdentifier(statement.opText))
            return;
        Instruction call;
        call.kind = Instruction::UndefinedMacro;
        call.op = std::string(statement.opText);
        call.line = line;
        call.inRange = inRange;
        Push(std::move(call), m_pendingLabel);
        m_pendingLabel = false;
        m_lastWasData = false;
        return;
    }
    if (inRange)
        ++m_code;
    Instruction instr;
    // "jeq" becomes "beq" and "jra" becomes "bra", so that everything after this needs just one
    // spelling.
    instr.op = gnuJump ? "b" + op.substr(1) : op;
    if (instr.op == "bra" && gnuJump)
        instr.op = "bra";
    instr.line = line;
    instr.inRange = inRange;
    instr.size = SizeBytes(statement.size, op);
    instr.kind = IsFollowed(instr.op) ? Instruction::Run : Instruction::NotFollowed;
    std::vector<std::string_view> parts = SplitOperands(statement.operands);
    if (IsBranch(instr.op))
    {
        // The last operand is the target: a label of the file, or somewhere outside it.
        std::string_view target = parts.empty() ? std::string_view() : Trim(parts.back());
        // The decrement-and-branch forms have a register before the target: `dbf d0,Loop` puts d0
        // in the source.
        if (parts.size() == 2)
            instr.source = Decode(parts[0], lookup, syntax);
        bool sized = false;
        target = WithoutAddressSize(target, sized);
        instr.targetName = std::string(target);
        if (!target.empty() && target.front() == '(' )
            instr.destination = Decode(target, lookup, syntax); // jmp (a0): through a register
        else if (target.size() >= 2 && (target.back() == 'b' || target.back() == 'f') &&
                 std::all_of(target.begin(), target.end() - 1, [](char c) { return c >= '0' && c <= '9'; }))
        {
            // GNU as's numeric labels: 1b is the last `1:` above, 1f the next below.
            const std::string name(target.substr(0, target.size() - 1));
            const bool back = target.back() == 'b';
            size_t best = SIZE_MAX;
            // The list is in statement order, so going back keeps the last match and going forward
            // keeps the first. With `1:` at statements 2 and 9, a branch at 5 finds 2 for 1b and 9
            // for 1f. Going back includes the statement itself, so `1: bra 1b` loops on itself.
            for (const auto& numeric : m_numericLabels)
                if (numeric.first == name &&
                    (back ? numeric.second <= statementIndex : numeric.second > statementIndex))
                {
                    if (back || best == SIZE_MAX)
                        best = numeric.second;
                }
            // The "#" marks a statement number rather than a label's name, which Finish tells
            // apart. Targets wait until then because a forward branch has no instruction to point
            // to yet.
            if (best != SIZE_MAX)
                m_branchTargets.emplace_back(m_instructions.size(), "#" + std::to_string(best));
        }
        else
        {
            const std::string scoped = IsLocal(target) ? m_addScope + std::string(target) : std::string(target);
            m_branchTargets.emplace_back(m_instructions.size(), scoped);
        }
    }
    else
    {
        if (!parts.empty())
            instr.source = Decode(parts[0], lookup, syntax);
        if (parts.size() > 1)
            instr.destination = Decode(parts[1], lookup, syntax);
        // pea, trap and stop read their one operand, so it stays the source.
        if (parts.size() == 1 && op != "pea" && op != "jsr" && op != "jmp" && op != "trap" && op != "stop")
        {
            // One operand: it is the destination (clr, tst, not, swap, ext, Scc).
            instr.destination = instr.source;
            instr.source = Operand();
        }
        if (parts.size() > 2)
            instr.kind = Instruction::NotFollowed;
    }
    // Calls and conditional branches are absent because the path can go on to the next instruction
    // after them.
    if (instr.op == "bra" || op == "jmp" || op == "jbra" || op == "rts" || op == "rte" || op == "rtr")
        instr.fallsThrough = false;
    Push(std::move(instr), m_pendingLabel);
    m_pendingLabel = false;
    m_lastWasData = false;
}

// To be called once, after the last Add: it appends to the address list and resolves the branches.
// The End instruction comes first, so that a label after the last statement's code still has an
// instruction to map to.
void AsmProgram::Finish()
{
    Instruction end;
    end.kind = Instruction::End;
    Push(std::move(end), m_pendingLabel);
    // Statements laid out but not added are mapped to End, which is now the last instruction.
    m_statementInstruction.resize(std::max(m_statementInstruction.size(), m_offsets.size() + 1),
                                  m_instructions.size() - 1);
    for (const auto& label : m_labels)
        m_labelAddresses.push_back(label.second);
    std::sort(m_labelAddresses.begin(), m_labelAddresses.end());
    for (const auto& branch : m_branchTargets)
    {
        // The largest value stands for "not found": it fails the bounds check below, so the target
        // stays -1, as it does for a name outside the file.
        size_t statement = SIZE_MAX;
        if (!branch.second.empty() && branch.second.front() == '#')
            statement = static_cast<size_t>(std::stoull(branch.second.substr(1)));
        else
        {
            const auto found = m_labelStatement.find(branch.second);
            if (found != m_labelStatement.end())
                statement = found->second;
        }
        if (statement < m_statementInstruction.size())
            m_instructions[branch.first].target = static_cast<int>(m_statementInstruction[statement]);
    }
}

std::uint32_t AsmProgram::DataExtent(std::uint32_t address) const
{
    // The search is for a strictly higher address, so several labels at one place do not give 0.
    // With labels at offsets 0 and 8 in an image of 20 bytes, offset 3 reaches 5 bytes and offset
    // 8 reaches 12. Local labels end a table too. The list is filled by Finish.
    const auto next = std::upper_bound(m_labelAddresses.begin(), m_labelAddresses.end(), address);
    const std::uint32_t end = next == m_labelAddresses.end() ? IMAGE_BASE + m_size : *next;
    return end > address ? end - address : 0;
}

bool AsmProgram::Byte(std::uint32_t address, std::uint8_t& value) const
{
    // This check comes first, so that the subtraction below cannot wrap. On false, `value` is left
    // untouched.
    if (!InImage(address))
        return false;
    const std::uint32_t offset = address - IMAGE_BASE;
    if (offset >= m_bytes.size() || !m_knownBytes[offset])
        return false;
    value = m_bytes[offset];
    return true;
}

std::string AsmProgram::LabelAt(std::uint32_t address) const
{
    // Local labels come back with their scope, as "Main.loop". The map has no order, so when
    // several labels share an address, which one is returned is not defined.
    for (const auto& label : m_labels)
        if (label.second == address)
            return label.first;
    return {};
}
