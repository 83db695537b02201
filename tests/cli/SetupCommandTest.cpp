// vdpdecode on a whole register set: the video memory layout, the findings with their exit status,
// register writes as the 68k code writes them, and the JSON document, read back with a JSON parser.
#include "RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace
{
ProgramResult Vdpdecode(const std::vector<std::string>& args, const std::string& input = {})
{
    return RunProgram(VDPDECODE_PATH, args, input);
}

const char* const INIT_TABLE =
    "$04,$14,$30,$3C,$07,$6C,$00,$00,$00,$00,$FF,$00,$81,$37,$00,$02,$01,$00,$00,$FF,$FF,$00,$00,$80";
// The window and plane B share $C000-$C7FF in H40; plane A, the sprites and the scroll table all sit
// at 0.
const char* const OVERLAPPING_WRITES = "$8104 $8332 $8406 $8C81 $9102";

TEST(VdpdecodeLayout, MapsTheStartUpTable)
{
    const ProgramResult result = Vdpdecode({"--layout", "--table", INIT_TABLE});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "Video memory layout (H40, V28):\n"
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
    const ProgramResult result = Vdpdecode({"--layout", "--writes", OVERLAPPING_WRITES});
    EXPECT_EQ(result.exitCode, 0) << "--layout alone is no check";
    EXPECT_NE(result.out.find("Overlap: plane_b and window share $C000-$C7FF\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("  $0000 *A..............................\n"
                              "  $8000 ................**WW............\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("DMA: 68k from $000000, 65536 words\n"), std::string::npos) << result.out;
}

TEST(VdpdecodeLayout, ModeFourHasNone)
{
    const ProgramResult result = Vdpdecode({"--layout", "--writes", "$8100"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "No layout: Mode 5 is off (R01 bit 2 clear).\n");
}

struct CheckCase
{
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int exitCode;
    std::vector<std::string> lines; // every line printed, in order
};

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

const CheckCase CHECK_CASES[] = {
    {"StartUpTableHasOnlyANote",
     {"--check", "--table", "-"},
     INIT_TABLE,
     0,
     {"note R01: the display is off (R01 bit 6 clear)"}},
    {"OverlapsAreErrors",
     {"--check", "--writes", OVERLAPPING_WRITES},
     "",
     1,
     {"error R02,R05: plane_a and sprites share $0000-$027F",
      "error R02,R0D: plane_a and hscroll share $0000-$0003",
      "error R05,R0D: sprites and hscroll share $0000-$0003",
      "error R04,R03: plane_b and window share $C000-$C7FF",
      "warning R0F: the auto-increment is 0: every access after the first goes to the same address",
      "warning R00: palette select (bit 2) is clear: colours lose their full range; it is set in normal use",
      "note R03: address bits that the hardware ignores are set (R03 bit 1 and R05 bit 0 in H40; the 128 KB "
      "bits "
      "while R01 bit 7 is clear)",
      "note R01: the display is off (R01 bit 6 clear)"}},
    {"WarningsAloneSucceed",
     {"--check", "--writes", "$8004 $8174 $8230 $8338 $8407 $857C $8C80 $8D3F $8F02 $9001"},
     "",
     0,
     {"warning R0C: RS0 (bit 7) and RS1 (bit 0) differ: set both for 40 cells, clear both for 32"}},
    {"WindowAndWrongWrites",
     {"--check", "--writes", "$8004 $8174 $8230 $8334 $8407 $857C $8C81 $8D3F $8F02 $9001 $9183 $9F12"},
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
    const ProgramResult byTable = Vdpdecode({"--table", INIT_TABLE});
    EXPECT_EQ(byWrites.exitCode, 0);
    EXPECT_EQ(byWrites.err, "");
    EXPECT_EQ(byWrites.out, byTable.out);
    EXPECT_NE(byWrites.out.find("13: DMA Length Counter Low\n$FF\n"), std::string::npos);
}

TEST(VdpdecodeWrites, LaterWritesWin)
{
    const ProgramResult result = Vdpdecode({"--json", "--writes", "$8C00 $8C81"});
    const auto document = nlohmann::json::parse(result.out);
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

const BadWrite BAD_WRITES[] = {
    {"NotARegisterWrite", {"--writes", "$8004 $4000"}, "vdpdecode: write 2 '$4000"},
    {"DataPortWord", {"--check", "--writes", "$C000"}, "vdpdecode: write 1 '$C000"},
    {"ShortNumber", {"--writes", "$80"}, "vdpdecode: write 1 '$80"},
    {"LongWordWithABadHalf", {"--writes", "$81748000", "$12348000"}, "vdpdecode: write 2 '$12348000"},
    {"NotHex", {"--layout", "--writes", "$8004", "move.w"}, "vdpdecode: write 2 'move.w"},
    {"TooLong", {"--writes", "$123456789"}, "vdpdecode: write 1 '$123456789"},
};

INSTANTIATE_TEST_SUITE_P(Cases, VdpdecodeBadWrites, testing::ValuesIn(BAD_WRITES),
                         [](const testing::TestParamInfo<BadWrite>& param)
                         { return std::string(param.param.name); });

TEST(VdpdecodeJson, HoldsRegistersLayoutDmaAndFindings)
{
    const ProgramResult result = Vdpdecode(
        {"--layout", "--check", "--json", "--writes",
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
    const nlohmann::json expectedTables = nlohmann::json::parse(R"([
        {"name": "plane_a", "start": 49152, "end": 53247, "size": 4096},
        {"name": "plane_b", "start": 57344, "end": 61439, "size": 4096},
        {"name": "sprites", "start": 63488, "end": 64127, "size": 640},
        {"name": "hscroll", "start": 64512, "end": 64515, "size": 4}])");
    EXPECT_EQ(document["layout"]["tables"], expectedTables);
    EXPECT_EQ(document["layout"]["overlaps"], nlohmann::json::array());
    EXPECT_EQ(document["dma"], nlohmann::json::parse(R"({"mode": "68k", "source": 0, "length": 65536,
                                                         "unit": "words"})"));
    EXPECT_EQ(document["findings"], nlohmann::json::array());
}

TEST(VdpdecodeJson, NamesEachFindingWithLevelCodeAndRegisters)
{
    const ProgramResult result = Vdpdecode({"--check", "--json", "--writes", OVERLAPPING_WRITES});
    EXPECT_EQ(result.exitCode, 1) << "--check fails on an error, also with --json";
    const auto document = nlohmann::json::parse(result.out);
    std::multiset<std::string> codes;
    for (const auto& finding : document["findings"])
    {
        codes.insert(finding["code"].get<std::string>());
        EXPECT_FALSE(finding["message"].get<std::string>().empty());
    }
    EXPECT_EQ(codes,
              (std::multiset<std::string>{"tables-overlap", "tables-overlap", "tables-overlap",
                                          "tables-overlap", "autoincrement-zero", "palette-select-clear",
                                          "ignored-address-bits", "display-off"}));
    const auto& first = document["findings"][0];
    EXPECT_EQ(first["level"], "error");
    EXPECT_EQ(first["registers"], nlohmann::json::parse("[2, 5]"));
    const auto& overlaps = document["layout"]["overlaps"];
    ASSERT_EQ(overlaps.size(), 4u);
    EXPECT_EQ(overlaps[3], nlohmann::json::parse(R"({"tables": ["plane_b", "window"], "start": 49152,
                                                     "end": 51199})"));
}

TEST(VdpdecodeJson, LayoutIsNullInModeFour)
{
    const ProgramResult result =
        Vdpdecode({"--json", "--table", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"});
    const auto document = nlohmann::json::parse(result.out);
    EXPECT_TRUE(document["layout"].is_null());
    EXPECT_EQ(document["findings"][0]["level"], "warning");
}

TEST(VdpdecodeSetup, OptionsNeedAWholeRegisterSet)
{
    const ProgramResult result = Vdpdecode({"--layout", "0C", "81"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "vdpdecode: --layout, --check and --json need a whole register set: --table or --writes\n");
}
} // namespace
