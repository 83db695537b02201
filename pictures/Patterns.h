// Pixels of the VDP's patterns (tiles): 4 bits a pixel, two pixels a byte with the left one in the high
// nibble, 4 bytes a row. A tile is 8 rows (32 bytes), or 16 rows (64 bytes) in double-resolution
// interlace, where a name table or sprite entry's tile number counts 64-byte tiles (10 bits of it).
#pragma once

#include "memory/VDPMemory.h"

#include <cstdint>

struct TileGeometry
{
    int rows = 8;          // lines a tile has: 8, or 16 in double-resolution interlace
    unsigned int bytes = 32;
    unsigned int mask = 0x7FF; // the bits of an entry's tile number the VDP reads

    static TileGeometry For(bool doubleResolution)
    {
        return doubleResolution ? TileGeometry{16, 64, 0x3FF} : TileGeometry{8, 32, 0x7FF};
    }
};

// The colour (0-15) of pixel (x, y) of a tile, x 0-7 and y within the tile's rows, flips already
// applied by the caller.
inline int TilePixel(const VDPMemory& memory, const TileGeometry& geometry, unsigned int tile, int x, int y)
{
    const unsigned int address =
        ((tile & geometry.mask) * geometry.bytes + static_cast<unsigned int>(y) * 4 + static_cast<unsigned int>(x) / 2) & 0xFFFF;
    const unsigned int byte = memory.vram[address];
    return static_cast<int>((x & 1) ? byte & 0x0F : byte >> 4);
}

// A name table entry: priority, palette line, flips and tile number.
struct NameEntry
{
    bool priority;
    int palette;
    bool vflip;
    bool hflip;
    unsigned int tile;

    static NameEntry From(unsigned int word)
    {
        return {(word & 0x8000) != 0, static_cast<int>(word >> 13 & 3), (word & 0x1000) != 0, (word & 0x0800) != 0,
                word & 0x7FF};
    }
};
