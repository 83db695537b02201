// How bright a CRAM level shows. The VDP's DAC has 15 output steps; a colour's 3-bit level L is shown
// at step 2L, at step L when shadowed and at step 7 + L when highlighted (shadow/highlight mode, R0C
// bit 3). The even steps are the measured output levels Sega Retro's page on the palette lists (0, 52,
// 87, 116, 144, 172, 206, 255: not evenly spread, as the DAC's steps are not); the odd steps, reached
// only in shadow and highlight, are the values quoted with those measurements (29, 70, 101, 130, 158,
// 187, 228), each between its neighbours.
#pragma once

#include <array>
#include <cstdint>

enum class Shade : std::uint8_t
{
    Normal,
    Shadow,
    Highlight,
};

// A 3-bit level (0-7) in one of the shades, as an 8-bit value.
int ColourLevel8(int level, Shade shade = Shade::Normal);

// A CRAM word (0000BBB0GGG0RRR0) as red, green and blue, 0-255 each.
std::array<std::uint8_t, 3> CramRgb(std::uint16_t word, Shade shade = Shade::Normal);
