// The outlines of changed tiles on the tile sheet: which pixels each 32-byte tile number inverts, on a
// sheet of 8 x 8 tiles and on the double-resolution sheet of 8 x 16 tiles, each a table of cases.
#include "pictures/PlanePicture.h"
#include "pictures/TileMarks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct MarkCase
{
    const char* name;
    bool doubleResolution;
    std::vector<int> tiles;
    std::vector<std::pair<int, int>> blocks; // the top left corner of each 8 x 8 block outlined
};

void PrintTo(const MarkCase& markCase, std::ostream* out)
{
    *out << markCase.name;
}

class OutlineTilesCases : public testing::TestWithParam<MarkCase>
{
};

TEST_P(OutlineTilesCases, InvertsTheEdgeOfEachTilesBlockAndNothingElse)
{
    const MarkCase& c = GetParam();
    // A sheet of RenderTileSheet's size, every pixel a different grey so that inversion shows.
    VDPSetup::Bytes bytes{};
    bytes[0x01] = 0x04;
    bytes[0x0C] = c.doubleResolution ? 0x87 : 0x81;
    const VDPSetup setup(bytes);
    VDPMemory memory;
    RgbaImage sheet = ToRgba(RenderTileSheet(setup, memory, 0), memory);
    ASSERT_EQ(sheet.width, 256);
    ASSERT_EQ(sheet.height, 512);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
        {
            std::uint8_t* p = sheet.At(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x ^ y);
        }
    const RgbaImage before = sheet;
    OutlineTiles(sheet, c.doubleResolution, c.tiles);
    const std::set<std::pair<int, int>> blocks(c.blocks.begin(), c.blocks.end());
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
        {
            const bool edge = x % 8 == 0 || x % 8 == 7 || y % 8 == 0 || y % 8 == 7;
            const bool marked = edge && blocks.count({x / 8 * 8, y / 8 * 8}) != 0;
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(sheet.At(x, y)[k], marked ? 255 - before.At(x, y)[k] : before.At(x, y)[k])
                    << "pixel " << x << "," << y;
            ASSERT_EQ(sheet.At(x, y)[3], before.At(x, y)[3]);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Marks, OutlineTilesCases,
    testing::Values(
        MarkCase{"None", false, {}, {}}, MarkCase{"First", false, {0}, {{0, 0}}},
        MarkCase{"EndOfRowAndNext", false, {31, 32}, {{248, 0}, {0, 8}}},
        MarkCase{"Last", false, {2047}, {{248, 504}}},
        // 64-byte tiles drawn 8 x 16: 32-byte tile 2n is the top half of tile n, 2n + 1 the bottom.
        MarkCase{"DoubleTopHalf", true, {2}, {{8, 0}}}, MarkCase{"DoubleBottomHalf", true, {3}, {{8, 8}}},
        MarkCase{"DoubleNextRow", true, {64, 2047}, {{0, 16}, {248, 504}}},
        // Numbers no sheet has are left alone.
        MarkCase{"PastTheSheet", false, {-1, 2048}, {}}));
} // namespace
