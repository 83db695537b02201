/*
 * Turns a picture of CRAM entries and shades into RGBA bytes through a table of each entry in its
 * three shades, worked out once and then looked up for each opaque pixel.
 */
#include "pictures/Picture.h"

RgbaImage ToRgba(const VdpPicture& picture, const VDPMemory& memory, bool paletteSelect)
{
    RgbaImage image;
    image.width = picture.width;
    image.height = picture.height;
    image.rgba.assign(picture.pixels.size() * 4, 0);
    // Each entry's three shades once, rather than per pixel.
    std::uint8_t colours[VDPMemory::CRAM_WORDS][3][3];
    for (std::size_t entry = 0; entry < VDPMemory::CRAM_WORDS; ++entry)
    {
        // With the mask a full-level word 0x0EEE becomes 0x0222.
        const auto word = static_cast<std::uint16_t>(paletteSelect ? memory.cram[entry] : memory.cram[entry] & 0x0222);
        for (int shade = 0; shade < 3; ++shade)
        {
            const auto rgb = CramRgb(word, static_cast<Shade>(shade));
            for (std::size_t c = 0; c < 3; ++c)
                colours[entry][shade][c] = rgb[c];
        }
    }
    std::uint8_t* out = image.rgba.data();
    for (const VdpPixel& pixel : picture.pixels)
    {
        // A transparent pixel keeps the zeros assigned above, so its alpha is 0; `out` must still
        // step past it.
        if (!pixel.transparent)
        {
            const std::uint8_t* rgb = colours[pixel.colour & 0x3F][static_cast<int>(pixel.shade)];
            out[0] = rgb[0];
            out[1] = rgb[1];
            out[2] = rgb[2];
            out[3] = 0xFF;
        }
        out += 4;
    }
    return image;
}
