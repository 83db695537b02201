// What the decoders share: reading a field of the register's bits, a description that is a caption
// followed by one number, and the decoders themselves, one per register that has a description.
#pragma once

#include "registers/NumberText.h"

#include <cstdint>
#include <string>

// The value of the field of `width` bits that starts at bit `low`.
constexpr unsigned int Field(std::uint8_t value, int low, int width)
{
    return (static_cast<unsigned int>(value) >> low) & ((1u << width) - 1u);
}

// The caption followed by the number in capital hexadecimal with `digits` digits.
inline std::string DescribeHex(const char* caption, unsigned int number, int digits)
{
    std::string text = caption;
    AppendHex(text, number, digits);
    return text;
}

// Each DECODED row of the register table has a decoder named after its class: DescribeVDPReg2 for
// VDPReg2 (AddressDecoders.cpp, ModeDecoders.cpp).
#define HALVEX_PLAIN_DECODER(cls)
#define HALVEX_DECODED_DECODER(cls)          std::string Describe##cls(std::uint8_t value);
#define VDP_REGISTER(cls, number, kind, ...) HALVEX_##kind##_DECODER(cls)
#include "registers/RegisterTable.def"
#undef VDP_REGISTER
#undef HALVEX_PLAIN_DECODER
#undef HALVEX_DECODED_DECODER
