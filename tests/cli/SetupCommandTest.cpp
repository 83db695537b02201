// vdpdecode on a whole register set: the video memory layout, the findings with their exit status,
// register writes as the 68k code writes them, and the JSON document, read back with a JSON parser.
#include "tests/cli/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace
{
// Runs vdpdecode on register sets given as a table or as writes, and compares its exit status and
// output with expected text or JSON. Status 0 covers reports and checks without an error, 1 a
// --check that found one, and 2 bad input. A write word holds the register number in bits 8 to 12
// and the value in its low byte, so $8230 puts $30 in R02; the addresses expected below follow
// from such values.
ProgramResult Vdpdecode(const std::vector<std::string>& args, const std::string& input = {})
{
    return RunProgram(VDPDECODE_PATH, args, input);
}

// 24 values, R00 to R17 in order. R02 $30 puts plane A at $30 x $400 = $C000, R04 $07 plane B at
// $07 x $2000 = $E000, R05 $6C the sprites at $6C x $200 = $D800, and R0D $37 the scroll table at
// $37 x $400 = $DC00.
const char* const INIT_TABLE =
    "$04,$14,$30,$3C,$07,$6C,$00,$00,$00,$00,$FF,$00,$81,$37,$00,$02,$01,$00,$00,$FF,$FF,$00,$00,$80";
// A 64 x 64 plane B at $C000 runs into the window at $D000 in H40 (all 28 rows of it read); plane A,
// the sprites and the scroll table all sit at 0.
const char* const OVERLAPPING_WRITES = "$8104 $8334 $8406 $8C81 $9011 $9102";
// R01 $14 has bit 2 set (Mode 5) and bit 6 clear (display off), R0C $81 sets both width bits for
// H40, and R0B 0 leaves both scroll modes at full.
const char* const MODE_LINE = "Display: Mode 5, H40, interlace none, shadow/highlight off, V28, display off, "
                              "external interrupt off, vscroll full, hscroll full\n";

// R10 $01 gives planes of 64 x 32 cells of 2 bytes, $1000 in size; 80 sprites of 8 bytes take
// $0280. Tables and gaps together cover $0000 to $FFFF without a break. A map line is 32
// characters, $8000 bytes, and a table that fills part of a character still marks it: the 4 bytes
// at $DC00 show as H.
TEST(VdpdecodeLayout, MapsTheStartUpTable)
{
    const ProgramResult result = Vdpdecode({"--layout", "--table", INIT_TABLE});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, std::string(MODE_LINE) +
                              "Video memory layout (H40, V28):\n"
                              "  table     start  end    size\n"
                              "  (free)    $0000  $BFFF  $C000\n"
                              "  plane_a   $C000  $CFFF  $1000\n"
                              "  (free)    $D000  $D7FF  $0800\n"
                              "  sprites   $D800  $DA7F  $0280\n"
                              "  (free)    $DA80  $DBFF  $0180\n"
                              "  hscroll   $DC00  $DC03  $0004\n"
                              "  (free)    $DC04  $DFFF  $03FC\n"
                              "  plane_b   $E000  $EFFF  $1000\n"
                              "  (free)    $F000  $FFFF  $1000\n"
                              "Overlaps: none\n"
                              "DMA: fill, 65535 bytes\n"
                              "Map, 1 KB a character:\n"
                              "  $0000 ................................\n"
                              "  $8000 ................AAAA..SHBBBB....\n"
                              "  A plane_a, B plane_b, W window, S sprites, H hscroll, * overlap, . free\n");
}

TEST(VdpdecodeLayout, MarksOverlapsOnTheMap)
{
    // The window's 28 rows of 64 cells take 28 x 128 = $0E00 bytes, $D000 to $DDFF, inside plane
    // B's $C000 to $DFFF.
    const ProgramResult result = Vdpdecode({"--layout", "--reset", "--writes", OVERLAPPING_WRITES});
    EXPECT_EQ(result.exitCode, 0) << "--layout alone is no check";
    EXPECT_NE(result.out.find("Overlap: plane_b and window share $D000-$DDFF\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("  window    $D000  $DDFF  $0E00  rows 0-27 of the map at $D000\n"),
              std::string::npos)
        << result.out;
    // Plane A, the sprites and the scroll table meet in the first 1 KB, hence one star and seven
    // As for plane A's 8 KB. The last of the four stars stands for $DC00 to $DFFF, of which the
    // window holds half.
    EXPECT_NE(result.out.find("  $0000 *AAAAAAA........................\n"
                              "  $8000 ................BBBB****........\n"),
              std::string::npos)
        << result.out;
    // No DMA register is written in this set; a length counter of 0 counts as 65536.
    EXPECT_NE(result.out.find("DMA: 68k from $000000, 65536 words\n"), std::string::npos) << result.out;
}

TEST(VdpdecodeLayout, ModeFourHasNone)
{
    // $8100 clears the whole of R01, so bit 2 (Mode 5) and bit 6 (display) both go. Having no
    // layout is a result, not a failure: the status stays 0.
    const ProgramResult result = Vdpdecode({"--layout", "--reset", "--writes", "$8100"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "Display: Mode 4, display off\nNo layout: Mode 5 is off (R01 bit 2 clear).\n");
}

// The whole mode in one line: interlace, shadow/highlight, external interrupt and both scroll modes.
TEST(VdpdecodeLayout, NamesTheWholeMode)
{
    // $74 sets bit 6 (display) and bit 2 (Mode 5). $0E sets bit 3 (external interrupt) and bit 2
    // (2-cell vertical scroll), with bits 1-0 at 2 for horizontal scroll by cell. $8F sets both
    // width bits, bit 3 (shadow/highlight) and bits 2-1 to 3 (double interlace).
    const ProgramResult result = Vdpdecode({"--layout", "--reset", "--writes", "$8174 $8B0E $8C8F"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(
        result.out.substr(0, result.out.find('\n') + 1),
        "Display: Mode 5, H40, interlace double, shadow/highlight on, V28, display on, external interrupt "
        "on, vscroll 2-cell, hscroll cell\n");
}

// Behind a window of every line plane A is not read; a window of the bottom rows reads only those.
TEST(VdpdecodeLayout, MarksWhatIsNotReadAndTheWindowsRows)
{
    // R12 $80 has the down bit set and a start at row 0, so the window takes the whole screen. It
    // shares base $C000 with plane A, yet no overlap is reported, because plane A is not read.
    const ProgramResult hidden =
        Vdpdecode({"--layout", "--reset", "--writes", "$8174 $8230 $8330 $8407 $856C $8C81 $8D37 $9280"});
    EXPECT_NE(hidden.out.find("  plane_a   $C000  $C7FF  $0800  (not read)\n"), std::string::npos)
        << hidden.out;
    EXPECT_NE(hidden.out.find("Overlaps: none\n"), std::string::npos) << hidden.out;
    // The map shows what is read: the window alone where plane A's table lies under it.
    EXPECT_NE(hidden.out.find("  $8000 ................WWWW..SHBB......\n"), std::string::npos) << hidden.out;

    // R12 $98 starts the window at row 24: $D000 + 24 x 128 = $DC00, and 4 rows take $0200.
    const ProgramResult bottom =
        Vdpdecode({"--layout", "--reset", "--writes", "$8174 $8230 $8334 $8407 $856C $8C81 $8D37 $9298"});
    EXPECT_NE(bottom.out.find("  window    $DC00  $DDFF  $0200  rows 24-27 of the map at $D000\n"),
              std::string::npos)
        << bottom.out;
}

// A copy counts bytes, a transfer from memory words.
TEST(VdpdecodeLayout, DmaCopyIsCountedInBytes)
{
    // R14 $01 and R13 $00 make the length $0100, 256; R16 $12 and R15 $34 make the source $1234,
    // 4660 in the JSON; the top two bits of R17 $C0 select a copy.
    const ProgramResult result = Vdpdecode({"--layout", "--writes", "$8174 $9300 $9401 $9534 $9612 $97C0"});
    EXPECT_NE(result.out.find("DMA: copy from $1234, 256 bytes\n"), std::string::npos) << result.out;
    const auto document =
        nlohmann::json::parse(Vdpdecode({"--json", "--writes", "$8174 $9300 $9401 $9534 $9612 $97C0"}).out);
    EXPECT_EQ(document["dma"], nlohmann::json::parse(R"({"mode": "copy", "source": 4660, "length": 256,
                                                         "unit": "bytes"})"));
}

struct CheckCase
{
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int exitCode;
    std::vector<std::string> lines; // every line printed, in order
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class VdpdecodeCheck : public testing::TestWithParam<CheckCase>
{
};

TEST_P(VdpdecodeCheck, PrintsAFindingALineAndFailsOnAnError)
{
    const ProgramResult result = Vdpdecode(GetParam().args, GetParam().input);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    std::string expected;
    for (const std::string& line : GetParam().lines)
        expected += line + "\n";
    EXPECT_EQ(result.out, expected);
}

// Status 1 needs an error; warnings or notes alone give 0. In WindowOffTheScreenIsQuiet, R11 $94
// starts the window at cell 2 x 20 = 40 rightwards and R12 $9C at row 28 downwards, both just
// outside a 40 x 28 screen. In PartialOverlapStaysAnError, plane B runs from $E000 to $FFFF, over
// the scroll table at $3C x $400 = $F000. In WindowAndWrongWrites, R11 $83 counts in pairs of
// cells, so 3 means cell 6.
const CheckCase CHECK_CASES[] = {
    {"StartUpTableHasOnlyANote",
     {"--check", "--table", "-"},
     INIT_TABLE,
     0,
     {"note R01: the display is off (R01 bit 6 clear)"}},
    {"OverlapsAreErrors",
     {"--check", "--reset", "--writes", OVERLAPPING_WRITES},
     "",
     1,
     {"error R02,R05: plane_a and sprites share $0000-$027F",
      "error R02,R0D: plane_a and hscroll share $0000-$0003",
      "error R05,R0D: sprites and hscroll share $0000-$0003",
      "error R04,R03: plane_b and window share $D000-$DDFF",
      "warning R0F: the auto-increment is 0: every access after the first goes to the same address",
      "warning R00: palette select (bit 2) is clear: colours lose their full range; it is set in normal use",
      "note R01: the display is off (R01 bit 6 clear)"}},
    // Shipped games' settings that are no fault: a window pushed off a 40 x 28 screen, planes A and B on
    // one map, a window of every line over plane A's table.
    {"WindowOffTheScreenIsQuiet",
     {"--check", "--reset", "--writes",
      "$8004 $8174 $8230 $8338 $8407 $857C $8C81 $8D3F $8F02 $9001 $9194 $929C"},
     "",
     0,
     {"No findings."}},
    {"PlanesOnOneMapAreANote",
     {"--check", "--reset", "--writes", "$8004 $8174 $8230 $8406 $857C $8C81 $8D3F $8F02 $9001"},
     "",
     0,
     {"note R02,R04: plane_a and plane_b have one base address: one map read by both ($C000-$CFFF in "
      "common)"}},
    {"FullScreenWindowOverPlaneA",
     {"--check", "--reset", "--writes", "$8004 $8174 $8230 $8330 $8407 $857C $8C81 $8D3F $8F02 $9001 $921C"},
     "",
     0,
     {"warning R12: the window covers the whole screen (every line): plane A is not shown, and its table is "
      "not read"}},
    // The same plane B at $E000 made 64 x 64 runs into the scroll table at $F000.
    {"PartialOverlapStaysAnError",
     {"--check", "--reset", "--writes", "$8004 $8174 $8220 $8407 $856C $8C81 $8D3C $8F02 $9011"},
     "",
     1,
     {"error R04,R0D: plane_b and hscroll share $F000-$F003"}},
    {"WarningsAloneSucceed",
     {"--check", "--reset", "--writes", "$8004 $8174 $8230 $8338 $8407 $857C $8C80 $8D3F $8F02 $9001"},
     "",
     0,
     {"warning R0C: RS0 (bit 7) and RS1 (bit 0) differ: set both for 40 cells, clear both for 32"}},
    {"WindowAndWrongWrites",
     {"--check", "--reset", "--writes",
      "$8004 $8174 $8230 $8334 $8407 $857C $8C81 $8D3F $8F02 $9001 $9183 $9F12"},
     "",
     0,
     {"note R11: the window starts exactly at cell 6 (the window's description shows one less)",
      "warning R1F: a write to register $1F, which does not exist: ignored"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, VdpdecodeCheck, testing::ValuesIn(CHECK_CASES),
                         [](const testing::TestParamInfo<CheckCase>& param) { return param.param.name; });

TEST(VdpdecodeWrites, ShowTheResultLikeATable)
{
    // The start-up table as 68k code writes it: one word a register, two of them as one long word.
    const ProgramResult byWrites =
        Vdpdecode({"--writes", "-"}, "$8004 $8114 $8230 $833C $8407 $856C $8700 $8AFF $8B00 $8C81 $8D37\n"
                                     "$8F02 $9001 $9100 $9200 0x93FF94FF $9500 $9600 $9780\n");
    // The writes leave out R06, R08, R09 and R0E, which are 0 in the table, so both ways must give
    // the same report.
    const ProgramResult byTable = Vdpdecode({"--table", INIT_TABLE});
    EXPECT_EQ(byWrites.exitCode, 0);
    EXPECT_EQ(byWrites.err, "");
    EXPECT_EQ(byWrites.out, byTable.out);
    EXPECT_NE(byWrites.out.find("13: DMA Length Counter Low\n$FF\n"), std::string::npos);
}

TEST(VdpdecodeWrites, EmptyIsBadInput)
{
    // An empty argument, no argument, and standard input holding just blanks end the same way.
    // With --check the status is still 2, which tells bad input from the 1 of a failed check.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--writes", ""}, {"--writes"}, {"--check", "--writes", "-"}})
    {
        const ProgramResult result = Vdpdecode(args, "  \n");
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "vdpdecode: no register writes: expected at least one, $8000 to $BFFF\n");
    }
}

// A long word is two writes, high word first: one that writes one register twice leaves the low word's.
TEST(VdpdecodeWrites, LongWordWritesItsHighWordFirst)
{
    const auto document = nlohmann::json::parse(Vdpdecode({"--json", "--writes", "$8C008C81"}).out);
    // Some registers below 12 are not listed, which puts register 12 at index 9. Taken low word
    // first, its value would end as 0.
    EXPECT_EQ(document["registers"][9]["number"], 12);
    EXPECT_EQ(document["registers"][9]["value"], 0x81);
}

TEST(VdpdecodeWrites, LaterWritesWin)
{
    const ProgramResult result = Vdpdecode({"--json", "--writes", "$8C00 $8C81"});
    const auto document = nlohmann::json::parse(result.out);
    // The count shows that register 12 was found and that two writes to it do not make two
    // entries.
    int seen = 0;
    for (const auto& reg : document["registers"])
    {
        if (reg["number"] != 12)
            continue;
        EXPECT_EQ(reg["value"], 0x81);
        ++seen;
    }
    EXPECT_EQ(seen, 1);
}

struct BadWrite
{
    const char* name;
    std::vector<std::string> args;
    // The line up to the rejected text; EXPECTED_WRITE, which begins with the closing quote, is
    // put after it.
    const char* err;
};

void PrintTo(const BadWrite& c, std::ostream* os)
{
    *os << c.name;
}

const char* const EXPECTED_WRITE =
    "': expected a register write in hexadecimal, $8000 to $BFFF, or two of them as one "
    "long word\n";

class VdpdecodeBadWrites : public testing::TestWithParam<BadWrite>
{
};

TEST_P(VdpdecodeBadWrites, AreOneLineAndNothingElse)
{
    const ProgramResult result = Vdpdecode(GetParam().args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string(GetParam().err) + EXPECTED_WRITE);
}

// The number in the message counts writes across arguments: move.w is a second argument and write
// 2. $C000 is past $BFFF, and $12348000 fails for its high half though the low half is good.
// $081048F02 would fit 32 bits as a value but has nine digits, so digits are counted, not the
// value's size.
const BadWrite BAD_WRITES[] = {
    {"NotARegisterWrite", {"--writes", "$8004 $4000"}, "vdpdecode: write 2 '$4000"},
    {"DataPortWord", {"--check", "--writes", "$C000"}, "vdpdecode: write 1 '$C000"},
    {"ShortNumber", {"--writes", "$80"}, "vdpdecode: write 1 '$80"},
    {"LongWordWithABadHalf", {"--writes", "$81748000", "$12348000"}, "vdpdecode: write 2 '$12348000"},
    {"NotHex", {"--layout", "--writes", "$8004", "move.w"}, "vdpdecode: write 2 'move.w"},
    {"TooLong", {"--writes", "$123456789"}, "vdpdecode: write 1 '$123456789"},
    {"NineDigitsWithALeadingZero", {"--writes", "$081048F02"}, "vdpdecode: write 1 '$081048F02"},
};

INSTANTIATE_TEST_SUITE_P(Cases, VdpdecodeBadWrites, testing::ValuesIn(BAD_WRITES),
                         [](const testing::TestParamInfo<BadWrite>& param)
                         { return std::string(param.param.name); });

TEST(VdpdecodeJson, HoldsRegistersLayoutDmaAndFindings)
{
    // R03 is written, but R11 and R12 are 0, so no window is in use and none is listed. Display
    // on, an auto-increment of 2 and palette select set help to keep the findings empty.
    const ProgramResult result = Vdpdecode(
        {"--layout", "--check", "--json", "--reset", "--writes",
         "$8004 $8174 $8230 $8338 $8407 $857C $8700 $8A00 $8B00 $8C81 $8D3F $8F02 $9001 $9100 $9200"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    const auto document = nlohmann::json::parse(result.out);

    ASSERT_EQ(document["registers"].size(), 20u);
    const auto& r12 = document["registers"][9];
    EXPECT_EQ(r12["number"], 12);
    EXPECT_EQ(r12["value"], 129);
    EXPECT_EQ(r12["label"], "0C: Mode Set Register #4");
    EXPECT_EQ(r12["description"], "Interlace setting: No interlace\nDisplay width: 40 cells");

    EXPECT_EQ(document["layout"]["width"], 40);
    // The starts are $C000, $E000, $F800 and $FC00 in decimal, from R02 $30, R04 $07, R05 $7C and
    // R0D $3F. The comparison covers the order of the tables as well.
    const nlohmann::json expectedTables = nlohmann::json::parse(R"([
        {"name": "plane_a", "start": 49152, "end": 53247, "size": 4096, "read": true},
        {"name": "plane_b", "start": 57344, "end": 61439, "size": 4096, "read": true},
        {"name": "sprites", "start": 63488, "end": 64127, "size": 640, "read": true},
        {"name": "hscroll", "start": 64512, "end": 64515, "size": 4, "read": true}])");
    EXPECT_EQ(document["mode"], nlohmann::json::parse(R"({"mode": 5, "width": 40, "height": 28,
        "interlace": "none", "shadow_highlight": false, "display": true, "external_interrupt": false,
        "vscroll": "full", "hscroll": "full"})"));
    EXPECT_EQ(document["layout"]["tables"], expectedTables);
    EXPECT_EQ(document["layout"]["overlaps"], nlohmann::json::array());
    EXPECT_EQ(document["dma"], nlohmann::json::parse(R"({"mode": "68k", "source": 0, "length": 65536,
                                                         "unit": "words"})"));
    EXPECT_EQ(document["findings"], nlohmann::json::array());
}

TEST(VdpdecodeJson, NamesEachFindingWithLevelCodeAndRegisters)
{
    const ProgramResult result = Vdpdecode({"--check", "--json", "--reset", "--writes", OVERLAPPING_WRITES});
    EXPECT_EQ(result.exitCode, 1) << "--check fails on an error, also with --json";
    const auto document = nlohmann::json::parse(result.out);
    std::multiset<std::string> codes;
    for (const auto& finding : document["findings"])
    {
        codes.insert(finding["code"].get<std::string>());
        EXPECT_FALSE(finding["message"].get<std::string>().empty());
    }
    // A multiset keeps the four equal overlap codes and leaves the order open.
    EXPECT_EQ(codes, (std::multiset<std::string>{"tables-overlap", "tables-overlap", "tables-overlap",
                                                 "tables-overlap", "autoincrement-zero",
                                                 "palette-select-clear", "display-off"}));
    const auto& first = document["findings"][0];
    EXPECT_EQ(first["level"], "error");
    EXPECT_EQ(first["registers"], nlohmann::json::parse("[2, 5]"));
    const auto& overlaps = document["layout"]["overlaps"];
    ASSERT_EQ(overlaps.size(), 4u);
    // The range is $D000 to $DDFF, as in the text layout. same_base is false because plane B's map
    // starts at $C000 and the window's at $D000.
    EXPECT_EQ(overlaps[3], nlohmann::json::parse(R"({"tables": ["plane_b", "window"], "start": 53248,
                                                     "end": 56831, "same_base": false})"));
}

// The window's base and rows, plane A behind it not read, and two name tables on one map.
TEST(VdpdecodeJson, GivesTheWindowsRowsAndWhatIsRead)
{
    const char* const set = "$8174 $8230 $8334 $8407 $856C $8C81 $8D37 ";
    const auto hidden =
        nlohmann::json::parse(Vdpdecode({"--json", "--reset", "--writes", std::string(set) + "$9280"}).out);
    for (const auto& table : hidden["layout"]["tables"])
        EXPECT_EQ(table["read"], table["name"] != "plane_a") << table.dump();

    const auto document =
        nlohmann::json::parse(Vdpdecode({"--json", "--reset", "--writes", std::string(set) + "$9298"}).out);
    bool sawWindow = false;
    for (const auto& table : document["layout"]["tables"])
    {
        EXPECT_EQ(table["read"], true) << table.dump();
        if (table["name"] != "window")
            continue;
        sawWindow = true;
        EXPECT_EQ(table["base"], 0xD000);
        EXPECT_EQ(table["rows"], nlohmann::json::parse("[24, 27]"));
        // A row of 64 cells takes 128 bytes. base stays at the map's $D000, while start moves to
        // the first row read, $DC00.
        EXPECT_EQ(table["start"], 0xD000 + 24 * 128);
        EXPECT_EQ(table["size"], 4 * 128);
    }
    // Without this, a document that lists no window would pass the loop.
    EXPECT_TRUE(sawWindow);

    const auto shared = nlohmann::json::parse(
        Vdpdecode({"--json", "--reset", "--writes", "$8004 $8174 $8230 $8406 $856C $8C81 $8D37 $8F02"}).out);
    // R02 $30 and R04 $06 both give $C000. Sharing a base is reported as a note, but the shared
    // range is still listed among the overlaps.
    ASSERT_EQ(shared["findings"].size(), 1u) << shared["findings"].dump();
    EXPECT_EQ(shared["findings"][0]["code"], "planes-share");
    EXPECT_EQ(shared["findings"][0]["level"], "note");
    EXPECT_EQ(shared["layout"]["overlaps"][0]["same_base"], true);
}

TEST(VdpdecodeJson, LayoutIsNullInModeFour)
{
    // 24 zeros clear bit 2 of R01, so Mode 5 is off. The key layout is still there, holding null,
    // and the findings come without --check being given.
    const ProgramResult result =
        Vdpdecode({"--json", "--table", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"});
    const auto document = nlohmann::json::parse(result.out);
    EXPECT_TRUE(document["layout"].is_null());
    EXPECT_EQ(document["findings"][0]["level"], "warning");
}

TEST(VdpdecodeSetup, OptionsNeedAWholeRegisterSet)
{
    // 0C 81 names one register and its value, which is not enough for a layout, so the command is
    // refused before anything is printed.
    const ProgramResult result = Vdpdecode({"--layout", "0C", "81"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "vdpdecode: --layout, --check, --json and --emit need a whole register set: "
                          "--table, --writes, --source, --state, --encode or --reset\n");
}
} // namespace
