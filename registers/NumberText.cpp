// Numbers as the calculator shows them: hexadecimal in capitals with a fixed number of digits, and
// decimal.
#include "registers/NumberText.h"

// Digits are written into a small buffer from the right and appended at once.

void AppendHex(std::string& text, unsigned int n, int digits)
{
    char buffer[16];
    char* const end = buffer + 16;
    char* first = end;
    do
    {
        *--first = "0123456789ABCDEF"[n & 0xFu];
        n >>= 4;
    } while (n != 0 || end - first < digits);
    text.append(first, static_cast<size_t>(end - first));
}

void AppendDecimal(std::string& text, int n)
{
    char buffer[16];
    char* const end = buffer + 16;
    char* first = end;
    // Work on the magnitude as unsigned, so that the most negative int has one too.
    unsigned int magnitude = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
    do
    {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (n < 0)
        *--first = '-';
    text.append(first, static_cast<size_t>(end - first));
}

std::string HexText(unsigned int n, int digits)
{
    std::string text;
    AppendHex(text, n, digits);
    return text;
}

std::string DollarHex(unsigned int n, int digits)
{
    std::string text = "$";
    AppendHex(text, n, digits);
    return text;
}
