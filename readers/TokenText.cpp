#include "readers/TokenText.h"

#include "registers/NumberText.h"

std::string Shown(std::string_view token)
{
    std::string shown;
    for (const char c : token)
    {
        const auto byte = static_cast<unsigned char>(c);
        const bool printable = byte >= 0x20 && byte < 0x7F;
        // An escaped byte is not split by the cut: the token is cut before it instead.
        if (shown.size() + (printable ? 1 : 4) > SHOWN_TOKEN_LIMIT)
            return shown + "...";
        if (printable)
        {
            shown += c;
            continue;
        }
        shown += "\\x";
        AppendHex(shown, byte, 2);
    }
    return shown;
}
