// The values of vdpdecode's options that have a syntax of their own: --lines FROM-TO and -D NAME=VALUE.
#include "cli/OptionValues.h"

#include "readers/source/Expression.h"

#include <cctype>
#include <optional>

namespace
{
// A line number as people write one: decimal digits only, no sign, prefix or suffix ("1u", "0x10" and
// "1e3" are not line numbers), without leading zeros, up to a limit no source comes near.
std::optional<int> ParseLineNumber(const std::string& text)
{
    constexpr int LIMIT = 100'000'000;
    if (text.empty() || text.size() > 9 || text[0] == '0')
        return std::nullopt;
    int number = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number > LIMIT)
        return std::nullopt;
    return number;
}
} // namespace

// "FROM-TO", two line numbers from 1 with FROM <= TO.
bool ParseLines(const std::string& text, SourceOptions& source)
{
    const size_t dash = text.find('-');
    if (dash == std::string::npos)
        return false;
    const std::optional<int> from = ParseLineNumber(text.substr(0, dash));
    const std::optional<int> to = ParseLineNumber(text.substr(dash + 1));
    if (!from || !to || *from > *to)
        return false;
    source.firstLine = *from;
    source.lastLine = *to;
    return true;
}

// "NAME=VALUE" with VALUE in the assembler's number rules ($10, 0x10, %10000, 10h, 16), or "-NAME"
// for a negative one; "NAME" alone is NAME=1, as C compilers take -D NAME (for a source that only asks
// whether NAME is defined). Fills `name` with the name even when the value is bad.
bool ParseDefine(const std::string& text, std::string& name, std::int64_t& value)
{
    const size_t equals = text.find('=');
    name = text.substr(0, equals);
    if (name.empty())
        return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '@')
            return false;
    if (std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    if (equals == std::string::npos)
    {
        value = 1;
        return true;
    }
    std::string digits = text.substr(equals + 1);
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative)
        digits.erase(0, 1);
    const std::optional<std::uint32_t> number = ParseNumber(digits, NumberSyntax::Assembler);
    if (!number)
        return false;
    value = negative ? -static_cast<std::int64_t>(*number) : *number;
    return true;
}
