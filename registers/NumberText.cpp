// Number formatting shared by the captions and the decoders.
#include "HexFormat.h"

#include <cctype>
#include <cstdio>

// Numbers are formatted into a byte buffer and widened once: several times faster than formatting
// into the toolkit's wide string, and a number is plain ASCII either way.

void AppendUpperHex(wxString& text, const char* format, unsigned int n)
{
    char digits[32];
    // Every caller passes a literal format for one unsigned number.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(digits, sizeof digits, format, n);
#pragma GCC diagnostic pop
    for (const char* c = digits; *c; ++c)
        text += static_cast<wxChar>(std::toupper(static_cast<unsigned char>(*c)));
}

void AppendDecimal(wxString& text, int n)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", n);
    for (const char* c = digits; *c; ++c)
        text += static_cast<wxChar>(*c);
}

wxString FormatUpperHex(const char* format, unsigned int n)
{
    wxString text;
    AppendUpperHex(text, format, n);
    return text;
}
