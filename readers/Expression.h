// Constant expressions as assemblers and C compilers write them: numbers in the language's own
// notation, named constants, + - * / << >> | & ^ ~ and parentheses, with C's order of precedence.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Which notation numbers are in. Assembler: $10, 0x10, 10h, %10000, 0b10000 and bare decimal; `!`
// is OR. C: 0x10, 0b10000, 020 (octal) and decimal, with u/l suffixes.
enum class NumberSyntax
{
    Assembler,
    C,
};

// What a name stands for: a constant with its value, an address (a label: never a register write),
// a constant whose own definition cannot be evaluated (`token` and `message` say why), or nothing
// known.
struct SymbolValue
{
    enum Kind
    {
        Constant,
        Address,
        Failed,
        Missing,
    } kind = Missing;
    std::int64_t value = 0;
    std::string token;
    std::string message;
};

using SymbolLookup = std::function<SymbolValue(const std::string& name)>;

struct ExpressionValue
{
    enum Kind
    {
        Number,  // `value` holds it
        Address, // it depends on a label's address: no constant
        Error,   // `token` is where it went wrong, `message` what
    } kind = Error;
    std::int64_t value = 0;
    std::string token;
    std::string message;
};

// Evaluates the whole of `text`; anything left over is an error.
ExpressionValue EvaluateExpression(std::string_view text, NumberSyntax syntax, const SymbolLookup& lookup);

// Whether an evaluation failed only for a name that nothing defines (the name is its token).
bool IsUndefinedName(const ExpressionValue& value);

// A single number in the syntax's notation, nothing around it; none if `text` is not one or does not
// fit 32 bits.
std::optional<std::uint32_t> ParseNumber(std::string_view text, NumberSyntax syntax);
