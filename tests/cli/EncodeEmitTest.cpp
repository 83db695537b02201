// vdpdecode --encode (a layout into register values) and --emit (a set as source), run as a program.
#include "tests/cli/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace
{
// Runs the built program to its end and hands back its exit status with both output streams. Every
// test here goes through it, so what is tested is the command line as a user meets it. `input`
// becomes the program's standard input, which matters only where an argument is "-".
ProgramResult Vdpdecode(const std::vector<std::string>& args, const std::string& input = {})
{
    return RunProgram(VDPDECODE_PATH, args, input);
}

// The registers of a set by number, from --json.
std::map<int, int> Registers(const ProgramResult& result)
{
    std::map<int, int> registers;
    // parse() throws on text that is not JSON, and a refused command leaves standard output empty.
    // So a caller that wants to see the error message checks the exit status before calling this.
    const auto document = nlohmann::json::parse(result.out);
    // Only the registers the document lists get an entry. Comparing two of these maps therefore
    // compares which registers are listed as well as their values.
    for (const auto& reg : document["registers"])
        registers[reg["number"].get<int>()] = reg["value"].get<int>();
    return registers;
}

struct EncodeCase
{
    // Also the test's name in the instantiation below, so it has to be unique and made of letters
    // and digits.
    const char* name;
    // NAME=VALUE arguments, passed in this order after --encode; an empty list asks for the
    // defaults alone.
    std::vector<std::string> requests;
    std::map<int, int> registers; // those that differ from the defaults
};

// googletest finds this by the argument's type and prints the case by name in its messages, not as
// raw bytes.
void PrintTo(const EncodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class VdpdecodeEncode : public testing::TestWithParam<EncodeCase>
{
};

// What --encode gives with no request. R06, R08, R09 and R0E are absent, and as the maps are
// compared whole, the program must not list them either. The addresses are scaled: R02 $30 is
// plane A at $30 * $400 = $C000, R05 $6C the sprites at $6C * $200 = $D800.
const std::map<int, int> DEFAULTS = {{0x00, 0x04}, {0x01, 0x64}, {0x02, 0x30}, {0x03, 0x3C}, {0x04, 0x07},
                                     {0x05, 0x6C}, {0x07, 0x00}, {0x0A, 0xFF}, {0x0B, 0x00}, {0x0C, 0x81},
                                     {0x0D, 0x37}, {0x0F, 0x02}, {0x10, 0x01}, {0x11, 0x00}, {0x12, 0x00},
                                     {0x13, 0x00}, {0x14, 0x00}, {0x15, 0x00}, {0x16, 0x00}, {0x17, 0x00}};

// Each case states only its differences, so a request that disturbs another register fails too.
// For example, window=$B800 gives R03 = $B800 / $400 = $2E, which is accepted only in 32 cells.
// The case with width=32 given last shows that addresses are judged against the final width, not
// the one in force when they are read.
TEST_P(VdpdecodeEncode, SetsTheRegisters)
{
    std::vector<std::string> args = {"--json", "--encode"};
    args.insert(args.end(), GetParam().requests.begin(), GetParam().requests.end());
    const ProgramResult result = Vdpdecode(args);
    // Stops here on a refusal, so that its message is shown and the empty output never reaches the
    // JSON parser.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::map<int, int> expected = DEFAULTS;
    // Assignment, not insert(): insert() would keep the default already stored under that number.
    for (const auto& [reg, value] : GetParam().registers)
        expected[reg] = value;
    EXPECT_EQ(Registers(result), expected);
}

// clang-format off
const EncodeCase ENCODE_CASES[] = {
    {"Defaults", {}, {}},
    {"PlanesInH40", {"plane_a=$A000", "plane_b=0x4000", "window=$B000", "sprites=$D400", "hscroll=64512"},
     {{0x02, 0x28}, {0x04, 0x02}, {0x03, 0x2C}, {0x05, 0x6A}, {0x0D, 0x3F}}},
    {"FinerStepsInH32", {"width=32", "window=$B800", "sprites=$D600"},
     {{0x0C, 0x00}, {0x03, 0x2E}, {0x05, 0x6B}}},
    {"OrderDoesNotMatter", {"sprites=$D600", "window=$B800", "width=32"}, {{0x0C, 0x00}, {0x03, 0x2E}, {0x05, 0x6B}}},
    {"PlaneSizes", {"planes=128x32"}, {{0x10, 0x03}}},
    {"PlaneSizesTall", {"planes=32x128"}, {{0x10, 0x30}}},
    {"WindowPositions", {"window_x=right:20", "window_y=up:3"}, {{0x11, 0x94}, {0x12, 0x03}}},
    {"ScrollModes", {"hscroll_mode=line", "vscroll_mode=2-cell"}, {{0x0B, 0x07}}},
    {"CellScroll", {"hscroll_mode=cell"}, {{0x0B, 0x02}}},
    {"InterlaceDoubleWithShadow", {"interlace=double", "shadow_highlight=on"}, {{0x0C, 0x8F}}},
    {"InterlaceNormalThirtyRows", {"interlace=normal", "height=30"}, {{0x0C, 0x83}, {0x01, 0x6C}}},
    {"Switches", {"display=off", "vint=off", "dma=on", "hint_enable=on", "hint=16"},
     {{0x01, 0x14}, {0x00, 0x14}, {0x0A, 0x10}}},
    {"BackgroundAndAutoIncrement", {"background=2:10", "autoincrement=1"}, {{0x07, 0x2A}, {0x0F, 0x01}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, VdpdecodeEncode, testing::ValuesIn(ENCODE_CASES),
                         [](const testing::TestParamInfo<EncodeCase>& param) { return param.param.name; });

struct Refusal
{
    const char* name;
    std::vector<std::string> requests;
    // The message after "vdpdecode: --encode ", without its newline.
    const char* err;
};

void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

class VdpdecodeEncodeRefuses : public testing::TestWithParam<Refusal>
{
};

// The whole of standard error is compared, so a second line fails as much as a wrong word. Where
// an address falls between steps the message names its neighbours: $C100 lies between $C000 and
// $E000, while $F000 gets only $E000, since the next step, $10000, is outside video memory.
TEST_P(VdpdecodeEncodeRefuses, WithOneLine)
{
    std::vector<std::string> args = {"--encode"};
    args.insert(args.end(), GetParam().requests.begin(), GetParam().requests.end());
    const ProgramResult result = Vdpdecode(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    // The std::string is needed: two C strings cannot be joined with +.
    EXPECT_EQ(result.err, std::string("vdpdecode: --encode ") + GetParam().err + "\n");
}

// clang-format off
const Refusal REFUSALS[] = {
    {"PlaneBetweenSteps", {"plane_a=$C100"}, "plane_a=$C100: plane A starts on a multiple of $2000; $C000 or $E000"},
    {"LastStep", {"plane_a=$F000"}, "plane_a=$F000: plane A starts on a multiple of $2000; $E000"},
    {"WindowInH40", {"window=$B800"}, "window=$B800: the window starts on a multiple of $1000 in H40; $B000 or $C000"},
    {"SpritesInH40", {"sprites=$D600"}, "sprites=$D600: the sprite table starts on a multiple of $0400 in H40; $D400 or $D800"},
    {"PastTheEnd", {"hscroll=$10000"}, "hscroll=$10000: the scroll table starts on a multiple of $0400 within $FFFF; $FC00"},
    {"NotAnAddress", {"plane_b=here"}, "plane_b=here: expected a video memory address ($C000, 0xC000 or 49152)"},
    {"Unknown", {"colour=1"}, "unknown name 'colour': expected plane_a, plane_b, window, sprites, hscroll, width, height, "
     "planes, hscroll_mode, vscroll_mode, interlace, shadow_highlight, background, hint, autoincrement, display, vint, "
     "hint_enable, dma, window_x or window_y"},
    {"Twice", {"width=32", "width=40"}, "'width' is given twice"},
    {"NoEquals", {"width"}, "'width': expected NAME=VALUE"},
    {"BadWidth", {"width=33"}, "width=33: expected 32|40"},
    {"TooManyCells", {"planes=128x64"}, "planes=128x64: expected WxH of 32, 64 or 128 cells each, at most 4096 cells"},
    {"BadSwitch", {"display=yes"}, "display=yes: expected off|on"},
    {"BadBackground", {"background=4:1"}, "background=4:1: expected PALETTE:COLOUR, 0-3:0-15"},
    {"HintPastAByte", {"hint=256"}, "hint=256: expected a number from 0 to 255"},
    {"BadWindowSide", {"window_y=left:3"}, "window_y=left:3: expected up:N or down:N, N from 0 to 31 (8 lines a unit)"},
    {"WindowPastItsBits", {"window_x=right:32"}, "window_x=right:32: expected left:N or right:N, N from 0 to 31 (2 cells a unit)"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, VdpdecodeEncodeRefuses, testing::ValuesIn(REFUSALS),
                         [](const testing::TestParamInfo<Refusal>& param) { return param.param.name; });

TEST(VdpdecodeEmit, EachFormatByteForByte)
{
    const std::vector<std::string> set = {"--writes", "$8004 $8174 $8230 $8C81 $9283"};
    // The formats with a line per register print just the five written. The table has no register
    // numbers, only positions, so it holds all 24 bytes with $00 for those not written: $81 is at
    // index 12 (R0C) and $83 at index 18 (R12).
    const std::map<std::string, std::string> expected = {
        {"asm", "\tdc.w $8004 ; R00: H-interrupt off, palette select on\n"
                "\tdc.w $8174 ; R01: Mode 5, V28, display on, V-interrupt on, DMA on\n"
                "\tdc.w $8230 ; R02: plane_a at $C000\n"
                "\tdc.w $8C81 ; R0C: H40, interlace none, shadow/highlight off\n"
                "\tdc.w $9283 ; R12: window below line 24\n"},
        {"gas", "\t.word 0x8004 | R00: H-interrupt off, palette select on\n"
                "\t.word 0x8174 | R01: Mode 5, V28, display on, V-interrupt on, DMA on\n"
                "\t.word 0x8230 | R02: plane_a at 0xC000\n"
                "\t.word 0x8C81 | R0C: H40, interlace none, shadow/highlight off\n"
                "\t.word 0x9283 | R12: window below line 24\n"},
        {"c", "VDP_setReg(0x00, 0x04); // H-interrupt off, palette select on\n"
              "VDP_setReg(0x01, 0x74); // Mode 5, V28, display on, V-interrupt on, DMA on\n"
              "VDP_setReg(0x02, 0x30); // plane_a at 0xC000\n"
              "VDP_setReg(0x0C, 0x81); // H40, interlace none, shadow/highlight off\n"
              "VDP_setReg(0x12, 0x83); // window below line 24\n"},
        {"table",
         "$04,$74,$30,$00,$00,$00,$00,$00,$00,$00,$00,$00,$81,$00,$00,$00,$00,$00,$83,$00,$00,$00,$00,$00\n"},
    };
    for (const auto& [format, text] : expected)
    {
        std::vector<std::string> args = {"--emit", format};
        args.insert(args.end(), set.begin(), set.end());
        const ProgramResult result = Vdpdecode(args);
        // EXPECT, not ASSERT, so one format that fails does not hide the others; the format is
        // added to the message to tell them apart.
        EXPECT_EQ(result.exitCode, 0) << format << ": " << result.err;
        EXPECT_EQ(result.out, text) << format;
    }
}

// What the user asked for: a layout encoded, printed as source and checked, in one command; the
// source read back gives the same registers.
TEST(VdpdecodeEmit, EncodedLayoutAsCheckedSourceReadsBack)
{
    // Chosen so that no tables overlap: in 40 cells the 80 sprites of 8 bytes take $D800-$DA7F,
    // ending before the scroll table at $DC00, which at 4 bytes for each of 224 lines ends before
    // plane B at $E000.
    const std::vector<std::string> layout = {"plane_a=$C000", "plane_b=$E000", "window=$B000",
                                             "sprites=$D800", "hscroll=$DC00", "width=40"};
    std::vector<std::string> args = {"--emit", "asm", "--check", "--encode"};
    args.insert(args.end(), layout.begin(), layout.end());
    const ProgramResult result = Vdpdecode(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The source comes first and holds no blank line, so the first one found marks where the
    // findings begin.
    const size_t findings = result.out.find("\n\n");
    ASSERT_NE(findings, std::string::npos) << result.out;
    // Skips both newlines and compares all that is left, so any finding at all fails.
    EXPECT_EQ(result.out.substr(findings + 2), "No findings.\n");
    EXPECT_NE(result.out.find("\tdc.w $8230 ; R02: plane_a at $C000\n"), std::string::npos) << result.out;

    std::vector<std::string> json = {"--json", "--encode"};
    json.insert(json.end(), layout.begin(), layout.end());
    // The three formats whose lines each name their register.
    for (const char* format : {"asm", "gas", "c"})
    {
        std::vector<std::string> emit = {"--emit", format, "--encode"};
        emit.insert(emit.end(), layout.begin(), layout.end());
        const std::string source = Vdpdecode(emit).out;
        // The source goes in through standard input, and both sides are reduced to register maps.
        // A register lost on the way fails just as a changed value does.
        EXPECT_EQ(Registers(Vdpdecode({"--json", "--source", "-"}, source)), Registers(Vdpdecode(json)))
            << source;
    }
}

TEST(VdpdecodeEmit, RefusesAnUnknownFormatAndJson)
{
    // --encode without requests is valid by itself, so the unknown format is the only thing to
    // refuse.
    const ProgramResult unknown = Vdpdecode({"--emit", "basic", "--encode"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err, "vdpdecode: --emit 'basic': expected asm, gas, c or table\n");
    // Here asm is a known format and --json works with --encode alone; it is the pair that is
    // refused.
    const ProgramResult both = Vdpdecode({"--emit", "asm", "--json", "--encode"});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_EQ(both.err, "vdpdecode: --emit and --json are two outputs: give one\n");
}
} // namespace
