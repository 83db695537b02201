// Number formatting shared by the captions and the decoders.
#include "HexFormat.h"

wxString FormatUpperHex(const char* format, unsigned int n)
{
    return wxString::Format(format, n).Upper();
}

wxString FormatDecimal(int n)
{
    return wxString::Format("%d", n);
}
