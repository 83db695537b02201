// The decoders of the VDP's memories: the sprite walk and the per-line limits as cases of a small
// table each (a link loop, a chain ending early, 21 sprites on a line, masking, ...), the palette's
// levels and the scroll values in each mode.
#include "memory/Palette.h"
#include "memory/ScrollTable.h"
#include "memory/SpriteTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// H40 (R0C $81), display on, sprite table at $A800 (R05 $54), scroll table at $AC00 (R0D $2B).
VDPSetup::Bytes Registers(bool h40 = true)
{
    VDPSetup::Bytes bytes{};
    bytes[0x01] = 0x74;
    bytes[0x05] = 0x54;
    bytes[0x0C] = h40 ? 0x81 : 0x00;
    bytes[0x0D] = 0x2B;
    bytes[0x10] = 0x11;
    return bytes;
}

// One entry as the table holds it; x and y on screen.
struct Entry
{
    int index;
    int x, y;
    int width = 1, height = 1;
    int link = 0;
};

void Put(VDPMemory& memory, unsigned int address, unsigned int word)
{
    memory.vram[address & 0xFFFF] = static_cast<std::uint8_t>(word >> 8);
    memory.vram[(address + 1) & 0xFFFF] = static_cast<std::uint8_t>(word);
}

VDPMemory Table(const std::vector<Entry>& entries, unsigned int base = 0xA800)
{
    VDPMemory memory;
    for (const Entry& e : entries)
    {
        const unsigned int at = base + static_cast<unsigned int>(e.index) * 8;
        Put(memory, at, static_cast<unsigned int>(e.y + 128));
        Put(memory, at + 2, static_cast<unsigned int>((e.width - 1) << 10 | (e.height - 1) << 8 | e.link));
        Put(memory, at + 4, 0x0001);
        Put(memory, at + 6, static_cast<unsigned int>(e.x + 128));
    }
    return memory;
}

// `count` 1x1 sprites in a chain from entry 0 on line 100, `width` cells wide each.
std::vector<Entry> Row(int count, int width = 1, int x = 10)
{
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({i, x + 4 * i, 100, width, 1, i + 1 < count ? i + 1 : 0});
    return entries;
}

std::vector<int> Walk(const SpriteReport& report)
{
    std::vector<int> entries;
    for (const Sprite& sprite : report.chain)
        entries.push_back(sprite.entry);
    return entries;
}

struct SpriteCase
{
    const char* name;
    std::vector<Entry> entries;
    bool h40;
    std::vector<int> walk;
    std::vector<SpriteFault::Kind> faults;
    std::vector<SpriteLines> lines;
    std::vector<int> offScreen;
};

void PrintTo(const SpriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class SpriteWalk : public testing::TestWithParam<SpriteCase>
{
};

TEST_P(SpriteWalk, FollowsTheHardware)
{
    const SpriteCase& c = GetParam();
    const SpriteReport report = DecodeSprites(VDPSetup(Registers(c.h40)), Table(c.entries));
    EXPECT_EQ(Walk(report), c.walk);
    std::vector<SpriteFault::Kind> faults;
    for (const SpriteFault& fault : report.faults)
        faults.push_back(fault.kind);
    EXPECT_EQ(faults, c.faults);
    ASSERT_EQ(report.lines.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i)
    {
        EXPECT_EQ(report.lines[i].from, c.lines[i].from) << "run " << i;
        EXPECT_EQ(report.lines[i].to, c.lines[i].to) << "run " << i;
        EXPECT_EQ(report.lines[i].dropped, c.lines[i].dropped) << "run " << i;
        EXPECT_EQ(report.lines[i].cut, c.lines[i].cut) << "run " << i;
        EXPECT_EQ(report.lines[i].masked, c.lines[i].masked) << "run " << i;
        EXPECT_EQ(report.lines[i].again, c.lines[i].again) << "run " << i;
        EXPECT_EQ(report.lines[i].againVisits, c.lines[i].againVisits) << "run " << i;
        EXPECT_EQ(report.lines[i].spriteLimit, c.lines[i].spriteLimit) << "run " << i;
        EXPECT_EQ(report.lines[i].pixelLimit, c.lines[i].pixelLimit) << "run " << i;
    }
    EXPECT_EQ(report.offScreen, c.offScreen);
}

using Kind = SpriteFault::Kind;

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteWalk,
    testing::Values(
        // Each line's scan goes round the loop: 0, 1, 2, then 1 and 2 again until the twentieth sprite.
        SpriteCase{"LinkLoop",
                   {{0, 10, 10, 1, 1, 1}, {1, 20, 10, 1, 1, 2}, {2, 30, 10, 1, 1, 1}},
                   true,
                   {0, 1, 2},
                   {Kind::LinkLoop},
                   {{10, 17, {}, {}, {}, true, false, {1, 2}, 17}},
                   {}},
        SpriteCase{"LinkLoopInH32",
                   {{0, 10, 10, 1, 1, 1}, {1, 20, 10, 1, 1, 2}, {2, 30, 10, 1, 1, 1}},
                   false,
                   {0, 1, 2},
                   {Kind::LinkLoop},
                   {{10, 17, {}, {}, {}, true, false, {1, 2}, 13}},
                   {}},
        // Two 4-cell sprites round the loop: ten visits fill the 320 pixels.
        SpriteCase{"LoopFillsThePixels",
                   {{0, 10, 10, 1, 1, 1}, {1, 10, 100, 4, 1, 2}, {2, 50, 100, 4, 1, 1}},
                   true,
                   {0, 1, 2},
                   {Kind::LinkLoop},
                   {{100, 107, {}, {}, {}, false, true, {1, 2}, 8}},
                   {}},
        // One sprite on the line in a loop of five: the scan's 80 entries (64 in H32) end the line
        // before its sprite count does.
        SpriteCase{"TheScanReads80EntriesInH40",
                   {{0, 10, 300, 1, 1, 1},
                    {1, 10, 100, 1, 1, 2},
                    {2, 10, 300, 1, 1, 3},
                    {3, 10, 300, 1, 1, 4},
                    {4, 10, 300, 1, 1, 5},
                    {5, 10, 300, 1, 1, 1}},
                   true,
                   {0, 1, 2, 3, 4, 5},
                   {Kind::LinkLoop},
                   {{100, 107, {}, {}, {}, false, false, {1}, 15}},
                   {0, 2, 3, 4, 5}},
        SpriteCase{"TheScanReads64EntriesInH32",
                   {{0, 10, 300, 1, 1, 1},
                    {1, 10, 100, 1, 1, 2},
                    {2, 10, 300, 1, 1, 3},
                    {3, 10, 300, 1, 1, 4},
                    {4, 10, 300, 1, 1, 5},
                    {5, 10, 300, 1, 1, 1}},
                   false,
                   {0, 1, 2, 3, 4, 5},
                   {Kind::LinkLoop},
                   {{100, 107, {}, {}, {}, false, false, {1}, 12}},
                   {0, 2, 3, 4, 5}},
        // The loop fills line 107's pixels, so entry 0 at table x 0, first on line 108, masks entry 3
        // after it there (and its own visits again); on line 109 nothing filled the line before. This is
        // Genesis Plus GX's rule; BlastEm masks on lines 108 and 109, Mednafen on neither.
        SpriteCase{
            "LoopFilledLineMasksTheNext",
            {{0, -128, 108, 1, 1, 1}, {1, 10, 100, 4, 1, 2}, {2, 50, 100, 4, 1, 3}, {3, 90, 108, 1, 1, 1}},
            true,
            {0, 1, 2, 3},
            {Kind::LinkLoop},
            {{100, 107, {}, {}, {}, false, true, {1, 2}, 8},
             {108, 108, {}, {}, {3}, true, false, {3}, 18},
             {109, 115, {}, {}, {}, true, false, {3}, 18}},
            {0}},
        SpriteCase{"ChainEndsEarly",
                   {{0, 10, 10, 1, 1, 3}, {1, 20, 10}, {2, 30, 10}, {3, 40, 10}},
                   true,
                   {0, 3},
                   {},
                   {},
                   {}},
        SpriteCase{"LinkPastH40Table", {{0, 10, 10, 1, 1, 90}}, true, {0}, {Kind::LinkPastTable}, {}, {}},
        SpriteCase{"LinkPastH32Table", {{0, 10, 10, 1, 1, 70}}, false, {0}, {Kind::LinkPastTable}, {}, {}},
        SpriteCase{"LinkTo70InH40", {{0, 10, 10, 1, 1, 70}, {70, 10, 20}}, true, {0, 70}, {}, {}, {}},
        SpriteCase{"TwentySpritesOnALineInH40",
                   Row(20),
                   true,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
                   {},
                   {},
                   {}},
        SpriteCase{"TwentyOneSpritesOnALineInH40",
                   Row(21),
                   true,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
                   {},
                   {{100, 107, {20}, {}, {}, true, false}},
                   {}},
        SpriteCase{"SeventeenSpritesOnALineInH32",
                   Row(17),
                   false,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
                   {},
                   {{100, 107, {16}, {}, {}, true, false}},
                   {}},
        // 4 cells a sprite: the tenth fills 320 pixels, the eleventh is left out.
        SpriteCase{"PixelLimitInH40",
                   Row(11, 4),
                   true,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                   {},
                   {{100, 107, {10}, {}, {}, false, true}},
                   {}},
        // 3 cells a sprite: 13 make 312 pixels, the fourteenth crosses 320 and is cut, the fifteenth dropped.
        SpriteCase{"SpriteCutAtThePixelLimit",
                   Row(15, 3),
                   true,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
                   {},
                   {{100, 107, {14}, {13}, {}, false, true}},
                   {}},
        SpriteCase{"PixelLimitInH32",
                   Row(9, 4),
                   false,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8},
                   {},
                   {{100, 107, {8}, {}, {}, false, true}},
                   {}},
        // Wide sprites fill the pixels before the count: the pixel limit drops them, never the count.
        SpriteCase{"PixelLimitBeforeTheCount",
                   Row(12, 4),
                   true,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                   {},
                   {{100, 107, {10, 11}, {}, {}, false, true}},
                   {}},
        // A sprite at table x 0 after one at another x hides those after it on its lines.
        SpriteCase{"Masking",
                   {{0, 50, 100, 1, 1, 1}, {1, -128, 100, 1, 2, 2}, {2, 60, 104, 1, 1, 0}},
                   true,
                   {0, 1, 2},
                   {},
                   {{104, 107, {}, {}, {2}}},
                   {1}},
        // First on its lines, a sprite at x 0 masks nothing.
        SpriteCase{"MaskingSpriteFirstOnItsLine",
                   {{0, -128, 100, 1, 1, 1}, {1, 60, 100, 1, 1, 0}},
                   true,
                   {0, 1},
                   {},
                   {},
                   {0}},
        SpriteCase{
            "OffScreen",
            {{0, 10, 300, 1, 1, 1}, {1, 330, 10, 1, 1, 2}, {2, -40, 10, 4, 1, 3}, {3, -31, 10, 4, 1, 0}},
            true,
            {0, 1, 2, 3},
            {},
            {},
            {0, 1, 2}}),
    [](const testing::TestParamInfo<SpriteCase>& param) { return param.param.name; });

TEST(SpriteWalk, MaskingSpritesNameTheirLines)
{
    const SpriteReport report =
        DecodeSprites(VDPSetup(Registers()),
                      Table({{0, 50, 100, 1, 1, 1}, {1, -128, 100, 1, 2, 2}, {2, 60, 104, 1, 1, 0}}));
    ASSERT_EQ(report.masks.size(), 1u);
    EXPECT_EQ(report.masks[0].entry, 1);
    ASSERT_EQ(report.masks[0].lines.size(), 1u);
    EXPECT_EQ(report.masks[0].lines[0].from, 100);
    EXPECT_EQ(report.masks[0].lines[0].to, 107);
}

// The loop fault names the entries round the loop and the lines on which it brings sprites back; the
// sprites drawn on a line are each listed once, however often the scan comes back to them.
TEST(SpriteWalk, TheLoopNamesItsEntriesAndLines)
{
    const SpriteReport report = DecodeSprites(
        VDPSetup(Registers()),
        Table({{0, 10, 40, 1, 1, 1}, {1, 20, 100, 1, 2, 2}, {2, 30, 60, 1, 1, 3}, {3, 40, 104, 1, 1, 1}}));
    ASSERT_EQ(report.faults.size(), 1u);
    const SpriteFault& loop = report.faults[0];
    EXPECT_EQ(loop.kind, SpriteFault::Kind::LinkLoop);
    EXPECT_EQ(loop.entry, 3);
    EXPECT_EQ(loop.link, 1);
    EXPECT_EQ(loop.loop, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(loop.lines.size(), 2u);
    EXPECT_EQ(loop.lines[0].from, 60);
    EXPECT_EQ(loop.lines[0].to, 67);
    EXPECT_EQ(loop.lines[1].from, 100);
    EXPECT_EQ(loop.lines[1].to, 115);
    std::vector<int> drawn;
    for (const LineSprite& sprite : report.drawn[105])
        drawn.push_back(report.chain[static_cast<size_t>(sprite.chainIndex)].entry);
    EXPECT_EQ(drawn, (std::vector<int>{1, 3}));
}

// Where the cache and video memory disagree, y, size and link come from the cache, as the chip reads
// them, and the difference is reported.
TEST(SpriteWalk, TheCacheWinsOverVideoMemory)
{
    VDPMemory memory = Table({{0, 10, 20, 1, 1, 1}, {1, 30, 40}, {2, 50, 60}});
    memory.hasSpriteCache = true;
    for (size_t b = 0; b < 3 * 4; ++b)
        memory.spriteCache[b] = memory.vram[0xA800 + 8 * (b / 4) + b % 4];
    memory.spriteCache[1] = 128 + 70; // entry 0's y: 70 on screen
    memory.spriteCache[2] = 0x0F;     // 4x4
    memory.spriteCache[3] = 2;        // link 2
    const SpriteReport report = DecodeSprites(VDPSetup(Registers()), memory);
    EXPECT_EQ(Walk(report), (std::vector<int>{0, 2}));
    EXPECT_EQ(report.chain[0].y, 70);
    EXPECT_EQ(report.chain[0].width, 4);
    EXPECT_EQ(report.chain[0].height, 4);
    ASSERT_EQ(report.cacheDifferences.size(), 1u);
    EXPECT_EQ(report.cacheDifferences[0].entry, 0);
    EXPECT_EQ(report.cacheDifferences[0].cacheY, 128u + 70);
    EXPECT_EQ(report.cacheDifferences[0].vramY, 128u + 20);
    EXPECT_EQ(report.cacheDifferences[0].cacheLink, 2u);
    EXPECT_EQ(report.cacheDifferences[0].vramLink, 1u);
}

// The highest table address R05 can give: the whole table still lies inside video memory.
TEST(SpriteWalk, TheHighestTableStaysInsideVideoMemory)
{
    VDPSetup::Bytes bytes = Registers(false);
    bytes[0x05] = 0xFF;
    VDPMemory memory = Table({{0, 10, 10, 1, 1, 63}, {63, 20, 10}}, 0xFE00);
    const SpriteReport report = DecodeSprites(VDPSetup(bytes), memory);
    EXPECT_EQ(report.address, 0xFE00u);
    EXPECT_EQ(Walk(report), (std::vector<int>{0, 63}));
    EXPECT_TRUE(report.faults.empty());
}

TEST(SpriteWalk, FieldsOfAnEntry)
{
    VDPMemory memory;
    Put(memory, 0xA800, 0x0080 + 5);
    Put(memory, 0xA802, 0x0600);                           // 2x3, link 0
    Put(memory, 0xA804, 0x8000 | 0x6000 | 0x1800 | 0x123); // priority, palette 3, both flips, tile $123
    Put(memory, 0xA806, 0x0080 + 7);
    const Sprite sprite = DecodeSprites(VDPSetup(Registers()), memory).chain.at(0);
    EXPECT_EQ(sprite.x, 7);
    EXPECT_EQ(sprite.y, 5);
    EXPECT_EQ(sprite.width, 2);
    EXPECT_EQ(sprite.height, 3);
    EXPECT_TRUE(sprite.priority);
    EXPECT_EQ(sprite.palette, 3);
    EXPECT_TRUE(sprite.hflip);
    EXPECT_TRUE(sprite.vflip);
    EXPECT_EQ(sprite.tile, 0x123);
}

struct ColourCase
{
    std::uint16_t word;
    std::array<int, 3> levels;
    std::array<int, 3> rgb;
};

TEST(Palette, LevelsAndRgbOfEachWord)
{
    const ColourCase cases[] = {{0x0000, {0, 0, 0}, {0, 0, 0}},     {0x0EEE, {7, 7, 7}, {255, 255, 255}},
                                {0x0E24, {2, 1, 7}, {87, 52, 255}}, {0x000E, {7, 0, 0}, {255, 0, 0}},
                                {0x00E0, {0, 7, 0}, {0, 255, 0}},   {0x0642, {1, 2, 3}, {52, 87, 116}}};
    for (const ColourCase& c : cases)
    {
        VDPMemory memory;
        memory.cram[37] = c.word;
        const PaletteColour colour = DecodePalette(memory)[37];
        EXPECT_EQ(colour.index, 37);
        EXPECT_EQ(colour.word, c.word);
        EXPECT_EQ(colour.levels, c.levels) << std::hex << c.word;
        EXPECT_EQ(colour.rgb, c.rgb) << std::hex << c.word;
    }
}

struct ScrollCase
{
    const char* name;
    std::uint8_t r0b;
    std::uint8_t r01;
    size_t hcount;
    size_t vcount;
};

TEST(Scroll, ValuesPerModeFromTheTableAndVsram)
{
    const ScrollCase cases[] = {{"full", 0x00, 0x74, 1, 1},
                                {"cell rows", 0x02, 0x74, 28, 1},
                                {"lines", 0x03, 0x74, 224, 1},
                                {"lines on 30 rows", 0x03, 0x7C, 240, 1},
                                {"2-cell columns", 0x04, 0x74, 1, 20}};
    VDPMemory memory;
    for (unsigned int line = 0; line < 240; ++line)
    {
        Put(memory, 0xAC00 + 4 * line, 0xFC00 | line); // bits above 10 are not part of the value
        Put(memory, 0xAC00 + 4 * line + 2, 1000 - line);
    }
    for (size_t i = 0; i < 40; ++i)
        memory.vsram[i] = static_cast<std::uint16_t>(100 + i);
    for (const ScrollCase& c : cases)
    {
        VDPSetup::Bytes bytes = Registers();
        bytes[0x0B] = c.r0b;
        bytes[0x01] = c.r01;
        const ScrollReport report = DecodeScroll(VDPSetup(bytes), memory);
        ASSERT_EQ(report.hscrollA.size(), c.hcount) << c.name;
        ASSERT_EQ(report.vscrollA.size(), c.vcount) << c.name;
        const unsigned int step = c.r0b == 0x02 ? 8 : 1;
        for (size_t i = 0; i < c.hcount; ++i)
        {
            EXPECT_EQ(report.hscrollA[i], i * step) << c.name << " " << i;
            EXPECT_EQ(report.hscrollB[i], 1000 - i * step) << c.name << " " << i;
        }
        for (size_t i = 0; i < c.vcount; ++i)
        {
            EXPECT_EQ(report.vscrollA[i], 100 + 2 * i) << c.name;
            EXPECT_EQ(report.vscrollB[i], 101 + 2 * i) << c.name;
        }
    }
}
} // namespace
