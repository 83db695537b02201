// Number formatting shared by the captions and the decoders.
#pragma once

#include <wx/string.h>

// Formats n with a printf-style hexadecimal format such as "$%.4x" and upper-cases the result,
// so the digits a to f show as capitals. Only the formatted number goes through here, never the
// text around it, which keeps its own case.
wxString FormatUpperHex(const char* format, unsigned int n);

// Formats n in decimal with "%d".
wxString FormatDecimal(int n);
