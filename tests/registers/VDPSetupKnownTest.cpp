// Registers not set: each rule is judged only when every register it reads is known, and a table is
// placed only when every register its address and size depend on is. Each case is a set that
// triggers one rule; every register is then left unknown in turn, and the rule must be silent exactly
// when that register is one it reads, and must still fire when it is not.
#include "registers/VDPSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Table = VDPSetup::Table;
using Finding = VDPSetup::Finding;

// A start-up table as games write it, with the display on: it gives no finding at all.
constexpr VDPSetup::Bytes QUIET = {0x04, 0x74, 0x30, 0x3C, 0x07, 0x6C, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
                                   0x81, 0x37, 0x00, 0x02, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x80};

VDPSetup::Bytes With(std::initializer_list<std::pair<int, int>> changes)
{
    VDPSetup::Bytes bytes = QUIET;
    for (const auto& [reg, value] : changes)
        bytes[static_cast<size_t>(reg)] = static_cast<std::uint8_t>(value);
    return bytes;
}

VDPSetup::Known AllBut(int reg)
{
    VDPSetup::Known known;
    known.set();
    known.reset(static_cast<size_t>(reg));
    return known;
}

bool Fires(const std::vector<VDPSetup::Report>& reports, Finding finding)
{
    return std::any_of(reports.begin(), reports.end(),
                       [finding](const VDPSetup::Report& r) { return r.finding == finding; });
}

bool Contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::string Hex(int reg)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    return std::string("R") + DIGITS[reg >> 4] + DIGITS[reg & 15];
}

struct RuleCase
{
    const char* name;
    Finding finding;
    VDPSetup::Bytes bytes;   // a set that triggers the rule
    std::vector<int> reads;  // the registers the rule reads: with any of them unknown it is silent
    VDPSetup::Origin origin; // where the set came from, for the rules that read it
};

void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name;
}

class VDPSetupUnknown : public testing::TestWithParam<RuleCase>
{
};

TEST_P(VDPSetupUnknown, SilencesARuleExactlyWhenARegisterItReadsIsNotKnown)
{
    const RuleCase& c = GetParam();
    std::vector<Finding> unjudged;
    ASSERT_TRUE(Fires(VDPSetup(c.bytes).Findings(c.origin, &unjudged), c.finding)) << "the whole set";
    EXPECT_TRUE(unjudged.empty());

    for (int reg = 0; reg < VDPSetup::REGISTER_COUNT; ++reg)
    {
        const bool reads = Contains(c.reads, reg);
        const std::vector<VDPSetup::Report> reports =
            VDPSetup(c.bytes, AllBut(reg)).Findings(c.origin, &unjudged);
        EXPECT_EQ(Fires(reports, c.finding), !reads) << Hex(reg) << " not known";
        // A rule left silent for want of a register is counted as not judged, once.
        const auto counted = std::count(unjudged.begin(), unjudged.end(), c.finding);
        EXPECT_EQ(counted, reads ? 1 : 0) << Hex(reg) << " not known";
    }
}

VDPSetup::Origin FromState()
{
    VDPSetup::Origin origin;
    for (int reg = 0x13; reg <= 0x17; ++reg)
        origin.stateDmaCounters.set(static_cast<size_t>(reg));
    return origin;
}

VDPSetup::Origin WritingTo(int reg)
{
    VDPSetup::Origin origin;
    origin.unknownWrites = {reg};
    return origin;
}

// The quiet set: plane A $C000, plane B $E000 (64 x 32 cells, $1000 each), sprites $D800, the scroll
// table $DC00, the window's map $F000 but no window; H40, V28.
// clang-format off
const RuleCase RULE_CASES[] = {
    {"PlaneSizeInvalid", Finding::PlaneSizeInvalid, With({{0x10, 0x02}}), {0x10}, {}},
    // Sprites at $E000 run over plane B: R01 for the mode, the two base registers, R10 for plane B's
    // size and R0C for the sprite table's.
    {"TablesOverlap", Finding::TablesOverlap, With({{0x05, 0x70}}), {0x01, 0x04, 0x05, 0x0C, 0x10}, {}},
    {"PlanesShare", Finding::PlanesShare, With({{0x04, 0x06}}), {0x01, 0x02, 0x04, 0x10}, {}},
    {"WidthBitsDisagree", Finding::WidthBitsDisagree, With({{0x0C, 0x80}}), {0x0C}, {}},
    {"InterlaceProhibited", Finding::InterlaceProhibited, With({{0x0C, 0x85}}), {0x0C}, {}},
    {"HScrollProhibited", Finding::HScrollProhibited, With({{0x0B, 0x01}}), {0x0B}, {}},
    // Where the window starts counts cells of a screen whose width is R0C's, lines of one whose height
    // is R01's.
    {"WindowStartAtACell", Finding::WindowStart, With({{0x11, 0x82}}), {0x0C, 0x11}, {}},
    {"WindowStartAtALine", Finding::WindowStart, With({{0x12, 0x85}}), {0x01, 0x12}, {}},
    {"WindowFullWidth", Finding::WindowFullScreen, With({{0x11, 0x14}}), {0x0C, 0x11}, {}},
    {"WindowFullHeight", Finding::WindowFullScreen, With({{0x12, 0x80}}), {0x01, 0x12}, {}},
    {"AutoIncrementZero", Finding::AutoIncrementZero, With({{0x0F, 0x00}}), {0x0F}, {}},
    {"PaletteSelectClear", Finding::PaletteSelectClear, With({{0x00, 0x00}}), {0x00}, {}},
    {"HintEveryLine", Finding::HintEveryLine, With({{0x00, 0x14}, {0x0A, 0x00}}), {0x00, 0x0A}, {}},
    {"HvCounterLatched", Finding::HvCounterLatched, With({{0x00, 0x06}}), {0x00}, {}},
    {"HintMidFrame", Finding::HintMidFrame, With({{0x00, 0x14}, {0x0A, 0x5F}}), {0x00, 0x01, 0x0A}, {}},
    // Bits no address uses need only their own register; the H40 bits also R0C, the 128 KB bits R01.
    {"IgnoredUnusedBitOfR02", Finding::IgnoredAddressBits, With({{0x02, 0x34}}), {0x02}, {}},
    {"IgnoredUnusedBitOfR03", Finding::IgnoredAddressBits, With({{0x03, 0xBC}}), {0x03}, {}},
    {"IgnoredUnusedBitOfR04", Finding::IgnoredAddressBits, With({{0x04, 0x17}}), {0x04}, {}},
    {"IgnoredUnusedBitOfR0D", Finding::IgnoredAddressBits, With({{0x0D, 0xB7}}), {0x0D}, {}},
    {"IgnoredWindowBitInForty", Finding::IgnoredAddressBits, With({{0x03, 0x3E}}), {0x03, 0x0C}, {}},
    {"IgnoredSpriteBitInForty", Finding::IgnoredAddressBits, With({{0x05, 0x6D}}), {0x05, 0x0C}, {}},
    {"IgnoredLargeMemoryBit", Finding::IgnoredAddressBits, With({{0x02, 0x70}}), {0x01, 0x02}, {}},
    {"Mode4", Finding::Mode4, With({{0x01, 0x70}}), {0x01}, {}},
    {"V30PalOnly", Finding::V30PalOnly, With({{0x01, 0x7C}}), {0x01}, {}},
    {"DisplayOff", Finding::DisplayOff, With({{0x01, 0x34}}), {0x01}, {}},
    // R13 and R14 are both $FF: with either unknown the other still shows a transfer set up.
    {"DmaDisabled", Finding::DmaDisabled, With({{0x01, 0x64}}), {0x01}, {}},
    {"DmaCrosses128K", Finding::DmaCrosses128K, With({{0x15, 0x02}, {0x17, 0x00}}),
     {0x13, 0x14, 0x15, 0x16, 0x17}, {}},
    // What the input was is no register: these fire whatever is known.
    {"WriteToUnknownRegister", Finding::WriteToUnknownRegister, QUIET, {}, WritingTo(0x1F)},
    {"StateDmaCounters", Finding::StateDmaCounters, QUIET, {}, FromState()},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rules, VDPSetupUnknown, testing::ValuesIn(RULE_CASES),
                         [](const testing::TestParamInfo<RuleCase>& param) { return param.param.name; });

// A state's R13 to R17 are the counters the last transfer left: a length counted down to 0 (65536 if
// it were a transfer set up) from a source in RAM passes a 128 KB boundary and, with DMA off, sets DMA
// registers, but neither is a transfer the program sets up. No DMA rule is judged on a counter the state
// left; what a later input wrote is judged as ever where the rule reads nothing else.
struct LeftoverCase
{
    const char* name;
    VDPSetup::Bytes bytes;
    std::vector<int> leftovers; // those of R13 to R17 that still hold the state's values
    bool crosses;               // DmaCrosses128K fires
    std::vector<int> disabled;  // DmaDisabled's registers, empty when it stays silent
};

void PrintTo(const LeftoverCase& c, std::ostream* os)
{
    *os << c.name;
}

class DmaCounterLeftovers : public testing::TestWithParam<LeftoverCase>
{
};

TEST_P(DmaCounterLeftovers, JudgesOnlyWhatAnInputSetUp)
{
    const LeftoverCase& c = GetParam();
    VDPSetup::Origin origin;
    for (const int reg : c.leftovers)
        origin.stateDmaCounters.set(static_cast<size_t>(reg));
    const std::vector<VDPSetup::Report> reports = VDPSetup(c.bytes).Findings(origin);
    EXPECT_EQ(Fires(reports, Finding::DmaCrosses128K), c.crosses);
    const auto disabled =
        std::find_if(reports.begin(), reports.end(),
                     [](const VDPSetup::Report& r) { return r.finding == Finding::DmaDisabled; });
    const std::vector<int> disabledRegisters =
        disabled == reports.end() ? std::vector<int>{} : disabled->registers;
    EXPECT_EQ(disabledRegisters, c.disabled);
    const auto note =
        std::find_if(reports.begin(), reports.end(),
                     [](const VDPSetup::Report& r) { return r.finding == Finding::StateDmaCounters; });
    const std::vector<int> noteRegisters = note == reports.end() ? std::vector<int>{} : note->registers;
    EXPECT_EQ(noteRegisters, c.leftovers);
}

// BlastEm's state of a running game: length 0, source $FF8000 (RAM, counted in words), DMA off.
const VDPSetup::Bytes LEFT_BY_A_TRANSFER =
    With({{0x01, 0x64}, {0x13, 0x00}, {0x14, 0x00}, {0x15, 0x00}, {0x16, 0xC0}, {0x17, 0x7F}});
// clang-format off
const LeftoverCase LEFTOVER_CASES[] = {
    {"WholeSetAsATable", LEFT_BY_A_TRANSFER, {}, true, {0x01, 0x16, 0x17}},
    {"AllFromTheState", LEFT_BY_A_TRANSFER, {0x13, 0x14, 0x15, 0x16, 0x17}, false, {}},
    // A later input wrote the length: the transfer it sets up starts at the source the last one left.
    {"LengthWrittenLater", LEFT_BY_A_TRANSFER, {0x15, 0x16, 0x17}, false, {}},
    {"SourceWrittenLater", LEFT_BY_A_TRANSFER, {0x13, 0x14}, false, {0x01, 0x16, 0x17}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(States, DmaCounterLeftovers, testing::ValuesIn(LEFTOVER_CASES),
                         [](const testing::TestParamInfo<LeftoverCase>& param) { return param.param.name; });

// Every finding code has a case above: a new rule must say what it reads. A table past $FFFF has none:
// no set places one there (the furthest, a plane of $2000 bytes at $E000, ends at $FFFF).
TEST(VDPSetupUnknown, EveryRuleHasACase)
{
    for (int code = 0; code <= static_cast<int>(Finding::HvCounterLatched); ++code)
    {
        const auto finding = static_cast<Finding>(code);
        if (finding == Finding::TablePastEnd)
            continue;
        EXPECT_TRUE(std::any_of(std::begin(RULE_CASES), std::end(RULE_CASES),
                                [finding](const RuleCase& c) { return c.finding == finding; }))
            << "finding " << code;
    }
}

// Nothing known: no finding from the registers, every register rule counted not judged once.
TEST(VDPSetupUnknown, NothingKnownJudgesNothing)
{
    std::vector<Finding> unjudged;
    const std::vector<VDPSetup::Report> reports = VDPSetup(QUIET, VDPSetup::Known{}).Findings({}, &unjudged);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(VDPSetup(QUIET, VDPSetup::Known{}).Layout().empty());
    for (int code = 0; code <= static_cast<int>(Finding::HvCounterLatched); ++code)
    {
        const auto finding = static_cast<Finding>(code);
        const bool fromRegisters =
            finding != Finding::WriteToUnknownRegister && finding != Finding::StateDmaCounters;
        EXPECT_EQ(std::count(unjudged.begin(), unjudged.end(), finding), fromRegisters ? 1 : 0)
            << "finding " << code;
    }
}

// A rule that raised a finding from what is known was judged, though a part of it could not be: R02's
// unused bit is told with R01 (and so the 128 KB bits) unknown.
TEST(VDPSetupUnknown, ARuleThatFiredIsNotCountedNotJudged)
{
    std::vector<Finding> unjudged;
    const auto reports = VDPSetup(With({{0x02, 0x31}}), AllBut(0x01)).Findings({}, &unjudged);
    EXPECT_TRUE(Fires(reports, Finding::IgnoredAddressBits));
    EXPECT_EQ(std::count(unjudged.begin(), unjudged.end(), Finding::IgnoredAddressBits), 0);
    EXPECT_EQ(std::count(unjudged.begin(), unjudged.end(), Finding::DisplayOff), 1);
}

struct TableCase
{
    const char* name;
    Table table;
    VDPSetup::Bytes bytes;      // a set in which the table is listed
    std::vector<int> registers; // what its address and size depend on
};

void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.name;
}

class VDPSetupPlacement : public testing::TestWithParam<TableCase>
{
};

TEST_P(VDPSetupPlacement, PlacesATableOnlyWhenItsRegistersAreKnown)
{
    const TableCase& c = GetParam();
    auto listed = [&c](const VDPSetup& setup)
    {
        const std::vector<VDPSetup::Area> areas = setup.Layout();
        return std::any_of(areas.begin(), areas.end(),
                           [&c](const VDPSetup::Area& area) { return area.table == c.table; });
    };
    ASSERT_TRUE(listed(VDPSetup(c.bytes))) << "the whole set";
    for (int reg = 0; reg < VDPSetup::REGISTER_COUNT; ++reg)
        EXPECT_EQ(listed(VDPSetup(c.bytes, AllBut(reg))), !Contains(c.registers, reg))
            << Hex(reg) << " not known";
}

// clang-format off
const TableCase TABLE_CASES[] = {
    {"PlaneA", Table::PlaneA, QUIET, {0x01, 0x02, 0x10}},
    {"PlaneB", Table::PlaneB, QUIET, {0x01, 0x04, 0x10}},
    // A window of the top two rows: its rows depend on R12 and R01, its columns on R11 and R0C.
    {"Window", Table::Window, With({{0x12, 0x02}}), {0x01, 0x03, 0x0C, 0x11, 0x12}},
    {"Sprites", Table::Sprites, QUIET, {0x01, 0x05, 0x0C}},
    {"HScroll", Table::HScroll, QUIET, {0x01, 0x0B, 0x0D}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Tables, VDPSetupPlacement, testing::ValuesIn(TABLE_CASES),
                         [](const testing::TestParamInfo<TableCase>& param) { return param.param.name; });

// Two tables on one address are an overlap only when both are placed: plane B's size unknown, the
// sprites at $E000 overlap nothing placed.
TEST(VDPSetupPlacement, OverlapsAreAmongPlacedTablesOnly)
{
    const VDPSetup::Bytes bytes = With({{0x05, 0x70}});
    EXPECT_EQ(VDPSetup(bytes).Overlaps().size(), 1u);
    EXPECT_TRUE(VDPSetup(bytes, AllBut(0x04)).Overlaps().empty());
    // The tables whose registers are all known are still listed.
    EXPECT_EQ(VDPSetup(bytes, AllBut(0x04)).Layout().size(), 3u); // plane A, sprites, scroll table
}

// A window over every line hides plane A whatever R11 and R0C hold, one over every cell whatever R12
// holds: with the other not known, plane A is still not read, and its table is no overlap.
TEST(VDPSetupPlacement, AWindowOverTheWholeScreenNeedsOnlyItsOwnRegister)
{
    auto planeA = [](const VDPSetup& setup)
    {
        for (const VDPSetup::Area& area : setup.Layout())
            if (area.table == Table::PlaneA)
                return area;
        ADD_FAILURE() << "plane A not listed";
        return VDPSetup::Area{};
    };
    // Sprites at $C000, on plane A's table.
    const VDPSetup::Bytes everyLine = With({{0x05, 0x60}, {0x12, 0x80}});
    for (const int unknown : {0x0C, 0x11})
    {
        const VDPSetup setup(everyLine, AllBut(unknown));
        EXPECT_FALSE(planeA(setup).read) << Hex(unknown) << " not known";
        EXPECT_TRUE(setup.Overlaps().empty()) << Hex(unknown) << " not known";
    }
    const VDPSetup everyCell(With({{0x05, 0x60}, {0x11, 0x14}}), AllBut(0x12));
    EXPECT_FALSE(planeA(everyCell).read);
    EXPECT_TRUE(everyCell.Overlaps().empty());
    // Neither known: plane A is taken as read, and the overlap is told.
    VDPSetup::Known neither = AllBut(0x11);
    neither.reset(0x12);
    const VDPSetup unknownWindow(everyLine, neither);
    EXPECT_TRUE(planeA(unknownWindow).read);
    EXPECT_EQ(unknownWindow.Overlaps().size(), 1u);
}
} // namespace
