/*
 * Draws a name table whole with the border of its on-screen part inverted, and draws video
 * memory's tiles as one sheet. The table goes pixel by pixel through PlaneSampler into CRAM
 * entries and then through ToRgba. A second pass walks the screen with ScreenFetch and marks the
 * table pixels it lands on. The outline comes last, on the RGBA bytes, because an inverted colour
 * need not be one CRAM holds. The tile sheet needs neither sampler nor scroll and stays in CRAM
 * entries for its caller to convert.
 */
#include "pictures/PlanePicture.h"

#include "pictures/Patterns.h"
#include "pictures/PlaneSampler.h"
#include "pictures/ScreenFetch.h"

#include <vector>

RgbaImage RenderNameTable(const VDPSetup& setup, const VDPMemory& memory, VDPSetup::Table table)
{
    const PlaneSampler sampler(setup, memory, table);
    const int width = sampler.WidthPixels();
    const int height = sampler.HeightPixels();
    const auto backdrop = static_cast<std::uint8_t>(setup.Registers()[0x07] & 0x3F);
    VdpPicture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const LayerPixel pixel = sampler.At(x, y);
            picture.At(x, y) = {pixel.Opaque() ? pixel.colour : backdrop, Shade::Normal, false};
        }
    RgbaImage image = ToRgba(picture, memory, (setup.Registers()[0x00] & 0x04) != 0);

    // Which pixels of the table the screen shows, found by fetching every screen pixel as the frame
    // does; an outline pixel is a shown one with a neighbour that is not.
    const ScreenFetch fetch(setup, memory);
    std::vector<bool> shown(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
    auto index = [&](int x, int y)
    { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x); };
    const int plane = table == VDPSetup::Table::PlaneB ? 1 : 0;
    for (int y = 0; y < fetch.Lines(); ++y)
    {
        const int scroll = fetch.Horizontal(y, plane);
        for (int x = 0; x < fetch.Width(); ++x)
        {
            const bool window = fetch.InWindow(x, y);
            if (table == VDPSetup::Table::Window)
            {
                // The window does not scroll, so a screen position is also its table position;
                // what lies beyond the table is dropped.
                if (window && x < width && y < height)
                    shown[index(x, y)] = true;
                continue;
            }
            if (table == VDPSetup::Table::PlaneA && window)
                continue;
            // The width is a power of two, so the mask also wraps a negative difference: x 0 with
            // scroll 8 in a 256-pixel plane gives 248.
            const int px = (x - scroll) & (width - 1);
            const int py = (y + fetch.Vertical(x, scroll, plane)) % height;
            shown[index(px, py)] = true;
        }
    }
    auto isShown = [&](int x, int y)
    {
        // The window does not wrap: beyond its table nothing is shown, so shown pixels on the
        // table's edge are outlined.
        if (table == VDPSetup::Table::Window && (x < 0 || y < 0 || x >= width || y >= height))
            return false;
        // The planes wrap: their edges join.
        return static_cast<bool>(shown[index((x + width) % width, (y + height) % height)]);
    };
    // The test reads `shown`, not the image, so inverting one pixel cannot change the answer for
    // the next. A plane shown whole gets no outline.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (isShown(x, y) &&
                (!isShown(x - 1, y) || !isShown(x + 1, y) || !isShown(x, y - 1) || !isShown(x, y + 1)))
            {
                std::uint8_t* rgba = image.At(x, y);
                rgba[0] = static_cast<std::uint8_t>(~rgba[0]);
                rgba[1] = static_cast<std::uint8_t>(~rgba[1]);
                rgba[2] = static_cast<std::uint8_t>(~rgba[2]);
            }
    return image;
}

VdpPicture RenderTileSheet(const VDPSetup& setup, const VDPMemory& memory, int paletteLine)
{
    const TileGeometry geometry = TileGeometry::For(setup.Mode().interlace == VDPSetup::Interlace::Double);
    // 65536 / 32 gives 2048 tiles in 64 rows of 8 lines, 65536 / 64 gives 1024 in 32 rows of 16:
    // the sheet is 256 x 512 either way.
    const int tiles = static_cast<int>(VDPMemory::VRAM_BYTES / geometry.bytes);
    const int columns = 32;
    VdpPicture picture(columns * 8, tiles / columns * geometry.rows);
    for (int tile = 0; tile < tiles; ++tile)
    {
        const int left = tile % columns * 8;
        const int top = tile / columns * geometry.rows;
        for (int y = 0; y < geometry.rows; ++y)
            for (int x = 0; x < 8; ++x)
                picture.At(left + x, top + y) = {
                    static_cast<std::uint8_t>(paletteLine * 16 +
                                              TilePixel(memory, geometry, static_cast<unsigned int>(tile), x, y)),
                    Shade::Normal, false};
    }
    return picture;
}
