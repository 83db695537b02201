// What the 68000's data registers hold in straight-line code, as far as it can be known from the
// source: an immediate moved into d0 is known until something changes d0 that is not followed (a load
// from memory, a call, a label that a branch may reach). A store of a register is a register write
// only while its value is known.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct AsmStatement;

class DataRegisters
{
public:
    // Evaluates an immediate operand (without its '#'); none when it is not a constant known here.
    using Evaluator = std::function<std::optional<std::int64_t>(std::string_view)>;

    // Everything becomes unknown: a label (a branch may arrive with other values), a call.
    void Forget() { m_known.fill(0); }

    // Follows one instruction (its operation, size and operands). Returns why the assembler would
    // refuse it (an immediate out of the instruction's range), or an empty text.
    std::string Follow(const AsmStatement& statement, const Evaluator& evaluate);

    // The low `bytes` bytes of dN when all are known.
    std::optional<std::uint32_t> Value(int reg, int bytes) const;

    // "d0".."d7" (or "%d0" in GNU as): the register's number, or -1.
    static int DataRegister(std::string_view operand);

private:
    void Set(int reg, std::uint32_t value, std::uint32_t mask);
    void Clobber(std::string_view operand);

    std::array<std::uint32_t, 8> m_value{};
    std::array<std::uint32_t, 8> m_known{}; // a mask of the bits known
};
