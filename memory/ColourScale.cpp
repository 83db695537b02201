/*
 * Converts 3-bit levels to 8-bit brightness through one 15-step table, which CramRgb applies to
 * each colour field of a word.
 */
#include "memory/ColourScale.h"

namespace
{
constexpr std::array<std::uint8_t, 15> DAC_STEPS = {0,   29,  52,  70,  87,  101, 116, 130,
                                                    144, 158, 172, 187, 206, 228, 255};
} // namespace

int ColourLevel8(int level, Shade shade)
{
    // Keeps the table index within 0-14: the largest, highlighted level 7, is step 7 + 7.
    level &= 7;
    switch (shade)
    {
    case Shade::Shadow:
        return DAC_STEPS[static_cast<std::size_t>(level)];
    case Shade::Highlight:
        return DAC_STEPS[static_cast<std::size_t>(7 + level)];
    case Shade::Normal:
        break;
    }
    // Level 3 reads step 6, which is 116.
    return DAC_STEPS[static_cast<std::size_t>(2 * level)];
}

std::array<std::uint8_t, 3> CramRgb(std::uint16_t word, Shade shade)
{
    std::array<std::uint8_t, 3> rgb{};
    // Red in bits 1-3, green in 5-7, blue in 9-11.
    for (int c = 0; c < 3; ++c)
        rgb[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(ColourLevel8(word >> (1 + 4 * c) & 7, shade));
    return rgb;
}
