// The vdpdecode program, run as a user runs it: command lines in, printed texts and exit codes out.
#include "tests/cli/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace
{
// The tests that need neither a special output target nor input from a file run the program
// through this helper. The input is what the program reads from standard input when the command
// line names "-"; tests that pass none leave it empty.
ProgramResult Vdpdecode(const std::vector<std::string>& args, const std::string& input = {})
{
    return RunProgram(VDPDECODE_PATH, args, input);
}

// One row of COMMAND_CASES: a command line and everything it must produce. A row either succeeds,
// with text in out, an empty err and exit code 0, or is refused, with an empty out, one line in
// err and exit code 2. Nothing may be printed to standard output before a refusal.
struct CommandCase
{
    // Becomes the last part of the test's name through the lambda given to
    // INSTANTIATE_TEST_SUITE_P, so it must be unique within the table and made of letters and
    // digits; GoogleTest rejects spaces and hyphens there.
    const char* name;
    // The arguments after the program's own name, one element each, so no shell quoting or
    // expansion of "$" comes into play. An empty list is a case of its own, NoArguments.
    std::vector<std::string> args;
    // Compared with the whole of standard output, so a changed word or a missing final newline
    // fails the row.
    const char* out;
    const char* err;
    int exitCode;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandCase. Without it a failing case would be shown as the raw bytes of the struct, pointers
// included.
void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

// Empty because the cases share no set-up. TEST_P needs a fixture class of its own for each
// parameter type and expected behaviour.
class CommandLine : public testing::TestWithParam<CommandCase>
{
};

// Runs the program once for each row. Examples of the decoding behind the rows: $8C81 gives
// register ($8C81 >> 8) & $1F = $0C and value $81, the same text as "0C 81". Value $2A for
// register 7 splits into palette 2 and colour $A, printed as 10. Value $8B for register 17 keeps
// $0B as address, while its top bits select VRAM Fill. "-1" must be reported as a bad value, not
// as an unknown option.
TEST_P(CommandLine, PrintsAndExitsAsExpected)
{
    const ProgramResult result = Vdpdecode(GetParam().args);
    // EXPECT rather than ASSERT, so that a wrong text does not hide the error message and exit
    // code, which usually explain it.
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_EQ(result.err, GetParam().err);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
}

// Shared by every spelling of the same request: with or without "$" or "0x", one digit or two,
// either letter case, or a single command word. The 12 in the name is decimal for register $0C.
// The program prints the register with two upper-case digits however it was typed.
const char* const REGISTER_12_AT_81 = "0C: Mode Set Register #4\n$81\nInterlace setting: No interlace\n"
                                      "Display width: 40 cells\n";

// clang-format off
const CommandCase COMMAND_CASES[] = {
    {"PlainHex", {"0C", "81"}, REGISTER_12_AT_81, "", 0},
    {"OneDigitRegister", {"C", "81"}, REGISTER_12_AT_81, "", 0},
    {"DollarRegisterAndPrefixedValue", {"$0C", "0x81"}, REGISTER_12_AT_81, "", 0},
    {"PrefixedRegisterAndDollarValue", {"0x0C", "$81"}, REGISTER_12_AT_81, "", 0},
    {"LowerCaseDigits", {"0c", "81"}, REGISTER_12_AT_81, "", 0},
    {"RegisterWithoutDescription", {"0", "ff"}, "00: Mode Set Register #1\n$FF\n", "", 0},
    {"DmaFill", {"17", "8b"},
     "17: DMA Source Address High\n$8B\nDMA source address high: $0B\nDMA Mode: VRAM Fill\n", "", 0},
    {"InterruptLineAtZero", {"A", "0"},
     "0A: H Interrupt Register\n$00\nMakes H interrupt timing by number of Raster 0\nH interrupt is enabled by IE=1\n",
     "", 0},
    {"BackgroundColour", {"7", "2a"}, "07: Background Color\n$2A\nBackground color : Palettes[2][10]\n", "", 0},
    {"UnknownRegister", {"6", "1"}, "",
     "vdpdecode: register '6' (argument 1): expected a register number in hexadecimal, 00-05, 07, 0A-0D or 0F-17\n", 2},
    {"RegisterPastTheLast", {"0x18", "1"}, "",
     "vdpdecode: register '0x18' (argument 1): expected a register number in hexadecimal, 00-05, 07, 0A-0D or 0F-17\n", 2},
    {"RegisterNotHex", {"1g", "1"}, "",
     "vdpdecode: register '1g' (argument 1): expected a register number in hexadecimal, 00-05, 07, 0A-0D or 0F-17\n", 2},
    {"PrefixAlone", {"$", "1"}, "",
     "vdpdecode: register '$' (argument 1): expected a register number in hexadecimal, 00-05, 07, 0A-0D or 0F-17\n", 2},
    {"ValueAboveAByte", {"0C", "100"}, "",
     "vdpdecode: value '100' (argument 2): expected a byte in hexadecimal, 00 to FF\n", 2},
    {"ValueNotHex", {"0C", "zz"}, "", "vdpdecode: value 'zz' (argument 2): expected a byte in hexadecimal, 00 to FF\n", 2},
    {"NegativeValue", {"0C", "-1"}, "", "vdpdecode: value '-1' (argument 2): expected a byte in hexadecimal, 00 to FF\n", 2},
    {"HugeValue", {"0C", "123456789abcdef0123"}, "",
     "vdpdecode: value '123456789abcdef0123' (argument 2): expected a byte in hexadecimal, 00 to FF\n", 2},
    // One command word as it stands in source: register (w >> 8) & $1F, value w & $FF.
    {"CommandWord", {"$8C81"}, REGISTER_12_AT_81, "", 0},
    {"CommandWordWithoutPrefix", {"8C81"}, REGISTER_12_AT_81, "", 0},
    {"CommandWordOfAnUnshownRegister", {"0x8681"}, "",
     "vdpdecode: command word '0x8681' writes register 06, which the window does not show: 00-05, 07, 0A-0D or 0F-17\n", 2},
    {"CommandWordPastRegister17", {"$9801"}, "",
     "vdpdecode: missing VALUE (argument 2): expected a byte in hexadecimal, 00 to FF; see --help\n", 2},
    {"MissingValue", {"0C"}, "",
     "vdpdecode: missing VALUE (argument 2): expected a byte in hexadecimal, 00 to FF; see --help\n", 2},
    {"NoArguments", {}, "",
     "vdpdecode: missing REGISTER (argument 1): expected a register number in hexadecimal, or --table; see --help\n", 2},
    {"OneArgumentTooMany", {"0C", "81", "x"}, "",
     "vdpdecode: unexpected 'x' (argument 3): expected only REGISTER and VALUE\n", 2},
    {"TableTooShort", {"--table", "1,2,3"}, "",
     "vdpdecode: the table has 3 bytes: expected 19 to 24, one for each register from 00\n", 2},
    {"TableEmpty", {"--table"}, "", "vdpdecode: the table has 0 bytes: expected 19 to 24, one for each register from 00\n", 2},
    {"TableByteNotHex", {"--table", "0,0,0,0,g1,0"}, "",
     "vdpdecode: table byte 5 'g1': expected a byte in hexadecimal, 00 to FF\n", 2},
    {"TableByteAboveAByte", {"--table", "$00 $100"}, "",
     "vdpdecode: table byte 2 '$100': expected a byte in hexadecimal, 00 to FF\n", 2},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, testing::ValuesIn(COMMAND_CASES),
                         [](const testing::TestParamInfo<CommandCase>& param) { return param.param.name; });

TEST(Vdpdecode, HelpPrintsUsageAndSucceeds)
{
    const ProgramResult result = Vdpdecode({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // checks a prefix. The rest of the help may change freely as long as it mentions --table.
    EXPECT_EQ(result.out.rfind("Usage: vdpdecode REGISTER VALUE\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("--table"), std::string::npos);
}

// A start-up table as games write it, and every known register's block for it.
const char* const INIT_TABLE =
    "$04,$14,$30,$3C,$07,$6C,$00,$00,$00,$00,$FF,$00,$81,$37,$00,$02,$01,$00,$00,$FF,$FF,"
    "$00,$00,$80";
// Blocks come in register order with an empty line between them and none after the last; 06, 08,
// 09 and 0E have no block. The addresses follow from the table's bytes: $30 * $400 = $C000, $3C *
// $400 = $F000, $07 * $2000 = $E000, $6C * $200 = $D800 and $37 * $400 = $DC00. The last byte,
// $80, leaves address bits of $00 and selects VRAM Fill.
const char* const INIT_TABLE_DECODED = "00: Mode Set Register #1\n$04\n"
                                       "\n"
                                       "01: Mode Set Register #2\n$14\n"
                                       "\n"
                                       "02: Pattern Name Table Address for Scroll A\n$30\n"
                                       "Pattern name table address for plane A: $C000\n"
                                       "\n"
                                       "03: Pattern Name Table Address for Window\n$3C\n"
                                       "Pattern Name Table Address for Window: $F000\n"
                                       "\n"
                                       "04: Pattern Name Table Address for Scroll B\n$07\n"
                                       "Pattern Name Table Address for Scroll B: $E000\n"
                                       "\n"
                                       "05: Sprite Attribute Table Base Address\n$6C\n"
                                       "Sprite Attribute Table Base Address: $D800\n"
                                       "In 40-cell mode, Bit 09 is always forced to zero.\n"
                                       "\n"
                                       "07: Background Color\n$00\n"
                                       "Background color : Palettes[0][0]\n"
                                       "\n"
                                       "0A: H Interrupt Register\n$FF\n"
                                       "Makes H interrupt timing by number of Raster 255\n"
                                       "H interrupt is enabled by IE=1\n"
                                       "\n"
                                       "0B: Mode Set Register #3\n$00\n"
                                       "V Scroll mode: Full screen scroll\n"
                                       "H scroll mode: Full screen scroll\n"
                                       "\n"
                                       "0C: Mode Set Register #4\n$81\n"
                                       "Interlace setting: No interlace\n"
                                       "Display width: 40 cells\n"
                                       "\n"
                                       "0D: H Scroll Data Table Base Address\n$37\n"
                                       "H Scroll Data Table Base Address: $DC00\n"
                                       "\n"
                                       "0F: Auto Increment Data\n$02\n"
                                       "Auto increment data: $02\n"
                                       "\n"
                                       "10: Scroll Size\n$01\n"
                                       "Plane A/B H Name Table width: 64 cells\n"
                                       "Plane A/B V Name Table height: 32 cells\n"
                                       "\n"
                                       "11: Window H Position\n$00\n"
                                       "No window\n"
                                       "\n"
                                       "12: Window V Position\n$00\n"
                                       "No window\n"
                                       "\n"
                                       "13: DMA Length Counter Low\n$FF\n"
                                       "DMA length counter low: $FF\n"
                                       "\n"
                                       "14: DMA Length Counter High\n$FF\n"
                                       "DMA length counter high: $FF\n"
                                       "\n"
                                       "15: DMA Source Address Low\n$00\n"
                                       "DMA source address low: $00\n"
                                       "\n"
                                       "16: DMA Source Address Mid\n$00\n"
                                       "DMA source address mid: $00\n"
                                       "\n"
                                       "17: DMA Source Address High\n$80\n"
                                       "DMA source address high: $00\n"
                                       "DMA Mode: VRAM Fill\n";

// One way of handing over the same table. There is no field for the expected text, because every
// row must decode to INIT_TABLE_DECODED.
struct TableInput
{
    const char* name;
    std::vector<std::string> args;
    // Standard input for the run; it matters just for the row whose table argument is "-" and is
    // empty in the others.
    std::string input;
};

void PrintTo(const TableInput& t, std::ostream* os)
{
    *os << t.name;
}

// Separate from CommandLine because its parameter is of another type.
class InitTable : public testing::TestWithParam<TableInput>
{
};

// Different spellings must give identical output, so a new row has to hold the same bytes as
// INIT_TABLE, except at registers that are not shown.
TEST_P(InitTable, DecodesEveryKnownRegister)
{
    const ProgramResult result = Vdpdecode(GetParam().args, GetParam().input);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, INIT_TABLE_DECODED);
}

// The rows fix what separates bytes: commas, blanks, tabs, line ends and the boundary between two
// arguments. A comma next to a boundary or a blank counts as one separator, so "$04," followed by
// "$14," makes two bytes with no empty one between them. Prefixes, letter case and single digits
// may be mixed within one table.
INSTANTIATE_TEST_SUITE_P(
    Inputs, InitTable,
    testing::Values(
        TableInput{"OneArgument", {"--table", INIT_TABLE}, ""},
        TableInput{"ArgumentsSplitAtCommas",
                   {"--table", "$04,", "$14,", "$30,$3C", ",$07", "$6C", "0", "0",
                    "0",       "0",    "0xff", "0",       "81",   "37",  "0", "2",
                    "1",       "0",    "0",    "FF",      "ff",   "0",   "0", "0x80"},
                   ""},
        TableInput{"StandardInputOverLines",
                   {"--table", "-"},
                   "  $04, $14, $30, $3C, $07, $6C, $00, $00\n\t$00, $00, $FF, $00, $81, $37, $00, $02\n"
                   "  $01, $00, $00, $FF, $FF, $00, $00, $80\n"},
        // The bytes of registers 6, 8, 9 and 14 are counted but not shown.
        TableInput{"UnknownRegistersIgnored",
                   {"--table", "04 14 30 3C 07 6C AA 00 AA AA FF 00 81 37 AA 02 01 00 00 FF FF 00 00 80"},
                   ""}),
    [](const testing::TestParamInfo<TableInput>& param) { return param.param.name; });

// Reading nothing from "-" must end in the same message as giving --table no bytes at all, not in
// an empty success.
TEST(Vdpdecode, TableFromEmptyStandardInputIsAnError)
{
    const ProgramResult result = Vdpdecode({"--table", "-"}, "");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "vdpdecode: the table has 0 bytes: expected 19 to 24, one for each register from 00\n");
}
} // namespace

namespace
{
// What a Unix tool is expected to do: name its version, refuse what it does not know, end options at
// --, fail when its output cannot be written, and read a long input without holding it.
TEST(VdpdecodeAsAUnixTool, PrintsItsVersion)
{
    const ProgramResult result = Vdpdecode({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    // The literals are joined by the compiler, so HALVEX_VERSION must be a macro that expands to a
    // string literal.
    EXPECT_EQ(result.out, "vdpdecode " HALVEX_VERSION "\n");
}

// A narrower row than CommandCase: the exit code 2 and the empty output are the same for all of
// these cases, so the test states them itself.
struct RefusedCase
{
    const char* name;
    std::vector<std::string> args;
    const char* err;
};

// Needed again because overloads are chosen by parameter type; the one for CommandCase does not
// apply here.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class VdpdecodeRefuses : public testing::TestWithParam<RefusedCase>
{
};

// An option after valid operands must be refused before anything is decoded, hence the check for
// empty output with "0C 81 --verbose". The row with control characters passes a real escape and
// bell byte and expects them as visible text, \x1B and \x07, so that an echoed argument cannot
// drive the terminal.
TEST_P(VdpdecodeRefuses, WithOneLineAndNoOutput)
{
    const ProgramResult result = Vdpdecode(GetParam().args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, GetParam().err);
}

// clang-format off
const RefusedCase REFUSED_CASES[] = {
    {"UnknownOption", {"--bogus"}, "vdpdecode: unrecognized option '--bogus'; see --help\n"},
    {"UnknownOptionAfterOperands", {"0C", "81", "--verbose"}, "vdpdecode: unrecognized option '--verbose'; see --help\n"},
    // After --, "--help" is an operand like any other: here a register that does not exist.
    {"OptionAfterDoubleDash", {"--", "--help", "81"},
     "vdpdecode: register '--help' (argument 1): expected a register number in hexadecimal, 00-05, 07, 0A-0D or 0F-17\n"},
    {"TableOneByteTooMany", {"--table", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
     "vdpdecode: the table has more than 24 bytes: expected 19 to 24, one for each register from 00\n"},
    {"ControlCharactersAreEscaped", {"0C", "\x1b[2J\x07"},
     "vdpdecode: value '\\x1B[2J\\x07' (argument 2): expected a byte in hexadecimal, 00 to FF\n"},
    // Inputs may be mixed, but standard input has one reader.
    {"StandardInputTwice", {"--table", "-", "--writes", "-"}, "vdpdecode: standard input can be read by one input only\n"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, VdpdecodeRefuses, testing::ValuesIn(REFUSED_CASES),
                         [](const testing::TestParamInfo<RefusedCase>& param) { return param.param.name; });

// The "--" itself is not counted as an operand: "0C" after it is still the register and "81" the
// value.
TEST(VdpdecodeAsAUnixTool, DoubleDashEndsTheOptions)
{
    const ProgramResult result = Vdpdecode({"--", "0C", "81"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, REGISTER_12_AT_81);
}

// A failed write exits with 1, which sets it apart from the 2 of a refused command line. Output
// this short may sit in a buffer until it is flushed, so the program must notice errors at the
// flush as well as while printing.
TEST(VdpdecodeAsAUnixTool, OutputThatCannotBeWrittenFails)
{
#ifdef _WIN32
    // GTEST_SKIP returns from the test, so on Windows the code below is compiled but not run.
    GTEST_SKIP() << "Windows has no full device, and a program always has some standard output there";
#endif
    // The device accepts the open and fails each write for want of space. The end of the expected
    // message is the system's own text for that error.
    const ProgramResult full = RunProgram(VDPDECODE_PATH, {"0C", "81"}, {}, Output::DevFull);
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "vdpdecode: cannot write the output: No space left on device\n");

    // Here there is no valid standard output at all, which gives a different system error. The
    // table goes in as an argument, so the case does not depend on standard input.
    const ProgramResult closed = RunProgram(VDPDECODE_PATH, {"--table", INIT_TABLE}, {}, Output::Closed);
    EXPECT_EQ(closed.exitCode, 1);
    EXPECT_EQ(closed.err, "vdpdecode: cannot write the output: Bad file descriptor\n");
}

TEST(VdpdecodeAsAUnixTool, StopsReadingAHugeTableAtItsTwentyFifthByte)
{
    // 100 MB of "00,", written a megabyte at a time.
    const std::string name = TempFileName();
    {
        // The inner block closes the file, and so writes out what is still buffered, before the
        // program opens it. Binary mode keeps the bytes as they are on each platform.
        std::ofstream file(name, std::ios::binary);
        std::string chunk;
        // 333,333 rounds of three characters make 999,999 bytes. The chunk ends with a comma, so
        // repeated chunks join without running two table bytes together.
        for (int i = 0; i < 1'000'000 / 3; ++i)
            chunk += "00,";
        // In all 99,999,900 bytes of text, or 33,333,300 table bytes where 24 are allowed.
        for (int i = 0; i < 100; ++i)
            file << chunk;
        // Stops the test if the writing failed: with a shorter file the message could still be
        // right while the memory limit proved nothing.
        ASSERT_TRUE(file.good());
    }

    const ProgramResult result = RunProgramFromFile(VDPDECODE_PATH, {"--table", "-"}, name);
    std::remove(name.c_str());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    // The message says "more than 24" and gives no count, unlike the one for a short table: having
    // stopped at the 25th byte, the program cannot know how many follow.
    EXPECT_EQ(
        result.err,
        "vdpdecode: the table has more than 24 bytes: expected 19 to 24, one for each register from 00\n");
    // Holding the input would take over 100 MB; reading it as it comes takes what the program needs
    // anyway (more under the sanitizers, but far below that).
    EXPECT_LT(result.maxResidentKiB, 64 * 1024);
}
// Line ends follow the platform: LF on Linux; on Windows the C runtime's text mode writes CRLF, which
// is what the console, Notepad and Windows' own tools expect of a program's text.
TEST(VdpdecodeAsAUnixTool, EndsLinesAsThePlatformDoes)
{
    const ProgramResult result = Vdpdecode({"0C", "81"});
    std::string expected;
    // The text is copied into a std::string because a range-based for cannot walk a bare character
    // pointer.
    for (const char c : std::string(REGISTER_12_AT_81))
    {
#ifdef _WIN32
        // The carriage return goes in before the line feed is appended below, so each "\n" becomes
        // "\r\n"; the four lines of this text grow by four characters.
        if (c == '\n')
            expected += '\r';
#endif
        expected += c;
    }
    // rawOut is compared here because it shows the line ends as written, whereas the other tests
    // compare out with plain "\n" texts on every platform.
    EXPECT_EQ(result.rawOut, expected);
}
} // namespace
