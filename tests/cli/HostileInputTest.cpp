// vdpdecode fed odd and hostile input: each case ends with the exit status it should, a message on
// standard error that says what was wrong, and no output that reads as success for input the program
// did not understand. The time each may take is bounded by the test's TIMEOUT, only as a safety net
// against a hang; memory is checked where holding the input would show.
#include "tests/cli/RunProgram.h"
#include "tests/readers/StateFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
std::string StateFixture(const std::string& name)
{
    std::ifstream file(std::string(STATE_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream data;
    data << file.rdbuf();
    return data.str();
}

std::string Cut(std::string data, size_t size)
{
    data.resize(std::min(size, data.size()));
    return data;
}

struct HostileCase
{
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int exitCode;
    std::string err;      // a part of standard error; "" for nothing on it
    std::string out = {}; // a part of standard output; "" (the default) for nothing on it
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostileInput : public testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileInput, EndsWithTheRightStatusAndMessage)
{
    const HostileCase& c = GetParam();
    const ProgramResult result = RunProgram(VDPDECODE_PATH, c.args, c.input);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (c.err.empty())
        EXPECT_EQ(result.err, "");
    else
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    if (c.out.empty())
        EXPECT_EQ(result.out, "");
    else
        EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
    // A message is one line, however long the input: a quoted token is cut.
    EXPECT_LE(result.err.size(), 400u) << result.err.substr(0, 400);
    EXPECT_LE(std::count(result.err.begin(), result.err.end(), '\n'), 1);
}

// Longer than a message should ever echo; not longer than one argument may be (128 KiB on Linux; on
// Windows the whole command line holds 32,767 characters).
#ifdef _WIN32
const std::string LONG_WORD = "$8C81" + std::string(20'000, 'A');
#else
const std::string LONG_WORD = "$8C81" + std::string(100'000, 'A');
#endif
// Standard input takes any length. (The tests that measure the program's memory count what this
// process holds, so the data here stays small; the largest input is made in its own test.)
const std::string HUGE_WORD = "$8C81" + std::string(200'000, 'A');
// What the C library says of a directory opened as a file: Windows' runtime refuses it as a permission.
#ifdef _WIN32
const char* const DIRECTORY_READ = "cannot read '.': Permission denied";
#else
const char* const DIRECTORY_READ = "cannot read '.': Is a directory";
#endif
const std::string SHOWN_LONG_WORD = "'$8C81" + std::string(55, 'A') + "...'";
const std::string GST = StateFixture("blastem-testrom.gst");
const std::string BLASTEM = StateFixture("blastem-testrom.state");
// BlastEm's state up to the end of its VDP section: section 3 at $A6, 66,848 bytes after its header.
const size_t BLASTEM_AFTER_VDP = 0xA6 + 6 + 66848;
const std::string GPGX = fixtures::GenesisPlusGxState();

// Sources that met the readers' limits or structure badly: C object-like macros that double at each level,
// used as a statement and as a store's left side; calls of a function-like macro that never close.
std::string DoublingDefines(const std::string& use)
{
    std::string text = "#include <genesis.h>\n#define A0 x\n";
    for (int i = 1; i <= 40; ++i)
        text += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" +
                std::to_string(i - 1) + "\n";
    return text + "void f(void) { " + use + " }\n";
}
const std::string C_STORE = "void f(void) { *(volatile unsigned short*)0xC00004 = 0x8004; }\n";
std::string UnclosedCalls()
{
    std::string calls;
    for (int i = 0; i < 70'000; ++i)
        calls += "F(";
    return "#include <genesis.h>\n#define F(x) x\n" + C_STORE + "int a = " + calls + "1;\n";
}
// A function-like macro of 10,000 parameters whose body names them 100,000 times.
std::string ManyParameters()
{
    std::string parameters;
    std::string arguments;
    for (int i = 0; i < 10'000; ++i)
    {
        parameters += (i ? ",p" : "p") + std::to_string(i);
        arguments += i ? ",0" : "0";
    }
    std::string body = "0x8004";
    for (int i = 0; i < 100'000; ++i)
        body += "+p" + std::to_string(i % 10'000);
    return "#include <genesis.h>\n#define F(" + parameters + ") (" + body +
           ")\nvoid f(void) { *(volatile unsigned short*)0xC00004 = F(" + arguments + "); }\n";
}
// One line of a macro that names its argument 40,000 times, called with 2 KB: 80 MB in one line.
std::string ArgumentManyTimesInALine()
{
    std::string line = " dc.w $8004";
    for (int i = 0; i < 40'000; ++i)
        line += ",\\1";
    return "m macro\n" + line + "\n endm\n m " + std::string(2048, '1') + "\n";
}
// A C source whose first line, behind UTF-8's byte order mark, defines what an #ifndef asks.
const std::string BOM_C = "\xEF\xBB\xBF#define OFF 1\n#ifndef OFF\n"
                          "void f(void) { *(volatile unsigned short*)0xC00004 = 0x8144; }\n#else\n"
                          "void f(void) { *(volatile unsigned short*)0xC00004 = 0x8104; }\n#endif\n";
std::string Utf16(const std::string& ascii)
{
    std::string text = "\xFF\xFE";
    for (const char c : ascii)
        text += std::string(1, c) + '\0';
    return text;
}

// clang-format off
const HostileCase CASES[] = {
    // Error lines of any length: a quoted token is cut at 60 characters.
    {"LongWriteWord", {"--writes", LONG_WORD}, "", 2, "write 1 " + SHOWN_LONG_WORD + ": expected a register write"},
    {"LongWriteWordFromAStream", {"--writes", "-"}, HUGE_WORD, 2, "write 1 " + SHOWN_LONG_WORD},
    {"LongTableByte", {"--table", "-"}, HUGE_WORD, 2, "table byte 1 " + SHOWN_LONG_WORD},
    {"LongSourceToken", {"--source", "-"}, " dc.w " + HUGE_WORD + "\n", 2, "standard input:1: " + SHOWN_LONG_WORD},
    {"LongRegisterOperand", {LONG_WORD, "81"}, "", 2, "register " + SHOWN_LONG_WORD + " (argument 1)"},
    {"LongEmitFormat", {"--emit", LONG_WORD, "--writes", "$8104"}, "", 2, "--emit " + SHOWN_LONG_WORD + ": expected"},
    {"LongEncodeRequest", {"--encode", LONG_WORD}, "", 2, SHOWN_LONG_WORD + ": expected NAME=VALUE"},
    {"LongDefine", {"-D", LONG_WORD, "--source", "-"}, " dc.w $8004\n", 2, "-D " + SHOWN_LONG_WORD + ": expected"},
    {"LongOption", {"--" + LONG_WORD}, "", 2, "unrecognized option '--$8C81" + std::string(53, 'A') + "...'"},
    {"LongStateFileName", {"--state", "/nonexistent/" + std::string(300, 'x')}, "", 2,
     "cannot read '/nonexistent/" + std::string(47, 'x') + "...': No such file or directory"},
    {"BackslashAndQuoteAsThemselves", {"a\\b\"c'", "81"}, "", 2, "register 'a\\b\"c'' (argument 1)"},
    {"ControlCharactersEscapedInACutToken", {"--writes", "\x1b[2J" + std::string(100, 'B')}, "", 2,
     "write 1 '\\x1B[2J" + std::string(53, 'B') + "...'"},

    // --emit with nothing it can print, and its value given twice or empty.
    {"EmitOnlyAnUnusedRegister", {"--writes", "$8600", "--emit", "asm"}, "", 2,
     "--emit asm: nothing to emit: the writes set only register 06, which the emitted source leaves out"},
    {"EmitOnlyARegisterPast17", {"--writes", "$9800", "--emit", "c"}, "", 2,
     "--emit c: nothing to emit: the writes set only register 18,"},
    {"EmitOnlyRegistersItLeavesOut", {"--writes", "$8E00 $8600 $9F01", "--emit", "gas"}, "", 2,
     "the writes set only registers 06, 0E, 1F,"},
    {"EmitTableOfUnusedRegisters", {"--reset", "--writes", "$8600", "--emit", "table"}, "", 0, "",
     "$00,$00,$00,$00,$00,$00,$00,$00"},
    {"EmitSourceOnlyAnUnusedRegister", {"--source", "-", "--emit", "asm"}, " dc.w $8E00\n", 2,
     "nothing to emit: the writes set only register 0E,"},
    {"EmitEmpty", {"--emit", "", "--writes", "$8104"}, "", 2, "empty value after --emit; see --help"},
    {"EmitTwice", {"--emit", "asm", "--emit", "gas", "--writes", "$8104"}, "", 2, "--emit given twice: give one format"},
    {"EmitTwiceTheSame", {"--emit", "asm", "--emit", "asm", "--writes", "$8104"}, "", 2, "--emit given twice"},
    {"StateFileNameEmpty", {"--state", ""}, "", 2, "empty value after --state; see --help"},

    // --lines takes decimal line numbers only, once; -D gives a name once; -D NAME alone is NAME=1.
    {"LinesWithCSuffixes", {"--source", "-", "--lines", "1u-40l"}, " dc.w $8004\n", 2, "--lines '1u-40l': expected FROM-TO"},
    {"LinesInHexadecimal", {"--source", "-", "--lines", "0x1-0x10"}, " dc.w $8004\n", 2, "--lines '0x1-0x10'"},
    {"LinesWithASign", {"--source", "-", "--lines", "+1-2"}, " dc.w $8004\n", 2, "--lines '+1-2'"},
    {"LinesTooLarge", {"--source", "-", "--lines", "1-1000000000000000000000"}, " dc.w $8004\n", 2, "--lines '1-1000"},
    {"LinesTwice", {"--source", "-", "--lines", "1-2", "--lines", "1-3"}, " dc.w $8004\n", 2,
     "--lines given twice for one --source: give one range FROM-TO"},
    {"DefineTwice", {"-D", "X=1", "-D", "X=2", "--source", "-"}, " dc.w $8000+X\n", 2, "-D X given twice"},
    {"DefineTwiceTheSame", {"-DX=1", "-DX=1", "--source", "-"}, " dc.w $8000+X\n", 2, "-D X given twice"},
    {"DefineAloneIsOne", {"-D", "MODE1", "--source", "-", "--emit", "asm"}, " dc.w $8000+MODE1\n", 0, "",
     "dc.w $8001 ; R00:"},
    {"DefineAloneAttached", {"-DMODE1", "--source", "-", "--emit", "asm"}, " dc.w $8000+MODE1\n", 0, "",
     "dc.w $8001 ; R00:"},
    {"DefineEmptyName", {"-D", "=4", "--source", "-"}, " dc.w $8004\n", 2, "-D '=4': expected NAME=VALUE"},

    // Macros left by mexit with more on the line; the frame it leaves is not read after it goes.
    {"ExitmThenAStatementOnItsLine", {"--source", "-"},
     "\t.macro m\n\t.word 0x8004\n\t.exitm ; .word 0x8134\n\t.endm\n\tm\n\t.word 0x8C81\n", 0, "",
     "line 5: $8004  R00 = $04\nline 6: $8C81"},
    {"ExitmInARepeatOfAMacro", {"--source", "-"},
     "\t.macro m\n\t.rept 3\n\t.word 0x8004 ; .exitm ; .word 0x8134\n\t.endr\n\t.endm\n\tm\n\t.word 0x8C81\n", 0, "",
     "line 6: $8004  R00 = $04\nline 7: $8C81"},
    {"MexitOutsideAMacro", {"--source", "-"}, " dc.w $8004\n mexit\n", 2, "standard input:2: 'mexit': mexit outside a macro"},

    // Expansions counted against one budget as they are made; scans that stay linear.
    {"CDefinesThatDoubleAsAStatement", {"--source", "-"}, DoublingDefines("A40;"), 2,
     "standard input:43: 'A40': macros expand to more than 16 MiB of text: past the reader's limit"},
    {"CDefinesThatDoubleAsAStoreTarget", {"--source", "-"}, DoublingDefines("A40 = 1;"), 2,
     "macros expand to more than 16 MiB of text"},
    {"CCallsThatNeverClose", {"--source", "-"}, UnclosedCalls(), 0, "", "line 3: $8004  R00 = $04"},
    {"CMacroOfManyParameters", {"--source", "-"}, ManyParameters(), 0, "", "line 3: $8004  R00 = $04"},
    {"MacroArgumentManyTimesInALine", {"--source", "-"}, ArgumentManyTimesInALine(), 2,
     "standard input:4: 'm': repeats and macros expand to more than"},
    {"ReptPastTheLimit", {"--source", "-", "--json"}, " rept 3999999\n dc.w $8004\n endr\n", 2,
     "standard input:3: 'rept': repeats and macros expand to more than 1000000 lines or 16 MiB: past the reader's limit"},
    {"UnusedDefineBlamesNoOtherLine", {"--source", "-"},
     "#include <genesis.h>\n#define F(x) x x x x x x x x x x x x x x x x\n#define B F(F(F(F(F(F(F(F(1))))))))\n"
     "#define W(r, v) (0x8000 | (r) << 8 | (v))\n"
     "void f(void) { *(volatile unsigned short*)0xC00004 = W(0, 4); }\n", 0, "", "line 5: $8004  R00 = $04"},

    // The assembler's and the preprocessor's own errors, and broken structure.
    {"AssemblerFail", {"--source", "-"}, " dc.w $8004\n fail \"unsupported\"\n", 2,
     "standard input:2: 'fail': the source stops here with its own error: \"unsupported\""},
    {"GnuError", {"--source", "-"}, "\t.word 0x8004\n\t.error \"no\"\n", 2, "standard input:2: '.error': the source stops"},
    {"ErrorInABranchNotTaken", {"--source", "-"}, " if 0\n fail\n endif\n dc.w $8004\n", 0, "", "line 4: $8004"},
    {"CError", {"--source", "-"}, "#include <genesis.h>\n#error \"unsupported\"\n" + C_STORE, 2,
     "standard input:2: '#error': the source stops here with its own #error: \"unsupported\""},
    {"CodeAfterEnd", {"--source", "-"}, " dc.w $8004\n end\n dc.w $8134\n", 0, "",
     "line 1: $8004  R00 = $04\nline 2: note: the code after `end` (from line 3) is not read"},
    {"ElseTwice", {"--source", "-"}, " if 1\n dc.w $8004\n else\n else\n endif\n", 2,
     "standard input:4: 'else': a second else in one conditional block"},
    {"ElseifAfterElse", {"--source", "-"}, " if 1\n dc.w $8004\n else\n elseif 1\n endif\n", 2,
     "standard input:4: 'elseif': an elseif after the else of its if"},
    {"CElifAfterElse", {"--source", "-"}, "#include <genesis.h>\n#if 0\n#else\n#elif 1\n#endif\n" + C_STORE, 2,
     "standard input:4: '#elif': an #elif after the #else of its #if"},
    {"CElseTwice", {"--source", "-"}, "#include <genesis.h>\n#if 0\n#else\n#else\n#endif\n" + C_STORE, 2,
     "standard input:4: '#else': a second #else in one #if"},
    {"EndmAlone", {"--source", "-"}, " dc.w $8004\n endm\n", 2, "standard input:2: 'endm': an endm without its macro or rept"},
    {"EndrAlone", {"--source", "-"}, " dc.w $8004\n endr\n", 2, "standard input:2: 'endr': an endr without its rept"},
    {"IfLeftOpenInAMacro", {"--source", "-"}, "m macro\n if 1\n dc.w $8004\n endm\n m\n", 2,
     "standard input:5: 'm': a conditional block (if) left open at the end of the macro"},
    {"IfLeftOpenInARepeat", {"--source", "-"}, " rept 2\n if 1\n dc.w $8004\n endr\n", 2,
     "standard input:1: 'rept': a conditional block (if) left open at the end of the repeated body"},
    {"ReptNegative", {"--source", "-"}, " rept -5\n dc.w $8004\n endr\n", 2,
     "standard input:1: '-5': a negative repeat count (-5)"},
    {"CCommentNotClosed", {"--source", "-"}, "#include <genesis.h>\n" + C_STORE + "/* open\n", 2,
     "standard input:3: '/*': a comment without its */"},

    // The 68000's operand rules where the reader follows instructions.
    {"MoveqOutOfRange", {"--source", "-"}, " moveq #$100,d0\n move.w d0,($C00004).l\n", 2,
     "standard input:1: '#$100,d0': moveq takes -128 to 127; this is 256"},
    {"ShiftCountNine", {"--source", "-"}, " move.w #$8004,d0\n lsl.w #9,d0\n", 2,
     "standard input:2: '#9,d0': an immediate shift count is 1 to 8; this is 9"},
    {"ShiftByARegisterOf64", {"--source", "-"},
     " move.l #$8004,d0\n moveq #64,d1\n lsl.l d1,d0\n move.w d0,($C00004).l\n", 0, "", "line 4: $8004  R00 = $04"},
    {"ArithmeticShiftByARegisterOf40", {"--source", "-"},
     " move.l #$80000000,d0\n moveq #40,d1\n asr.l d1,d0\n andi.w #$00FF,d0\n ori.w #$8100,d0\n"
     " move.w d0,($C00004).l\n", 0, "", "line 6: $81FF  R01 = $FF"},

    // Files not followed, said once each.
    {"IncludesNoted", {"--source", "-"}, " include \"vdp.asm\"\n incbin \"tiles.bin\"\n dc.w $8004\n", 0, "",
     "line 1: note: `include \"vdp.asm\"` is not followed: only this file is read\nline 2: note: `incbin "},
    {"NothingFoundSaysWhy", {"--source", "-"}, " include \"vdp.asm\"\n include \"init.asm\"\n", 2,
     "standard input: no register writes found: no word from $8000 to $9FFF in a dc.w, .word, move or VDP_setReg, "
     "and no table of 19 to 24 dc.b bytes; line 1: `include \"vdp.asm\"` is not followed: only this file is read "
     "(and 1 more note)"},
    {"CIncludeNoted", {"--source", "-"}, "#include \"vdp.h\"\n" + C_STORE, 0, "",
     "line 1: note: `#include \"vdp.h\"` is not followed: only this file is read"},

    // Encodings: a byte order mark is no part of the first line; UTF-16 is refused.
    {"ByteOrderMarkBeforeADefine", {"--source", "-"}, BOM_C, 0, "", "line 5: $8104  R01 = $04"},
    {"Utf16Source", {"--source", "-"}, Utf16(" dc.w $8004\n"), 2,
     "standard input: the file is UTF-16 text, which no assembler or compiler of this code reads: save it as UTF-8"},
    {"Utf16WithoutItsMark", {"--source", "-"}, Utf16(" dc.w $8004\n").substr(2), 2, "the file is UTF-16 text"},
    {"SourceIsADirectory", {"--source", "."}, "", 2, DIRECTORY_READ},

    // Outputs: one file twice, over an input, --dump twice; refused before anything is read or written.
    {"DumpTwice", {"--state", "-", "--dump", "vram", "a.bin", "--dump", "cram", "b.bin"}, "", 2,
     "--dump given twice: give one memory and FILE"},
    {"RenderTwiceToOneFile", {"--state", "-", "--render", "frame", "no-such-folder/x.png", "--render", "plane_a",
     "no-such-folder/./x.png"}, "", 2,
     "--render frame and --render plane_a write the same file 'no-such-folder/./x.png': give each output its own"},

    // Save states cut short are refused, even when their registers were read.
    {"GstCutAfterItsRegisters", {"--state", "-"}, Cut(GST, 274), 2,
     "standard input: a GST state cut short: it has 274 of its 140408 bytes; its color RAM at $112-$191 and all "
     "after it are missing"},
    {"GstWithoutItsLastByte", {"--state", "-"}, Cut(GST, GST.size() - 1), 2,
     "its video memory at $12478-$22477 is missing"},
    {"BlastEmCutAfterItsVdpSection", {"--state", "-"}, Cut(BLASTEM, BLASTEM_AFTER_VDP), 2,
     "standard input: BlastEm state cut short: it ends after section 3 at $105CC, without the sections every Mega "
     "Drive state holds: PSG (5), main RAM (10)"},
    {"BlastEmCutInItsMainRam", {"--state", "-"}, Cut(BLASTEM, 0x10900), 2,
     "BlastEm state: section 10 at $108F7 claims 65537 bytes, past the end of the file"},
    {"GenesisPlusGxCut4KBShort", {"--state", "-"}, Cut(GPGX, GPGX.size() - 4096), 2,
     "standard input: Genesis Plus GX 1.7.5 state cut short: it has 140613 bytes, and a Mega Drive state holds at "
     "least 141013; the rest of the VDP's state is missing"},
    {"GenesisPlusGxRzipCutShort", {"--state", "-"}, fixtures::Rzip(Cut(GPGX, 140'900)), 2,
     "Genesis Plus GX 1.7.5 state cut short: it has 140900 bytes"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, HostileInput, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<HostileCase>& param)
                         { return std::string(param.param.name); });

// A source of nearly 16 MiB, the most it may hold, that is one token: the message shows its start.
TEST(HostileInputLargest, SourceTokenIsCutInTheMessage)
{
    const ProgramResult result = RunProgram(VDPDECODE_PATH, {"--source", "-"},
                                            " dc.w $8C81" + std::string(16 * 1024 * 1024 - 20, 'A') + "\n");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("vdpdecode: standard input:1: " + SHOWN_LONG_WORD + ": ", 0), 0u)
        << result.err;
    EXPECT_LE(result.err.size(), 200u);
}

// 100 MB of writes on standard input: the registers are applied as the words come, so memory stays what
// the program needs however long the stream, writes to registers that do not exist included (each is
// noted once).
TEST(HostileInputStream, WritesAreReadInBoundedMemory)
{
    const std::string name = TempFileName();
    {
        std::ofstream file(name, std::ios::binary);
        std::string chunk;
        while (chunk.size() < 1'000'000)
            chunk += "$9800 $8104\n$9F01,$8C81 ";
        for (int i = 0; i < 100; ++i)
            file << chunk;
        ASSERT_TRUE(file.good());
    }
    // From the zeroes of a reset, as the writes expect.
    const ProgramResult result =
        RunProgramFromFile(VDPDECODE_PATH, {"--check", "--reset", "--writes", "-"}, name);
    std::remove(name.c_str());
    // The set these writes leave has tables on top of each other: --check finds errors, status 1.
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.err, "");
    // One finding per register that does not exist, not one per write.
    size_t notes = 0;
    for (size_t at = result.out.find("which does not exist"); at != std::string::npos;
         at = result.out.find("which does not exist", at + 1))
        ++notes;
    EXPECT_EQ(notes, 2u) << result.out;
    EXPECT_NE(result.out.find("warning R18: a write to register $18, which does not exist: ignored"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("warning R1F: a write to register $1F"), std::string::npos) << result.out;
    EXPECT_LT(result.maxResidentKiB, 64 * 1024);
}
// A repeat of one dc.w as often as the reader's limit allows, as JSON: the writes listed stop at a limit
// and the rest are counted, so the document stays bounded (it was built whole, a kilobyte a write, until
// memory ran out).
TEST(HostileInputLargest, JsonOfAMillionWritesIsBounded)
{
    const ProgramResult result =
        RunProgram(VDPDECODE_PATH, {"--source", "-", "--json"}, " rept 999999\n dc.w $8004\n endr\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\"source_writes_left_out\": 989999"), std::string::npos)
        << result.out.substr(result.out.size() > 300 ? result.out.size() - 300 : 0);
    EXPECT_LT(result.out.size(), 4'000'000u);
}

#ifndef _WIN32
// Outputs are written in place unless the path is new or an ordinary file: what else the path names
// stays what it is. (Symbolic links, hard links and /dev/stdout as Unix has them.)
class HostileOutputs : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::path(TempFileName() + "-outputs");
        std::filesystem::create_directories(m_folder);
        std::ofstream(File("state"), std::ios::binary) << StateFixture("blastem-testrom.state");
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string File(const std::string& name) const { return (m_folder / name).string(); }
    static std::string Contents(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream data;
        data << file.rdbuf();
        return data.str();
    }
    std::filesystem::path m_folder;
};

TEST_F(HostileOutputs, ASymbolicLinkIsWrittenThroughAndStaysALink)
{
    std::ofstream(File("target.png")) << "old";
    std::filesystem::create_symlink("target.png", File("link.png"));
    const ProgramResult result =
        RunProgram(VDPDECODE_PATH, {"--state", File("state"), "--render", "frame", File("link.png")}, "");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(std::filesystem::is_symlink(File("link.png")));
    EXPECT_EQ(Contents(File("target.png")).substr(0, 4), "\x89PNG");
}

TEST_F(HostileOutputs, AHardLinkedFileKeepsItsLinks)
{
    std::ofstream(File("one.png")) << "old";
    std::filesystem::create_hard_link(File("one.png"), File("two.png"));
    const ProgramResult result =
        RunProgram(VDPDECODE_PATH, {"--state", File("state"), "--render", "sprites", File("one.png")}, "");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(std::filesystem::hard_link_count(File("one.png")), 2u);
    EXPECT_EQ(Contents(File("two.png")).substr(0, 4), "\x89PNG");
}

// A link to the program's own standard output, as /dev/stdout is: the picture arrives there. (A link
// of the test's own, not /dev/stdout: a program that replaced the path by a file, run by root, would
// replace the system's link.)
TEST_F(HostileOutputs, PictureToStandardOutput)
{
    std::filesystem::create_symlink("/proc/self/fd/1", File("stdout"));
    const ProgramResult result =
        RunProgram(VDPDECODE_PATH, {"--state", File("state"), "--render", "tiles", File("stdout")}, "");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, 4), "\x89PNG");
    EXPECT_TRUE(std::filesystem::is_symlink(File("stdout")));
}

TEST_F(HostileOutputs, TwoNamesOfOneFileAreRefused)
{
    std::ofstream(File("one.png")) << "old";
    std::filesystem::create_hard_link(File("one.png"), File("two.png"));
    const ProgramResult result = RunProgram(VDPDECODE_PATH,
                                            {"--state", File("state"), "--render", "frame", File("one.png"),
                                             "--render", "sprites", File("two.png")},
                                            "");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--render frame and --render sprites write the same file"), std::string::npos)
        << result.err;
    EXPECT_EQ(Contents(File("one.png")), "old");
}

// An output naming the input (a copy of a fixture: were it written, the fixture would be safe).
TEST_F(HostileOutputs, AnOutputOverTheInputIsRefused)
{
    const std::string before = Contents(File("state"));
    std::filesystem::create_symlink("state", File("link"));
    const ProgramResult result =
        RunProgram(VDPDECODE_PATH, {"--state", File("link"), "--dump", "vram", File("state")}, "");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "vdpdecode: --dump vram would write over the input '" + File("link") +
                              "': give the output another name\n");
    EXPECT_EQ(Contents(File("state")), before);
}

// A picture that cannot be drawn is found before the dump is written.
TEST_F(HostileOutputs, NothingIsWrittenWhenAPictureCannotBeDrawn)
{
    const ProgramResult result = RunProgram(VDPDECODE_PATH,
                                            {"--state", File("state"), "--writes", "$8100", "--dump", "vram",
                                             File("vram.bin"), "--render", "frame", File("frame.png")},
                                            "");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "vdpdecode: --render frame: the registers select Mode 4 (R01 bit 2 clear), which is not "
              "drawn\n");
    EXPECT_FALSE(std::filesystem::exists(File("vram.bin")));
    EXPECT_FALSE(std::filesystem::exists(File("frame.png")));
}
#endif
} // namespace
