// Number formatting shared by the captions and the decoders.
#pragma once

#include <wx/string.h>

// Appends n formatted with a printf-style hexadecimal format such as "$%.4x", upper-cased, so the
// digits a to f show as capitals. Only the formatted number goes through here, never the text
// around it, which keeps its own case.
void AppendUpperHex(wxString& text, const char* format, unsigned int n);

// Appends n formatted in decimal with "%d".
void AppendDecimal(wxString& text, int n);

// The same as a new string.
wxString FormatUpperHex(const char* format, unsigned int n);
