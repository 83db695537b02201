// A whole register set as the hardware reads it: the tables in video memory, their overlaps, the DMA
// set-up and the findings. Register numbers are hexadecimal, as the window shows them.
#include "registers/VDPSetup.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <algorithm>
#include <ostream>
#include <sstream>
#include <utility>

namespace
{
using Table = VDPSetup::Table;
using Finding = VDPSetup::Finding;

// A start-up table as games write it, with the display on: it gives no finding at all.
constexpr VDPSetup::Bytes QUIET = {0x04, 0x74, 0x30, 0x3C, 0x07, 0x6C, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
                                   0x81, 0x37, 0x00, 0x02, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x80};

VDPSetup::Bytes With(VDPSetup::Bytes bytes, std::initializer_list<std::pair<int, int>> changes)
{
    for (const auto& [reg, value] : changes)
        bytes[static_cast<size_t>(reg)] = static_cast<std::uint8_t>(value);
    return bytes;
}

VDPSetup::Bytes Only(std::initializer_list<std::pair<int, int>> values)
{
    return With(VDPSetup::Bytes{}, values);
}

struct ExpectedArea
{
    Table table;
    unsigned int start;
    unsigned int size;
    bool read = true;
};

bool operator==(const VDPSetup::Area& a, const ExpectedArea& b)
{
    return a.table == b.table && a.start == b.start && a.size == b.size && a.read == b.read;
}

std::string Shown(const VDPSetup::Area& a)
{
    std::ostringstream os;
    os << "{table " << static_cast<int>(a.table) << ", start 0x" << std::hex << a.start << ", size 0x"
       << a.size << (a.read ? "" : ", not read") << "}";
    return os.str();
}

std::vector<Finding> FindingsOf(const VDPSetup& setup)
{
    std::vector<Finding> findings;
    for (const VDPSetup::Report& report : setup.Findings())
        findings.push_back(report.finding);
    return findings;
}

TEST(VDPSetupLayout, StartUpTableInForty)
{
    const VDPSetup setup(QUIET);
    EXPECT_TRUE(setup.IsMode5());
    EXPECT_EQ(setup.WidthCells(), 40);
    EXPECT_EQ(setup.HeightRows(), 28);
    const std::vector<ExpectedArea> expected = {{Table::PlaneA, 0xC000, 0x1000},
                                                {Table::Sprites, 0xD800, 0x280},
                                                {Table::HScroll, 0xDC00, 4},
                                                {Table::PlaneB, 0xE000, 0x1000}};
    const std::vector<VDPSetup::Area> layout = setup.Layout();
    ASSERT_EQ(layout.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(layout[i] == expected[i]) << "table " << i << ": " << Shown(layout[i]);
    EXPECT_TRUE(setup.Overlaps().empty());
    EXPECT_TRUE(FindingsOf(setup).empty());
}

struct LayoutCase
{
    const char* name;
    VDPSetup::Bytes bytes;
    std::vector<ExpectedArea> tables; // sorted by start
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class VDPSetupLayoutTable : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(VDPSetupLayoutTable, ListsEachTableWithStartAndSize)
{
    const std::vector<VDPSetup::Area> layout = VDPSetup(GetParam().bytes).Layout();
    ASSERT_EQ(layout.size(), GetParam().tables.size());
    for (size_t i = 0; i < layout.size(); ++i)
        EXPECT_TRUE(layout[i] == GetParam().tables[i]) << "table " << i << ": " << Shown(layout[i]);
}

// clang-format off
const LayoutCase LAYOUT_CASES[] = {
    // H32: the window takes bits 5..1 of R03, 64 bytes a row; the sprites bits 6..0 of R05 and 512
    // bytes. A window of the top row reads row 0 only.
    {"ThirtyTwoCellsWithWindow",
     Only({{0x01, 0x04}, {0x02, 0x08}, {0x03, 0x3E}, {0x04, 0x02}, {0x05, 0x7F}, {0x0D, 0x3F}, {0x12, 0x01}}),
     {{Table::PlaneA, 0x2000, 0x800}, {Table::PlaneB, 0x4000, 0x800}, {Table::Window, 0xF800, 0x40},
      {Table::HScroll, 0xFC00, 4}, {Table::Sprites, 0xFE00, 0x200}}},
    // H40: the window drops R03 bit 1 and reads 128 bytes a row, all 28 rows when it has any column;
    // the sprites drop R05 bit 0 and take 640 bytes. RIGT from cell 0 covers the screen: plane A is
    // listed but not read.
    {"FortyCellsWithWindow",
     Only({{0x01, 0x04}, {0x02, 0x08}, {0x03, 0x3E}, {0x04, 0x02}, {0x05, 0x7F}, {0x0C, 0x81}, {0x0D, 0x3F},
           {0x11, 0x80}}),
     {{Table::PlaneA, 0x2000, 0x800, false}, {Table::PlaneB, 0x4000, 0x800}, {Table::Window, 0xF000, 0xE00},
      {Table::Sprites, 0xFC00, 0x280}, {Table::HScroll, 0xFC00, 4}}},
    // A window of the bottom four rows (DOWN from row 24) reads rows 24 to 27 only; in V30 all 30 rows.
    {"WindowOfTheBottomRows", With(QUIET, {{0x03, 0x34}, {0x12, 0x98}}),
     {{Table::PlaneA, 0xC000, 0x1000}, {Table::Sprites, 0xD800, 0x280}, {Table::Window, 0xDC00, 0x200},
      {Table::HScroll, 0xDC00, 4}, {Table::PlaneB, 0xE000, 0x1000}}},
    {"WindowOfAllRowsInThirty", With(QUIET, {{0x01, 0x7C}, {0x03, 0x34}, {0x11, 0x02}}),
     {{Table::PlaneA, 0xC000, 0x1000}, {Table::Window, 0xD000, 0xF00}, {Table::Sprites, 0xD800, 0x280},
      {Table::HScroll, 0xDC00, 4}, {Table::PlaneB, 0xE000, 0x1000}}},
    // A window right of cell 40 and below line 224 has no cell on a 40 x 28 screen: not listed.
    {"WindowPushedOffTheScreen", With(QUIET, {{0x03, 0x38}, {0x11, 0x94}, {0x12, 0x9C}}),
     {{Table::PlaneA, 0xC000, 0x1000}, {Table::Sprites, 0xD800, 0x280}, {Table::HScroll, 0xDC00, 4},
      {Table::PlaneB, 0xE000, 0x1000}}},
    {"PlaneSize64x64", Only({{0x01, 0x04}, {0x02, 0x10}, {0x04, 0x04}, {0x05, 0x10}, {0x0D, 0x10}, {0x10, 0x11}}),
     {{Table::Sprites, 0x2000, 0x200}, {Table::PlaneA, 0x4000, 0x2000}, {Table::HScroll, 0x4000, 4},
      {Table::PlaneB, 0x8000, 0x2000}}},
    {"InvalidPlaneSizeTakesEightKB", Only({{0x01, 0x04}, {0x10, 0x02}}),
     {{Table::PlaneA, 0, 0x2000}, {Table::PlaneB, 0, 0x2000}, {Table::Sprites, 0, 0x200},
      {Table::HScroll, 0, 4}}},
    {"HScrollByEightLines", Only({{0x01, 0x04}, {0x0B, 0x01}, {0x0D, 0x01}}),
     {{Table::PlaneA, 0, 0x800}, {Table::PlaneB, 0, 0x800}, {Table::Sprites, 0, 0x200},
      {Table::HScroll, 0x400, 0x20}}},
    {"HScrollByLine", Only({{0x01, 0x04}, {0x0B, 0x02}, {0x0D, 0x01}}),
     {{Table::PlaneA, 0, 0x800}, {Table::PlaneB, 0, 0x800}, {Table::Sprites, 0, 0x200},
      {Table::HScroll, 0x400, 0x380}}},
    {"HScrollByLineInThirtyRows", Only({{0x01, 0x0C}, {0x0B, 0x03}, {0x0D, 0x01}}),
     {{Table::PlaneA, 0, 0x800}, {Table::PlaneB, 0, 0x800}, {Table::Sprites, 0, 0x200},
      {Table::HScroll, 0x400, 0x3C0}}},
    {"ModeFourHasNoLayout", With(QUIET, {{0x01, 0x70}}), {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, VDPSetupLayoutTable, testing::ValuesIn(LAYOUT_CASES),
                         [](const testing::TestParamInfo<LayoutCase>& param) { return param.param.name; });

TEST(VDPSetupLayout, WindowOverlapsPlaneBInForty)
{
    const VDPSetup setup(Only({{0x01, 0x04}, {0x03, 0x32}, {0x04, 0x06}, {0x0C, 0x81}, {0x11, 0x02}}));
    bool found = false;
    for (const VDPSetup::Overlap& overlap : setup.Overlaps())
        if ((overlap.first == Table::PlaneB && overlap.second == Table::Window) ||
            (overlap.first == Table::Window && overlap.second == Table::PlaneB))
        {
            found = true;
            EXPECT_EQ(overlap.start, 0xC000u);
            EXPECT_EQ(overlap.end, 0xC7FFu);
        }
    EXPECT_TRUE(found);
    // Plane A, the sprites and the horizontal scroll table all start at 0 as well: one overlap a pair.
    // The window and plane B have one base address: one map read by both, a note rather than an error.
    EXPECT_EQ(setup.Overlaps().size(), 4u);
    const std::vector<Finding> findings = FindingsOf(setup);
    EXPECT_EQ(std::count(findings.begin(), findings.end(), Finding::TablesOverlap), 3);
    EXPECT_EQ(std::count(findings.begin(), findings.end(), Finding::PlanesShare), 1);
}

struct WindowCase
{
    const char* name;
    bool h40;
    bool v30;
    int r11;
    int r12;
    VDPSetup::Span columns;
    VDPSetup::Span rows;
    bool shown;
    bool coversScreen;
};

void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

class VDPSetupWindow : public testing::TestWithParam<WindowCase>
{
};

// The window's cells and rows by R11 and R12, for both widths and both heights: either direction,
// position 0, at the screen's edge and past it.
TEST_P(VDPSetupWindow, ClipsItsSpansToTheScreen)
{
    const WindowCase& c = GetParam();
    const VDPSetup setup(With(
        QUIET, {{0x01, c.v30 ? 0x7C : 0x74}, {0x0C, c.h40 ? 0x81 : 0x00}, {0x11, c.r11}, {0x12, c.r12}}));
    EXPECT_EQ(setup.WindowColumns().first, c.columns.first);
    EXPECT_EQ(setup.WindowColumns().count, c.columns.count);
    EXPECT_EQ(setup.WindowRows().first, c.rows.first);
    EXPECT_EQ(setup.WindowRows().count, c.rows.count);
    EXPECT_EQ(setup.WindowShown(), c.shown);
    EXPECT_EQ(setup.WindowCoversScreen(), c.coversScreen);
    const std::vector<VDPSetup::Area> layout = setup.Layout();
    EXPECT_EQ(std::any_of(layout.begin(), layout.end(),
                          [](const VDPSetup::Area& a) { return a.table == Table::Window; }),
              c.shown);
}

// clang-format off
const WindowCase WINDOW_CASES[] = {
    {"NoWindow",                 true,  false, 0x00, 0x00, {0, 0},   {0, 0},   false, false},
    {"LeftOfCellFour",           true,  false, 0x02, 0x00, {0, 4},   {0, 0},   true,  false},
    {"RightFromCellZero",        true,  false, 0x80, 0x00, {0, 40},  {0, 0},   true,  true},
    {"RightFromCell32InForty",   true,  false, 0x90, 0x00, {32, 8},  {0, 0},   true,  false},
    {"RightFromCell32InThirtyTwo", false, false, 0x90, 0x00, {32, 0}, {0, 0},  false, false},
    {"RightFromCell40InForty",   true,  false, 0x94, 0x00, {40, 0},  {0, 0},   false, false},
    {"LeftOfCell40InForty",      true,  false, 0x14, 0x00, {0, 40},  {0, 0},   true,  true},
    {"LeftOfCell32InThirtyTwo",  false, false, 0x10, 0x00, {0, 32},  {0, 0},   true,  true},
    {"LeftOfCell62",             false, false, 0x1F, 0x00, {0, 32},  {0, 0},   true,  true},
    {"AboveRowFive",             true,  false, 0x00, 0x05, {0, 0},   {0, 5},   true,  false},
    {"DownFromRowZero",          true,  false, 0x00, 0x80, {0, 0},   {0, 28},  true,  true},
    {"DownFromRow24",            true,  false, 0x00, 0x98, {0, 0},   {24, 4},  true,  false},
    {"DownFromRow28InV28",       true,  false, 0x00, 0x9C, {0, 0},   {28, 0},  false, false},
    {"DownFromRow28InV30",       true,  true,  0x00, 0x9C, {0, 0},   {28, 2},  true,  false},
    {"AboveRow28InV28",          false, false, 0x00, 0x1C, {0, 0},   {0, 28},  true,  true},
    {"AboveRow28InV30",          false, true,  0x00, 0x1C, {0, 0},   {0, 28},  true,  false},
    {"PushedOffBothEdges",       true,  false, 0x94, 0x9C, {40, 0},  {28, 0},  false, false},
    {"LeftOfCellZeroAboveRowZero", true, true, 0x00, 0x00, {0, 0},   {0, 0},   false, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, VDPSetupWindow, testing::ValuesIn(WINDOW_CASES),
                         [](const testing::TestParamInfo<WindowCase>& param) { return param.param.name; });

TEST(VDPSetupLayout, WindowNamesItsBaseAndTheRowsRead)
{
    const std::vector<VDPSetup::Area> layout = VDPSetup(With(QUIET, {{0x03, 0x34}, {0x12, 0x98}})).Layout();
    const auto window = std::find_if(layout.begin(), layout.end(),
                                     [](const VDPSetup::Area& a) { return a.table == Table::Window; });
    ASSERT_NE(window, layout.end());
    EXPECT_EQ(window->base, 0xD000u);
    EXPECT_EQ(window->firstRow, 24);
    EXPECT_EQ(window->rows, 4);
    EXPECT_EQ(window->start, 0xD000u + 24 * 128);
}

struct ModeCase
{
    const char* name;
    VDPSetup::Bytes bytes;
    VDPSetup::DisplayMode mode;
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class VDPSetupMode : public testing::TestWithParam<ModeCase>
{
};

TEST_P(VDPSetupMode, ReadsTheDisplayModeFromItsBits)
{
    const VDPSetup::DisplayMode got = VDPSetup(GetParam().bytes).Mode();
    const VDPSetup::DisplayMode& want = GetParam().mode;
    EXPECT_EQ(got.mode, want.mode);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.interlace, want.interlace);
    EXPECT_EQ(got.shadowHighlight, want.shadowHighlight);
    EXPECT_EQ(got.display, want.display);
    EXPECT_EQ(got.externalInterrupt, want.externalInterrupt);
    EXPECT_EQ(got.vscroll, want.vscroll);
    EXPECT_EQ(got.hscroll, want.hscroll);
}

using I = VDPSetup::Interlace;
using H = VDPSetup::HScrollMode;
using V = VDPSetup::VScrollMode;
// clang-format off
const ModeCase MODE_CASES[] = {
    {"StartUpTable", QUIET, {5, 40, 28, I::None, false, true, false, V::Full, H::Full}},
    {"NormalInterlaceShadowHighlight", With(QUIET, {{0x0C, 0x8B}}), {5, 40, 28, I::Normal, true, true, false, V::Full, H::Full}},
    {"ProhibitedInterlace", With(QUIET, {{0x0C, 0x85}}), {5, 40, 28, I::Prohibited, false, true, false, V::Full, H::Full}},
    {"DoubleInterlaceThirtyTwoCells", With(QUIET, {{0x0C, 0x06}}), {5, 32, 28, I::Double, false, true, false, V::Full, H::Full}},
    {"ThirtyRowsDisplayOff", With(QUIET, {{0x01, 0x3C}}), {5, 40, 30, I::None, false, false, false, V::Full, H::Full}},
    {"ExternalInterruptTwoCellColumnsByCell", With(QUIET, {{0x0B, 0x0E}}), {5, 40, 28, I::None, false, true, true, V::TwoCell, H::Cell}},
    {"ScrollByLine", With(QUIET, {{0x0B, 0x03}}), {5, 40, 28, I::None, false, true, false, V::Full, H::Line}},
    {"ScrollProhibited", With(QUIET, {{0x0B, 0x01}}), {5, 40, 28, I::None, false, true, false, V::Full, H::Prohibited}},
    {"ModeFour", With(QUIET, {{0x01, 0x70}}), {4, 40, 28, I::None, false, true, false, V::Full, H::Full}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, VDPSetupMode, testing::ValuesIn(MODE_CASES),
                         [](const testing::TestParamInfo<ModeCase>& param) { return param.param.name; });

struct DmaCase
{
    const char* name;
    VDPSetup::Bytes bytes;
    VDPSetup::DmaMode mode;
    unsigned int source;
    unsigned int length;
};

void PrintTo(const DmaCase& c, std::ostream* os)
{
    *os << c.name;
}

class VDPSetupDma : public testing::TestWithParam<DmaCase>
{
};

TEST_P(VDPSetupDma, ReadsModeSourceAndLength)
{
    const VDPSetup::Dma dma = VDPSetup(GetParam().bytes).DmaSetup();
    EXPECT_EQ(dma.mode, GetParam().mode);
    EXPECT_EQ(dma.source, GetParam().source);
    EXPECT_EQ(dma.length, GetParam().length);
}

const DmaCase DMA_CASES[] = {
    {"FromMemory", Only({{0x13, 0x34}, {0x14, 0x12}, {0x15, 0x80}, {0x16, 0x40}, {0x17, 0x7F}}),
     VDPSetup::DmaMode::FromMemory, 0x7F << 17 | 0x40 << 9 | 0x80 << 1, 0x1234},
    {"FromMemoryUsesBit6AsSourceBit23", Only({{0x17, 0x40}}), VDPSetup::DmaMode::FromMemory, 0x800000, 0},
    {"Fill", Only({{0x13, 0xFF}, {0x14, 0xFF}, {0x17, 0x80}}), VDPSetup::DmaMode::Fill, 0, 0xFFFF},
    {"Copy", Only({{0x13, 0x00}, {0x14, 0x01}, {0x15, 0x34}, {0x16, 0x12}, {0x17, 0xC0}}),
     VDPSetup::DmaMode::Copy, 0x1234, 0x100},
};

INSTANTIATE_TEST_SUITE_P(Cases, VDPSetupDma, testing::ValuesIn(DMA_CASES),
                         [](const testing::TestParamInfo<DmaCase>& param) { return param.param.name; });

struct FindingCase
{
    const char* name;
    VDPSetup::Bytes bytes;
    std::vector<Finding> findings; // in the order of the rules
};

void PrintTo(const FindingCase& c, std::ostream* os)
{
    *os << c.name;
}

class VDPSetupFindings : public testing::TestWithParam<FindingCase>
{
};

// Each case changes the quiet table just enough to trigger its finding; the quiet table itself has
// none, so every finding is also shown absent.
TEST_P(VDPSetupFindings, ReportsWhatTheChangeTriggers)
{
    EXPECT_EQ(FindingsOf(VDPSetup(GetParam().bytes)), GetParam().findings);
}

// clang-format off
const FindingCase FINDING_CASES[] = {
    {"Quiet", QUIET, {}},
    // A plane of 128 x 64 cells is too large; taken as 8 KB, plane A reaches the sprites and scroll table.
    {"PlaneSizeInvalid", With(QUIET, {{0x10, 0x13}}),
     {Finding::PlaneSizeInvalid, Finding::TablesOverlap, Finding::TablesOverlap}},
    {"PlaneSizeCodeTwo", With(QUIET, {{0x10, 0x20}}),
     {Finding::PlaneSizeInvalid, Finding::TablesOverlap, Finding::TablesOverlap}},
    // A 64 x 64 plane is exactly 4096 cells: valid, 8 KB. Plane B at $E000 then reaches the scroll
    // table at $F000: a partial overlap stays an error.
    {"PlaneSize64x64IsValid", With(QUIET, {{0x02, 0x20}, {0x10, 0x11}}), {}},
    {"PlaneSize128x32IsValid", With(QUIET, {{0x02, 0x20}, {0x10, 0x03}}), {}},
    {"TablesOverlap", With(QUIET, {{0x02, 0x20}, {0x0D, 0x3C}, {0x10, 0x11}}), {Finding::TablesOverlap}},
    // Two name tables on one base address: one map, two scroll values (plane A and B), or a fixed
    // part of plane A's own map (window and plane A).
    {"PlanesShareABase", With(QUIET, {{0x04, 0x06}}), {Finding::PlanesShare}},
    {"WindowSharesPlaneABase", With(QUIET, {{0x02, 0x00}, {0x03, 0x00}, {0x12, 0x05}}), {Finding::PlanesShare}},
    // The window's rows on screen run over the sprites and the scroll table.
    {"WindowOverlapsSpritesAndScroll", With(QUIET, {{0x03, 0x34}, {0x11, 0x02}}),
     {Finding::TablesOverlap, Finding::TablesOverlap}},
    // A four-row window at the bottom reads rows 24 to 27 only: the tables in the rest of its map are
    // no overlap.
    {"TablesInTheWindowsUnreadRows", With(QUIET, {{0x03, 0x34}, {0x05, 0x6A}, {0x0D, 0x34}, {0x12, 0x98}}),
     {Finding::WindowStart}},
    // Right of cell 40 and below line 224: no window on a 40 x 28 screen, and its table is not read.
    {"WindowPushedOffTheScreenIsQuiet", With(QUIET, {{0x03, 0x38}, {0x11, 0x94}, {0x12, 0x9C}}), {}},
    // The same registers on a 30-row screen give a window on lines 224 to 239.
    {"WindowPushedOffInV28ShownInV30", With(QUIET, {{0x01, 0x7C}, {0x11, 0x94}, {0x12, 0x9C}}),
     {Finding::WindowStart, Finding::V30PalOnly}},
    {"WidthBitsDisagree", With(QUIET, {{0x0C, 0x80}}), {Finding::WidthBitsDisagree}},
    {"InterlaceProhibited", With(QUIET, {{0x0C, 0x85}}), {Finding::InterlaceProhibited}},
    {"InterlaceAllowed", With(QUIET, {{0x0C, 0x87}}), {}},
    {"HScrollProhibited", With(QUIET, {{0x0B, 0x01}}), {Finding::HScrollProhibited}},
    {"WindowStartsAtACell", With(QUIET, {{0x11, 0x82}}), {Finding::WindowStart}},
    {"WindowStartsAtALine", With(QUIET, {{0x12, 0x85}}), {Finding::WindowStart}},
    {"WindowBeforeAPositionIsQuiet", With(QUIET, {{0x11, 0x02}}), {}},
    {"WindowFullScreen", With(QUIET, {{0x12, 0x80}}), {Finding::WindowFullScreen}},
    {"WindowFullScreenAboveRow28", With(QUIET, {{0x12, 0x1C}}), {Finding::WindowFullScreen}},
    {"WindowAboveRow28InV30IsNotFullScreen", With(QUIET, {{0x01, 0x7C}, {0x12, 0x1C}}), {Finding::V30PalOnly}},
    {"WindowFullScreenLeftOfCell40", With(QUIET, {{0x11, 0x14}}), {Finding::WindowFullScreen}},
    // Behind a full-screen window plane A is never fetched: its overlaps are no fault.
    {"FullScreenWindowHidesPlaneAsOverlaps", With(QUIET, {{0x02, 0x00}, {0x05, 0x00}, {0x12, 0x80}}),
     {Finding::WindowFullScreen}},
    {"FullScreenWindowOnPlaneA", With(QUIET, {{0x03, 0x30}, {0x12, 0x80}}), {Finding::WindowFullScreen}},
    {"AutoIncrementZero", With(QUIET, {{0x0F, 0x00}}), {Finding::AutoIncrementZero}},
    {"PaletteSelectClear", With(QUIET, {{0x00, 0x00}}), {Finding::PaletteSelectClear}},
    {"HintEveryLine", With(QUIET, {{0x00, 0x14}, {0x0A, 0x00}}), {Finding::HintEveryLine, Finding::HintMidFrame}},
    {"HintWithALineCountIsQuiet", With(QUIET, {{0x00, 0x14}}), {}},
    // Between lines the interrupt may change what the set holds one value of.
    {"HintWithALineCountOnScreen", With(QUIET, {{0x00, 0x14}, {0x0A, 0x5F}}), {Finding::HintMidFrame}},
    {"HintOffIsQuiet", With(QUIET, {{0x00, 0x04}, {0x0A, 0x00}}), {}},
    // The first interrupt at the end of the last line (223 in V28, 239 in V30) or after it changes
    // nothing the frame shows.
    {"HintAfterTheLastLineIsQuiet", With(QUIET, {{0x00, 0x14}, {0x0A, 0xDF}}), {}},
    {"HintBeforeTheLastLineOfV30", With(QUIET, {{0x00, 0x14}, {0x01, 0x7C}, {0x0A, 0xDF}}),
     {Finding::HintMidFrame, Finding::V30PalOnly}},
    {"IgnoredSpriteBitInForty", With(QUIET, {{0x05, 0x6D}}), {Finding::IgnoredAddressBits}},
    {"IgnoredWindowBitInForty", With(QUIET, {{0x03, 0x3E}}), {Finding::IgnoredAddressBits}},
    {"IgnoredLargeMemoryBit", With(QUIET, {{0x02, 0x70}}), {Finding::IgnoredAddressBits}},
    {"LargeMemoryBitWithLargeMemoryIsQuiet", With(QUIET, {{0x01, 0xF4}, {0x02, 0x70}}), {}},
    {"Mode4", With(QUIET, {{0x01, 0x70}}), {Finding::Mode4}},
    {"V30PalOnly", With(QUIET, {{0x01, 0x7C}}), {Finding::V30PalOnly}},
    {"DisplayOff", With(QUIET, {{0x01, 0x34}}), {Finding::DisplayOff}},
    {"DmaDisabled", With(QUIET, {{0x01, 0x64}}), {Finding::DmaDisabled}},
    {"DmaDisabledWithNothingSetIsQuiet", With(QUIET, {{0x01, 0x64}, {0x13, 0}, {0x14, 0}, {0x17, 0}}), {}},
    // 65535 words from word 2 of the block run past its end; from word 1 they just fit.
    {"DmaCrosses128K", With(QUIET, {{0x15, 0x02}, {0x17, 0x00}}), {Finding::DmaCrosses128K}},
    {"DmaUpToTheBlockEndIsQuiet", With(QUIET, {{0x15, 0x01}, {0x17, 0x00}}), {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, VDPSetupFindings, testing::ValuesIn(FINDING_CASES),
                         [](const testing::TestParamInfo<FindingCase>& param) { return param.param.name; });

TEST(VDPSetupFindings, NameTheirRegistersAndWhereTheWindowStarts)
{
    const std::vector<VDPSetup::Report> cell = VDPSetup(With(QUIET, {{0x11, 0x82}})).Findings();
    ASSERT_EQ(cell.size(), 1u);
    EXPECT_EQ(cell[0].registers, std::vector<int>{0x11});
    EXPECT_EQ(cell[0].number, 4u); // two cells a unit

    const std::vector<VDPSetup::Report> line = VDPSetup(With(QUIET, {{0x12, 0x85}})).Findings();
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].number, 40u); // eight lines a unit

    const std::vector<VDPSetup::Report> overlap = VDPSetup(With(QUIET, {{0x04, 0x06}})).Findings();
    ASSERT_EQ(overlap.size(), 1u);
    EXPECT_EQ(overlap[0].registers, (std::vector<int>{0x02, 0x04}));
    EXPECT_EQ(overlap[0].number, 0xC000u);
    EXPECT_EQ(overlap[0].end, 0xCFFFu);
}

TEST(VDPSetupFindings, WritesToUnknownRegistersAreWarnings)
{
    VDPSetup::Origin origin;
    origin.unknownWrites = {0x18, 0x1F};
    const std::vector<VDPSetup::Report> reports = VDPSetup(QUIET).Findings(origin);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].finding, Finding::WriteToUnknownRegister);
    EXPECT_EQ(reports[0].number, 0x18u);
    EXPECT_EQ(reports[1].number, 0x1Fu);
    EXPECT_EQ(VDPSetup::LevelOf(Finding::WriteToUnknownRegister), VDPSetup::Level::Warning);
}

TEST(VDPSetupFindings, LevelsFollowTheRules)
{
    using L = VDPSetup::Level;
    const std::pair<Finding, L> levels[] = {
        {Finding::PlaneSizeInvalid, L::Error},
        {Finding::TablesOverlap, L::Error},
        {Finding::PlanesShare, L::Note},
        {Finding::TablePastEnd, L::Error},
        {Finding::WidthBitsDisagree, L::Warning},
        {Finding::InterlaceProhibited, L::Warning},
        {Finding::HScrollProhibited, L::Warning},
        {Finding::WindowStart, L::Note},
        {Finding::WindowFullScreen, L::Warning},
        {Finding::AutoIncrementZero, L::Warning},
        {Finding::PaletteSelectClear, L::Warning},
        {Finding::HintEveryLine, L::Note},
        {Finding::IgnoredAddressBits, L::Note},
        {Finding::Mode4, L::Warning},
        {Finding::V30PalOnly, L::Note},
        {Finding::DisplayOff, L::Note},
        {Finding::DmaDisabled, L::Note},
        {Finding::DmaCrosses128K, L::Warning},
        {Finding::WriteToUnknownRegister, L::Warning},
        {Finding::StateDmaCounters, L::Note},
        {Finding::HvCounterLatched, L::Note},
        {Finding::HintMidFrame, L::Note},
    };
    for (const auto& [finding, level] : levels)
        EXPECT_EQ(VDPSetup::LevelOf(finding), level) << "finding " << static_cast<int>(finding);
}
} // namespace
