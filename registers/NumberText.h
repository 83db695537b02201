// Numbers as the calculator shows them: hexadecimal in capitals with a fixed number of digits, and
// decimal. Plain ASCII, so that every front end shows them alike.
#pragma once

#include <string>

// Appends n in capital hexadecimal with at least `digits` digits, zeros in front: what printf's
// "%.4x" gives, upper-cased. Only the number is written here, never the text around it.
void AppendHex(std::string& text, unsigned int n, int digits);

// Appends n in decimal, as printf's "%d" gives it.
void AppendDecimal(std::string& text, int n);

// n in capital hexadecimal with at least `digits` digits, as a new string.
std::string HexText(unsigned int n, int digits);

// "$" and n in capital hexadecimal with at least `digits` digits: how the command line writes addresses
// and values ("$C000").
std::string DollarHex(unsigned int n, int digits);
