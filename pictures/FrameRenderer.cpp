/*
 * Composes the picture one line at a time from layers of palette indexes with a priority flag.
 * DecodeSprites has already settled the limits and masking, so DrawSpriteLine only paints the
 * listed sprites into a line buffer that is reused for each line. RenderFrame then samples both
 * planes, or the window in place of A, at each pixel and lets Merge choose the colour and shade.
 * RenderSpriteLayer uses the same line buffer but copies just its opaque pixels onto a transparent
 * picture.
 */
#include "pictures/FrameRenderer.h"

#include "pictures/Patterns.h"
#include "pictures/PlaneSampler.h"
#include "pictures/ScreenFetch.h"
#include "memory/SpriteTable.h"

#include <algorithm>
#include <vector>

namespace
{
struct Frame
{
    int width = 320;
    int lines = 224;
    bool doubleResolution = false;
};

// Mode sizes are in cells of 8 pixels. Double interlace doubles the lines, so a height of 28 gives
// 224 or 448, and y in the rest of the code counts these frame lines.
Frame FrameOf(const VDPSetup& setup)
{
    const VDPSetup::DisplayMode mode = setup.Mode();
    Frame frame;
    frame.width = mode.width * 8;
    frame.doubleResolution = mode.interlace == VDPSetup::Interlace::Double;
    frame.lines = mode.height * 8 * (frame.doubleResolution ? 2 : 1);
    return frame;
}

// The sprites of one line into `line` (one entry a pixel of the frame's width): the first opaque pixel
// in walk order stays.
void DrawSpriteLine(const SpriteReport& sprites, const VDPMemory& memory, const TileGeometry& geometry, int y,
                    std::vector<LayerPixel>& line)
{
    // The buffer still holds the previous line, and a leftover opaque pixel would block the
    // sprites of this one.
    std::fill(line.begin(), line.end(), LayerPixel{});
    const int width = static_cast<int>(line.size());
    for (const LineSprite& drawn : sprites.drawn[static_cast<std::size_t>(y)])
    {
        const Sprite& sprite = sprites.chain[static_cast<std::size_t>(drawn.chainIndex)];
        // The row is counted from the sprite's top and must fall inside its height, which relies
        // on the drawn list naming only sprites that cross this line.
        int row = y - sprite.y;
        if (sprite.vflip)
            row = sprite.height * geometry.rows - 1 - row;
        const int cellY = row / geometry.rows;
        const int tileRow = row % geometry.rows;
        // Columns run from the left on screen even when flipped, so a sprite cut by the pixel
        // limit loses its right side.
        for (int column = 0; column < drawn.cells * 8; ++column)
        {
            const int x = sprite.x + column;
            // Pixels off either edge are skipped, and so are those an earlier sprite in the walk
            // has taken, whatever the priority of either sprite.
            if (x < 0 || x >= width || line[static_cast<std::size_t>(x)].Opaque())
                continue;
            const int spriteColumn = sprite.hflip ? sprite.width * 8 - 1 - column : column;
            // Cells are numbered down each column before moving right. In a sprite 2 cells high,
            // the lower cell of the second column is tile + 1 * 2 + 1 = tile + 3.
            const unsigned int tile = static_cast<unsigned int>(sprite.tile) +
                                      static_cast<unsigned int>((spriteColumn / 8) * sprite.height + cellY);
            const int colour = TilePixel(memory, geometry, tile, spriteColumn & 7, tileRow);
            // Colour 0 is transparent and leaves the pixel open for later sprites. Others become
            // an index into the 64 colours: palette 2, colour 5 is 37.
            if (colour != 0)
                line[static_cast<std::size_t>(x)] = {static_cast<std::uint8_t>(sprite.palette * 16 + colour),
                                                     sprite.priority};
        }
    }
}

VdpPixel Merge(LayerPixel a, LayerPixel b, LayerPixel sprite, std::uint8_t backdrop, bool shadowHighlight)
{
    LayerPixel plane;
    if (a.priority && a.Opaque())
        plane = a;
    else if (b.priority && b.Opaque())
        plane = b;
    else if (a.Opaque())
        plane = a;
    else
        plane = b;
    // The backdrop gets low priority, so a low-priority sprite shows over it even where a
    // transparent plane pixel had the priority flag.
    if (!plane.Opaque())
        plane = {backdrop, false};
    const bool spriteShown = sprite.Opaque() && (sprite.priority || !plane.priority);
    if (!shadowHighlight)
        return {spriteShown ? sprite.colour : plane.colour, Shade::Normal, false};

    // The flags are read from a and b, not from plane, because a transparent high-priority pixel
    // also lifts the shadow.
    const bool planesNormal = a.priority || b.priority;
    const Shade planeShade = planesNormal ? Shade::Normal : Shade::Shadow;
    if (!spriteShown)
        return {plane.colour, planeShade, false};
    // Palette 3 colour 14 is 3 * 16 + 14 = 0x3E. The sprite's own colour is not drawn; the plane's
    // is, one shade brighter. This must come before the test for colour 14 of the other palettes.
    if (sprite.colour == 0x3E)
        return {plane.colour, planesNormal ? Shade::Highlight : Shade::Normal, false};
    if (sprite.colour == 0x3F)
        return {plane.colour, Shade::Shadow, false};
    if ((sprite.colour & 0x0F) == 0x0E)
        return {sprite.colour, Shade::Normal, false};
    return {sprite.colour, sprite.priority || planesNormal ? Shade::Normal : Shade::Shadow, false};
}
} // namespace

// The picture starts out transparent, and only pixels a sprite covers are replaced, with normal
// shade.
VdpPicture RenderSpriteLayer(const VDPSetup& setup, const VDPMemory& memory)
{
    const Frame frame = FrameOf(setup);
    VdpPicture picture(frame.width, frame.lines, VdpPixel{0, Shade::Normal, true});
    const SpriteReport sprites = DecodeSprites(setup, memory);
    const TileGeometry geometry = TileGeometry::For(frame.doubleResolution);
    std::vector<LayerPixel> line(static_cast<std::size_t>(frame.width));
    for (int y = 0; y < frame.lines; ++y)
    {
        DrawSpriteLine(sprites, memory, geometry, y, line);
        for (int x = 0; x < frame.width; ++x)
            if (line[static_cast<std::size_t>(x)].Opaque())
                picture.At(x, y) = {line[static_cast<std::size_t>(x)].colour, Shade::Normal, false};
    }
    return picture;
}

VdpPicture RenderFrame(const VDPSetup& setup, const VDPMemory& memory)
{
    const VDPSetup::Bytes& registers = setup.Registers();
    const VDPSetup::DisplayMode mode = setup.Mode();
    const Frame frame = FrameOf(setup);
    const auto backdrop = static_cast<std::uint8_t>(registers[0x07] & 0x3F);
    VdpPicture picture(frame.width, frame.lines, VdpPixel{backdrop, Shade::Normal, false});
    // With the display off the filled picture is already the result, and no table is read.
    if (!mode.display)
        return picture;

    const PlaneSampler planeA(setup, memory, VDPSetup::Table::PlaneA);
    const PlaneSampler planeB(setup, memory, VDPSetup::Table::PlaneB);
    const PlaneSampler window(setup, memory, VDPSetup::Table::Window);
    const ScreenFetch fetch(setup, memory);
    const SpriteReport sprites = DecodeSprites(setup, memory);
    const TileGeometry geometry = TileGeometry::For(frame.doubleResolution);
    // R00 bit 5 blanks the leftmost 8 pixels with the backdrop.
    const int blankLeft = (registers[0x00] & 0x20) ? 8 : 0;

    std::vector<LayerPixel> spriteLine(static_cast<std::size_t>(frame.width));
    for (int y = 0; y < frame.lines; ++y)
    {
        const int scrollA = fetch.Horizontal(y, 0);
        const int scrollB = fetch.Horizontal(y, 1);
        DrawSpriteLine(sprites, memory, geometry, y, spriteLine);
        // Starting at blankLeft leaves the backdrop from the initial fill in the blanked columns,
        // over sprites as well as planes.
        for (int x = blankLeft; x < frame.width; ++x)
        {
            // The window is sampled at screen coordinates, unscrolled. For a plane, the horizontal
            // scroll moves the picture right and is subtracted, while the vertical scroll moves it
            // up and is added.
            const LayerPixel a = fetch.InWindow(x, y) ? window.At(x, y)
                                                      : planeA.At(x - scrollA, y + fetch.Vertical(x, scrollA, 0));
            const LayerPixel b = planeB.At(x - scrollB, y + fetch.Vertical(x, scrollB, 1));
            picture.At(x, y) = Merge(a, b, spriteLine[static_cast<std::size_t>(x)], backdrop, mode.shadowHighlight);
        }
    }
    return picture;
}
