#include "readers/lists/HexTokens.h"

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
        const char c = token[i];
        unsigned int digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned int>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned int>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned int>(c - 'a' + 10);
        else
            return std::nullopt;
        number = number * 16 + digit;
        if (number > limit)
            return std::nullopt;
    }
    if (digits)
        *digits = token.size() - start;
    return static_cast<std::uint32_t>(number);
}

namespace
{
// A comma or a blank of the C locale (space, tab, line feed, vertical tab, form feed, carriage return).
bool IsSeparator(char c)
{
    return c == ',' || c == ' ' || (c >= '\t' && c <= '\r');
}

// A chunk at a time from the stream's buffer, not a character at a time through the stream: a list
// of hundreds of megabytes is read at the speed of the disk, in the memory of one chunk and one token.
bool ForEachToken(std::istream& in, const std::function<bool(const std::string&)>& take)
{
    // No token of either list is longer than this; a longer one is bad input anyway, and is handed
    // over as soon as it is this long, so that it is never held whole.
    constexpr size_t LONGEST = 64;
    std::string token;
    char chunk[65536];
    std::streambuf* buffer = in.rdbuf();
    std::streamsize got = 0;
    while (buffer && (got = buffer->sgetn(chunk, sizeof chunk)) > 0)
    {
        for (std::streamsize i = 0; i < got; ++i)
        {
            const char c = chunk[i];
            if (!IsSeparator(c))
            {
                token += c;
                if (token.size() > LONGEST)
                    return take(token);
                continue;
            }
            if (!token.empty() && !take(token))
                return false;
            token.clear();
        }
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
