// The comparison of two moments of the VDP on memories built up here: each case changes one thing of
// a base moment (a register, a table's place, a colour, a sprite, a scroll value, a tile) and the
// comparison must name that change and nothing else.
#include "memory/StateDiff.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// H40, display on, plane A at $C000, plane B at $E000, window at $B000 (off screen), sprites at $A800,
// scroll table at $AC00 read per line, full-screen vertical scroll, 64 x 32 planes.
VDPSetup::Bytes BaseRegisters()
{
    VDPSetup::Bytes bytes{};
    bytes[0x00] = 0x04;
    bytes[0x01] = 0x74;
    bytes[0x02] = 0x30;
    bytes[0x03] = 0x2C;
    bytes[0x04] = 0x07;
    bytes[0x05] = 0x54;
    bytes[0x0B] = 0x03;
    bytes[0x0C] = 0x81;
    bytes[0x0D] = 0x2B;
    bytes[0x0F] = 0x02;
    bytes[0x10] = 0x01;
    return bytes;
}

void Put(VDPMemory& memory, unsigned int address, unsigned int word)
{
    memory.vram[address & 0xFFFF] = static_cast<std::uint8_t>(word >> 8);
    memory.vram[(address + 1) & 0xFFFF] = static_cast<std::uint8_t>(word);
}

// Entry `index` of the table at $A800: x and y on screen, size code, link, pattern word.
void PutSprite(VDPMemory& memory, int index, int x, int y, unsigned int size, int link,
               unsigned int pattern = 1)
{
    const unsigned int at = 0xA800 + static_cast<unsigned int>(index) * 8;
    Put(memory, at, static_cast<unsigned int>(y + 128));
    Put(memory, at + 2, size << 8 | static_cast<unsigned int>(link));
    Put(memory, at + 4, pattern);
    Put(memory, at + 6, static_cast<unsigned int>(x + 128));
}

// A chain 0 -> 1 -> 2, some colours, a tile, and scroll values.
VDPMemory BaseMemory()
{
    VDPMemory memory;
    PutSprite(memory, 0, 10, 20, 0x0, 1);
    PutSprite(memory, 1, 40, 20, 0x5, 2);
    PutSprite(memory, 2, 80, 60, 0xF, 0);
    for (size_t i = 0; i < VDPMemory::CRAM_WORDS; ++i)
        memory.cram[i] = static_cast<std::uint16_t>(i * 2);
    for (unsigned int i = 0; i < 32; ++i)
        memory.vram[0x20 + i] = static_cast<std::uint8_t>(0x11 * (i % 16));
    memory.vsram[0] = 0x010;
    memory.vsram[1] = 0x020;
    return memory;
}

// The comparison as one line of text, each change in a fixed form, so that a case states all of it.
std::string Summary(const StateDiff& diff)
{
    std::string text;
    char item[96];
    auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    for (const RegisterChange& r : diff.registers)
    {
        std::snprintf(item, sizeof item, "R%02X %02X>%02X", r.number, r.a, r.b);
        add(item);
    }
    static const char* const TABLES[] = {"plane_a", "plane_b", "window", "sprites", "hscroll"};
    for (const TableChange& t : diff.tables)
    {
        std::snprintf(item, sizeof item, "%s %s>%s", TABLES[static_cast<int>(t.table)],
                      t.a ? std::to_string(t.a->start).c_str() : "-",
                      t.b ? std::to_string(t.b->start).c_str() : "-");
        add(item);
    }
    for (const PaletteChange& p : diff.palette)
    {
        std::snprintf(item, sizeof item, "cram %d %03X>%03X", p.index, p.a, p.b);
        add(item);
    }
    for (const SpriteChange& s : diff.sprites)
        add("sprite " + std::to_string(s.entry) + (s.added ? " added" : "") + (s.removed ? " removed" : "") +
            (s.moved ? " moved" : "") + (s.changed ? " changed" : "") + (s.linked ? " link" : ""));
    static const char* const UNITS[] = {"screen", "row", "line", "column"};
    for (const ScrollChange& s : diff.scroll)
    {
        std::snprintf(item, sizeof item, "%c%c %s %d-%d %03X>%03X",
                      s.direction == ScrollChange::Direction::Horizontal ? 'h' : 'v', s.plane ? 'B' : 'A',
                      UNITS[static_cast<int>(s.unit)], s.from, s.to, s.a, s.b);
        add(item);
    }
    if (!diff.vramTiles.empty())
    {
        std::string tiles = "tiles";
        for (const auto& [from, to] : NumberRuns(diff.vramTiles))
            tiles += " " + std::to_string(from) + (from == to ? "" : "-" + std::to_string(to));
        add(tiles);
    }
    return text;
}

struct DiffCase
{
    const char* name;
    std::function<void(VDPSetup::Bytes&, VDPMemory&)> change; // applied to B
    std::string expected;
};

void PrintTo(const DiffCase& diffCase, std::ostream* out)
{
    *out << diffCase.name;
}

class StateDiffCases : public testing::TestWithParam<DiffCase>
{
};

TEST_P(StateDiffCases, NamesWhatChangedAndNothingElse)
{
    const VDPSetup::Bytes bytesA = BaseRegisters();
    const VDPMemory memoryA = BaseMemory();
    VDPSetup::Bytes bytesB = bytesA;
    VDPMemory memoryB = memoryA;
    GetParam().change(bytesB, memoryB);
    const StateDiff diff = CompareStates(VDPSetup(bytesA), memoryA, VDPSetup(bytesB), memoryB);
    EXPECT_EQ(Summary(diff), GetParam().expected);
    EXPECT_EQ(diff.Empty(), GetParam().expected.empty());
}

const DiffCase DIFF_CASES[] = {
    {"Same", [](VDPSetup::Bytes&, VDPMemory&) {}, ""},
    // The backdrop colour: a register that moves no table.
    {"Register", [](VDPSetup::Bytes& r, VDPMemory&) { r[0x07] = 0x21; }, "R07 00>21"},
    // A register the window does not show still counts.
    {"UnusedRegister", [](VDPSetup::Bytes& r, VDPMemory&) { r[0x06] = 0x01; }, "R06 00>01"},
    {"PlaneMoved", [](VDPSetup::Bytes& r, VDPMemory&) { r[0x02] = 0x20; }, "R02 30>20; plane_a 49152>32768"},
    // The window brought on screen: a table listed in B only.
    {"WindowShown", [](VDPSetup::Bytes& r, VDPMemory&) { r[0x12] = 0x04; }, "R12 00>04; window ->45056"},
    {"Colour", [](VDPSetup::Bytes&, VDPMemory& m) { m.cram[17] = 0x0EEE; }, "cram 17 022>EEE"},
    {"SpriteMoved", [](VDPSetup::Bytes&, VDPMemory& m) { PutSprite(m, 1, 41, 20, 0x5, 2); },
     "sprite 1 moved; tiles 1344"},
    {"SpriteResized", [](VDPSetup::Bytes&, VDPMemory& m) { PutSprite(m, 2, 80, 60, 0x0, 0); },
     "sprite 2 changed; tiles 1344"},
    {"SpritePattern", [](VDPSetup::Bytes&, VDPMemory& m) { PutSprite(m, 0, 10, 20, 0x0, 1, 0x8801); },
     "sprite 0 changed; tiles 1344"},
    // Entry 3 joins the chain after entry 2: entry 2's link changes, entry 3 is added.
    {"SpriteAdded",
     [](VDPSetup::Bytes&, VDPMemory& m)
     {
         PutSprite(m, 2, 80, 60, 0xF, 3);
         PutSprite(m, 3, 100, 100, 0x0, 0);
     },
     "sprite 2 link; sprite 3 added; tiles 1344"},
    // Entry 1 links past entry 2, which is no longer walked.
    {"SpriteRemoved", [](VDPSetup::Bytes&, VDPMemory& m) { PutSprite(m, 1, 40, 20, 0x5, 0); },
     "sprite 1 link; sprite 2 removed; tiles 1344"},
    // Lines 8-15 of plane B's per-line scroll: 4 bytes a line from $AC00, so within tile $AC00 / 32 + 1.
    {"LineScroll",
     [](VDPSetup::Bytes&, VDPMemory& m)
     {
         for (unsigned int line = 8; line < 16; ++line)
             Put(m, 0xAC00 + line * 4 + 2, 0x123);
     },
     "hB line 8-15 000>123; tiles 1377"},
    // Per cell row: the same table read at every eighth line.
    {"RowScroll",
     [](VDPSetup::Bytes& r, VDPMemory& m)
     {
         r[0x0B] = 0x02;
         Put(m, 0xAC00 + 8 * 4, 0x3FF);
     },
     "R0B 03>02; hA line 8-15 000>3FF; tiles 1377"},
    {"VerticalScroll", [](VDPSetup::Bytes&, VDPMemory& m) { m.vsram[1] = 0x021; }, "vB screen 0-0 020>021"},
    // A VSRAM word the full-screen mode does not read changes nothing on screen.
    {"UnreadVsram", [](VDPSetup::Bytes&, VDPMemory& m) { m.vsram[5] = 0x100; }, ""},
    // 2-cell columns: each column reads its own pair of VSRAM words where the screen read words 0 and 1.
    {"ColumnScroll",
     [](VDPSetup::Bytes& r, VDPMemory& m)
     {
         r[0x0B] = 0x07;
         m.vsram[2] = 0x010;
         m.vsram[6] = 0x040;
     },
     "R0B 03>07; vA column 2-2 010>000; vA column 3-3 010>040; vA column 4-19 010>000; vB column 1-19 "
     "020>000"},
    {"Tiles",
     [](VDPSetup::Bytes&, VDPMemory& m)
     {
         m.vram[0x20] = 0xFF;
         m.vram[0x40] = 0x01;
         m.vram[0x7F] = 0x01;
         m.vram[0xFFFF] = 0x01;
     },
     "tiles 1-3 2047"},
};

INSTANTIATE_TEST_SUITE_P(Diff, StateDiffCases, testing::ValuesIn(DIFF_CASES),
                         [](const testing::TestParamInfo<DiffCase>& param)
                         { return std::string(param.param.name); });

struct RunsCase
{
    std::vector<int> numbers;
    std::vector<std::pair<int, int>> runs;
};

class NumberRunsCases : public testing::TestWithParam<RunsCase>
{
};

TEST_P(NumberRunsCases, JoinsConsecutiveNumbers)
{
    EXPECT_EQ(NumberRuns(GetParam().numbers), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Diff, NumberRunsCases,
                         testing::Values(RunsCase{{}, {}}, RunsCase{{5}, {{5, 5}}},
                                         RunsCase{{1, 2, 3, 7, 9, 10}, {{1, 3}, {7, 7}, {9, 10}}},
                                         RunsCase{{0, 2047}, {{0, 0}, {2047, 2047}}}));
} // namespace
