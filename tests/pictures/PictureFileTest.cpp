// The whole-table pictures (a name table with what the screen shows outlined, the tile sheet), the
// colours of CRAM on the measured scale, and PNG files written whole or not at all.
#include "pictures/LayoutPicture.h"
#include "tests/pictures/PictureScene.h"
#include "pictures/PlanePicture.h"
#include "pictures/PngFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
std::array<int, 3> Rgb(const RgbaImage& image, int x, int y)
{
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}

TEST(ColourScale, SpreadsTheLevelsAsTheDacDoes)
{
    struct Level
    {
        int level;
        Shade shade;
        int value;
    };
    for (const Level& l :
         {Level{0, Shade::Normal, 0}, Level{1, Shade::Normal, 52}, Level{7, Shade::Normal, 255},
          Level{7, Shade::Shadow, 130}, Level{2, Shade::Shadow, 52}, Level{0, Shade::Highlight, 130},
          Level{7, Shade::Highlight, 255}, Level{3, Shade::Highlight, 172}})
        EXPECT_EQ(ColourLevel8(l.level, l.shade), l.value)
            << l.level << " shade " << static_cast<int>(l.shade);
    // Red in bits 1-3, green in 5-7, blue in 9-11.
    EXPECT_EQ(CramRgb(0x0E24), (std::array<std::uint8_t, 3>{87, 52, 255}));
}

TEST(RgbaPicture, ClearPaletteSelectKeepsOnlyTheLowestBitOfEachLevel)
{
    VDPMemory memory;
    memory.cram[1] = 0x0EEE; // every level 7
    memory.cram[2] = 0x0CCC; // every level 6: lowest bit clear
    VdpPicture picture(2, 1);
    picture.At(0, 0).colour = 1;
    picture.At(1, 0).colour = 2;
    const RgbaImage full = ToRgba(picture, memory, true);
    const RgbaImage reduced = ToRgba(picture, memory, false);
    EXPECT_EQ(Rgb(full, 0, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(Rgb(reduced, 0, 0), (std::array<int, 3>{52, 52, 52}));
    EXPECT_EQ(Rgb(reduced, 1, 0), (std::array<int, 3>{0, 0, 0}));
}

TEST(TileSheet, PutsEveryTile32ToARowInTheChosenLine)
{
    PictureScene scene;
    scene.Tile(33, [](int x, int y) { return x == 7 && y == 7 ? 5 : 1; });
    const VdpPicture sheet = RenderTileSheet(scene.Setup(), scene.memory, 2);
    EXPECT_EQ(sheet.width, 256);
    EXPECT_EQ(sheet.height, 512);
    // Tile 33 is the second of the second row.
    EXPECT_EQ(sheet.At(8 + 7, 8 + 7).colour, 0x25);
    EXPECT_EQ(sheet.At(8, 8).colour, 0x21);
    EXPECT_EQ(sheet.At(0, 0).colour, 0x20);

    scene.registers[0x0C] = 0x87; // double-resolution interlace: 1024 tiles of 8 x 16
    const VdpPicture tall = RenderTileSheet(scene.Setup(), scene.memory, 0);
    EXPECT_EQ(tall.width, 256);
    EXPECT_EQ(tall.height, 512);
}

// The name table pictures: every cell, and the screen's part outlined in inverted colours.
TEST(NameTablePicture, HoldsTheWholeMapWithWhatTheScreenShowsOutlined)
{
    PictureScene scene;
    scene.SolidTile(1, 1);
    scene.CellA(63, 31, scene.Entry(1));
    scene.HScroll(0, 8, 0); // plane A 8 pixels right: the screen starts at plane x 504
    RgbaImage picture = RenderNameTable(scene.Setup(), scene.memory, VDPSetup::Table::PlaneA);
    ASSERT_EQ(picture.width, 512);
    ASSERT_EQ(picture.height, 256);
    const std::array<int, 3> colour1 = {52, 0, 0}; // CRAM word 2: red level 1
    const std::array<int, 3> backdrop = {0, 0, 0};
    auto inverted = [](std::array<int, 3> c) {
        return std::array<int, 3>{255 - c[0], 255 - c[1], 255 - c[2]};
    };
    // Cell (63, 31) is off screen at the bottom: drawn, not outlined.
    EXPECT_EQ(Rgb(picture, 504 + 3, 248 + 3), colour1);
    // The screen's left edge is at x 504, its top at y 0; it wraps to x 311 on the right, and its bottom
    // line is y 223.
    EXPECT_EQ(Rgb(picture, 504, 100), inverted(backdrop));
    EXPECT_EQ(Rgb(picture, 503, 100), backdrop);
    EXPECT_EQ(Rgb(picture, 311, 100), inverted(backdrop));
    EXPECT_EQ(Rgb(picture, 312, 100), backdrop);
    EXPECT_EQ(Rgb(picture, 100, 0), inverted(backdrop));
    EXPECT_EQ(Rgb(picture, 100, 223), inverted(backdrop));
    EXPECT_EQ(Rgb(picture, 100, 224), backdrop);
    EXPECT_EQ(Rgb(picture, 100, 100), backdrop);

    // The window's table: 64 x 32 cells in H40, the rows R12 gives outlined.
    scene.registers[0x12] = 0x02;
    const RgbaImage window = RenderNameTable(scene.Setup(), scene.memory, VDPSetup::Table::Window);
    ASSERT_EQ(window.width, 512);
    ASSERT_EQ(window.height, 256);
    EXPECT_EQ(Rgb(window, 0, 0), inverted(backdrop));
    EXPECT_EQ(Rgb(window, 319, 5), inverted(backdrop));
    EXPECT_EQ(Rgb(window, 100, 15), inverted(backdrop));
    EXPECT_EQ(Rgb(window, 100, 5), backdrop);
    EXPECT_EQ(Rgb(window, 100, 16), backdrop);
    EXPECT_EQ(Rgb(window, 320, 5), backdrop);
}

// The memory map: 1 KB a strip of 512 pixels from x 40, strips 10 pixels apart from y 8.
TEST(LayoutPicture, ColoursEachTableAndHatchesWhatTwoShare)
{
    PictureScene scene;
    scene.registers[0x05] = 0x62; // sprites at $C400: inside plane A ($C000-$CFFF, 64 x 32)
    const RgbaImage map = RenderLayout(scene.Setup());
    auto colourAt = [&](unsigned int address, int dy = 0)
    {
        const int row = static_cast<int>(address / 1024);
        const int x = 40 + static_cast<int>(address % 1024) / 2;
        const std::uint8_t* p = map.At(x, 8 + row * 10 + dy);
        return std::array<std::uint8_t, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(colourAt(0xC000), LayoutColour(VDPSetup::Table::PlaneA));
    EXPECT_EQ(colourAt(0xE000), LayoutColour(VDPSetup::Table::PlaneB));
    EXPECT_EQ(colourAt(0xAC00), LayoutColour(VDPSetup::Table::HScroll));
    EXPECT_NE(colourAt(0xB000), LayoutColour(VDPSetup::Table::Window)) << "a window not shown is not placed";
    EXPECT_NE(colourAt(0x1000), LayoutColour(VDPSetup::Table::PlaneA));
    // Plane A and the sprite table share $C400-$C67F: both colours appear along it.
    bool sawA = false, sawSprites = false;
    for (unsigned int address = 0xC400; address < 0xC480; address += 2)
        for (int dy = 0; dy < 8; ++dy)
        {
            sawA = sawA || colourAt(address, dy) == LayoutColour(VDPSetup::Table::PlaneA);
            sawSprites = sawSprites || colourAt(address, dy) == LayoutColour(VDPSetup::Table::Sprites);
        }
    EXPECT_TRUE(sawA);
    EXPECT_TRUE(sawSprites);
}

class PngFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("halvex-png-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
};

// The PNG colour type in a file's header: 3 for a colour map, 6 for RGBA.
int PngColourType(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    char header[26] = {};
    file.read(header, sizeof header);
    return static_cast<unsigned char>(header[25]);
}

// A picture of up to 256 colours is written colour-mapped (each of 256 distinct colours here, one of
// them transparent), one of more as RGBA; either reads back pixel for pixel.
TEST_F(PngFileTest, ReadsBackWhatItWrote)
{
    const struct
    {
        int width;
        int height;
        int colourType;
    } cases[] = {{3, 2, 3}, {16, 16, 3}, {17, 16, 6}};
    for (const auto& c : cases)
    {
        RgbaImage image;
        image.width = c.width;
        image.height = c.height;
        for (int i = 0; i < c.width * c.height; ++i)
            for (const int channel : {i & 0xFF, i >> 8, 255 - (i & 0xFF), i == 2 ? 0 : 255})
                image.rgba.push_back(static_cast<std::uint8_t>(channel));
        const std::string path = (m_folder / "out.png").string();
        std::string error;
        ASSERT_TRUE(WritePng(image, path, error)) << error;
        EXPECT_EQ(PngColourType(path), c.colourType) << c.width << "x" << c.height;
        RgbaImage back;
        ASSERT_TRUE(ReadPng(path, back, error)) << error;
        EXPECT_EQ(back.width, c.width);
        EXPECT_EQ(back.height, c.height);
        EXPECT_EQ(back.rgba, image.rgba) << c.width << "x" << c.height;
    }
    // Nothing but the file is left in the folder.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(PngFileTest, AFailedWriteLeavesNothingBehind)
{
    RgbaImage image;
    image.width = 1;
    image.height = 1;
    image.rgba = {1, 2, 3, 255};
    std::string error;
    const std::string missing = (m_folder / "no-such-folder" / "out.png").string();
    EXPECT_FALSE(WritePng(image, missing, error));
    EXPECT_NE(error.find("cannot write '" + missing + "'"), std::string::npos) << error;

    // A folder in the file's place: the picture is written beside it and the rename fails.
    const std::filesystem::path folder = m_folder / "taken.png";
    std::filesystem::create_directories(folder / "inside");
    EXPECT_FALSE(WritePng(image, folder.string(), error));
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
    {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "only the folder is left";
}
} // namespace
