// C source run as the 68000 runs it: loops, tables, pointers, RAM mirrors, calls, and the values the file
// cannot know, which part the paths instead of being guessed.
#include "readers/source/SourceReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// A C source and all that a run of it must give: the writes on the way, the registers that end the
// same on every path, and those that do not. A register belongs in either ends or uncertain, so a
// case pins down both what is known and what is left open.
struct RunCase
{
    // Used unchanged as the test's name, so it may hold only letters, digits and underscores and
    // must not occur twice.
    const char* name;
    std::string text;
    std::vector<std::pair<int, int>> writes; // (line, word)
    // The last write counts: the mirror case sends 0x34 | 0x40 = 0x74 and later 0x74 & ~0x40 =
    // 0x34, so it ends with "R01=34".
    std::string ends;                        // "R01=74 R0F=02": the registers every path leaves so
    // The line and the text in backquotes tell where and on what the paths part. A "--" is a way
    // that leaves the register unwritten, as a switch without a matching case does. Nothing
    // between ':' and ';' means that no value can be named at all.
    std::string uncertain;                   // "R01 @7 `is_PAL()`: 7C@8 74@6;": those that differ
    // Null when the case makes no demand on the notes.
    const char* note = nullptr;              // a text one of the notes must hold
    // Names given as with -D. VIDEO = 0 and PAL = 1 make `#if VIDEO == PAL` false, so MODE2 is
    // 0x64 and the word 0x8164; without them the same source is refused, as REFUSED shows.
    std::map<std::string, std::int64_t> defines = {};
};

// Lets GoogleTest name the case in its messages instead of printing the struct's bytes.
void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

// Two digits at least, without a '$', as the expected strings are written. Register numbers and
// register values both fit in two.
std::string Hex(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", n);
    return text;
}

class CProgramRuns : public testing::TestWithParam<RunCase>
{
};

// Turns each part of the result into plain pairs or one string before comparing, so a failure
// shows the whole difference at once.
TEST_P(CProgramRuns, EndAsTheCodeLeavesThem)
{
    SourceOptions options;
    options.defines = GetParam().defines;
    const SourceReadResult result = ReadSource(GetParam().text, options);
    // Has to stop the test here, because everything below reads through result.registers; the
    // message gives the error the reader reported instead.
    ASSERT_TRUE(result.registers) << "line " << result.error.line << " '" << result.error.token
                                  << "': " << result.error.message;
    std::vector<std::pair<int, int>> got;
    // Line and word are enough to compare: the register and its value are both in the word, as
    // 0x8F02 is register 0F with 02.
    for (const RegisterWrite& write : result.registers->writes)
        got.emplace_back(write.line, write.word);
    EXPECT_EQ(got, GetParam().writes);
    // The final state is optional too and is read through in the loop below, so a result without
    // one ends the test.
    ASSERT_TRUE(result.registers->ends);
    std::string ends;
    // Goes up by register number, so the expected string must list registers in that order,
    // whatever order they were written in. A register not set is left out, which makes an empty
    // string mean that none ends the same on every path.
    for (int reg = 0; reg < VDP_REGISTER_COUNT; ++reg)
        if (result.registers->ends->IsSet(reg))
            ends += (ends.empty() ? "R" : " R") + Hex(reg) + "=" + Hex((*result.registers->ends)[reg]);
    EXPECT_EQ(ends, GetParam().ends);
    std::string uncertain;
    // Entries keep the order of the result, which the expected string has to follow.
    for (const UncertainRegister& u : result.registers->uncertain)
    {
        uncertain += "R" + Hex(u.reg) + " @" + std::to_string(u.line) + " `" + u.reason + "`:";
        for (const RegisterChoice& choice : u.choices)
            uncertain += " " + (choice.value ? Hex(*choice.value) + "@" + std::to_string(choice.line) : "--");
        uncertain += ";";
    }
    EXPECT_EQ(uncertain, GetParam().uncertain);
    std::string notes;
    for (const SourceNote& note : result.registers->notes)
        notes += "line " + std::to_string(note.line) + ": " + note.text + "\n";
    // The check for null comes first because find cannot take a null pointer. The expected text
    // need only occur somewhere, so further notes do not fail the case.
    if (GetParam().note)
    {
        EXPECT_NE(notes.find(GetParam().note), std::string::npos) << notes;
    }
}

// clang-format off
const RunCase RUNS[] = {
    // Loops with known bounds over the file's tables.
    {"ForLoopOverAConstTable",
     "const u8 regs[4] = { 0x04, 0x74, 0x30, 0x3C };\nvoid init(void)\n{\n    u16 i;\n    for (i = 0; i < 4; i++)\n        VDP_setReg(i, regs[i]);\n}\n",
     {{6, 0x8004}, {6, 0x8174}, {6, 0x8230}, {6, 0x833C}}, "R00=04 R01=74 R02=30 R03=3C", ""},
    {"WhileCountingDownThroughAPointer",
     "static const u16 words[] = { 0x8004, 0x8174, 0x8F02 };\nvoid init(void)\n{\n    volatile u16 *ctrl = (volatile u16 *)0xC00004;\n    const u16 *p = words;\n    u16 n = 3;\n    while (n--)\n        *ctrl = *p++;\n}\n",
     {{8, 0x8004}, {8, 0x8174}, {8, 0x8F02}}, "R00=04 R01=74 R0F=02", ""},
    {"DoWhileWithABreak",
     "void init(void)\n{\n    int i = 0;\n    do {\n        if (i == 2)\n            break;\n        *(volatile u16 *)0xC00004 = 0x8A00 | i;\n        i++;\n    } while (1);\n}\n",
     {{7, 0x8A00}, {7, 0x8A01}}, "R0A=01", ""},
    // Where the stores go: the data port and RAM are no registers; a long word is two words.
    {"DataPortAndRamAreNoRegisters",
     "void init(void)\n{\n    *(volatile u16 *)0xC00000 = 0x8174;\n    *(volatile u16 *)0xFF0000 = 0x8174;\n    *(volatile u16 *)0xC00004 = 0x8004;\n}\n",
     {{5, 0x8004}}, "R00=04", ""},
    {"LongStoreIsTwoWordsHighFirst",
     "void init(void)\n{\n    *(volatile u32 *)0xC00004 = 0x81748F02;\n}\n",
     {{3, 0x8174}, {3, 0x8F02}}, "R01=74 R0F=02", ""},
    {"PointerVariableIndexedAndAMacroThatStores",
     "#define write16(a, v) (*(volatile u16 *)(a) = (v))\nvolatile u16 *const port = (volatile u16 *)0xC00004;\nvoid init(void)\n{\n    port[0] = 0x8230;\n    write16(0xC00006, 0x8407);\n}\n",
     {{5, 0x8230}, {6, 0x8407}}, "R02=30 R04=07", ""},
    // A RAM mirror changed, then sent: the value sent is the changed one.
    {"MirrorChangedThenSent",
     "u8 mirror[2] = { 0x04, 0x34 };\nint main(void)\n{\n    volatile u16 *ctrl = (volatile u16 *)0xC00004;\n    mirror[1] |= 0x40;\n    *ctrl = 0x8100 | mirror[1];\n    mirror[1] &= ~0x40;\n    *ctrl = 0x8100 | mirror[1];\n    return 0;\n}\n",
     {{6, 0x8174}, {8, 0x8134}}, "R01=34", ""},
    // A function of the file that writes what its arguments say: each write has the line of its call.
    {"OwnSetRegFunctionCalledWithConstants",
     "void VDP_setReg(u16 reg, u8 value)\n{\n    *(volatile u16 *)0xC00004 = 0x8000 | reg << 8 | value;\n}\nint main(void)\n{\n    VDP_setReg(1, 0x74);\n    VDP_setReg(0x0F, 2);\n    return 0;\n}\n",
     {{7, 0x8174}, {8, 0x8F02}}, "R01=74 R0F=02", ""},
    // What the file cannot know parts the paths; each register says where and why.
    {"IfOnAFunctionNotDefinedHere",
     "const u8 regs[2] = { 0x04, 0x74 };\nvoid init(void)\n{\n    u16 i;\n    for (i = 0; i < 2; i++)\n        VDP_setReg(i, regs[i]);\n    if (is_PAL())\n        VDP_setReg(1, 0x7C);\n}\n",
     {{6, 0x8004}, {6, 0x8174}, {8, 0x817C}}, "R00=04", "R01 @7 `is_PAL()`: 7C@8 74@6;"},
    {"TheSameUnknownTakenTheSameWayTwice",
     "void init(void)\n{\n    if (is_PAL())\n        VDP_setReg(1, 0x7C);\n    else\n        VDP_setReg(1, 0x74);\n    if (is_PAL())\n        VDP_setReg(1, 0x3C);\n}\n",
     {{4, 0x817C}, {8, 0x813C}, {6, 0x8174}}, "", "R01 @3 `is_PAL()`: 3C@8 74@6;"},
    {"TernaryOnTheVersionPort",
     "void init(void)\n{\n    *(volatile u16 *)0xC00004 = 0x8100 | ((*(volatile u8 *)0xA10001 & 0x40) ? 0x3C : 0x34);\n}\n",
     {{3, 0x813C}, {3, 0x8134}}, "", "R01 @3 `(*(volatile u8 *)0xA10001 & 0x40)`: 3C@3 34@3;"},
    {"SwitchOnAParameterOfAnEntryFunction",
     "void set_width(u8 mode)\n{\n    switch (mode)\n    {\n    case 0:\n        VDP_setReg(12, 0x81);\n        break;\n    case 1:\n        VDP_setReg(12, 0x00);\n        break;\n    }\n}\n",
     {{6, 0x8C81}, {9, 0x8C00}}, "", "R0C @3 `mode`: 81@6 00@9 --;"},
    {"ValueComputedFromWhatIsNotKnown",
     "extern u8 scroll_mode;\nvoid init(void)\n{\n    VDP_setReg(0x0F, 2);\n    VDP_setReg(11, scroll_mode);\n}\n",
     {{4, 0x8F02}}, "R0F=02", "R0B @5 `scroll_mode`:;",
     "line 5: a store through the control port of `scroll_mode`, a value not known here: not taken"},
    {"RamNotWrittenHereIsNotKnown",
     "int main(void)\n{\n    *(volatile u16 *)0xC00004 = 0x8100 | *(u8 *)0xFF0010;\n    VDP_setReg(0x0F, 2);\n    return 0;\n}\n",
     {{4, 0x8F02}}, "R0F=02", "R01 @3 `*(u8 *)0xFF0010`:;"},
    // What cannot be followed is said, with what it leaves unknown.
    {"FunctionsOfTheSdkAreNotFollowed",
     "int main(void)\n{\n    VDP_setReg(1, 0x74);\n    VDP_setPlanSize(64, 32);\n    return 0;\n}\n",
     {{3, 0x8174}}, "R01=74", "",
     "line 4: `VDP_setPlanSize(64, 32)` is not defined here: not followed; the registers it may write are not known here"},
    {"CallThroughAPointer",
     "void (*hook)(void);\nint main(void)\n{\n    VDP_setReg(1, 0x74);\n    hook();\n    return 0;\n}\n",
     {{4, 0x8174}}, "R01=74", "", "line 5: a call through a pointer (`hook()`) is not followed"},
    {"InlineAsm",
     "int main(void)\n{\n    VDP_setReg(1, 0x74);\n    __asm__ volatile (\"move.w #0x8F02,0xC00004\");\n    return 0;\n}\n",
     {{3, 0x8174}}, "R01=74", "", "line 4: inline asm is not followed: the registers it may write are not known here"},
    {"StoreOfAWordThroughAnAddressNotKnown",
     "int main(void)\n{\n    *port = 0x8F02;\n    VDP_setReg(1, 0x74);\n    return 0;\n}\n",
     {{4, 0x8174}}, "R01=74", "", "line 3: a store of `0x8F02` to `*port`, an address not known here: not taken"},
    // An endless main loop that changes nothing ends the program where it settles; a wait for the
    // hardware is passed as the hardware ends it.
    {"EndlessLoopThatSettles",
     "int main(void)\n{\n    VDP_setReg(1, 0x74);\n    while (!(*(volatile u16 *)0xC00004 & 8))\n        ;\n    VDP_setReg(0x0F, 2);\n    for (;;)\n        VDP_setReg(1, 0x64);\n    return 0;\n}\n",
     {{3, 0x8174}, {6, 0x8F02}, {8, 0x8164}}, "R01=64 R0F=02", ""},
    // The budgets: said in a note, and what could still change is left unknown.
    {"StepLimitInALoopThatNeverSettles",
     "int main(void)\n{\n    u8 i = 0;\n    VDP_setReg(1, 0x74);\n    for (;;)\n        VDP_setReg(10, i++);\n    return 0;\n}\n",
     [] {
         // The write before the loop comes first; the loop's own follow.
         std::vector<std::pair<int, int>> writes = {{4, 0x8174}};
         // The counter is a u8 that wraps from 255 to 0, so the endless loop has just 256
         // different words to send, 0x8A00 to 0x8AFF. Each is expected once, however often the
         // loop comes round before the step limit. The low byte alone changes, so the register
         // stays 0A.
         for (int i = 0; i < 256; ++i)
             writes.emplace_back(6, 0x8A00 | i);
         return writes;
     }(), "R01=74", "R0A @6 `the step limit`:;", "the step limit"},
    {"LoopCountNotKnown",
     "void fill(u16 n)\n{\n    VDP_setReg(1, 0x74);\n    while (n--)\n        VDP_setReg(10, 0x20);\n}\n",
     {{3, 0x8174}, {5, 0x8A20}}, "R01=74", "R0A @4 `n--`:;", "a loop that runs a number of times not known here (`n--`)"},
    {"PathLimit",
     [] {
         // Builds nine questions the file cannot answer, each guarding a write to a register of
         // its own. Nine two-way branches make 2^9 = 512 ways, past the limit of 256, while eight
         // would just reach it.
         std::string text = "void init(void)\n{\n";
         for (int i = 0; i < 9; ++i)
             text += "    if (flag" + std::to_string(i) + "())\n        VDP_setReg(" + std::to_string(i) + ", 1);\n";
         return text + "}\n";
     }(),
     {{4, 0x8001}, {6, 0x8101}, {8, 0x8201}, {10, 0x8301}, {12, 0x8401}, {14, 0x8501}, {16, 0x8601}, {18, 0x8701}, {20, 0x8801}},
     "", "R00 @3 `the limit of the ways through the code`:;R01 @3 `the limit of the ways through the code`:;"
         "R02 @3 `the limit of the ways through the code`:;R03 @3 `the limit of the ways through the code`:;"
         "R04 @3 `the limit of the ways through the code`:;R05 @3 `the limit of the ways through the code`:;"
         "R06 @3 `the limit of the ways through the code`:;R07 @3 `the limit of the ways through the code`:;"
         "R08 @3 `the limit of the ways through the code`:;",
     "the limit of 256 ways through the code was spent"},
    // #if on a name the build gives: with -D it is decided.
    {"IfOnNamesGivenWithD",
     "#if VIDEO == PAL\n#define MODE2 0x6C\n#else\n#define MODE2 0x64\n#endif\nint main(void)\n{\n    VDP_setReg(1, MODE2);\n    return 0;\n}\n",
     {{8, 0x8164}}, "R01=64", "", nullptr, {{"VIDEO", 0}, {"PAL", 1}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, CProgramRuns, testing::ValuesIn(RUNS),
                         [](const testing::TestParamInfo<RunCase>& param)
                         { return std::string(param.param.name); });

// A source for which no registers can be given, and the error that must say why.
struct RefusedRun
{
    const char* name;
    std::string text;
    // Zero goes with an empty token when the error belongs to the source as a whole; the message
    // then names the line itself.
    int line;
    // Must match exactly; for a write it is the whole expression, `0x8100 | MODE2`, not just the
    // name that has no value.
    const char* token;
    // Need only be part of the message, so the text around it is free.
    const char* message;
};

void PrintTo(const RefusedRun& c, std::ostream* os)
{
    *os << c.name;
}

class CProgramRefusals : public testing::TestWithParam<RefusedRun>
{
};

// A refusal must name its place and what is lacking, so that a user knows which name to give with
// -D.
TEST_P(CProgramRefusals, NameWhatCannotBeDecided)
{
    // Default options give no names, so whatever the source leaves undefined stays so.
    const SourceReadResult result = ReadSource(GetParam().text, SourceOptions());
    // With registers in the result there is no refusal to look at, so the test ends here.
    ASSERT_FALSE(result.registers);
    EXPECT_EQ(result.error.line, GetParam().line);
    EXPECT_EQ(result.error.token, GetParam().token);
    EXPECT_NE(result.error.message.find(GetParam().message), std::string::npos) << result.error.message;
}

// clang-format off
const RefusedRun REFUSED[] = {
    {"IfOnANameDefinedNowhere",
     "#if VIDEO == PAL\n#define MODE2 0x6C\n#else\n#define MODE2 0x64\n#endif\nint main(void)\n{\n    VDP_setReg(1, MODE2);\n    return 0;\n}\n",
     1, "VIDEO", "#if on VIDEO, which is defined nowhere here: give it with -D VIDEO=VALUE"},
    {"OnlyFunctionsOfTheSdk",
     "int main(void)\n{\n    VDP_setScreenWidth320();\n    return 0;\n}\n",
     0, "", "line 3: `VDP_setScreenWidth320()` is not defined here: not followed"},
    {"AnUpperCaseNameInAWrite",
     "int main(void)\n{\n    *(volatile u16 *)0xC00004 = 0x8100 | MODE2;\n    return 0;\n}\n",
     3, "0x8100 | MODE2", "a register write that needs MODE2, defined nowhere here; give it with -D MODE2=VALUE"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, CProgramRefusals, testing::ValuesIn(REFUSED),
                         [](const testing::TestParamInfo<RefusedRun>& param)
                         { return std::string(param.param.name); });
} // namespace
