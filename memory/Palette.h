// CRAM as colours: each of the 64 words (0000BBB0GGG0RRR0) as its three 3-bit levels and a 24-bit RGB
// value on the measured scale of ColourScale.h (emulators differ in between).
#pragma once

#include "memory/VDPMemory.h"

#include <array>
#include <cstdint>
#include <string>

struct PaletteColour
{
    int index = 0; // 0-63: line index / 16, colour index % 16
    std::uint16_t word = 0;
    std::array<int, 3> levels{}; // red, green, blue, 0-7
    std::array<int, 3> rgb{};    // 0-255 each
};

std::array<PaletteColour, VDPMemory::CRAM_WORDS> DecodePalette(const VDPMemory& memory);

// The colour as the web writes it: "#RRGGBB".
std::string RgbText(const PaletteColour& colour);
