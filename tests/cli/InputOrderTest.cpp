// vdpdecode with registers not set and with several inputs: each input applied in the order given over
// the set so far, what each contributed, --reset's zeroes, and where --lines and -D belong.
#include "tests/cli/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
ProgramResult Vdpdecode(const std::vector<std::string>& args, const std::string& input = {})
{
    return RunProgram(VDPDECODE_PATH, args, input);
}

using json = nlohmann::json;

json JsonOf(const std::vector<std::string>& args, const std::string& input = {})
{
    const ProgramResult result = Vdpdecode(args, input);
    EXPECT_EQ(result.err, "") << result.err;
    return json::parse(result.out.empty() ? "null" : result.out);
}

// Lines 7-9 of screens.asm write the twenty registers at start-up; lines 13-16, the title screen's
// block, write R02, R04, R03 and R0B over them.
const std::string SCREENS = std::string(SOURCE_FIXTURES) + "/screens.asm";
const std::string STATE = std::string(STATE_FIXTURES) + "/blastem-testrom.state";
const json ALL_REGISTERS = json::parse("[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23]");
const json START_UP_REGISTERS = json::parse("[0,1,2,3,4,5,7,10,11,12,13,15,16,17,18,19,20,21,22,23]");
const json TITLE_REGISTERS = json::parse("[2,3,4,11]");

// The title screen's block over the game's state: the state gives every register, the block four; the
// planes it puts on one map are 64 x 64 cells by the state's R10, which the block alone does not give.
TEST(VdpdecodeInputs, StateThenSourceGivesTheFindingsOfTheWholeSet)
{
    const ProgramResult alone = Vdpdecode({"--check", "--source", SCREENS, "--lines", "13-16"});
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(alone.out.substr(0, alone.out.find('\n') + 1),
              "Not set: R00-R01, R05, R07, R0A, R0C-R0D, R0F-R17\n");
    EXPECT_NE(alone.out.find("\nNo findings.\nNot judged: "), std::string::npos) << alone.out;

    const ProgramResult over =
        Vdpdecode({"--check", "--state", STATE, "--source", SCREENS, "--lines", "13-16"});
    EXPECT_EQ(over.exitCode, 0) << over.err;
    EXPECT_EQ(over.out.find("Not set"), std::string::npos) << over.out;
    EXPECT_EQ(over.out.find("Not judged"), std::string::npos) << over.out;
    EXPECT_NE(over.out.find("note R02,R04: plane_a and plane_b have one base address: one map read by both "
                            "($C000-$DFFF in common)\n"),
              std::string::npos)
        << over.out;
    // The block does not write R13 to R17: they are still the state's DMA counters.
    EXPECT_NE(over.out.find("note R13,R14,R15,R16,R17: the DMA registers as the state holds them"),
              std::string::npos)
        << over.out;

    const json document = JsonOf({"--json", "--state", STATE, "--source", SCREENS, "--lines", "13-16"});
    ASSERT_EQ(document["inputs"].size(), 2u);
    EXPECT_EQ(document["inputs"][0],
              json({{"kind", "state"}, {"file", STATE}, {"lines", nullptr}, {"registers", ALL_REGISTERS}}));
    EXPECT_EQ(
        document["inputs"][1],
        json({{"kind", "source"}, {"file", SCREENS}, {"lines", {13, 16}}, {"registers", TITLE_REGISTERS}}));
    EXPECT_EQ(document["not_set"], json::array());
    EXPECT_EQ(document["not_judged"], 0);
    EXPECT_EQ(document["state"]["format"], "blastem");
    ASSERT_EQ(document["source"].size(), 4u);
    EXPECT_EQ(document["source"][1],
              json::parse(R"({"file": ")" + SCREENS +
                          R"(", "line": 14, "word": 33798, "register": 4, "value": 6})"));
    // The source's values over the state's: R04 from the block, R05 still the state's $54.
    EXPECT_EQ(document["registers"][4]["value"], 0x06);
    EXPECT_EQ(document["registers"][5]["value"], 0x54);
}

// A source over a later state: the state's registers win, the DMA note holds again.
TEST(VdpdecodeInputs, ALaterStateSetsEveryRegisterAgain)
{
    const json document = JsonOf({"--json", "--source", SCREENS, "--lines", "13-16", "--state", STATE});
    EXPECT_EQ(document["registers"][4]["value"], 0x07);
    EXPECT_EQ(document["inputs"][0]["registers"], TITLE_REGISTERS);
    EXPECT_EQ(document["inputs"][1]["registers"], ALL_REGISTERS);
}

// The start-up block, then the title screen's: later writes win, the list says which input set what.
TEST(VdpdecodeInputs, SourceThenSourceBuildOnEachOther)
{
    const json document =
        JsonOf({"--json", "--source", SCREENS, "--lines", "7-9", "--source", SCREENS, "--lines", "13-16"});
    ASSERT_EQ(document["inputs"].size(), 2u);
    EXPECT_EQ(document["inputs"][0]["registers"], START_UP_REGISTERS);
    EXPECT_EQ(document["inputs"][0]["lines"], json::parse("[7, 9]"));
    EXPECT_EQ(document["inputs"][1]["registers"], TITLE_REGISTERS);
    EXPECT_EQ(document["inputs"][1]["lines"], json::parse("[13, 16]"));
    EXPECT_EQ(document["not_set"], json::array());
    EXPECT_EQ(document["registers"][4]["value"], 0x06); // the title's $8406 over the start-up's $8407
    EXPECT_EQ(document["registers"][8]["value"], 0x03); // R0B: $8B03 over $8B00
    EXPECT_EQ(document["source"].size(), 24u);
    EXPECT_EQ(document["findings"][0]["code"], "planes-share");

    // In text, each source's writes under its name, then the registers.
    const ProgramResult text =
        Vdpdecode({"--source", SCREENS, "--lines", "7-9", "--source", SCREENS, "--lines", "13-16"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    const std::string second = SCREENS + ":\nline 13: $8230  R02 = $30\nline 14: $8406  R04 = $06\n";
    EXPECT_EQ(text.out.rfind(SCREENS + ":\nline 7: $8004  R00 = $04\n", 0), 0u) << text.out;
    EXPECT_NE(text.out.find("line 9: $9780  R17 = $80\n\n" + second), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("Not set"), std::string::npos);

    // Without --lines a source is read whole: the title's writes come last, and win.
    const json whole = JsonOf({"--json", "--source", SCREENS});
    EXPECT_EQ(whole["inputs"][0]["lines"], nullptr);
    EXPECT_EQ(whole["registers"][4]["value"], 0x06);
}

// Inputs of every kind mix: an --encode request (which gives every register, from the values a
// program normally writes), then a table of 19 bytes over it, then writes over both.
TEST(VdpdecodeInputs, EncodeTableAndWritesApplyInOrder)
{
    const json document =
        JsonOf({"--json", "--encode", "plane_a=$E000", "--table",
                "04 74 30 3C 07 6C 00 00 00 00 FF 00 81 37 00 02 01 00 00", "--writes", "$8F04 $9300"});
    ASSERT_EQ(document["inputs"].size(), 3u);
    EXPECT_EQ(document["inputs"][0]["kind"], "encode");
    EXPECT_EQ(document["inputs"][0]["registers"], ALL_REGISTERS);
    EXPECT_EQ(document["inputs"][1]["kind"], "table");
    EXPECT_EQ(document["inputs"][1]["registers"].size(), 19u);
    EXPECT_EQ(document["inputs"][2], json({{"kind", "writes"},
                                           {"file", nullptr},
                                           {"lines", nullptr},
                                           {"registers", json::parse("[15, 19]")}}));
    EXPECT_EQ(document["registers"][2]["value"], 0x30);  // R02 from the table over --encode's $38
    EXPECT_EQ(document["registers"][11]["value"], 0x04); // R0F from the writes over the table's $02
    EXPECT_EQ(document["registers"][15]["value"], 0x00); // R13 from the writes
    EXPECT_EQ(document["not_set"], json::array());       // R14 to R17 from --encode
}

// --reset starts from the zeroes emulators give: a few writes then read as they did before registers
// could be not set, the same as a table of 24 bytes with those values.
TEST(VdpdecodeInputs, ResetIsTheAllZeroSet)
{
    const std::string table = "00 74 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--check"}, {"--layout"}, {"--check", "--layout"}})
    {
        std::vector<std::string> reset = options;
        reset.insert(reset.end(), {"--reset", "--writes", "$8174"});
        std::vector<std::string> whole = options;
        whole.insert(whole.end(), {"--table", table});
        const ProgramResult fromReset = Vdpdecode(reset);
        const ProgramResult fromTable = Vdpdecode(whole);
        EXPECT_EQ(fromReset.exitCode, fromTable.exitCode);
        EXPECT_EQ(fromReset.out, fromTable.out);
        EXPECT_EQ(fromReset.out.find("Not set"), std::string::npos) << fromReset.out;
    }
    // Zeroes warn of what the writes never set; without --reset those are not judged.
    const ProgramResult reset = Vdpdecode({"--check", "--reset", "--writes", "$8174"});
    EXPECT_NE(reset.out.find("warning R0F: the auto-increment is 0"), std::string::npos) << reset.out;
    const ProgramResult notReset = Vdpdecode({"--check", "--writes", "$8174"});
    EXPECT_EQ(notReset.out.find("auto-increment"), std::string::npos) << notReset.out;

    // --reset alone is the zero set itself; JSON lists what came after it.
    EXPECT_EQ(
        Vdpdecode({"--reset"}).out,
        Vdpdecode({"--table", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"})
            .out);
    const json document = JsonOf({"--json", "--reset", "--writes", "$8174"});
    EXPECT_EQ(document["not_set"], json::array());
    EXPECT_EQ(document["inputs"].size(), 1u);
    EXPECT_EQ(document["registers"][0], json({{"number", 0},
                                              {"set", true},
                                              {"value", 0},
                                              {"label", "00: Mode Set Register #1"},
                                              {"description", document["registers"][0]["description"]}}));
}

// The error screen's block writes R0B, R0F, R11 and R12 only: the others are named not set, and only
// the written ones are shown.
const char* const ERROR_SCREEN = "$8B00 $8F02 $9100 $9200";

TEST(VdpdecodeNotSet, TextNamesThemAndShowsOnlyTheSet)
{
    const ProgramResult listing = Vdpdecode({"--writes", ERROR_SCREEN});
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    EXPECT_EQ(listing.out.substr(0, listing.out.find("\n\n") + 2),
              "Not set: R00-R05, R07, R0A, R0C-R0D, R10, R13-R17\n\n");
    // A block starts with its register's number: these four, in order, and no other.
    std::vector<std::string> blocks;
    auto isHexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    std::istringstream lines(listing.out);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 4 && isHexDigit(line[0]) && isHexDigit(line[1]) && line.compare(2, 2, ": ") == 0)
            blocks.push_back(line.substr(0, 2));
    EXPECT_EQ(blocks, (std::vector<std::string>{"0B", "0F", "11", "12"})) << listing.out;

    const ProgramResult check = Vdpdecode({"--check", "--writes", ERROR_SCREEN});
    EXPECT_EQ(check.exitCode, 0);
    const json document = JsonOf({"--json", "--writes", ERROR_SCREEN});
    ASSERT_GT(document["not_judged"].get<int>(), 0);
    EXPECT_EQ(check.out, "Not set: R00-R05, R07, R0A, R0C-R0D, R10, R13-R17\nNo findings.\nNot judged: " +
                             std::to_string(document["not_judged"].get<int>()) +
                             " rules read registers not set (--reset takes them as 0)\n");

    const ProgramResult layout = Vdpdecode({"--layout", "--writes", ERROR_SCREEN});
    EXPECT_EQ(layout.out, "Not set: R00-R05, R07, R0A, R0C-R0D, R10, R13-R17\n"
                          "Display: R01 not set: the display mode is not known\n"
                          "No layout: R01 is not set, so whether the VDP is in Mode 5 is not known.\n");
}

TEST(VdpdecodeNotSet, JsonHasNullsAndTheList)
{
    const json document = JsonOf({"--json", "--writes", ERROR_SCREEN});
    EXPECT_EQ(document["not_set"], json::parse("[0, 1, 2, 3, 4, 5, 7, 10, 12, 13, 16, 19, 20, 21, 22, 23]"));
    EXPECT_EQ(document["registers"][0], json({{"number", 0},
                                              {"set", false},
                                              {"value", nullptr},
                                              {"label", "00: Mode Set Register #1"},
                                              {"description", nullptr}}));
    EXPECT_EQ(document["registers"][8]["number"], 11);
    EXPECT_EQ(document["registers"][8]["set"], true);
    EXPECT_EQ(document["registers"][8]["value"], 0);
    EXPECT_TRUE(document["registers"][8]["description"].is_string());
    EXPECT_TRUE(document["mode"].is_null());
    EXPECT_TRUE(document["layout"].is_null());
    EXPECT_TRUE(document["dma"].is_null());
    EXPECT_EQ(document["findings"], json::array());
    EXPECT_EQ(document["inputs"], json::parse(R"([{"kind": "writes", "file": null, "lines": null,
                                                   "registers": [11, 15, 17, 18]}])"));

    // Mode 5 known but not the width or the scroll modes: those parts are null, tables that need them
    // are listed as not placed.
    const json partial = JsonOf({"--json", "--writes", "$8174 $8230 $8407 $9001"});
    EXPECT_EQ(partial["mode"]["mode"], 5);
    EXPECT_TRUE(partial["mode"]["width"].is_null());
    EXPECT_TRUE(partial["mode"]["hscroll"].is_null());
    EXPECT_EQ(partial["mode"]["height"], 28);
    EXPECT_EQ(partial["layout"]["not_placed"], json::parse(R"(["window", "sprites", "hscroll"])"));
    ASSERT_EQ(partial["layout"]["tables"].size(), 2u);
    EXPECT_EQ(partial["layout"]["tables"][0]["name"], "plane_a");
    EXPECT_EQ(partial["layout"]["tables"][1]["name"], "plane_b");
}

// --emit writes the registers set; a table has a byte for each, and says which it wrote as $00.
TEST(VdpdecodeNotSet, EmitWritesTheRegistersSet)
{
    const ProgramResult asmSource = Vdpdecode({"--writes", "$8C81 $8174", "--emit", "asm"});
    EXPECT_EQ(asmSource.exitCode, 0);
    EXPECT_EQ(asmSource.err, "");
    EXPECT_EQ(asmSource.out.find("dc.w $8174"), asmSource.out.find("dc.w "));
    EXPECT_NE(asmSource.out.find("dc.w $8C81"), std::string::npos);
    EXPECT_EQ(std::count(asmSource.out.begin(), asmSource.out.end(), '\n'), 2) << asmSource.out;

    const ProgramResult table = Vdpdecode({"--writes", "$8600", "--emit", "table"});
    EXPECT_EQ(table.exitCode, 0);
    EXPECT_EQ(table.err,
              "vdpdecode: Not set: R00-R05, R07, R0A-R0D, R0F-R17 (written as $00 in the table)\n");
    EXPECT_EQ(table.out.rfind("$00,$00,", 0), 0u) << table.out;
}

struct ScopeCase
{
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string err;
};

void PrintTo(const ScopeCase& c, std::ostream* os)
{
    *os << c.name;
}

class VdpdecodeInputScope : public testing::TestWithParam<ScopeCase>
{
};

TEST_P(VdpdecodeInputScope, IsOneLineAndNothingElse)
{
    const ProgramResult result = Vdpdecode(GetParam().args, GetParam().input);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "vdpdecode: " + GetParam().err + "\n");
}

// clang-format off
const ScopeCase SCOPE_CASES[] = {
    {"LinesBeforeAnySource", {"--lines", "1-2", "--source", "-"}, " dc.w $8004\n", "--lines goes with the --source before it"},
    {"LinesAfterAState", {"--source", "-", "--state", "x.state", "--lines", "1-2"}, "", "--lines goes with the --source before it"},
    {"LinesTwiceForOneSource", {"--source", "a.asm", "--lines", "1-2", "--source", "b.asm", "--lines", "1-2", "--lines", "3-4"}, "",
     "--lines given twice for one --source: give one range FROM-TO"},
    {"DefineAfterWrites", {"--source", "-", "--writes", "$8104", "-D", "X=1"}, "",
     "-D X goes with a --source: give it before the first --source (for all) or after the --source it is for"},
    {"DefineWithoutSource", {"-D", "X=1", "--writes", "$8104"}, "", "--lines and -D go with --source"},
    {"DefineTwiceForOneSource", {"--source", "-", "-DX=1", "-DX=2"}, "", "-D X given twice"},
    {"StandardInputTwice", {"--source", "-", "--state", "-"}, "", "standard input can be read by one input only"},
    {"StandardInputTwiceAsOperands", {"--writes", "-", "--table", "-"}, "", "standard input can be read by one input only"},
    {"OperandAfterAState", {"--state", "x.state", "81"}, "", "unexpected '81': --state reads FILE only"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, VdpdecodeInputScope, testing::ValuesIn(SCOPE_CASES),
                         [](const testing::TestParamInfo<ScopeCase>& param)
                         { return std::string(param.param.name); });

// -D before the first --source is for every source; after one, for that one alone, over the shared.
TEST(VdpdecodeInputScope, DefinesBelongToTheirSource)
{
    const std::string name = TempFileName();
    {
        std::ofstream file(name);
        file << " dc.w $8C00+WIDTH\n";
    }
    const json shared =
        JsonOf({"--json", "-DWIDTH=$81", "--source", name, "--source", "-"}, " dc.w $8F00+WIDTH\n");
    EXPECT_EQ(shared["registers"][9]["value"], 0x81);  // R0C
    EXPECT_EQ(shared["registers"][11]["value"], 0x81); // R0F

    const json own = JsonOf({"--json", "-DWIDTH=$81", "--source", name, "--source", "-", "-DWIDTH=2"},
                            " dc.w $8F00+WIDTH\n");
    EXPECT_EQ(own["registers"][9]["value"], 0x81);
    EXPECT_EQ(own["registers"][11]["value"], 0x02);

    // A -D after the first source is not for the sources before it.
    const ProgramResult before =
        Vdpdecode({"--json", "--source", name, "-DWIDTH=$81", "--source", "-"}, " dc.w $8F00+WIDTH\n");
    std::remove(name.c_str());
    EXPECT_EQ(before.exitCode, 2);
    EXPECT_NE(before.err.find("standard input:1: '$8F00+WIDTH': a register write that needs WIDTH"),
              std::string::npos)
        << before.err;
}
} // namespace
