// vdpdecode --state: the registers of an emulator's save state, with the format named first, a note
// on the DMA counters, the state in JSON, and one line for a file it cannot read.
#include "RunProgram.h"
#include "StateFixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

namespace
{
ProgramResult Vdpdecode(const std::vector<std::string>& args, const std::string& input = {})
{
    return RunProgram(VDPDECODE_PATH, args, input);
}

std::string Fixture(const std::string& name)
{
    return std::string(STATE_FIXTURES) + "/" + name;
}

const char* const TEST_ROM_TABLE =
    "$14,$74,$30,$2C,$07,$54,$00,$2A,$00,$00,$DF,$03,$81,$2B,$00,$02,$11,$8A,$95,$34,$12,$00,$00,$00";

struct StateCase
{
    const char* name;
    const char* file;
    const char* firstLine;
};

class VdpdecodeState : public testing::TestWithParam<StateCase>
{
};

// The format's line, then exactly what --table prints for the registers the test ROM wrote.
TEST_P(VdpdecodeState, NamesTheFormatThenShowsTheRegisters)
{
    const ProgramResult state = Vdpdecode({"--state", Fixture(GetParam().file)});
    ASSERT_EQ(state.exitCode, 0) << state.err;
    EXPECT_EQ(state.err, "");
    const ProgramResult table = Vdpdecode({"--table", TEST_ROM_TABLE});
    EXPECT_EQ(state.out, std::string(GetParam().firstLine) + "\n" + table.out);
    EXPECT_EQ(Vdpdecode({"--state", Fixture(GetParam().file), "--emit", "table"}).out,
              std::string(TEST_ROM_TABLE) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, VdpdecodeState,
                         testing::Values(StateCase{"BlastEm", "blastem-testrom.state",
                                                   "BlastEm state, VDP section version 3"},
                                         StateCase{"Gst", "blastem-testrom.gst", "GST state"}),
                         [](const testing::TestParamInfo<StateCase>& param) { return param.param.name; });

TEST(VdpdecodeStateOutput, CheckNotesTheDmaCountersAndJsonNamesTheState)
{
    const ProgramResult check = Vdpdecode({"--check", "--state", Fixture("blastem-testrom.gst")});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(
        check.out,
        "GST state\n"
        "note R11: the window starts exactly at cell 20 (the window's description shows one less)\n"
        "note R12: the window starts exactly at line 168 (the window's description shows one less)\n"
        "note R13,R14,R15,R16,R17: R13 to R17 are the DMA counters as the emulator last left them, not what "
        "the program wrote\n");

    const auto document =
        nlohmann::json::parse(Vdpdecode({"--json", "--state", Fixture("blastem-testrom.state")}).out);
    EXPECT_EQ(document["state"],
              nlohmann::json::parse(R"({"format": "blastem", "version": "3", "container": null,
        "description": "BlastEm state, VDP section version 3", "saved_line": null})"));
    EXPECT_EQ(document["findings"].back()["code"], "state-dma-counters");
}

// Genesis Plus GX in RetroArch's wrappings, from standard input: the format by content, not by name.
TEST(VdpdecodeStateOutput, ReadsAWrappedGenesisPlusGxStateFromStandardInput)
{
    const std::string state = fixtures::Rzip(fixtures::RaState(fixtures::GenesisPlusGxState()));
    const ProgramResult result = Vdpdecode({"--state", "-", "--emit", "table"}, state);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, std::string(TEST_ROM_TABLE) + "\n");
    const ProgramResult named = Vdpdecode({"--state", "-"}, state);
    EXPECT_EQ(named.out.substr(0, named.out.find('\n')),
              "Genesis Plus GX 1.7.5 state, in a RetroArch RASTATE container, RZIP-compressed");
}

struct BadState
{
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string err;
};

void PrintTo(const BadState& c, std::ostream* os)
{
    *os << c.name;
}

class VdpdecodeBadState : public testing::TestWithParam<BadState>
{
};

TEST_P(VdpdecodeBadState, IsOneLineAndNothingElse)
{
    const ProgramResult result = Vdpdecode(GetParam().args, GetParam().input);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "vdpdecode: " + GetParam().err + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VdpdecodeBadState,
    testing::Values(
        BadState{"Empty", {"--state", "-"}, "", "standard input: empty: no save state"},
        BadState{"NotAState",
                 {"--check", "--state", "-"},
                 " dc.w $8004\n",
                 "standard input: not a save state of any kind it knows: it reads GST, BlastEm, Genesis Plus "
                 "GX and Mednafen states"},
        BadState{"CutShort",
                 {"--state", "-"},
                 "GST\x40\xE0 and nothing more",
                 "standard input: a GST state cut short: its VDP registers at $FA-$111 are past its end (22 "
                 "bytes)"},
        BadState{"BrokenRzip",
                 {"--layout", "--state", "-"},
                 std::string("#RZIPv\x01#\x00\x00\x02\x00", 12),
                 "standard input: the RZIP header is cut short"},
        BadState{"MissingFile",
                 {"--state", "no-such.state"},
                 "",
                 "cannot read 'no-such.state': No such file or directory"},
        // A state and other inputs build on each other; standard input can still be read once only.
        BadState{"StandardInputTwice",
                 {"--state", "-", "--table", "-"},
                 "",
                 "standard input can be read by one input only"}),
    [](const testing::TestParamInfo<BadState>& param) { return std::string(param.param.name); });
} // namespace
