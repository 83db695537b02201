// The 68000's data registers in straight-line code.
#include "readers/source/DataRegisters.h"

#include "readers/source/AssemblerSyntax.h"
#include "readers/source/SourceText.h"

#include <cctype>

namespace
{
// Four bytes are handled apart because shifting a 32-bit one by 32 is undefined. The other sizes
// compute it: 1 gives $FF, 2 gives $FFFF.
std::uint32_t SizeMask(int bytes)
{
    return bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1u;
}

// The fallback serves a statement with no b, w or l size; only lower-case letters match.
int SizeBytes(char size, int fallback)
{
    return size == 'b' ? 1 : size == 'w' ? 2 : size == 'l' ? 4 : fallback;
}

bool IsOneOf(const std::string& op, std::initializer_list<const char*> ops)
{
    for (const char* candidate : ops)
        if (op == candidate)
            return true;
    return false;
}
} // namespace

// Returns 0 to 7, or -1 for whatever is not exactly one data register. d3, D3 and %d3 all give 3;
// (a0), d0-d3 and an empty operand give -1. Callers must test for -1 before using the result as an
// index.
int DataRegisters::DataRegister(std::string_view operand)
{
    operand = Trim(operand);
    if (!operand.empty() && operand.front() == '%')
        operand.remove_prefix(1);
    if (operand.size() != 2 || std::tolower(static_cast<unsigned char>(operand[0])) != 'd' ||
        operand[1] < '0' || operand[1] > '7')
        return -1;
    return operand[1] - '0';
}

// Gives a value only when every bit of the requested size is known. After move.b #5,d0 on an
// unknown register, one byte reads as 5 but two bytes read as nothing. The register number must be
// 0 to 7; it is not checked here.
std::optional<std::uint32_t> DataRegisters::Value(int reg, int bytes) const
{
    const std::uint32_t mask = SizeMask(bytes);
    const auto r = static_cast<size_t>(reg);
    if ((m_known[r] & mask) != mask)
        return std::nullopt;
    return m_value[r] & mask;
}

// Only the bits under the mask change and become known. The rest keep both their value and their
// known state, as a byte or word write on the 68000 leaves the upper part alone.
void DataRegisters::Set(int reg, std::uint32_t value, std::uint32_t mask)
{
    const auto r = static_cast<size_t>(reg);
    m_value[r] = (m_value[r] & ~mask) | (value & mask);
    m_known[r] |= mask;
}

void DataRegisters::Clobber(std::string_view operand)
{
    // A register, or a list of them as movem writes it: d0-d3/a0/d7.
    size_t start = 0;
    // The last item sets start to size + 1, which ends the loop; an empty operand makes one
    // harmless pass.
    while (start <= operand.size())
    {
        size_t end = operand.find('/', start);
        if (end == std::string_view::npos)
            end = operand.size();
        const std::string_view item = Trim(operand.substr(start, end - start));
        const size_t dash = item.find('-');
        // Without a dash the substr takes the whole item, so a single register is a range of one.
        // An item such as a0 gives -1 and is passed over.
        const int first = DataRegister(item.substr(0, dash));
        const int last = dash == std::string_view::npos ? first : DataRegister(item.substr(dash + 1));
        if (first >= 0 && last >= first)
            for (int reg = first; reg <= last; ++reg)
                m_known[static_cast<size_t>(reg)] = 0;
        start = end + 1;
    }
}

// Applies one statement to the tracked registers and returns an empty string, or a message when an
// immediate is out of range. Statements must come in program order, since each result builds on
// the state left by the one before. The op must be non-empty and in lower case.
std::string DataRegisters::Follow(const AsmStatement& statement, const Evaluator& evaluate)
{
    const std::string& op = statement.op;
    // Branches, compares and tests change no data register a move or a store could read.
    const bool branch = op.size() == 3 && op.front() == 'b' && op != "bsr"; // bra, bne, ...; not bset
    // Leaving here matters for cmp.w d1,d0 and the like: further down, an instruction not followed
    // makes its last operand unknown.
    if (branch || op == "cmp" || op == "cmpi" || op == "tst" || op == "btst" || op == "lea")
        return {};
    if ((op.front() == 'j' || op.front() == 'b' || op.front() == 't' || op.front() == 'c' ||
         op.front() == 'r') &&
        IsOneOf(op, {"jsr", "bsr", "trap", "call", "rst"}))
    {
        Forget(); // the code called may change any register
        return {};
    }
    const std::vector<std::string_view> parts = SplitOperands(statement.operands);
    if (parts.empty() || parts[0].empty())
        return {};
    const std::string_view destination = parts.back();
    const int reg = DataRegister(destination);
    // moveq writes all 32 bits, so without a size it counts as long; the other instructions
    // default to a word.
    const int bytes = SizeBytes(statement.size, op == "moveq" ? 4 : 2);
    const std::uint32_t mask = SizeMask(bytes);

    if (op == "exg" && parts.size() == 2)
    {
        const int a = DataRegister(parts[0]);
        if (a >= 0 && reg >= 0)
        {
            // Known bits travel with the values, so a half-known register stays half known under
            // its new number.
            std::swap(m_value[static_cast<size_t>(a)], m_value[static_cast<size_t>(reg)]);
            std::swap(m_known[static_cast<size_t>(a)], m_known[static_cast<size_t>(reg)]);
            return {};
        }
        // One side is not a data register, so what the other receives is not tracked.
        Clobber(parts[0]);
        Clobber(destination);
        return {};
    }
    if (op.size() > 2 && op.compare(0, 2, "db") == 0)
    {
        Clobber(parts[0]); // the loop counter
        return {};
    }
    if (reg < 0)
    {
        // A register list such as d0-d3/a0 is no single register, so a movem load arrives here.
        // For a store the destination is memory and Clobber finds nothing to forget.
        if (op == "movem")
            Clobber(destination);
        return {};
    }
    const auto r = static_cast<size_t>(reg);

    // The source of a two-operand instruction: an immediate or a data register, when known.
    std::optional<std::uint32_t> source;
    std::optional<std::int64_t> immediate; // the immediate as written, for the instruction's range
    bool countInRegister = false;
    if (parts.size() == 2)
    {
        const std::string_view from = Trim(parts[0]);
        if (!from.empty() && from.front() == '#')
        {
            immediate = evaluate(from.substr(1));
            // Negative numbers wrap to 32 bits: #-1 becomes $FFFFFFFF. The range checks below use
            // the unwrapped number.
            if (immediate)
                source = static_cast<std::uint32_t>(static_cast<std::uint64_t>(*immediate) & 0xFFFFFFFFu);
        }
        else if (const int other = DataRegister(from); other >= 0)
        {
            source = Value(other, bytes);
            countInRegister = true;
        }
    }
    const std::optional<std::uint32_t> current = Value(reg, bytes);
    // Writes the outcome at the instruction's size. No value means the written bits become unknown
    // while those above stay as they were: move.w (a0),d0 keeps a known upper word.
    auto result = [&](std::optional<std::uint32_t> value)
    {
        if (value)
            Set(reg, *value, mask);
        else
            m_known[r] &= ~mask;
    };

    if (op == "moveq")
    {
        // Its data is a signed byte in the instruction word: the assemblers refuse anything else but
        // the byte's sign extension written out as a long word ($FFFFFF80-$FFFFFFFF), which AS and
        // asm68k take and disassemblers write.
        if (immediate && (*immediate < -128 || *immediate > 127) &&
            !(*immediate >= 0xFFFFFF80 && *immediate <= 0xFFFFFFFF))
            return "moveq takes -128 to 127; this is " + std::to_string(*immediate);
        // The low byte is sign-extended over the whole register, so #-128 and #$FFFFFF80 both
        // store $FFFFFF80.
        if (source && parts.size() == 2)
            Set(reg,
                static_cast<std::uint32_t>(
                    static_cast<std::int32_t>(static_cast<std::int8_t>(*source & 0xFFu))),
                0xFFFFFFFFu);
        else
            m_known[r] = 0;
        return {};
    }
    if (op == "move" && parts.size() == 2)
    {
        result(source);
        return {};
    }
    if (op == "clr")
    {
        // The result is known even when the old contents were not.
        Set(reg, 0, mask);
        return {};
    }
    if (op == "swap")
    {
        // The known mask is rotated with the value: a known low word becomes a known high word.
        m_value[r] = m_value[r] << 16 | m_value[r] >> 16;
        m_known[r] = m_known[r] << 16 | m_known[r] >> 16;
        return {};
    }
    if (op == "ext")
    {
        // ext.w reads the low byte and ext.l the low word, half the size written. $80 becomes
        // $FF80 with ext.w, and $8000 becomes $FFFF8000 with ext.l.
        const std::optional<std::uint32_t> low = Value(reg, bytes / 2 ? bytes / 2 : 1);
        if (!low)
        {
            result(std::nullopt);
            return {};
        }
        const std::uint32_t extended =
            bytes == 2 ? static_cast<std::uint32_t>(
                             static_cast<std::int32_t>(static_cast<std::int8_t>(*low & 0xFFu)))
                       : static_cast<std::uint32_t>(
                             static_cast<std::int32_t>(static_cast<std::int16_t>(*low & 0xFFFFu)));
        Set(reg, extended, mask);
        return {};
    }
    if (op == "not" || op == "neg")
    {
        // Both work on 32 bits, and Set drops what lies above the size: neg.b of 1 gives $FF.
        result(current ? std::optional<std::uint32_t>(op == "not" ? ~*current : 0u - *current)
                       : std::nullopt);
        return {};
    }
    const char first = op.front();
    const bool arithmetic = (first == 'a' || first == 's' || first == 'o' || first == 'e') &&
                            IsOneOf(op, {"add", "addi", "addq", "sub", "subi", "subq", "and", "andi", "or",
                                         "ori", "eor", "eori"});
    const bool shift = (first == 'l' || first == 'a') && IsOneOf(op, {"lsl", "lsr", "asl", "asr"});
    // An immediate shift count is 1 to 8 in the instruction word; a count in a register is taken
    // modulo 64, so that 32 to 63 shift every bit out and 64 shifts nothing.
    if (shift && immediate && (*immediate < 1 || *immediate > 8))
        return "an immediate shift count is 1 to 8; this is " + std::to_string(*immediate);
    if ((arithmetic || shift) && parts.size() <= 2)
    {
        // A shift with a single operand, such as lsr.w d0, shifts by one.
        std::optional<std::uint32_t> operand = parts.size() == 2 ? source : std::optional<std::uint32_t>(1u);
        if (shift && countInRegister && operand)
            operand = *operand & 63u;
        if (!operand || !current)
        {
            result(std::nullopt);
            return {};
        }
        const std::uint32_t a = *current;
        const std::uint32_t b = *operand;
        std::uint32_t value = 0;
        // Prefixes cover the variants, so add also matches addi and addq. Once eor is ruled out,
        // only shifts remain.
        if (op.compare(0, 3, "add") == 0)
            value = a + b;
        else if (op.compare(0, 3, "sub") == 0)
            value = a - b;
        else if (op.compare(0, 3, "and") == 0)
            value = a & b;
        else if (op.compare(0, 2, "or") == 0)
            value = a | b;
        else if (op.compare(0, 3, "eor") == 0)
            value = a ^ b;
        else if (b >= 32)
            value = op == "asr" && (a >> (bytes * 8 - 1) & 1u) ? mask : 0; // every bit shifted out
        else if (op == "lsl" || op == "asl")
            value = a << b;
        else if (op == "lsr")
            value = a >> b;
        else
        {
            // The right shift brings in zeros, so a negative value needs its top bits set again.
            // For asr.b #2 of $84, a >> b is $21 and ~(mask >> b) is $FFFFFFC0; together, cut to a
            // byte, they give $E1.
            const std::uint32_t sign = (a >> (bytes * 8 - 1)) & 1u;
            value = a >> b;
            if (sign)
                value |= ~(mask >> b);
        }
        // The mask drops carries and bits shifted past the size: add.b #1 to $FF gives 0.
        result(value & mask);
        return {};
    }
    // Anything else that writes the register: not followed.
    m_known[r] = 0;
    return {};
}
