// The outlines of tiles on the tile sheet.
#include "pictures/TileMarks.h"

void OutlineTiles(RgbaImage& sheet, bool doubleResolution, const std::vector<int>& tiles)
{
    constexpr int COLUMNS = 32;
    for (const int tile : tiles)
    {
        if (tile < 0)
            continue;
        // A double-resolution tile is 64 bytes, drawn 8 x 16: its first half above its second.
        const int drawn = doubleResolution ? tile / 2 : tile;
        const int left = drawn % COLUMNS * 8;
        const int top = drawn / COLUMNS * (doubleResolution ? 16 : 8) + (doubleResolution ? tile % 2 * 8 : 0);
        if (left + 8 > sheet.width || top + 8 > sheet.height)
            continue;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (x == 0 || y == 0 || x == 7 || y == 7)
                {
                    std::uint8_t* rgba = sheet.At(left + x, top + y);
                    rgba[0] = static_cast<std::uint8_t>(~rgba[0]);
                    rgba[1] = static_cast<std::uint8_t>(~rgba[1]);
                    rgba[2] = static_cast<std::uint8_t>(~rgba[2]);
                }
    }
}
