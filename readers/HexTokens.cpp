#include "HexTokens.h"

#include <cctype>
#include <istream>
#include <sstream>

std::optional<std::uint32_t> ParseHex(const std::string& token, std::uint32_t limit, size_t* digits)
{
    size_t start = 0;
    if (!token.empty() && token[0] == '$')
        start = 1;
    else if (token.size() > 1 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
        start = 2;
    if (start == token.size())
        return std::nullopt;

    std::uint64_t number = 0;
    for (size_t i = start; i < token.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(token[i]);
        if (!std::isxdigit(c))
            return std::nullopt;
        number = number * 16 + static_cast<unsigned>(std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
        if (number > limit)
            return std::nullopt;
    }
    if (digits)
        *digits = token.size() - start;
    return static_cast<std::uint32_t>(number);
}

namespace
{
bool ForEachToken(std::istream& in, const std::function<bool(const std::string&)>& take)
{
    std::string token;
    char c;
    while (in.get(c))
    {
        if (c != ',' && !std::isspace(static_cast<unsigned char>(c)))
        {
            token += c;
            // No token of either list is longer than this; a longer one is bad input anyway.
            if (token.size() > 64)
                return take(token);
            continue;
        }
        if (!token.empty() && !take(token))
            return false;
        token.clear();
    }
    return token.empty() || take(token);
}
} // namespace

bool ReadHexTokens(const std::vector<std::string>& operands, std::istream& in,
                   const std::function<bool(const std::string&)>& take)
{
    if (operands.size() == 1 && operands[0] == "-")
        return ForEachToken(in, take);
    for (const std::string& operand : operands)
    {
        std::istringstream text(operand);
        if (!ForEachToken(text, take))
            return false;
    }
    return true;
}
