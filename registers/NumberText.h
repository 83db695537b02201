// Numbers as the calculator shows them: hexadecimal in capitals with a fixed number of digits, and
// decimal.
#pragma once

#include <wx/string.h>

// Appends n in capital hexadecimal with at least `digits` digits, zeros in front: what printf's
// "%.4x" gives, upper-cased. Only the number is written here, never the text around it.
void AppendHex(wxString& text, unsigned int n, int digits);

// Appends n in decimal, as printf's "%d" gives it.
void AppendDecimal(wxString& text, int n);

// n in capital hexadecimal with at least `digits` digits, as a new string.
wxString HexText(unsigned int n, int digits);
