// Reads a pixel of a name table (plane A, plane B or the window) at a position in the plane, as the VDP
// fetches it: the entry of the cell, the tile's row and column with the entry's flips, the colour.
#pragma once

#include "pictures/Patterns.h"
#include "memory/VDPMemory.h"
#include "registers/VDPSetup.h"

// A pixel of one layer before the layers are put together.
struct LayerPixel
{
    std::uint8_t colour = 0; // palette line * 16 + colour; colour 0 is transparent
    bool priority = false;

    bool Opaque() const { return (colour & 0x0F) != 0; }
};

class PlaneSampler final
{
public:
    // Plane A and B need R10's size to be one the VDP has (code 2 is not); see Usable().
    PlaneSampler(const VDPSetup& setup, const VDPMemory& memory, VDPSetup::Table table);

    // False for a plane whose R10 size code is the invalid 2.
    bool Usable() const { return m_widthCells > 0 && m_heightCells > 0; }
    int WidthCells() const { return m_widthCells; }
    int HeightCells() const { return m_heightCells; }
    int WidthPixels() const { return m_widthCells * 8; }
    int HeightPixels() const { return m_heightCells * m_geometry.rows; }

    // x and y wrap around the plane, as the VDP's scrolled fetches do.
    LayerPixel At(int x, int y) const
    {
        // Every size is a power of two (32, 64 or 128 cells of 8 or 16 lines): masks and shifts, no
        // division, as this runs for every pixel of every layer.
        const int px = x & (WidthPixels() - 1);
        const int py = y & (HeightPixels() - 1);
        const unsigned int row = static_cast<unsigned int>(py >> m_tileRowBits);
        const unsigned int column = static_cast<unsigned int>(px / 8);
        const unsigned int address = (m_base + ((row << m_rowShift) & m_rowMask) + column * 2) & 0xFFFF;
        const NameEntry entry = NameEntry::From(m_memory.VramWord(address));
        int tileRow = py & (m_geometry.rows - 1);
        if (entry.vflip)
            tileRow = m_geometry.rows - 1 - tileRow;
        const int tileColumn = entry.hflip ? 7 - (px & 7) : px & 7;
        const int colour = TilePixel(m_memory, m_geometry, entry.tile, tileColumn, tileRow);
        return {static_cast<std::uint8_t>(entry.palette * 16 + colour), entry.priority};
    }

private:
    const VDPMemory& m_memory;
    TileGeometry m_geometry;
    int m_tileRowBits = 3; // a tile's lines as a shift: 3 for 8, 4 for 16
    unsigned int m_base = 0;
    int m_widthCells = 0;
    int m_heightCells = 0;
    unsigned int m_rowShift = 6; // bytes of a row of entries, as a shift
    unsigned int m_rowMask = 0xFFFF;
};
