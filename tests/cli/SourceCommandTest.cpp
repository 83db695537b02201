// vdpdecode --source: register sets read from assembler and C source as they stand, compared with the
// same words given to --writes; the lines and constants options; bad input; and short tables.
#include "tests/cli/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
// These tests run the built program with arguments and, where needed, text on standard input, then
// check its exit code, standard output and standard error. Good input is judged by agreement: the
// same registers go in once through --source and once through --writes or --table, and the two
// results are compared. Other cases hold the exact text or JSON expected. Bad input must give exit
// code 2, nothing on standard output and one line on standard error.
ProgramResult Vdpdecode(const std::vector<std::string>& args, const std::string& input = {})
{
    return RunProgram(VDPDECODE_PATH, args, input);
}

// The path goes on the program's command line; files the test opens itself are found under
// SOURCE_FIXTURES_HERE instead.
std::string Fixture(const std::string& name)
{
    return std::string(SOURCE_FIXTURES) + "/" + name;
}

// The words a fixture's .words file lists: what the source writes, in order.
std::string WordsOf(const std::string& name)
{
    // A file that cannot be opened raises no error here: nothing is copied and the result is an
    // empty string, which the caller has to check for.
    std::ifstream file(std::string(SOURCE_FIXTURES_HERE) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct FixtureCase
{
    const char* source;
    const char* words;
};

class SourceFixture : public testing::TestWithParam<FixtureCase>
{
};

// Each syntax gives the register set, and the findings, of the words it writes.
TEST_P(SourceFixture, GivesTheSetOfItsWords)
{
    const std::string words = WordsOf(GetParam().words);
    // Stops a missing or empty .words file here, before it is used as the expected result.
    ASSERT_FALSE(words.empty());
    const ProgramResult source = Vdpdecode({"--json", "--source", Fixture(GetParam().source)});
    // The whole list goes in as one argument, white space and all, not as one argument per word.
    const ProgramResult writes = Vdpdecode({"--json", "--writes", words});
    // An ASSERT, because the lines below parse the output as JSON, and parse throws on text that
    // is not JSON.
    ASSERT_EQ(source.exitCode, 0) << source.err;
    EXPECT_EQ(source.err, "");
    auto document = nlohmann::json::parse(source.out);
    const auto expected = nlohmann::json::parse(writes.out);
    EXPECT_EQ(document["registers"], expected["registers"]);
    EXPECT_EQ(document["findings"], expected["findings"]);

    // The source array lists the same words in the same order.
    std::istringstream wordList(words);
    std::string word;
    size_t index = 0;
    while (wordList >> word)
    {
        // Checked before the element is read, so a source array that is too short ends the test
        // here.
        ASSERT_LT(index, document["source"].size());
        // substr(1) drops the leading $, so "$8004" is read as hexadecimal 8004, or 32772. Each
        // word in the file needs that one-character prefix: a bare "8004" would lose its 8 and be
        // read as 4.
        EXPECT_EQ(document["source"][index]["word"], std::stoi(word.substr(1), nullptr, 16))
            << "write " << index;
        ++index;
    }
    // The loop catches a source array that is too short; this catches one with writes left over.
    EXPECT_EQ(index, document["source"].size());

    // With --check --layout the two texts can be compared whole. The plain listing could not,
    // since --source prints a "line N" entry for each write ahead of the registers.
    EXPECT_EQ(Vdpdecode({"--check", "--layout", "--source", Fixture(GetParam().source)}).out,
              Vdpdecode({"--check", "--layout", "--writes", words}).out);
}

INSTANTIATE_TEST_SUITE_P(Syntaxes, SourceFixture,
                         testing::Values(FixtureCase{"motorola.asm", "motorola.words"},
                                         FixtureCase{"gnu.s", "gnu.words"},
                                         FixtureCase{"init.c", "init.words"}),
                         [](const testing::TestParamInfo<FixtureCase>& param)
                         {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, so "motorola.asm" becomes "motorola". Names must also be
                             // unique, so a new fixture needs a different stem, not just a
                             // different extension.
                             std::string name = param.param.source;
                             return name.substr(0, name.find('.'));
                         });

TEST(VdpdecodeSource, TakesADecimalByteTableAsItIs)
{
    // 16 in the source is sixteen: $10, not $16.
    const ProgramResult source = Vdpdecode({"--source", Fixture("table.asm")});
    // All 24 registers are given, so no "Not set" line comes between the writes and the register
    // blocks, and the text after the writes can equal this output exactly.
    const ProgramResult table =
        Vdpdecode({"--table", "04 14 30 3C 07 6C 00 00 00 00 10 00 81 37 00 02 01 00 00 FF FF 00 00 80"});
    EXPECT_EQ(source.exitCode, 0) << source.err;
    // The first blank line ends the list of writes; the + 2 below steps over its two newlines to
    // the first block.
    const size_t blocks = source.out.find("\n\n");
    ASSERT_NE(blocks, std::string::npos);
    EXPECT_EQ(source.out.substr(0, source.out.find('\n') + 1), "line 4: $8004  R00 = $04\n");
    // The byte at index 10 goes to R0A: $8000, plus $0A in the high byte, plus $10, gives $8A10.
    EXPECT_NE(source.out.find("line 5: $8A10  R0A = $10\n"), std::string::npos) << source.out;
    EXPECT_EQ(source.out.substr(blocks + 2), table.out);
}

TEST(VdpdecodeSource, PrintsEachWriteBeforeTheRegisters)
{
    const ProgramResult result =
        Vdpdecode({"--source", "-"}, "Init:\n  lea ($C00004).l,a6\n  move.w #$8004,(a6)\n  move.l #$8C818174,(a6)\n");
    EXPECT_EQ(result.exitCode, 0);
    // Compares what comes before the first register block. If "00: " is not found, substr returns
    // the whole output and the comparison fails showing it.
    EXPECT_EQ(result.out.substr(0, result.out.find("00: ")),
              "line 3: $8004  R00 = $04\nline 4: $8C81  R0C = $81\nline 4: $8174  R01 = $74\n\n"
              "Not set: R02-R05, R07, R0A-R0B, R0D, R0F-R17\n\n");
}

// C is run: a register set on one way only is said so, with the condition, and is not set.
TEST(VdpdecodeSource, SaysWhichRegistersEndDifferentlyInCThatRuns)
{
    const ProgramResult result = Vdpdecode(
        {"--source", "-"},
        "void init(void)\n{\n    VDP_setReg(0, 0x04);\n    VDP_setReg(1, 0x74);\n    if (is_PAL())\n"
        "        VDP_setReg(1, 0x7C);\n}\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Both writes to R01 are listed, yet it ends with no single value. It counts as written, so it
    // is absent from "Not set" and named on a line of its own.
    EXPECT_EQ(result.out.substr(0, result.out.find("00: ")),
              "line 3: $8004  R00 = $04\nline 4: $8174  R01 = $74\n"
              "line 5: note: `is_PAL()` is not defined here: not followed\n"
              "line 6: $817C  R01 = $7C\n"
              "R01 = $7C or $74: the branch at line 5 on is_PAL()\n\n"
              "Not set: R02-R05, R07, R0A-R0D, R0F-R17\n"
              "No single value, taken as not set: R01\n\n");
}

TEST(VdpdecodeSource, LinesAndDefines)
{
    const std::string text = " dc.w $8000+MODE1\n dc.w $8C00\n dc.w $8C81\n";
    const auto json = [&](const std::vector<std::string>& args)
    {
        const ProgramResult result = Vdpdecode(args, text);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // Parsing an empty string would throw, so empty output becomes a JSON null that the caller
        // can test for.
        return nlohmann::json::parse(result.out.empty() ? "null" : result.out);
    };
    const auto lines = json({"--json", "--source", "-", "--lines", "2-3"});
    ASSERT_EQ(lines["source"].size(), 2u);
    // The line number still counts from the start of the input, not of the range. 35969 is $8C81:
    // register $0C is 12 and value $81 is 129.
    EXPECT_EQ(
        lines["source"][1],
        nlohmann::json::parse(R"({"file": "-", "line": 3, "word": 35969, "register": 12, "value": 129})"));

    // Covers -D apart from and joined to its value, with 4 in decimal, hexadecimal and binary;
    // each makes $8000+MODE1 equal $8004. The first element spells out its type because the list's
    // element type is deduced from it.
    for (const std::vector<std::string>& define :
         {std::vector<std::string>{"-D", "MODE1=4"}, {"-DMODE1=$04"}, {"-DMODE1=%100"}})
    {
        std::vector<std::string> args = define;
        args.insert(args.end(), {"--json", "--source", "-"});
        const auto document = json(args);
        ASSERT_FALSE(document.is_null());
        EXPECT_EQ(document["source"][0]["word"], 0x8004);
    }
}

struct BadSource
{
    const char* name;
    std::vector<std::string> args;
    std::string input;
    // The message without the "vdpdecode: " prefix and the final newline, which the test adds.
    std::string err;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadSource. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const BadSource& c, std::ostream* os)
{
    *os << c.name;
}

class VdpdecodeBadSource : public testing::TestWithParam<BadSource>
{
};

TEST_P(VdpdecodeBadSource, IsOneLineAndNothingElse)
{
    const ProgramResult result = Vdpdecode(GetParam().args, GetParam().input);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    // Equality, not a search, so a second line or a stray character fails. The case with an ESC
    // byte in its input expects it back as the four characters \x1B.
    EXPECT_EQ(result.err, "vdpdecode: " + GetParam().err + "\n");
}

// clang-format off
const BadSource BAD_SOURCES[] = {
    {"BadNumber", {"--check", "--source", "-"}, " dc.w $8004\n dc.w $80G4\n", "standard input:2: '$80G4': not a number"},
    {"UndefinedConstant", {"--source", "-"}, " move.w #$8000|MODE1,(a6)\n",
     "standard input:1: '$8000|MODE1': a register write that needs MODE1, defined nowhere here; give it with -D "
     "MODE1=VALUE"},
    {"ControlCharactersEscaped", {"--source", "-"}, " dc.w $80\x1b[2J\n", "standard input:1: '\\x1B[2J': unexpected text after the expression"},
    {"NoWrites", {"--source", "-"}, "Hello, world\n",
     "standard input: no register writes found: no word from $8000 to $9FFF in a dc.w, .word, move or VDP_setReg, "
     "and no table of 19 to 24 dc.b bytes"},
    {"EmptyInput", {"--layout", "--source", "-"}, "",
     "standard input: no register writes found: no word from $8000 to $9FFF in a dc.w, .word, move or VDP_setReg, "
     "and no table of 19 to 24 dc.b bytes"},
    {"MissingFile", {"--source", "no-such-file.asm"}, "", "cannot read 'no-such-file.asm': No such file or directory"},
    {"MissingFileName", {"--source"}, "", "missing value after --source; see --help"},
    {"BadLines", {"--source", "-", "--lines", "5-2"}, " dc.w $8004\n",
     "--lines '5-2': expected FROM-TO, two line numbers from 1, FROM not after TO"},
    {"LinesWithoutSource", {"--lines", "1-2", "--writes", "$8004"}, "", "--lines goes with the --source before it"},
    {"BadDefine", {"-D", "MODE=high", "--source", "-"}, " dc.w $8004\n",
     "-D 'MODE=high': expected NAME=VALUE, VALUE a number ($10, 0x10, %10000, 10h or 16), or NAME alone for NAME=1"},
    {"OperandWithSource", {"--source", "-", "extra"}, " dc.w $8004\n", "unexpected 'extra': --source reads FILE only"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, VdpdecodeBadSource, testing::ValuesIn(BAD_SOURCES),
                         [](const testing::TestParamInfo<BadSource>& param)
                         { return std::string(param.param.name); });

// A table of 19 bytes, as most programs write registers 00 to 12: the rest are not set, and the rule
// that reads them is not judged; --reset takes them as 0.
TEST(VdpdecodeShortTable, TakesNineteenBytesLeavingTheRestNotSet)
{
    const char* const table = "04 74 30 3C 07 6C 00 00 00 00 FF 00 81 37 00 02 01 00 00";
    const ProgramResult result = Vdpdecode({"--check", "--table", table});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Not set: R13-R17\n"
                          "No findings.\n"
                          "Not judged: 1 rule reads registers not set (--reset takes them as 0)\n");
    const auto document = nlohmann::json::parse(Vdpdecode({"--json", "--table", table}).out);
    // JSON gives register numbers in decimal: 19 to 23 are R13 to R17.
    EXPECT_EQ(document["not_set"], nlohmann::json::parse("[19, 20, 21, 22, 23]"));
    EXPECT_TRUE(document["dma"].is_null());

    // From zeroes, 13 to 17 are 0: a transfer from memory of 65536 words from $000000, which fits.
    const ProgramResult reset = Vdpdecode({"--check", "--layout", "--reset", "--table", table});
    EXPECT_EQ(reset.exitCode, 0) << reset.err;
    EXPECT_EQ(reset.out.find("Not set"), std::string::npos) << reset.out;
    // A length of 0 stands for 65536 words, which is 131072 bytes or exactly 128 KB. Starting at
    // $000000, the transfer ends on the 128 KB boundary without passing it, hence no finding
    // below.
    EXPECT_NE(reset.out.find("DMA: 68k from $000000, 65536 words\n"), std::string::npos) << reset.out;
    EXPECT_NE(reset.out.find("\nNo findings.\n"), std::string::npos) << reset.out;

    // The same table without its last byte, one short of the minimum of 19.
    const ProgramResult shorter =
        Vdpdecode({"--table", "04 74 30 3C 07 6C 00 00 00 00 FF 00 81 37 00 02 01 00"});
    EXPECT_EQ(shorter.exitCode, 2);
    EXPECT_EQ(shorter.err,
              "vdpdecode: the table has 18 bytes: expected 19 to 24, one for each register from 00\n");
}

TEST(VdpdecodeSource, RefusesAHugeInputInBoundedMemory)
{
    // 100 MB of source lines, written a megabyte at a time.
    const std::string name = TempFileName();
    {
        // The inner block closes the file, and so flushes it, before the program is given it to
        // read.
        std::ofstream file(name, std::ios::binary);
        std::string chunk;
        while (chunk.size() < 1'000'000)
            chunk += " dc.w $8004, $8174\n";
        // Each line is 19 bytes, so a chunk is 52632 lines or 1000008 bytes, and the file about
        // 100 MB. Each line is a valid register write, leaving the size as the reason to refuse.
        for (int i = 0; i < 100; ++i)
            file << chunk;
        ASSERT_TRUE(file.good());
    }
    const ProgramResult result = RunProgramFromFile(VDPDECODE_PATH, {"--check", "--source", "-"}, name);
    // Removed before the checks, so the large file is gone whatever they find.
    std::remove(name.c_str());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "vdpdecode: 'standard input' is larger than 16 MiB: no source of a register set "
                          "and no save state is\n");
    // The limit is 64 MiB, less than the input's roughly 95 MiB, so a program that held all of it
    // in memory before refusing would fail here.
    EXPECT_LT(result.maxResidentKiB, 64 * 1024);
}
} // namespace
