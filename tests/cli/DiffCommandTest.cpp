// vdpdecode --diff on the states BlastEm and Mednafen saved of the two-moments ROM (tests/diff/moments.s)
// before and after its button: each pair of moments, from one emulator or across the two, lists what
// the ROM changed and nothing else with exit status 1; states of one moment show no difference with
// status 0; --render tiles outlines exactly the changed tiles; bad input is status 2 with one line.
#include "pictures/PngFile.h"
#include "readers/TokenText.h"
#include "tests/cli/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace
{
ProgramResult Vdpdecode(const std::vector<std::string>& args, const std::string& input = {})
{
    return RunProgram(VDPDECODE_PATH, args, input);
}

std::string Moment(const std::string& name)
{
    return std::string(DIFF_FIXTURES) + "/" + name;
}

std::string ReadBytes(const std::string& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// What the ROM changes, as its comments list it: the document --diff --json must hold, but for the
// files' names and formats.
const char* const ROM_CHANGES = R"({
  "different": true,
  "registers": [{"number": 2, "a": 48, "b": 32}, {"number": 7, "a": 32, "b": 35}],
  "tables": [{"table": "plane_a", "a": {"start": 49152, "end": 53247, "size": 4096, "read": true},
                                  "b": {"start": 32768, "end": 36863, "size": 4096, "read": true}}],
  "palette": [{"index": 5, "a": 2730, "b": 3584}, {"index": 17, "a": 546, "b": 224}],
  "sprites": [
    {"entry": 1, "changes": ["moved"],
     "a": {"entry": 1, "link": 2, "x": 40, "y": 20, "width": 2, "height": 2, "tile": 2, "palette": 0,
           "priority": 0, "hflip": 0, "vflip": 0},
     "b": {"entry": 1, "link": 2, "x": 64, "y": 20, "width": 2, "height": 2, "tile": 2, "palette": 0,
           "priority": 0, "hflip": 0, "vflip": 0}},
    {"entry": 2, "changes": ["changed", "link"],
     "a": {"entry": 2, "link": 0, "x": 80, "y": 60, "width": 1, "height": 1, "tile": 3, "palette": 0,
           "priority": 0, "hflip": 0, "vflip": 0},
     "b": {"entry": 2, "link": 3, "x": 80, "y": 60, "width": 1, "height": 1, "tile": 5, "palette": 0,
           "priority": 0, "hflip": 0, "vflip": 0}},
    {"entry": 3, "changes": ["added"], "a": null,
     "b": {"entry": 3, "link": 0, "x": 100, "y": 100, "width": 2, "height": 2, "tile": 4, "palette": 0,
           "priority": 0, "hflip": 0, "vflip": 0}}],
  "scroll": [
    {"direction": "horizontal", "plane": "plane_a", "unit": "line", "from": 16, "to": 23, "a": 0, "b": 8},
    {"direction": "vertical", "plane": "plane_b", "unit": "screen", "from": 0, "to": 0, "a": 32, "b": 48}],
  "vram_tiles": [5, 1344, 1378]
})";

struct Pair
{
    const char* a;
    const char* b;
};

void PrintTo(const Pair& pair, std::ostream* out)
{
    *out << pair.a << " -> " << pair.b;
}

class DiffOfTwoMoments : public testing::TestWithParam<Pair>
{
};

TEST_P(DiffOfTwoMoments, JsonListsWhatTheRomChangedAndNothingElse)
{
    const ProgramResult result = Vdpdecode({"--json", "--diff", Moment(GetParam().a), Moment(GetParam().b)});
    ASSERT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.err, "");
    nlohmann::json document = nlohmann::json::parse(result.out);
    EXPECT_EQ(document["a"]["file"], Moment(GetParam().a));
    EXPECT_EQ(document["b"]["file"], Moment(GetParam().b));
    document.erase("a");
    document.erase("b");
    EXPECT_EQ(document, nlohmann::json::parse(ROM_CHANGES));
}

INSTANTIATE_TEST_SUITE_P(Diff, DiffOfTwoMoments,
                         testing::Values(Pair{"blastem-a.state.gz", "blastem-b.state.gz"},
                                         Pair{"mednafen-a.mc0", "mednafen-b.mc0"},
                                         Pair{"blastem-a.state.gz", "mednafen-b.mc0"},
                                         Pair{"mednafen-a.mc0", "blastem-b.state.gz"}));

class DiffOfOneMoment : public testing::TestWithParam<Pair>
{
};

TEST_P(DiffOfOneMoment, ShowsNoDifferenceWithStatusZero)
{
    const std::string a = Moment(GetParam().a);
    const std::string b = Moment(GetParam().b);
    const ProgramResult text = Vdpdecode({"--diff", a, b});
    EXPECT_EQ(text.exitCode, 0) << text.out << text.err;
    EXPECT_NE(text.out.find("\nNo differences\n"), std::string::npos) << text.out;

    const ProgramResult json = Vdpdecode({"--diff", a, b, "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    nlohmann::json document = nlohmann::json::parse(json.out);
    document.erase("a");
    document.erase("b");
    EXPECT_EQ(document, nlohmann::json::parse(R"({"different": false, "registers": [], "tables": [],
        "palette": [], "sprites": [], "scroll": [], "vram_tiles": []})"));
}

// The same moment from BlastEm and from Mednafen, a state with itself, and the test ROM's states in
// BlastEm's two formats and Mednafen's.
INSTANTIATE_TEST_SUITE_P(
    Diff, DiffOfOneMoment,
    testing::Values(Pair{"blastem-a.state.gz", "mednafen-a.mc0"},
                    Pair{"mednafen-b.mc0", "blastem-b.state.gz"}, Pair{"mednafen-b.mc0", "mednafen-b.mc0"},
                    Pair{"../states/blastem-testrom.state", "../states/blastem-testrom.gst"},
                    Pair{"../states/blastem-testrom.gst", "../states/mednafen-testrom.mc0"}));

TEST(DiffCommand, TextShowsBothValuesOfEachChange)
{
    const std::string a = Moment("blastem-a.state.gz");
    const std::string b = Moment("mednafen-b.mc0");
    const ProgramResult result = Vdpdecode({"--diff", a, b});
    ASSERT_EQ(result.exitCode, 1) << result.err;
    // The registers as vdpdecode REGISTER VALUE prints them: the caption, then each value with its
    // description.
    const auto registerChange =
        [](const std::string& reg, const std::string& valueA, const std::string& valueB)
    {
        const std::string blockA = Vdpdecode({reg, valueA}).out;
        const std::string blockB = Vdpdecode({reg, valueB}).out;
        const size_t caption = blockA.find('\n') + 1;
        return blockA.substr(0, caption) + "A " + blockA.substr(caption) + "B " + blockB.substr(caption);
    };
    EXPECT_EQ(registerChange("07", "20", "23"), "07: Background Color\n"
                                                "A $20\n"
                                                "Background color : Palettes[2][0]\n"
                                                "B $23\n"
                                                "Background color : Palettes[2][3]\n");
    EXPECT_EQ(result.out,
              "A: " + a +
                  ": BlastEm state, VDP section version 3, gzip-compressed\n"
                  "B: " +
                  b +
                  ": Mednafen 1.29.0 state, gzip-compressed\n"
                  "\n"
                  "Registers: 2 changed\n" +
                  registerChange("02", "30", "20") + "\n" + registerChange("07", "20", "23") +
                  "\n"
                  "Tables moved:\n"
                  "  plane_a   $C000-$CFFF  ->  $8000-$8FFF\n"
                  "\n"
                  "Palette: 2 entries changed\n"
                  "  line 0 colour  5  $0AAA #ACACAC  ->  $0E00 #0000FF\n"
                  "  line 1 colour  1  $0222 #343434  ->  $00E0 #00FF00\n"
                  "\n"
                  "Sprites: 3 entries changed\n"
                  "  entry 1: moved from x 40, y 20 to x 64, y 20\n"
                  "  entry 2: changed tile $003 -> $005; link 0 -> 3\n"
                  "  entry 3: added: x 100, y 100, 2x2, tile $004, palette 0, priority 0, flip -, link 0\n"
                  "\n"
                  "Scroll:\n"
                  "  horizontal plane A lines 16-23: $000 -> $008\n"
                  "  vertical plane B screen: $020 -> $030\n"
                  "\n"
                  "VRAM tiles (32 bytes each): 3 changed: 5, 1344, 1378\n");
}

// One state from standard input, the other from a file: the comparison of the same two moments.
TEST(DiffCommand, ReadsOneStateFromStandardInput)
{
    const ProgramResult result = Vdpdecode({"--diff", "-", Moment("blastem-b.state.gz"), "--json"},
                                           ReadBytes(Moment("mednafen-a.mc0")));
    ASSERT_EQ(result.exitCode, 1) << result.err;
    const nlohmann::json document = nlohmann::json::parse(result.out);
    EXPECT_EQ(document["a"]["file"], "standard input");
    EXPECT_EQ(document["vram_tiles"], nlohmann::json::parse("[5, 1344, 1378]"));
}

// B's tile sheet, once drawn plainly and once by --diff: they differ at exactly the edge pixels of the
// 8 x 8 blocks of the changed tiles, inverted.
TEST(DiffCommand, RenderTilesOutlinesTheChangedTilesOfB)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / std::filesystem::path(TempFileName()).filename();
    std::filesystem::create_directories(folder);
    const std::string plain = (folder / "plain.png").string();
    const std::string marked = (folder / "marked.png").string();
    const std::string b = Moment("mednafen-b.mc0");
    ASSERT_EQ(Vdpdecode({"--state", b, "--render", "tiles", plain, "--palette-line", "1"}).exitCode, 0);
    const ProgramResult result = Vdpdecode(
        {"--diff", Moment("blastem-a.state.gz"), b, "--render", "tiles", marked, "--palette-line", "1"});
    ASSERT_EQ(result.exitCode, 1) << result.err;
    RgbaImage before;
    RgbaImage after;
    std::string error;
    ASSERT_TRUE(ReadPng(plain, before, error)) << error;
    ASSERT_TRUE(ReadPng(marked, after, error)) << error;
    std::filesystem::remove_all(folder);
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    const std::set<int> changed = {5, 1344, 1378};
    int outlined = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
        {
            const int tile = y / 8 * 32 + x / 8;
            const bool edge = x % 8 == 0 || x % 8 == 7 || y % 8 == 0 || y % 8 == 7;
            const bool marks = changed.count(tile) != 0 && edge;
            const std::uint8_t* p = before.At(x, y);
            const std::uint8_t* q = after.At(x, y);
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(q[c], marks ? 255 - p[c] : p[c]) << "pixel " << x << "," << y;
            outlined += marks;
        }
    EXPECT_EQ(outlined, 3 * 28);
}

struct BadDiff
{
    const char* name;
    std::vector<std::string> args;
    std::string error; // the line on standard error, after "vdpdecode: "
};

void PrintTo(const BadDiff& bad, std::ostream* out)
{
    *out << bad.name;
}

class DiffRefused : public testing::TestWithParam<BadDiff>
{
};

TEST_P(DiffRefused, ExitsWithStatusTwoAndOneLine)
{
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args)
        args.push_back(arg.rfind("@", 0) == 0 ? Moment(arg.substr(1)) : arg);
    const ProgramResult result = Vdpdecode(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    // "@name" in a message is the moment's file, quoted as every message quotes what it names.
    std::string expected = GetParam().error;
    for (size_t at; (at = expected.find('@')) != std::string::npos;)
    {
        const size_t end = expected.find_first_of("':", at);
        expected.replace(at, end - at, Shown(Moment(expected.substr(at + 1, end - at - 1))));
    }
    EXPECT_EQ(result.err, "vdpdecode: " + expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Diff, DiffRefused,
    testing::Values(
        BadDiff{"OneFile", {"--diff", "@mednafen-a.mc0"}, "missing value after --diff; see --help"},
        BadDiff{"Missing",
                {"--diff", "@mednafen-a.mc0", "@none.mc0"},
                "cannot read '@none.mc0': No such file or directory"},
        BadDiff{"WithSprites",
                {"--diff", "@mednafen-a.mc0", "@mednafen-b.mc0", "--sprites"},
                "--diff A B compares two states: give it with --json, --render tiles FILE and --palette-line "
                "only"},
        BadDiff{"WithAnInput",
                {"--state", "@mednafen-a.mc0", "--diff", "@mednafen-a.mc0", "@mednafen-b.mc0"},
                "--diff A B compares two states: give it with --json, --render tiles FILE and --palette-line "
                "only"},
        BadDiff{"RenderFrame",
                {"--diff", "@mednafen-a.mc0", "@mednafen-b.mc0", "--render", "frame", "f.png"},
                "--render frame does not go with --diff: --render tiles FILE draws B's tiles with those that "
                "changed outlined"},
        BadDiff{
            "Twice",
            {"--diff", "@mednafen-a.mc0", "@mednafen-b.mc0", "--diff", "@mednafen-a.mc0", "@mednafen-b.mc0"},
            "--diff given twice: give one pair of states"},
        BadDiff{"BothStandardInput", {"--diff", "-", "-"}, "standard input can be read by one input only"}));

// A file that is not a state is trouble, named with the reader's reason. The name is shown as every
// message shows what it quotes, cut short past a length that a checkout's path may well pass.
TEST(DiffCommand, RefusesAFileThatIsNoState)
{
    const std::string file = std::string(DIFF_FIXTURES) + "/../states/README.md";
    const ProgramResult result = Vdpdecode({"--diff", file, Moment("mednafen-a.mc0")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("vdpdecode: " + Shown(file) + ": not a save state", 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
}

// A comparison that cannot be written is trouble (2), never taken for "the states differ" (1).
TEST(DiffCommand, OutputThatCannotBeWrittenIsTrouble)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no full device";
#endif
    const ProgramResult full = RunProgram(
        VDPDECODE_PATH, {"--diff", Moment("mednafen-a.mc0"), Moment("mednafen-b.mc0")}, {}, Output::DevFull);
    EXPECT_EQ(full.exitCode, 2);
    EXPECT_EQ(full.err, "vdpdecode: cannot write the output: No space left on device\n");
    const ProgramResult same = RunProgram(
        VDPDECODE_PATH, {"--diff", Moment("mednafen-a.mc0"), Moment("mednafen-a.mc0")}, {}, Output::DevFull);
    EXPECT_EQ(same.exitCode, 2);
    // Output larger than the stream's buffer fails before the end, with the same reason.
    const ProgramResult large =
        RunProgram(VDPDECODE_PATH,
                   {"--json", "--diff", std::string(STATE_FIXTURES) + "/blastem-testrom.state",
                    Moment("../render/blastem-scene.state")},
                   {}, Output::DevFull);
    EXPECT_EQ(large.exitCode, 2);
    EXPECT_EQ(large.err, "vdpdecode: cannot write the output: No space left on device\n");
}

#ifndef _WIN32
// On a terminal (script(1) gives the program one) each of a palette entry's two colours gets the
// swatch --palette shows, unless NO_COLOR is set.
TEST(DiffCommand, SwatchesOnlyOnATerminalWithoutNoColor)
{
    const std::string command =
        std::string(VDPDECODE_PATH) + " --diff " + Moment("mednafen-a.mc0") + " " + Moment("mednafen-b.mc0");
    const ProgramResult terminal =
        RunProgram("/usr/bin/script", {"-qec", "env -u NO_COLOR " + command, "/dev/null"});
    EXPECT_EQ(terminal.exitCode, 1) << terminal.err;
    EXPECT_NE(terminal.out.find("  line 0 colour  5  $0AAA #ACACAC \x1b[48;2;172;172;172m    \x1b[0m  ->  "
                                "$0E00 #0000FF \x1b[48;2;0;0;255m    \x1b[0m"),
              std::string::npos)
        << terminal.out;
    const ProgramResult noColor =
        RunProgram("/usr/bin/script", {"-qec", "env NO_COLOR=1 " + command, "/dev/null"});
    EXPECT_EQ(noColor.exitCode, 1) << noColor.err;
    EXPECT_NE(noColor.out.find("$0E00 #0000FF"), std::string::npos);
    EXPECT_EQ(noColor.out.find('\x1b'), std::string::npos);
}
#endif

// A picture that cannot be written is trouble too, and the comparison is not printed.
TEST(DiffCommand, PictureThatCannotBeWrittenIsTrouble)
{
    const std::string file =
        (std::filesystem::path(TempFileName()) / "no such folder" / "tiles.png").string();
    const ProgramResult result =
        Vdpdecode({"--diff", Moment("mednafen-a.mc0"), Moment("mednafen-b.mc0"), "--render", "tiles", file});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("vdpdecode: ", 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_FALSE(std::filesystem::exists(file));
}
} // namespace
