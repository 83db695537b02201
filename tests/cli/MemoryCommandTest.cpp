// vdpdecode --sprites, --palette, --scroll and --dump on the real emulators' states of the test ROM:
// what the ROM wrote, as text and as JSON, the same from every format; swatches only on a terminal;
// and one line for each kind of bad input. On the emulators' states of the render scenes: a looping
// sprite chain walked round on each line, and the notes of a horizontal interrupt that changes the
// frame mid-way.
#include "tests/cli/RunProgram.h"
#include "tests/readers/StateFixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace
{
// Each test passes arguments, and sometimes a save state as standard input, through this helper to
// RunProgram, then compares the exit code, standard output and standard error it gets back.
// Expected values come from three places: the fixtures::testrom functions, which give the words
// the ROM wrote, literals for the text and JSON shapes, and files the program wrote, read back as
// bytes. Exit codes are asserted before most output is parsed, so a failed run shows its error
// text and not a parse exception. Parameterised suites hold several emulators' files to one set of
// expectations, with a branch only where a format keeps more or less than the others.
ProgramResult Vdpdecode(const std::vector<std::string>& args, const std::string& input = {})
{
    return RunProgram(VDPDECODE_PATH, args, input);
}

std::string Fixture(const std::string& name)
{
    return std::string(STATE_FIXTURES) + "/" + name;
}

// Binary mode keeps every byte as stored; text mode on Windows would change line ends. A file that
// cannot be opened gives an empty string, which the callers' size and emptiness assertions then
// catch.
std::string ReadBytes(const std::string& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// The parameter is a file name under STATE_FIXTURES. The files are states of one ROM in different
// formats, so a single set of expected values serves them all.
class MemoryOutput : public testing::TestWithParam<const char*>
{
};

// The chain in walk order with each sprite as the ROM wrote it, the line where one sprite too many
// stands and the line a masking sprite hides; the palette; the scroll values.
TEST_P(MemoryOutput, JsonHoldsWhatTheRomWrote)
{
    // One run asks for three views, which also shows that they can share a JSON document without
    // displacing each other.
    const ProgramResult result =
        Vdpdecode({"--json", "--sprites", "--palette", "--scroll", "--state", Fixture(GetParam())});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto document = nlohmann::json::parse(result.out);

    const auto& chain = document["sprites"]["chain"];
    // Stops the test on a wrong length, because indexing a const JSON array past its end is
    // undefined in nlohmann::json.
    ASSERT_EQ(chain.size(), 41u);
    for (int k = 0; k < 41; ++k)
    {
        // The ROM links each entry to the one 7 further on, modulo 41. As 7 and 41 have no common
        // factor, the walk meets all 41 entries once: place 36 is 252 % 41 = entry 6, and the
        // last, place 40, is entry 34, whose link (34 + 7) % 41 = 0 ends the chain.
        const int entry = (7 * k) % 41;
        const auto words = fixtures::testrom::SpriteEntry(entry);
        const auto& sprite = chain[static_cast<size_t>(k)];
        // The four words of a table entry are y, size with link, tile attributes and x. Positions
        // are stored 128 higher than on screen, so entry 0's raw y of $088 (136) reads as 8. Sizes
        // are stored as cells less one, hence the + 1. Shifts bind tighter than &, so each field
        // is moved down first and masked after. Comparing whole objects also fails on a key that
        // is missing or added.
        EXPECT_EQ(sprite, nlohmann::json({{"entry", entry},
                                          {"link", (entry + 7) % 41},
                                          {"x", words[3] - 128},
                                          {"y", words[0] - 128},
                                          {"width", (words[1] >> 10 & 3) + 1},
                                          {"height", (words[1] >> 8 & 3) + 1},
                                          {"tile", words[2] & 0x7FF},
                                          {"palette", words[2] >> 13 & 3},
                                          {"priority", words[2] >> 15},
                                          {"hflip", words[2] >> 11 & 1},
                                          {"vflip", words[2] >> 12 & 1}}))
            << "place " << k;
    }
    // Place 36 (entry 6) is the twenty-first sprite on lines 100-107; entry 20 at x 0 hides entry 27.
    EXPECT_EQ(document["sprites"]["lines"], nlohmann::json::parse(R"([
        {"from": 100, "to": 107, "dropped": [6], "cut": [], "masked": [], "again": [], "again_visits": 0,
         "sprite_limit": true, "pixel_limit": false},
        {"from": 150, "to": 157, "dropped": [], "cut": [], "masked": [27], "again": [], "again_visits": 0,
         "sprite_limit": false, "pixel_limit": false}])"));
    // The faults the text states: entries 20 and 34 off screen, entry 20's masking.
    EXPECT_EQ(document["sprites"]["faults"], nlohmann::json::parse(R"([
        {"kind": "off-screen", "entries": [20, 34], "lines": []},
        {"kind": "masking", "entries": [20], "lines": [{"from": 150, "to": 157}]}])"));

    const auto& palette = document["palette"];
    ASSERT_EQ(palette.size(), 64u);
    // 3750 is $0EA6, with blue, green and red in the digits E, A and 6. Each digit halved is the
    // level, so red 3, green 5, blue 7, and the list gives them in the order red, green, blue.
    EXPECT_EQ(palette[1], nlohmann::json::parse(R"({"index": 1, "word": 3750, "levels": [3, 5, 7],
        "rgb": "#74ACFF"})"));
    // Compares all 64 words with what the ROM wrote, so a swapped byte order or a shifted index
    // shows at the colour it first touches.
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ(palette[static_cast<size_t>(i)]["word"], fixtures::testrom::Cram(i)) << "colour " << i;
    }

    const auto& hscroll = document["scroll"]["hscroll"];
    ASSERT_EQ(hscroll["plane_a"].size(), 224u);
    // JSON gives one value for each of the 224 lines, where the text joins neighbouring lines with
    // equal values into ranges such as 0-7.
    for (int line = 0; line < 224; ++line)
    {
        EXPECT_EQ(hscroll["plane_a"][static_cast<size_t>(line)], fixtures::testrom::HScroll(line)[0]);
        EXPECT_EQ(hscroll["plane_b"][static_cast<size_t>(line)], fixtures::testrom::HScroll(line)[1]);
    }
    // Whole-screen scrolling has one value for each plane, so the arrays have one element. Plane
    // B's 37 is the $025 of the text test.
    EXPECT_EQ(document["scroll"]["vscroll"], nlohmann::json::parse(R"({"plane_a": [0], "plane_b": [37]})"));
}

// The text: the table's place and source, one line a sprite, what the hardware leaves out.
TEST_P(MemoryOutput, TextNamesWhatTheHardwareLeavesOut)
{
    const ProgramResult result = Vdpdecode({"--sprites", "--scroll", "--state", Fixture(GetParam())});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream lines(result.out);
    std::string line;
    // Read only to step past it: this line names the format and so differs between the fixtures.
    std::getline(lines, line); // the format
    std::getline(lines, line);
    // The GST file is the one fixture without the VDP's sprite cache, so there y, size and link
    // come from video memory. The std::string on the left makes != compare characters and not
    // pointers.
    const bool cache = std::string(GetParam()) != "blastem-testrom.gst";
    EXPECT_EQ(line,
              std::string("sprite table at $A800, 80 entries (H40); walked from entry 0, y, size and link "
                          "from ") +
                  (cache ? "the VDP's sprite cache" : "video memory"));
    std::getline(lines, line);
    EXPECT_EQ(line, "entry  link     x     y  size   tile  pal  pri  flip");
    std::getline(lines, line);
    EXPECT_EQ(line, "    0     7     8     8   1x1  $001    0    0  -");
    std::getline(lines, line);
    EXPECT_EQ(line, "    7    14    44     8   1x2  $002    1    0  h");
    // These lines are looked for anywhere in the output, so their order and the lines between them
    // are left open; only the first rows above are tied to their place.
    for (const char* expected :
         {"off screen: entries 20, 34\n", "lines 100-107: drops 6 (more than 20 sprites on a line)\n",
          "lines 150-157: masks 27\n",
          "masking: entry 20 (x 0) hides the sprites after it on lines 150-157\n",
          "horizontal scroll (per line, table at $AC00)\n", "  lines 0-7         A $000  B $3F0\n",
          "  lines 112-119     A $02A  B $010\n", "vertical scroll (whole screen, VSRAM)\n",
          "  screen            A $000  B $025\n"})
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected;
}

// --dump writes the memories in the hardware's order and nothing on standard output.
TEST_P(MemoryOutput, DumpWritesTheRawMemories)
{
    // One file name serves all three dumps, so each run must replace what the last one left. The
    // size check would catch a dump that was appended.
    const std::string file = TempFileName();
    // Sizes in bytes: CRAM is 64 words and VSRAM 40 words. BlastEm's state stores 64 words of
    // VSRAM, so the dump must be cut to the 40 the hardware has.
    const std::pair<const char*, size_t> memories[] = {{"vram", 65536}, {"cram", 128}, {"vsram", 80}};
    for (const auto& [kind, size] : memories)
    {
        const ProgramResult result = Vdpdecode({"--state", Fixture(GetParam()), "--dump", kind, file});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "");
        const std::string bytes = ReadBytes(file);
        ASSERT_EQ(bytes.size(), size) << kind;
        // The explicit length 4 is needed because these literals contain zero bytes: without it
        // the CRAM and VSRAM strings would end at their first byte and be empty. The words are
        // high byte first, so $0EA6 is 0E A6 and plane B's scroll of 37 is 00 25.
        const std::map<std::string, std::string> firstBytes = {{"vram", std::string("\x12\x34\x13\x35", 4)},
                                                               {"cram", std::string("\x00\x00\x0E\xA6", 4)},
                                                               {"vsram", std::string("\x00\x00\x00\x25", 4)}};
        // Video memory is sampled at $20, the start of tile 1, since a tile takes 32 bytes; the
        // other two are sampled from their first word.
        EXPECT_EQ(bytes.substr(std::string(kind) == "vram" ? 0x20 : 0, 4), firstBytes.at(kind)) << kind;
    }
    std::remove(file.c_str());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MemoryOutput,
                         testing::Values("blastem-testrom.state", "blastem-testrom.gst",
                                         "mednafen-testrom.mc0"),
                         [](const testing::TestParamInfo<const char*>& param)
                         {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs each to be unique. Two fixtures share the stem
                             // blastem-testrom, so the extension tells them apart: gst gives Gst,
                             // mc0 gives Mednafen, and what remains gives BlastEm.
                             std::string name = param.param;
                             name = name.substr(name.find('.') + 1);
                             return name == "mc0"   ? std::string("Mednafen")
                                    : name == "gst" ? "Gst"
                                                    : "BlastEm";
                         });

// The parameterised tests run under the name Fixtures/MemoryOutput, so a plain TEST of this suite
// runs once, with no parameter.
TEST(MemoryOutput, PaletteLinesWithoutColourInAPipe)
{
    const ProgramResult result = Vdpdecode({"--palette", "--state", Fixture("blastem-testrom.state")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The cut falls just before the row of colour 2, which leaves the heading and the first two
    // rows to be compared exactly.
    EXPECT_EQ(result.out.substr(0, result.out.find("   2 ")), "BlastEm state, VDP section version 3\n"
                                                              "palette line 0\n"
                                                              "   0  $0000  levels 0 0 0  #000000\n"
                                                              "   1  $0EA6  levels 3 5 7  #74ACFF\n");
    // Every colour sequence starts with the escape character, so its absence from the whole output
    // rules out swatches in any row.
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
}

#ifndef _WIN32
// On a terminal (script(1) gives the program one) each colour gets a swatch, unless NO_COLOR is set.
TEST(MemoryOutput, SwatchesOnlyOnATerminalWithoutNoColor)
{
    // script hands this string to a shell, so the paths in it must not contain spaces or other
    // characters the shell treats specially.
    const std::string command =
        std::string(VDPDECODE_PATH) + " --palette --state " + Fixture("blastem-testrom.state");
    // -e makes script return the program's own exit code, without which the check below would say
    // nothing about vdpdecode; -q leaves out script's own messages, and /dev/null takes its log.
    // env -u clears a NO_COLOR that the test run itself may have inherited.
    const ProgramResult terminal =
        RunProgram("/usr/bin/script", {"-qec", "env -u NO_COLOR " + command, "/dev/null"});
    ASSERT_EQ(terminal.exitCode, 0) << terminal.err;
    // 48;2 sets a 24-bit background and 116;172;255 is #74ACFF in decimal. Four spaces show the
    // colour, and 0m resets it so that it does not run into the next row.
    EXPECT_NE(terminal.out.find("#74ACFF  \x1b[48;2;116;172;255m    \x1b[0m"), std::string::npos)
        << terminal.out;
    const ProgramResult noColor =
        RunProgram("/usr/bin/script", {"-qec", "env NO_COLOR=1 " + command, "/dev/null"});
    ASSERT_EQ(noColor.exitCode, 0) << noColor.err;
    EXPECT_NE(noColor.out.find("#74ACFF"), std::string::npos);
    EXPECT_EQ(noColor.out.find('\x1b'), std::string::npos);
}
#endif

// One refused command line. The exit code comes last with a default of 2, so a row names it only
// where it differs.
struct BadMemory
{
    const char* name;
    std::vector<std::string> args;
    std::string input;
    // The message without the leading program name and the line end, which the test adds.
    std::string err;
    int exitCode = 2;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of BadMemory. It
// makes a failure show the case's name instead of the struct's raw bytes.
void PrintTo(const BadMemory& c, std::ostream* os)
{
    *os << c.name;
}

class VdpdecodeBadMemory : public testing::TestWithParam<BadMemory>
{
};

// Standard error is compared whole, so a second message or a usage text after the first would fail
// as surely as a wrong one.
TEST_P(VdpdecodeBadMemory, IsOneLineAndNothingElse)
{
    const ProgramResult result = Vdpdecode(GetParam().args, GetParam().input);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "vdpdecode: " + GetParam().err + "\n");
}

// Shared by the five cases that ask for memory from an input holding registers only. It names all
// the options, so it reads the same whichever of them was given.
const std::string NEEDS_STATE =
    "--sprites, --palette, --scroll, --dump and --render read the VDP's memory, which only --state gives";

// Several option cases name --state - but supply no input, so the complaint about the options must
// come before any about an empty state. The two foreign save states give their lengths, 19 and 8,
// because the zero bytes inside would otherwise cut them short. DumpIntoNoFolder uses a real state
// and fails only when writing, which is why it alone expects exit code 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, VdpdecodeBadMemory,
    testing::Values(
        BadMemory{"SpritesOfATable",
                  {"--sprites", "--table", "-"},
                  "14 74 30 2C 07 54 00 2A 00 00 DF 03 81 2B 00 02 11 8A 95",
                  NEEDS_STATE},
        BadMemory{"PaletteOfSource", {"--palette", "--source", "-"}, " dc.w $8004\n", NEEDS_STATE},
        BadMemory{"ScrollOfWrites", {"--scroll", "--writes", "$8004"}, "", NEEDS_STATE},
        BadMemory{"DumpOfEncode", {"--dump", "vram", "out.bin", "--encode", "width=40"}, "", NEEDS_STATE},
        BadMemory{"SpritesOfOneRegister", {"--sprites", "05", "54"}, "", NEEDS_STATE},
        BadMemory{"DumpOfAnotherMemory",
                  {"--state", "-", "--dump", "oam", "out.bin"},
                  "",
                  "--dump 'oam': expected vram, cram or vsram, then FILE"},
        BadMemory{"DumpWithoutFile",
                  {"--state", "-", "--dump", "vram"},
                  "",
                  "missing value after --dump; see --help"},
        BadMemory{"EmitWithSprites",
                  {"--state", "-", "--sprites", "--emit", "asm"},
                  "",
                  "--emit prints registers only: give it without --sprites, --palette and --scroll"},
        BadMemory{"DumpIntoNoFolder",
                  {"--state", std::string(STATE_FIXTURES) + "/blastem-testrom.gst", "--dump", "cram",
                   "/no/such/folder/cram.bin"},
                  "",
                  "cannot write '/no/such/folder/cram.bin': No such file or directory",
                  1},
        BadMemory{
            "MameState",
            {"--sprites", "--state", "-"},
            std::string("MAMESAVE\x03\0\0\0genesis", 19),
            "standard input: a MAME save state: its VDP items are not named in the file, so it cannot be "
            "read reliably"},
        BadMemory{
            "AresState",
            {"--state", "-"},
            std::string("BST1\x7E\0\0\0", 8),
            "standard input: an ares save state: its fields are stored in source order without names, so "
            "it cannot be read reliably"}),
    [](const testing::TestParamInfo<BadMemory>& param) { return std::string(param.param.name); });
} // namespace

namespace
{
// BlastEm's state with entry 0's y in the sprite cache changed to `y` (table coordinates): the VDP
// section (id 3, version 3) holds 2 bytes, video memory, CRAM, VSRAM of 64 words, then the cache.
std::string WithCachedY(std::string state, unsigned int y)
{
    // Sections start at byte 8. Each has a header of 6 bytes, a 2-byte id and a 4-byte size, both
    // high byte first; the loop condition makes sure a whole header is there before it is read.
    size_t offset = 8;
    while (offset + 6 <= state.size())
    {
        // char may be signed, so a byte such as $88 would widen to a huge number without the step
        // through unsigned char. Widening to size_t also gives room for the shift by 24.
        auto byte = [&](size_t at) { return static_cast<size_t>(static_cast<unsigned char>(state[at])); };
        const size_t id = byte(offset) << 8 | byte(offset + 1);
        const size_t size =
            byte(offset + 2) << 24 | byte(offset + 3) << 16 | byte(offset + 4) << 8 | byte(offset + 5);
        if (id == 3)
        {
            // The terms follow the layout in order: header, 2 bytes, 65536 of video memory, 128 of
            // CRAM, then 64 words of VSRAM as another 128. The cache therefore starts 65800 bytes
            // after the section's header begins.
            const size_t cache = offset + 6 + 2 + 0x10000 + 128 + 128;
            // High byte first, as in the table: 188 is written as 00 BC. Only the cache changes,
            // so video memory keeps the old y and the two disagree.
            state[cache] = static_cast<char>(y >> 8);
            state[cache + 1] = static_cast<char>(y & 0xFF);
            return state;
        }
        // The size does not count the header, so both are added to reach the next section.
        offset += 6 + size;
    }
    // An empty string means no section with id 3 was found; the caller asserts against it before
    // using the result.
    return {};
}
} // namespace

// Where the cache and video memory disagree, the chain follows the cache, as the VDP does, and a line
// says so.
TEST(MemoryOutput, TheSpriteCacheWinsAndIsNoted)
{
    // Table coordinates are 128 above the screen's, so 188 ($0BC) must appear as y 60, while video
    // memory still holds $088, which is 8 on screen.
    const std::string state = WithCachedY(ReadBytes(Fixture("blastem-testrom.state")), 128 + 60);
    ASSERT_FALSE(state.empty()) << "no VDP section in the fixture";
    // The changed state goes in through standard input, so no temporary file is needed and the
    // format must be recognised without a file name.
    const ProgramResult text = Vdpdecode({"--sprites", "--state", "-"}, state);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("    0     7     8    60   1x1  $001    0    0  -\n"), std::string::npos)
        << text.out;
    EXPECT_NE(
        text.out.find("cache: entry 0 has y $0BC, size 0, link 7 in the sprite cache but y $088, size 0, "
                      "link 7 in video memory: the VDP uses the cache\n"),
        std::string::npos)
        << text.out;
    const auto json = nlohmann::json::parse(Vdpdecode({"--json", "--sprites", "--state", "-"}, state).out);
    EXPECT_EQ(json["sprites"]["chain"][0]["y"], 60);
}

namespace
{
std::string RenderFixture(const std::string& name)
{
    return std::string(STATE_FIXTURES) + "/../render/" + name;
}
} // namespace

// BlastEm's state of the scene whose chain loops (0, 4, 5, then 1, 2, 3 and back to 1): each line's scan
// goes round the loop, so the lines of entries 1 and 2 fill their 320 pixels and those of entry 3 its
// 20 sprites; the text and the JSON name the loop, its lines and what each line takes.
TEST(MemoryOutput, ALoopingChainIsWalkedRoundOnEachLine)
{
    const std::string state = RenderFixture("blastem-scene-loop.state");
    const ProgramResult text = Vdpdecode({"--sprites", "--state", state});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    for (const char* line :
         {"fault: entry 3 links back to entry 1, already walked: the chain loops through entries 1, 2, 3; "
          "each "
          "line's scan goes round it again, up to 80 entries, and brings sprites back on lines 40-87, lines "
          "100-107\n",
          "lines 40-55: the loop brings back entry 1 (9 more visits, drawn under the first); the line's 320 "
          "pixels are filled\n",
          "lines 56-71: the loop brings back entries 1, 2 (8 more visits, drawn under the first); the line's "
          "320 "
          "pixels are filled\n",
          "lines 72-87: the loop brings back entry 2 (9 more visits, drawn under the first); the line's 320 "
          "pixels are filled\n",
          "lines 100-107: the loop brings back entry 3 (19 more visits, drawn under the first); the scan "
          "stops "
          "at 20 sprites\n"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\nnot in\n" << text.out;

    const ProgramResult json = Vdpdecode({"--json", "--sprites", "--state", state});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // Held by value, because the parsed document is a temporary that is gone after this line; a
    // reference into it would dangle.
    const auto sprites = nlohmann::json::parse(json.out)["sprites"];
    // The fault joins the lines where the loop brings sprites back, so 40-55, 56-71 and 72-87
    // become one range, 40 to 87. The list under "lines" keeps them apart because different
    // entries return on each.
    EXPECT_EQ(sprites["faults"], nlohmann::json::parse(R"([
        {"kind": "loop", "entries": [1, 2, 3], "lines": [{"from": 40, "to": 87}, {"from": 100, "to": 107}],
         "entry": 3, "link": 1},
        {"kind": "off-screen", "entries": [4], "lines": []}])"));
    EXPECT_EQ(sprites["lines"][3], nlohmann::json::parse(R"({"from": 100, "to": 107, "dropped": [], "cut": [],
        "masked": [], "sprite_limit": true, "pixel_limit": false, "again": [3], "again_visits": 19})"));
}

// The emulators' states of the scene whose horizontal interrupt changes plane A's vertical scroll
// after line 95: --check notes it in text and JSON, --render says it on standard error; where the
// state keeps the line it was saved on (Mednafen's does, at the end of the frame's active display),
// both say that line.
struct InterruptCase
{
    const char* fixture;
    // Used both as text in the notes and as JSON to parse, so it must be a plain decimal number.
    const char* savedLine; // the line as the notes name it, or null where the state does not keep it
};

void PrintTo(const InterruptCase& c, std::ostream* os)
{
    *os << c.fixture;
}

class InterruptNotes : public testing::TestWithParam<InterruptCase>
{
};

TEST_P(InterruptNotes, NameTheLinesAndWhatIsNotDrawn)
{
    const std::string state = RenderFixture(GetParam().fixture);
    const std::string where = "horizontal interrupts are on, at the end of line 95 and every 96 lines after "
                              "(lines 95, 191)";
    // Kept without a prefix because --check puts "note: " before it and --render puts "vdpdecode:
    // ". It is empty where the state keeps no line.
    const std::string saved =
        GetParam().savedLine
            ? std::string("the state was saved on line ") + GetParam().savedLine +
                  " of the frame (0 is the first line shown): its registers, scroll and palette "
                  "are those of that moment\n"
            : std::string();
    const ProgramResult check = Vdpdecode({"--check", "--state", state});
    ASSERT_EQ(check.exitCode, 0) << check.err;
    EXPECT_NE(check.out.find("note R00,R0A: " + where +
                             ": registers, scroll or palette the interrupt changes during the frame are not "
                             "known here (a set holds one value of each), and --render does not draw them\n"),
              std::string::npos)
        << check.out;
    // Tests both directions: the note must appear where the state keeps its line and must be
    // absent where it does not.
    EXPECT_EQ(check.out.find("saved on line") != std::string::npos, GetParam().savedLine != nullptr)
        << check.out;
    if (GetParam().savedLine)
    {
        EXPECT_NE(check.out.find("note: " + saved), std::string::npos) << check.out;
    }

    const auto document = nlohmann::json::parse(Vdpdecode({"--check", "--json", "--state", state}).out);
    const auto& findings = document["findings"];
    // Found by its code and not by position, so other findings may stand before it. The assertion
    // below must come before the iterator is dereferenced.
    const auto note = std::find_if(findings.begin(), findings.end(),
                                   [](const nlohmann::json& f) { return f["code"] == "hint-mid-frame"; });
    ASSERT_NE(note, findings.end()) << findings.dump();
    EXPECT_EQ((*note)["level"], "note");
    EXPECT_EQ((*note)["registers"], nlohmann::json::parse("[0, 10]"));
    // rfind from position 0 can match only at the start, so this is a prefix test; the rest of the
    // message is covered by the text check above.
    EXPECT_EQ((*note)["message"].get<std::string>().rfind(where, 0), 0u) << (*note)["message"];
    // Parsing "224" gives the number 224, and a default-constructed value is null, so the key is
    // compared as a number or as null and not as a string.
    EXPECT_EQ(document["state"]["saved_line"],
              GetParam().savedLine ? nlohmann::json::parse(GetParam().savedLine) : nlohmann::json());

    const std::string picture = testing::TempDir() + "interrupt-notes-frame.png";
    const ProgramResult render = Vdpdecode({"--state", state, "--render", "frame", picture});
    ASSERT_EQ(render.exitCode, 0) << render.err;
    // The picture is still written and the exit code is 0, so these lines are notes and not
    // errors. The second prefix is added only with a saved line; otherwise the expected text would
    // end in a stray "vdpdecode: ".
    EXPECT_EQ(
        render.err,
        "vdpdecode: horizontal interrupts are on (R00 bit 4), at the end of line 95 and every 96 lines after "
        "(lines 95, 191): the registers, scroll or palette the interrupt changes during the frame are not "
        "drawn; the picture shows the values of one moment on every line\n" +
            (saved.empty() ? saved : "vdpdecode: " + saved));
    std::remove(picture.c_str());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, InterruptNotes,
                         testing::Values(InterruptCase{"blastem-scene-hint.state", nullptr},
                                         InterruptCase{"mednafen-scene-hint.mc0", "224"}));
