// Numbers as the calculator shows them: hexadecimal in capitals with a fixed number of digits, and
// decimal.
#include "NumberText.h"

// Digits are written into a small buffer from the right and appended at once: a number is plain
// ASCII, and appending it whole is far cheaper than formatting through the toolkit's wide strings.

void AppendHex(wxString& text, unsigned int n, int digits)
{
    wxChar buffer[16];
    wxChar* const end = buffer + 16;
    wxChar* first = end;
    do
    {
        *--first = wxS("0123456789ABCDEF")[n & 0xFu];
        n >>= 4;
    } while (n != 0 || end - first < digits);
    text.append(first, static_cast<size_t>(end - first));
}

void AppendDecimal(wxString& text, int n)
{
    wxChar buffer[16];
    wxChar* const end = buffer + 16;
    wxChar* first = end;
    // Work on the magnitude as unsigned, so that the most negative int has one too.
    unsigned int magnitude = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
    do
    {
        *--first = static_cast<wxChar>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (n < 0)
        *--first = '-';
    text.append(first, static_cast<size_t>(end - first));
}

wxString HexText(unsigned int n, int digits)
{
    wxString text;
    AppendHex(text, n, digits);
    return text;
}
