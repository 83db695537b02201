// What the decoders share: reading a field of the register's bits, and a description that is a
// caption followed by one number.
#pragma once

#include "NumberText.h"

#include <cstdint>

// The value of the field of `width` bits that starts at bit `low`.
constexpr unsigned int Field(std::uint8_t value, int low, int width)
{
    return (static_cast<unsigned int>(value) >> low) & ((1u << width) - 1u);
}

// Rebuilds `text` in place as the caption followed by the number in capital hexadecimal with
// `digits` digits, and returns it.
inline wxString DescribeHex(wxString& text, const wxChar* caption, unsigned int number, int digits)
{
    text = caption;
    AppendHex(text, number, digits);
    return text;
}
