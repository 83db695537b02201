// vdpdecode --state: the registers of an emulator's save state, with the format named first, a note
// on the DMA counters, the state in JSON, and one line for a file it cannot read.
#include "tests/cli/RunProgram.h"
#include "tests/readers/StateFixtures.h"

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
        "note R13,R14,R15,R16,R17: the DMA registers as the state holds them: the last transfer's set-up, "
        "or the counters it left where the emulator counts in them, not a transfer waiting: no DMA rule "
        "is judged on them\n");

    const auto document =
        nlohmann::json::parse(Vdpdecode({"--json", "--state", Fixture("blastem-testrom.state")}).out);
    EXPECT_EQ(document["state"],
              nlohmann::json::parse(R"({"format": "blastem", "version": "3", "container": null,
        "description": "BlastEm state, VDP section version 3", "saved_line": null})"));
    EXPECT_EQ(document["findings"].back()["code"], "state-dma-counters");
}

// A state's R13 to R17 are counters, shown as such and judged by no DMA rule; writes given after the
// state set up a transfer, judged as any other (here from RAM at $FF8000, 65535 words: past 128 KB).
TEST(VdpdecodeStateOutput, DmaCountersAreNotATransferUntilAnInputWritesThem)
{
    const std::string state = Fixture("blastem-testrom.state");
    const ProgramResult layout = Vdpdecode({"--layout", "--state", state});
    EXPECT_EQ(layout.exitCode, 0) << layout.err;
    EXPECT_NE(
        layout.out.find(
            "\nDMA: the last transfer's, as the state holds it: 68k, source $000000, length 4660 words\n"),
        std::string::npos)
        << layout.out;
    const auto document = nlohmann::json::parse(Vdpdecode({"--json", "--state", state}).out);
    EXPECT_EQ(document["dma"], nlohmann::json::parse(R"({"mode": "68k", "source": 0, "length": 4660,
        "unit": "words", "state_counters": true})"));

    const std::vector<std::string> writes = {"--writes", "93FF", "94FF", "9500", "96C0", "977F"};
    std::vector<std::string> args = {"--check", "--layout", "--state", state};
    args.insert(args.end(), writes.begin(), writes.end());
    const ProgramResult later = Vdpdecode(args);
    EXPECT_EQ(later.exitCode, 0) << later.err;
    EXPECT_NE(later.out.find("\nDMA: 68k from $FF8000, 65535 words\n"), std::string::npos) << later.out;
    EXPECT_NE(
        later.out.find("\nwarning R13,R14,R15,R16,R17: the 68k transfer of 65535 words from $FF8000 passes a "
                       "128 KB boundary"),
        std::string::npos)
        << later.out;
    EXPECT_EQ(later.out.find("DMA counters"), std::string::npos) << later.out;
}

// Both emulators' states of a ROM after a DMA transfer from RAM, as a running game leaves them: no
// warning (BlastEm's length 0 would be 65536 words from $FF0800, past 128 KB, if it were set up), and the
// DMA line shows the registers as each emulator saved them.
TEST(VdpdecodeStateOutput, AStateAfterADmaTransferHasNothingToWarnOf)
{
    const struct
    {
        const char* file;
        const char* dma;
    } cases[] = {
        {"blastem-dma.state.gz",
         "DMA: the last transfer's, as the state holds it: 68k, source $FF0800, length 0 words\n"},
        {"mednafen-dma.mc0",
         "DMA: the last transfer's, as the state holds it: 68k, source $FF0000, length 1024 words\n"},
    };
    for (const auto& c : cases)
    {
        const ProgramResult result = Vdpdecode({"--check", "--layout", "--state", Fixture(c.file)});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.out.find(c.dma), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("\nwarning "), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("\nerror "), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("set while DMA is disabled"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("\nnote R13,R14,R15,R16,R17: the DMA registers as the state holds them"),
                  std::string::npos)
            << result.out;
    }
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
