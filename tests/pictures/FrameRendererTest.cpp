// The frame as the VDP composes it, rule by rule: each case builds a small memory image and checks the
// CRAM entry and shade of a few pixels (flips, priorities, scroll modes, the window, sprite limits and
// masking, shadow/highlight, interlace).
#include "pictures/FrameRenderer.h"
#include "tests/pictures/PictureScene.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// Draws small scenes through RenderFrame and compares chosen pixels with the colour and shade
// expected there. Each table case edits a fresh PictureScene, whose registers and memory then go
// to the renderer, and the parameterised test reads back just the pixels the case lists. Within a
// case, register writes that change the tile height come before tiles and sprites, because
// PictureScene reads the registers when it places them. Two separate tests cover the frame's size
// in each display mode and the sprite layer drawn without the planes.
struct Expected
{
    int x, y;
    int colour;
    Shade shade = Shade::Normal;
};

struct FrameCase
{
    // Printed on a failure and also turned into the test's identifier, so two names must still
    // differ once their punctuation has become underscores.
    std::string name;
    // Receives a scene that already has the constructor's registers and colours, so a case writes
    // only what differs from them.
    std::function<void(PictureScene&)> build;
    std::vector<Expected> pixels;
};

// Lets GoogleTest print a case by its name instead of dumping the object's bytes.
std::ostream& operator<<(std::ostream& out, const FrameCase& c)
{
    return out << c.name;
}

// A tile with colour 1 at its top-left pixel and 2 elsewhere: shows every flip.
void CornerTile(PictureScene& s, unsigned int tile)
{
    s.Tile(tile, [](int x, int y) { return x == 0 && y == 0 ? 1 : 2; });
}

// Builds the attribute word for PictureScene::Sprite, which stores it. A sprite's word has the
// same layout as a name table entry, so Sprite(3, 1) gives 0x2003.
unsigned int Sprite(unsigned int tile, int palette = 0, bool priority = false, bool hflip = false,
                    bool vflip = false)
{
    return PictureScene::Entry(tile, palette, priority, hflip, vflip);
}

// In the sprite calls the arguments are index, x, y, width and height in cells, link and
// attributes. The link names the next sprite in the chain, and 0 ends it.
const std::vector<FrameCase> CASES = {
    {"every layer transparent shows the backdrop",
     [](PictureScene& s) { s.registers[0x07] = 0x25; },
     {{0, 0, 0x25}, {319, 223, 0x25}}},
    {"a plane's tile flips and palette line",
     [](PictureScene& s)
     {
         CornerTile(s, 1);
         s.CellA(0, 0, s.Entry(1));
         s.CellA(1, 0, s.Entry(1, 0, false, true));
         s.CellA(2, 0, s.Entry(1, 0, false, false, true));
         s.CellA(3, 0, s.Entry(1, 2, false, true, true));
     },
     {{0, 0, 1}, {1, 0, 2}, {15, 0, 1}, {8, 0, 2}, {16, 7, 1}, {16, 0, 2}, {31, 7, 0x21}, {24, 0, 0x22}}},
    {"priority between the planes",
     [](PictureScene& s)
     {
         // A backdrop unlike either tile's colour, so that x 32, where both planes are empty, can
         // be told from a plane's pixel.
         s.registers[0x07] = 0x05;
         s.SolidTile(1, 1);
         s.SolidTile(2, 2);
         s.CellA(0, 0, s.Entry(1));
         s.CellB(0, 0, s.Entry(2, 0, true)); // B high over A low
         s.CellA(1, 0, s.Entry(1, 0, true));
         s.CellB(1, 0, s.Entry(2, 0, true)); // A high over B high
         s.CellA(2, 0, s.Entry(1));
         s.CellB(2, 0, s.Entry(2)); // A low over B low
         s.CellA(3, 0, s.Entry(0, 0, true));
         s.CellB(3, 0, s.Entry(2)); // a transparent high A shows B low
     },
     {{0, 0, 2}, {8, 0, 1}, {16, 0, 1}, {24, 0, 2}, {32, 0, 5}}},
    {"sprites against the planes' priority",
     [](PictureScene& s)
     {
         s.SolidTile(1, 1);
         s.SolidTile(3, 3);
         s.CellB(0, 0, s.Entry(1, 0, true));
         s.CellB(1, 0, s.Entry(1));
         s.CellB(2, 0, s.Entry(1, 0, true));
         s.CellB(3, 0, s.Entry(0, 0, true));
         s.Sprite(0, 0, 0, 1, 1, 1, Sprite(3, 1));        // low under B high
         s.Sprite(1, 8, 0, 1, 1, 2, Sprite(3, 1));        // low over B low
         s.Sprite(2, 16, 0, 1, 1, 3, Sprite(3, 1, true)); // high over B high
         s.Sprite(3, 24, 0, 1, 1, 0, Sprite(3, 1));       // low over a transparent high cell
     },
     {{0, 0, 1}, {8, 0, 0x13}, {16, 0, 0x13}, {24, 0, 0x13}}},
    {"the sprite earlier in the chain is in front, whatever the priorities",
     [](PictureScene& s)
     {
         s.SolidTile(3, 3);
         s.SolidTile(4, 4);
         s.Sprite(0, 0, 0, 1, 1, 1, Sprite(3, 1));
         // Overlaps sprite 0 on x 4 to 7. Sprite 0 keeps x 4 although this one has the priority
         // bit; x 9 belongs to this one alone and gives 2 * 16 + 4 = 0x24.
         s.Sprite(1, 4, 0, 1, 1, 0, Sprite(4, 2, true));
     },
     {{4, 0, 0x13}, {9, 0, 0x24}}},
    {"a 2x2 sprite's cells run down each column; flips swap them and the pixels",
     [](PictureScene& s)
     {
         // Tiles 8 to 11 get colours 1 to 4. Read down the columns, 8 is top left, 9 below it, 10
         // top right and 11 bottom right.
         for (unsigned int t = 0; t < 4; ++t)
             s.SolidTile(8 + t, static_cast<int>(t) + 1);
         CornerTile(s, 12);
         s.Sprite(0, 0, 0, 2, 2, 1, Sprite(8));
         // With both flips the cells trade corners: tile 11 lands at (32, 0) with colour 4, and
         // tile 8 at (40, 8) with colour 1.
         s.Sprite(1, 32, 0, 2, 2, 2, Sprite(8, 0, false, true, true));
         s.Sprite(2, 64, 0, 1, 1, 0, Sprite(12, 0, false, true));
     },
     {{0, 0, 1}, {0, 8, 2}, {8, 0, 3}, {8, 8, 4}, {32, 0, 4}, {40, 8, 1}, {71, 0, 1}, {64, 0, 2}}},
    {"line scroll moves each line by its own pair",
     [](PictureScene& s)
     {
         s.registers[0x0B] = 0x03;
         s.SolidTile(1, 1);
         s.CellA(0, 0, s.Entry(1));
         s.HScroll(5, 8, 0);
     },
     {{0, 4, 1}, {8, 4, 0}, {8, 5, 1}, {0, 5, 0}}},
    {"cell scroll: a cell row reads its first line's pair",
     [](PictureScene& s)
     {
         s.registers[0x0B] = 0x02;
         s.SolidTile(1, 1);
         s.CellA(0, 0, s.Entry(1));
         s.HScroll(0, 8, 0);
         s.HScroll(5, 0, 0);
     },
     {{8, 5, 1}, {0, 5, 0}}},
    {"full-screen scroll: plane B by the second word, VSRAM's second word down",
     [](PictureScene& s)
     {
         s.SolidTile(2, 2);
         s.CellB(0, 1, s.Entry(2));
         s.HScroll(0, 0, 16);
         s.memory.vsram[1] = 8;
     },
     {{16, 0, 2}, {0, 0, 0}, {16, 8, 0}}},
    {"2-cell vertical scroll: each 16-pixel column by its own VSRAM pair",
     [](PictureScene& s)
     {
         s.registers[0x0B] = 0x04;
         s.SolidTile(1, 1);
         s.CellA(2, 1, s.Entry(1));
         s.CellA(0, 1, s.Entry(1));
         s.memory.vsram[2] = 8;
     },
     {{16, 0, 1}, {0, 0, 0}, {0, 8, 1}}},
    {"H40: the column cut by the left edge reads the AND of the last VSRAM pair",
     [](PictureScene& s)
     {
         s.registers[0x0B] = 0x04;
         s.SolidTile(1, 1);
         s.CellA(63, 1, s.Entry(1));
         // Moving the plane 4 pixels right leaves x 0 to 3 to plane column 63, the cut column.
         s.HScroll(0, 4, 0);
         s.memory.vsram[38] = 0x18;
         // 0x18 AND 0x0C is 0x08, a scroll of 8 lines that brings row 1 of column 63 to the top.
         // Either word alone would show another row. From x 4 on, the first pair applies, and it
         // is 0.
         s.memory.vsram[39] = 0x0C;
     },
     {{0, 0, 1}, {3, 0, 1}, {4, 0, 0}}},
    {"H32: the column cut by the left edge is not scrolled",
     [](PictureScene& s)
     {
         s.registers[0x0C] = 0x00;
         s.registers[0x0B] = 0x04;
         s.SolidTile(1, 1);
         s.SolidTile(2, 2);
         s.CellA(63, 1, s.Entry(1));
         // Row 0 has a different colour from row 1, so the result tells them apart: colour 2 means
         // no scroll, colour 1 would mean the AND used in H40.
         s.CellA(63, 0, s.Entry(2));
         s.HScroll(0, 4, 0);
         s.memory.vsram[38] = 0x18;
         s.memory.vsram[39] = 0x0C;
     },
     {{0, 0, 2}, {3, 0, 2}}},
    {"the window replaces plane A on the rows R12 gives",
     [](PictureScene& s)
     {
         s.registers[0x12] = 0x01;
         s.SolidTile(1, 1);
         s.SolidTile(2, 2);
         s.CellWindow(0, 0, s.Entry(2));
         s.CellA(0, 0, s.Entry(1));
         s.CellA(0, 1, s.Entry(1));
     },
     {{0, 0, 2}, {0, 8, 1}}},
    {"the window replaces plane A on the columns R11 gives, unscrolled",
     [](PictureScene& s)
     {
         // R11 counts in units of two cells, so 1 gives the window x 0 to 15, and plane A starts
         // at x 16.
         s.registers[0x11] = 0x01;
         s.SolidTile(1, 1);
         s.SolidTile(2, 2);
         s.CellWindow(1, 0, s.Entry(2));
         s.CellA(1, 0, s.Entry(1));
         s.CellA(2, 0, s.Entry(1));
         s.HScroll(0, 0, 0);
     },
     {{8, 0, 2}, {16, 0, 1}}},
    {"H40 draws 20 sprites on a line: the 21st is dropped",
     [](PictureScene& s)
     {
         s.SolidTile(3, 3);
         // Sprites stand side by side every 8 pixels: the 20th at x 152 is drawn and the 21st at x
         // 160 is not. The last link is 0 to end the chain.
         for (int i = 0; i < 21; ++i)
             s.Sprite(i, i * 8, 0, 1, 1, i == 20 ? 0 : i + 1, Sprite(3));
     },
     {{152, 0, 3}, {160, 0, 0}, {160, 8, 0}}},
    {"the sprite that crosses the 320-pixel limit is cut there",
     [](PictureScene& s)
     {
         for (unsigned int t = 3; t < 6; ++t)
             s.SolidTile(t, 3);
         // 13 sprites 3 cells wide, out of sight at the left, take 312 pixels of the line.
         for (int i = 0; i < 13; ++i)
             s.Sprite(i, -100, 0, 3, 1, i + 1, Sprite(3));
         // Pixels off screen count towards the limit, so 320 - 312 leaves 8: the first cell, x 200
         // to 207, is drawn and the other two are lost.
         s.Sprite(13, 200, 0, 3, 1, 0, Sprite(3));
     },
     {{200, 0, 3}, {207, 0, 3}, {208, 0, 0}}},
    {"a sprite at x 0 after another on its lines hides the sprites after it",
     [](PictureScene& s)
     {
         s.SolidTile(3, 3);
         s.SolidTile(4, 3);
         s.Sprite(0, 8, 0, 1, 1, 1, Sprite(3));
         s.Sprite(1, -128, 0, 1, 1, 2, Sprite(3));
         s.Sprite(2, 16, 0, 1, 2, 0, Sprite(3));
     },
     {{8, 0, 3}, {16, 0, 0}, {16, 8, 3}}},
    // The scan goes round the loop 1, 2, 1, ...: entry 1's visits fill line 7's 320 pixels, so entry 0
    // at x 0, first on line 8, hides entry 2 there; line 8's visits fill nothing, and line 9 shows it.
    {"a looping chain fills a line, and a sprite at x 0 first on the next hides those after it",
     [](PictureScene& s)
     {
         s.SolidTile(3, 3);
         s.Sprite(0, -128, 8, 1, 1, 1, Sprite(3));
         s.Sprite(1, 40, 0, 4, 1, 2, Sprite(3));
         s.Sprite(2, 80, 8, 1, 2, 1, Sprite(3));
     },
     {{40, 7, 3}, {80, 8, 0}, {80, 9, 3}}},
    {"R00 bit 5 blanks the leftmost 8 pixels with the backdrop",
     [](PictureScene& s)
     {
         // The scene's usual 0x04 with bit 5 added.
         s.registers[0x00] = 0x24;
         s.registers[0x07] = 0x05;
         s.SolidTile(1, 1);
         s.CellA(0, 0, s.Entry(1));
         s.CellA(1, 0, s.Entry(1));
     },
     {{0, 0, 5}, {7, 0, 5}, {8, 0, 1}}},
    {"with the display off the frame is the backdrop",
     [](PictureScene& s)
     {
         // The scene's usual 0x44 without bit 6, the display enable. The tile placed below must
         // not appear.
         s.registers[0x01] = 0x04;
         s.registers[0x07] = 0x06;
         s.SolidTile(1, 1);
         s.CellA(0, 0, s.Entry(1));
     },
     {{0, 0, 6}}},
    {"double-resolution interlace: tiles of 16 lines, both fields interleaved",
     [](PictureScene& s)
     {
         // Must come before the tiles and the sprite: PictureScene takes 64-byte tiles and a
         // sprite y offset of 256 from this register.
         s.registers[0x0C] = 0x87;
         s.Tile(1, [](int, int y) { return y == 9 ? 1 : 2; });
         s.CellA(0, 0, s.Entry(1));
         s.SolidTile(3, 3);
         s.Sprite(0, 100, 20, 1, 1, 0, Sprite(3));
     },
     {{0, 9, 1}, {0, 8, 2}, {0, 16, 0}, {100, 20, 3}, {100, 35, 3}, {100, 36, 0}, {0, 447, 0}}},
    {"shadow/highlight: the planes' shade, the operators, colour 14 and the sprites' priority",
     [](PictureScene& s)
     {
         // The scene's usual 0x81 with bit 3, which turns shadow/highlight on.
         s.registers[0x0C] = 0x89;
         s.SolidTile(1, 1);
         s.SolidTile(3, 3);
         s.SolidTile(14, 14);
         s.SolidTile(15, 15);
         s.CellA(0, 0, s.Entry(1)); // both planes low: shadowed
         s.CellA(1, 0, s.Entry(1));
         s.CellB(1, 0, s.Entry(0, 0, true)); // B high, even transparent: normal
         s.CellA(2, 0, s.Entry(1, 0, true)); // shadow operator over a normal pixel
         s.CellA(3, 0, s.Entry(1, 0, true)); // highlight operator over a normal pixel
         s.CellA(4, 0, s.Entry(1));          // highlight operator over a shadowed pixel
         s.CellA(5, 0, s.Entry(1));          // colour 14 of line 0 over a shadowed pixel
         s.CellA(6, 0, s.Entry(1));          // a low sprite over shadowed planes
         s.CellA(7, 0, s.Entry(1));          // a high sprite over shadowed planes
         s.Sprite(0, 16, 0, 1, 1, 1, Sprite(15, 3, true));
         s.Sprite(1, 24, 0, 1, 1, 2, Sprite(14, 3, true));
         s.Sprite(2, 32, 0, 1, 1, 3, Sprite(14, 3));
         s.Sprite(3, 40, 0, 1, 1, 4, Sprite(14, 0));
         s.Sprite(4, 48, 0, 1, 1, 5, Sprite(3, 0));
         s.Sprite(5, 56, 0, 1, 1, 0, Sprite(3, 0, true));
     },
     {{0, 0, 1, Shade::Shadow},
      {8, 0, 1, Shade::Normal},
      {16, 0, 1, Shade::Shadow},
      {24, 0, 1, Shade::Highlight},
      {32, 0, 1, Shade::Normal},
      {40, 0, 0x0E, Shade::Normal},
      {48, 0, 3, Shade::Shadow},
      {56, 0, 3, Shade::Normal},
      {100, 100, 0, Shade::Shadow}}},
};

class FrameRule : public testing::TestWithParam<FrameCase>
{
};

TEST_P(FrameRule, DrawsThePixelsTheVdpShows)
{
    PictureScene scene;
    GetParam().build(scene);
    const VdpPicture frame = RenderFrame(scene.Setup(), scene.memory);
    for (const Expected& e : GetParam().pixels)
    {
        // These stop the case before At() is called with a position outside the frame.
        ASSERT_LT(e.x, frame.width);
        ASSERT_LT(e.y, frame.height);
        const VdpPixel& got = frame.At(e.x, e.y);
        // The backdrop lies under everything, so a composed pixel is opaque even where it shows
        // colour 0.
        EXPECT_FALSE(got.transparent) << "at " << e.x << "," << e.y;
        EXPECT_EQ(got.colour, e.colour) << "at " << e.x << "," << e.y;
        EXPECT_EQ(static_cast<int>(got.shade), static_cast<int>(e.shade)) << "at " << e.x << "," << e.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameRule, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<FrameCase>& param)
                         {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name.
                             std::string name;
                             for (char c : param.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(FrameSize, FollowsTheDisplayMode)
{
    struct Size
    {
        // R01 bit 3 selects 240 lines over 224, and R0C selects the width and interlace. Plain
        // interlace (0x83) keeps 224 lines, while double resolution (0x87) doubles 240 to 480.
        std::uint8_t r01, r0c;
        int width, height;
    };
    for (const Size& size :
         {Size{0x44, 0x81, 320, 224}, Size{0x4C, 0x81, 320, 240}, Size{0x44, 0x00, 256, 224},
          Size{0x44, 0x83, 320, 224}, Size{0x4C, 0x87, 320, 480}})
    {
        PictureScene scene;
        scene.registers[0x01] = size.r01;
        scene.registers[0x0C] = size.r0c;
        const VdpPicture frame = RenderFrame(scene.Setup(), scene.memory);
        EXPECT_EQ(frame.width, size.width) << std::hex << int(size.r01) << " " << int(size.r0c);
        EXPECT_EQ(frame.height, size.height) << std::hex << int(size.r01) << " " << int(size.r0c);
    }
}

TEST(SpriteLayer, IsTheSpritesAloneOverTransparency)
{
    PictureScene scene;
    scene.SolidTile(1, 1);
    scene.SolidTile(3, 3);
    // A plane cell that RenderFrame would show at (0, 0). The layer must leave that pixel
    // transparent.
    scene.CellA(0, 0, scene.Entry(1));
    scene.Sprite(0, 8, 0, 1, 1, 0, Sprite(3, 2));
    const VdpPicture layer = RenderSpriteLayer(scene.Setup(), scene.memory);
    EXPECT_TRUE(layer.At(0, 0).transparent);
    EXPECT_FALSE(layer.At(8, 0).transparent);
    EXPECT_EQ(layer.At(8, 0).colour, 0x23);
    EXPECT_TRUE(layer.At(16, 0).transparent);
}
} // namespace
