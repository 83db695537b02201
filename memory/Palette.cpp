/*
 * Expands CRAM into 64 indexed colours, keeping the raw word and levels beside the RGB values,
 * which RgbText later formats.
 */
#include "memory/Palette.h"

#include "registers/NumberText.h"

#include "memory/ColourScale.h"

std::array<PaletteColour, VDPMemory::CRAM_WORDS> DecodePalette(const VDPMemory& memory)
{
    std::array<PaletteColour, VDPMemory::CRAM_WORDS> colours;
    for (size_t i = 0; i < colours.size(); ++i)
    {
        PaletteColour& colour = colours[i];
        colour.index = static_cast<int>(i);
        colour.word = memory.cram[i];
        // Red in bits 1-3, green in 5-7, blue in 9-11.
        for (int c = 0; c < 3; ++c)
        {
            // Word 0x00E0 gives levels 0, 7, 0, and so rgb 0, 255, 0.
            colour.levels[static_cast<size_t>(c)] = colour.word >> (1 + 4 * c) & 7;
            colour.rgb[static_cast<size_t>(c)] = ColourLevel8(colour.levels[static_cast<size_t>(c)]);
        }
    }
    return colours;
}

std::string RgbText(const PaletteColour& colour)
{
    std::string text = "#";
    // Two digits per channel keep the text at seven characters, even for zero.
    for (const int level : colour.rgb)
        AppendHex(text, static_cast<unsigned int>(level), 2);
    return text;
}
