// A register set and video memory built up for the picture tests: H40, V28, display on, plane A at
// $C000, B at $E000, the window at $B000, the sprite table at $A800, the scroll table at $AC00, planes
// 64 x 32; tiles, name table cells, sprites and colours put in by the test.
#pragma once

#include "memory/VDPMemory.h"
#include "registers/VDPSetup.h"

#include <functional>

struct PictureScene
{
    VDPSetup::Bytes registers{};
    VDPMemory memory;

    PictureScene()
    {
        registers[0x00] = 0x04;
        registers[0x01] = 0x44;
        registers[0x02] = 0x30;
        registers[0x03] = 0x2C;
        registers[0x04] = 0x07;
        registers[0x05] = 0x54;
        registers[0x0C] = 0x81;
        registers[0x0D] = 0x2B;
        registers[0x0F] = 0x02;
        registers[0x10] = 0x01;
        for (std::size_t i = 0; i < memory.cram.size(); ++i)
            memory.cram[i] = static_cast<std::uint16_t>(i * 2);
    }

    VDPSetup Setup() const { return VDPSetup(registers); }
    bool DoubleResolution() const { return (registers[0x0C] & 0x06) == 0x06; }

    void Word(unsigned int address, unsigned int word)
    {
        memory.vram[address & 0xFFFF] = static_cast<std::uint8_t>(word >> 8);
        memory.vram[(address + 1) & 0xFFFF] = static_cast<std::uint8_t>(word);
    }

    // Tile `tile` with colour(x, y) at each pixel (16 rows in double-resolution interlace).
    void Tile(unsigned int tile, const std::function<int(int, int)>& colour)
    {
        const int rows = DoubleResolution() ? 16 : 8;
        const unsigned int base = tile * static_cast<unsigned int>(rows) * 4;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 8; x += 2)
                memory.vram[(base + static_cast<unsigned int>(y * 4 + x / 2)) & 0xFFFF] =
                    static_cast<std::uint8_t>(colour(x, y) << 4 | colour(x + 1, y));
    }
    void SolidTile(unsigned int tile, int colour)
    {
        Tile(tile, [colour](int, int) { return colour; });
    }

    // A name table entry: the word as the table holds it (priority, palette, flips, tile).
    static unsigned int Entry(unsigned int tile, int palette = 0, bool priority = false, bool hflip = false,
                              bool vflip = false)
    {
        return (priority ? 0x8000u : 0u) | static_cast<unsigned int>(palette) << 13 | (vflip ? 0x1000u : 0u) |
               (hflip ? 0x0800u : 0u) | tile;
    }
    void PlaneCell(unsigned int base, int widthCells, int column, int row, unsigned int entry)
    {
        Word(base + static_cast<unsigned int>((row * widthCells + column) * 2), entry);
    }
    void CellA(int column, int row, unsigned int entry) { PlaneCell(0xC000, 64, column, row, entry); }
    void CellB(int column, int row, unsigned int entry) { PlaneCell(0xE000, 64, column, row, entry); }
    void CellWindow(int column, int row, unsigned int entry) { PlaneCell(0xB000, 64, column, row, entry); }

    // A sprite entry, x and y on screen, with the attribute word of Entry().
    void Sprite(int index, int x, int y, int width, int height, int link, unsigned int attributes)
    {
        const int offset = DoubleResolution() ? 256 : 128;
        const unsigned int at = 0xA800 + static_cast<unsigned int>(index) * 8;
        Word(at, static_cast<unsigned int>(y + offset));
        Word(at + 2, static_cast<unsigned int>((width - 1) << 10 | (height - 1) << 8 | link));
        Word(at + 4, attributes);
        Word(at + 6, static_cast<unsigned int>(x + 128));
    }

    // The scroll table's pair for a line, and VSRAM.
    void HScroll(int line, unsigned int a, unsigned int b)
    {
        Word(0xAC00 + static_cast<unsigned int>(line) * 4, a);
        Word(0xAC02 + static_cast<unsigned int>(line) * 4, b);
    }
};
