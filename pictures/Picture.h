// Pictures of the VDP's memory: first in the VDP's own terms (each pixel a CRAM entry and the shade it
// is shown in, or nothing), then as 8-bit RGBA for a PNG file.
#pragma once

#include "memory/ColourScale.h"
#include "memory/VDPMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct VdpPixel
{
    std::uint8_t colour = 0; // CRAM entry 0-63: palette line * 16 + colour
    Shade shade = Shade::Normal;
    bool transparent = false;

    bool operator==(const VdpPixel& other) const
    {
        return colour == other.colour && shade == other.shade && transparent == other.transparent;
    }
};

struct VdpPicture
{
    int width = 0;
    int height = 0;
    std::vector<VdpPixel> pixels; // row by row

    VdpPicture() = default;
    VdpPicture(int w, int h, VdpPixel fill = {}) :
        width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill)
    {
    }
    VdpPixel& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    const VdpPixel& At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

struct RgbaImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // 4 bytes a pixel, row by row

    std::uint8_t* At(int x, int y)
    {
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    }
    const std::uint8_t* At(int x, int y) const
    {
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    }
};

// The colours of CRAM, as R00 bit 2 lets the VDP read them: with it clear only the lowest bit of each
// level reaches the output.
RgbaImage ToRgba(const VdpPicture& picture, const VDPMemory& memory, bool paletteSelect = true);
