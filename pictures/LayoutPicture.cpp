/*
 * Draws a map of video memory as 64 rows of 1 KB, coloured by the table that occupies each pair of
 * bytes, with a legend below. RenderLayout first collects the owners of every pair from the
 * setup's areas, then paints the strip from that list. Shared bytes are striped by Hatch in the
 * colours of their owners, and the legend repeats those colours through the same LayoutColour and
 * Hatch. The image height depends on the number of areas and overlaps, so both are fetched before
 * the image is allocated.
 */
#include "pictures/LayoutPicture.h"

#include "pictures/PixelFont.h"
#include "registers/NumberText.h"
#include "registers/SetupNames.h"

#include <string>
#include <vector>

namespace
{
constexpr int ROWS = 64;         // 1 KB each
constexpr int BYTES_A_PIXEL = 2; // 512 pixels a row
constexpr int STRIP_LEFT = 40;   // after the address labels
constexpr int STRIP_WIDTH = 1024 / BYTES_A_PIXEL;
constexpr int ROW_HEIGHT = 8;
// Rows are 8 pixels high at a pitch of 10, which leaves 2 pixels of background between them.
constexpr int ROW_PITCH = 10;
constexpr int TOP = 8;
constexpr int LEGEND_PITCH = 12;

constexpr std::array<std::uint8_t, 3> BACKGROUND = {32, 32, 32};
constexpr std::array<std::uint8_t, 3> FREE = {72, 72, 72};
constexpr std::array<std::uint8_t, 3> TEXT = {224, 224, 224};

// Clips at the right and bottom edges only, so x and y must not be negative. Alpha is set to
// opaque on each pixel written.
void Fill(RgbaImage& image, int x, int y, int width, int height, std::array<std::uint8_t, 3> colour)
{
    for (int py = y; py < y + height && py < image.height; ++py)
        for (int px = x; px < x + width && px < image.width; ++px)
        {
            std::uint8_t* pixel = image.At(px, py);
            pixel[0] = colour[0];
            pixel[1] = colour[1];
            pixel[2] = colour[2];
            pixel[3] = 0xFF;
        }
}

// Diagonal stripes of each colour in turn: how the map shows bytes that several tables share.
std::array<std::uint8_t, 3> Hatch(const std::vector<VDPSetup::Table>& owners, int x, int y)
{
    // Bands are 3 pixels wide along x + y: with two owners, sums 0 to 2 take the first, 3 to 5 the
    // second, 6 to 8 the first again. owners must not be empty, or the remainder divides by zero.
    return LayoutColour(owners[static_cast<std::size_t>((x + y) / 3) % owners.size()]);
}
} // namespace

std::array<std::uint8_t, 3> LayoutColour(VDPSetup::Table table)
{
    switch (table)
    {
    case VDPSetup::Table::PlaneA:
        return {208, 64, 64};
    case VDPSetup::Table::PlaneB:
        return {64, 112, 208};
    case VDPSetup::Table::Window:
        return {64, 168, 64};
    case VDPSetup::Table::Sprites:
        return {224, 160, 32};
    case VDPSetup::Table::HScroll:
        break;
    }
    // HScroll gets its colour here, after the switch, so the function returns a value on every
    // path.
    return {168, 80, 192};
}

RgbaImage RenderLayout(const VDPSetup& setup)
{
    const std::vector<VDPSetup::Area> areas = setup.Layout();
    const std::vector<VDPSetup::Overlap> overlaps = setup.Overlaps();
    // With no areas one line is still reserved for the message drawn at the end.
    const int legendLines = static_cast<int>(areas.size() + overlaps.size()) + (areas.empty() ? 1 : 0);
    RgbaImage image;
    image.width = STRIP_LEFT + STRIP_WIDTH + 8;
    // The top margin, rows and gap of 6 must match the legend's starting line below, or the legend
    // would run out of the reserved space.
    image.height = TOP + ROWS * ROW_PITCH + 6 + legendLines * LEGEND_PITCH + 4;
    // The buffer must have its full size, 4 bytes a pixel, before Fill writes through At.
    image.rgba.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 0);
    Fill(image, 0, 0, image.width, image.height, BACKGROUND);

    // Which tables hold each byte; a table that runs past $FFFF is drawn up to the end.
    std::vector<std::vector<VDPSetup::Table>> owners(VDPMemory::VRAM_BYTES / BYTES_A_PIXEL);
    for (const VDPSetup::Area& area : areas)
        for (unsigned int address = area.start; address <= area.End() && address < VDPMemory::VRAM_BYTES;
             address += BYTES_A_PIXEL)
        {
            auto& here = owners[address / BYTES_A_PIXEL];
            // Successive areas of the same table add it once, so a pair with a single owner keeps
            // its plain colour.
            if (here.empty() || here.back() != area.table)
                here.push_back(area.table);
        }
    for (int row = 0; row < ROWS; ++row)
    {
        const int top = TOP + row * ROW_PITCH;
        // One label every 4 rows marks each 4 KB: row 4 is $1000.
        if (row % 4 == 0)
            DrawText(image, 2, top, DollarHex(static_cast<unsigned int>(row) * 1024, 4), TEXT);
        for (int x = 0; x < STRIP_WIDTH; ++x)
        {
            // Each row holds 512 pairs, so row 1, x 0 is index 512, address $0400.
            const auto& here = owners[static_cast<std::size_t>(row * STRIP_WIDTH + x)];
            for (int y = 0; y < ROW_HEIGHT; ++y)
                Fill(image, STRIP_LEFT + x, top + y, 1, 1,
                     here.empty()       ? FREE
                     : here.size() == 1 ? LayoutColour(here[0])
                                        : Hatch(here, x, y));
        }
    }

    // Areas come first and overlaps after them, each moving line down by one legend pitch, as
    // counted in legendLines.
    int line = TOP + ROWS * ROW_PITCH + 6;
    for (const VDPSetup::Area& area : areas)
    {
        Fill(image, STRIP_LEFT, line, 8, 8, LayoutColour(area.table));
        DrawText(image, STRIP_LEFT + 14, line,
                 TableName(area.table) + std::string(" ") + DollarHex(area.start, 4) + "-" +
                     DollarHex(area.End(), 4),
                 TEXT);
        line += LEGEND_PITCH;
    }
    for (const VDPSetup::Overlap& overlap : overlaps)
    {
        // The swatch is striped with the overlap's two tables, even where a third table also holds
        // some of the bytes and the strip shows three colours.
        const std::vector<VDPSetup::Table> pair = {overlap.first, overlap.second};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                Fill(image, STRIP_LEFT + x, line + y, 1, 1, Hatch(pair, x, y));
        DrawText(image, STRIP_LEFT + 14, line,
                 std::string(TableName(overlap.first)) + " and " + TableName(overlap.second) + " share " +
                     DollarHex(overlap.start, 4) + "-" + DollarHex(overlap.end, 4),
                 TEXT);
        line += LEGEND_PITCH;
    }
    if (areas.empty())
        DrawText(image, STRIP_LEFT, line, "no table placed: Mode 4, or registers not set", TEXT);
    return image;
}
