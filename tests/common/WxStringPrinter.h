// Lets GoogleTest print the toolkit's strings as text in failure messages, instead of as an array of
// character codes.
#pragma once

#include <gtest/gtest.h>
#include <wx/string.h>

#include <ostream>

// Found by argument-dependent lookup, since wxString is in the global namespace.
inline void PrintTo(const wxString& text, std::ostream* os)
{
    *os << testing::PrintToString(text.utf8_string());
}
