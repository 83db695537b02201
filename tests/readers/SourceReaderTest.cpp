// Register sets read from assembler and C source: what is taken, what is skipped, and the errors with
// their lines and tokens.
#include "readers/source/AssemblerSyntax.h"
#include "readers/source/SourceReader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
// What a row expects of one register write. It has no == of its own, so AreTakenInOrder turns it
// into a pair before comparing.
struct Write
{
    int line;
    // The whole command word: $8000, plus the register number times $100, plus the value byte.
    // VDP_setReg(0x0C, 0x81) gives $8000 + $0C00 + $81 = $8C81.
    int word;
};

// The last two members have defaults, so a row that expects plain writes under default options can
// end after its list of writes.
struct SourceCase
{
    const char* name;
    // A C string ends at its first zero byte, so a text with zero bytes inside is built as a
    // std::string instead, as in ReadsNulBytesAndLongLines.
    const char* text;
    std::vector<Write> writes;
    // True where the words were made from a run of bytes and not read as words: the byte at place
    // n becomes $8000 + n * $100 + byte, so $14 at place 1 is $8114.
    bool isTable = false;
    SourceOptions options = {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SourceCase. Without it a failing row would be shown as a dump of the struct's bytes.
void PrintTo(const SourceCase& c, std::ostream* os)
{
    *os << c.name;
}

// Holds nothing itself: TestWithParam supplies GetParam, and the class name ties TEST_P to its
// INSTANTIATE_TEST_SUITE_P.
class SourceWrites : public testing::TestWithParam<SourceCase>
{
};

TEST_P(SourceWrites, AreTakenInOrder)
{
    const SourceReadResult result = ReadSource(GetParam().text, GetParam().options);
    // Must end the test on failure, since the lines below dereference registers. The reader's own
    // line, token and message are printed to show why the row was refused.
    ASSERT_TRUE(result.registers) << "line " << result.error.line << " '" << result.error.token
                                  << "': " << result.error.message;
    // Pairs bring their own == and GoogleTest can print them, so a mismatch shows both lists in
    // full.
    std::vector<std::pair<int, int>> got;
    for (const RegisterWrite& write : result.registers->writes)
        got.emplace_back(write.line, write.word);
    std::vector<std::pair<int, int>> want;
    for (const Write& write : GetParam().writes)
        want.emplace_back(write.line, write.word);
    // One comparison covers the number of writes, their order, their lines and their words: a word
    // wrongly taken from a comment fails it as surely as a missing one.
    EXPECT_EQ(got, want);
    EXPECT_EQ(result.registers->isTable, GetParam().isTable);
}

SourceOptions Lines(int from, int to)
{
    SourceOptions options;
    options.firstLine = from;
    options.lastLine = to;
    return options;
}

// Gives one name a value from outside the text, as -D does: with MODE as 4, $8000+MODE reads as
// $8004 although no line defines MODE.
SourceOptions Define(const char* name, std::int64_t value)
{
    SourceOptions options;
    options.defines[name] = value;
    return options;
}

// clang-format off
const SourceCase SOURCE_CASES[] = {
    {"DcWordList", " dc.w $8004, $8174 ; comment $8F02\n", {{1, 0x8004}, {1, 0x8174}}},
    {"OtherWordsAreSkipped", " dc.w $4000, $8004, $A000, $8174, $9FFF, -1, $8F02\n", {{1, 0x8004}, {1, 0x8174}, {1, 0x9FFF}, {1, 0x8F02}}},
    {"LongWordsHighHalfFirst", " dc.l $8C008C81, $40000003\n", {{1, 0x8C00}, {1, 0x8C81}}},
    {"MoveImmediates", " move.w #$8004,(a6)\n MOVE.L #$81748230,(A6)\n move.w d0,(a6)\n move.b #$80,d0\n",
     {{1, 0x8004}, {2, 0x8174}, {2, 0x8230}}},
    {"LabelsAtTheStartAndWithColons", "Init move.w #$8004,(a6)\nRegs: move.w #$8174,(a6)\n.local:\tmove.w #$8230,(a6)\n",
     {{1, 0x8004}, {2, 0x8174}, {3, 0x8230}}},
    {"Equates", "A equ $80\nB = A+1\n C set 2\nD: equ 3\n dc.w A<<8|4, B<<8|C, $8200+D\n",
     {{5, 0x8004}, {5, 0x8102}, {5, 0x8203}}},
    // GNU as: .equ and .set, and | is a comment there (OR is !).
    {"GnuEquates", " .equ A, 0x80\n .set B, A!1\n .word A<<8!4, B<<8 | 0x8F02\n", {{3, 0x8004}, {3, 0x8100}}},
    {"ConstantUsedAboveItsDefinition", " dc.w $8000|MODE1\nMODE1 equ 4\n", {{1, 0x8004}}},
    {"SetRedefinesInOrder", "X set 1\n dc.w $8000+X\nX set 2\n dc.w $8000+X\n", {{2, 0x8001}, {4, 0x8002}}},
    {"LabelsAreNoWrites", "Start: dc.l Start, $8004\n dc.w Start+2\n", {{1, 0x8004}}},
    {"StarAndHashCommentLines", "* dc.w $8001\n# dc.w $8002\n dc.w $8003\n", {{3, 0x8003}}},
    {"OrInMotorolaSyntax", " dc.w $8000|$74\n", {{1, 0x8074}}},
    {"GnuAsBarComments", " move.w #0x8004,(%a6) | 0x8174\n move.w #0x8230,(%a6) | R02\n", {{1, 0x8004}, {2, 0x8230}}},
    {"CrLfLineEnds", " dc.w $8004\r\n dc.w $8174\r\n", {{1, 0x8004}, {2, 0x8174}}},
    {"UnknownDirectivesAreSkipped", " include \"x.asm\"\n even\n align 2\n dc.w $8004\n", {{4, 0x8004}}},
    {"DefineFromTheCommandLine", " dc.w $8000+MODE\n", {{1, 0x8004}}, false, Define("MODE", 4)},
    {"OnlyTheLinesGiven", " dc.w $8001\n dc.w $8002\n dc.w $8003\n", {{2, 0x8002}}, false, Lines(2, 2)},
    {"ConstantsFromOutsideTheLines", "M equ 7\n dc.w $8001\n dc.w $8000+M\n", {{3, 0x8007}}, false, Lines(3, 3)},
    // With no write at all, one run of 19 to 24 bytes is the table for registers 00 upward; bare
    // numbers are decimal.
    {"ByteTable",
     "Regs:\n dc.b 4, $14, $30, $3C, 7, $6C, 0, 0, 0, 0\n dc.b 16, 0, $81, $37, 0, 2, 1, 0, 0\n",
     {{2, 0x8004}, {2, 0x8114}, {2, 0x8230}, {2, 0x833C}, {2, 0x8407}, {2, 0x856C}, {2, 0x8600}, {2, 0x8700},
      {2, 0x8800}, {2, 0x8900}, {3, 0x8A10}, {3, 0x8B00}, {3, 0x8C81}, {3, 0x8D37}, {3, 0x8E00}, {3, 0x8F02},
      {3, 0x9001}, {3, 0x9100}, {3, 0x9200}},
     true},
    {"ByteRunsAroundAreNoTable", " dc.b 1,2,3\n dc.b \"SEGA\"\n dc.w $8004\n dc.b 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19\n",
     {{3, 0x8004}}},
    // C: VDP_setReg calls, #define constants, C numbers, initialisers; the declaration is passed over.
    {"CSetReg", "#define H40 0x81\nvoid VDP_setReg(u16 reg, u8 value);\nVDP_setReg(0x0C, H40);\nVDP_setReg(7, 010);\n",
     {{3, 0x8C81}, {4, 0x8708}}},
    {"CInitialiser", "// words\nconst u16 w[] =\n{\n  0x8004, 0x8174, /* 0x8F02 */\n  0x40000000, (u16) 0x9011 };\n",
     {{4, 0x8004}, {4, 0x8174}, {5, 0x9011}}},
    {"CSetRegOverTwoLines", "VDP_setReg(1,\n 0x74);\n", {{1, 0x8174}}},
    {"CStringsAndCommentsAreNotRead", "/* VDP_setReg(1, 2);\n VDP_setReg(3, 4); */ const char* s = \"VDP_setReg(5, 6)\";\nVDP_setReg(1, 0x74);\n",
     {{3, 0x8174}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, SourceWrites, testing::ValuesIn(SOURCE_CASES),
                         [](const testing::TestParamInfo<SourceCase>& param) { return param.param.name; });

struct ErrorCase
{
    const char* name;
    const char* text;
    // Counted from 1, or 0 where the refusal is about the text as a whole and no single line is to
    // blame.
    int line;
    // The operand as the source spells it, not the part at fault: for $8000|MODE1 it is the whole
    // expression, while the message names MODE1. It is empty where there is nothing to quote, as
    // in a dc.w without values.
    const char* token;
    std::string message;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class SourceErrors : public testing::TestWithParam<ErrorCase>
{
};

// Checks the refusal in three parts, so that a right message at a wrong line still fails.
TEST_P(SourceErrors, NameTheLineAndTheToken)
{
    // Default options define no names, which is what leaves MODE1 and AUTOINC unknown in the rows
    // that need them.
    const SourceReadResult result = ReadSource(GetParam().text, {});
    ASSERT_FALSE(result.registers);
    // These three go on after a failure, so one run shows all the parts that differ.
    EXPECT_EQ(result.error.line, GetParam().line);
    EXPECT_EQ(result.error.token, GetParam().token);
    EXPECT_EQ(result.error.message, GetParam().message);
}

// A plain pointer to a literal is set before any start-up code runs, so the strings built from it
// below can rely on it.
const char* const NOTHING_FOUND =
    "no register writes found: no word from $8000 to $9FFF in a dc.w, .word, move "
    "or VDP_setReg, and no table of 19 to 24 dc.b bytes";

// Built at start-up, in the order of definition within this file, so it has to stay above
// ERROR_CASES, whose rows copy it.
const std::string NOTHING_FOUND_PASSED_WRITE =
    std::string(NOTHING_FOUND) + "; passed over: 1 register write of a value not known here";
// Code that ran and wrote nothing: the note of what it could not know is said with the refusal.
const std::string NOTHING_FOUND_PASSED_NAME =
    std::string(NOTHING_FOUND) + "; line 1: `vdpComm($0000,VRAM,WRITE)` names vdpComm(...), defined nowhere "
                                 "here: taken as an address, not a register write";

// clang-format off
const ErrorCase ERROR_CASES[] = {
    {"BadNumber", " dc.w $8004\n dc.w $80G4\n", 2, "$80G4", "not a number"},
    // A name defined nowhere that a command word needs is asked for, by name.
    {"UndefinedName", "\n move.w #$8000|MODE1,(a6)\n", 2, "$8000|MODE1", "a register write that needs MODE1, defined nowhere here; give it with -D MODE1=VALUE"},
    {"ConstantOfAnUndefinedName", "VDP_MODE equ MODE1|$8000\n dc.w $8174\n dc.w VDP_MODE\n", 3, "VDP_MODE", "a register write that needs MODE1, defined nowhere here; give it with -D MODE1=VALUE"},
    {"ConstantUsedBeforeItsBrokenDefinition", " dc.w VDP_MODE\nVDP_MODE equ MODE1|$8000\n", 1, "VDP_MODE", "a register write that needs MODE1, defined nowhere here; give it with -D MODE1=VALUE"},
    // A function's value is not known here: a write of it is passed over, or refused where a command
    // word needs it.
    {"CDefineOfAFunctionCall", "#define MODE VDP_REG(1)\nVDP_setReg(1, MODE);\n", 0, "", NOTHING_FOUND_PASSED_WRITE},
    {"AsFunctionCall", " move.l #vdpComm($0000,VRAM,WRITE),(a6)\n", 0, "", NOTHING_FOUND_PASSED_NAME},
    {"AsFunctionJoinedToACommandWord", " move.w #$8200|vram(1),(a6)\n", 1, "$8200|vram(1)",
     "a register write that needs vram(...), defined nowhere here: a function's value cannot be known here"},
    {"WordTooLarge", " dc.w $18004\n", 1, "$18004", "the value does not fit a word"},
    {"ByteTooLarge", " dc.b 256\n", 1, "256", "the value does not fit a byte"},
    {"EmptyList", " dc.w\n", 1, "", "a list with no values"},
    {"MoveWithoutDestination", " move.w #$8004\n", 1, "#$8004", "a move needs a source and a destination"},
    {"UnclosedString", " dc.b \"SEGA\n", 1, "\"SEGA", "a string is not closed"},
    {"CSetRegOfAnUpperCaseName", "#define X 1\nVDP_setReg(0x0F, AUTOINC);\n", 2, "AUTOINC", "not defined; give it with -D AUTOINC=VALUE"},
    {"CSetRegValueTooLarge", "VDP_setReg(1, 0x174);\n", 1, "0x174", "the value is not a byte"},
    {"Empty", "", 0, "", NOTHING_FOUND},
    {"NoWrites", " dc.w $4000\n move.w #1,d0\n", 0, "", NOTHING_FOUND},
    {"Binary", "\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe", 0, "", NOTHING_FOUND},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, SourceErrors, testing::ValuesIn(ERROR_CASES),
                         [](const testing::TestParamInfo<ErrorCase>& param) { return param.param.name; });

// Looks at the size of a line and at zero bytes together: the writes after both must still be
// found, at the right line.
TEST(SourceReader, ReadsNulBytesAndLongLines)
{
    std::string text = " dc.w $8004";
    for (int i = 0; i < 100'000; ++i)
        text += ", $8174";
    // The length 15 is given because a literal taken as a C string would stop at its first zero
    // byte, right after the line end.
    text += std::string("\n\0\0 dc.w $8230\n", 15);
    const SourceReadResult result = ReadSource(text, {});
    ASSERT_TRUE(result.registers) << result.error.message;
    // One word at the start, 100'000 from the loop and one after the zero bytes. It must stop the
    // test on failure, as back() needs a list that is not empty.
    ASSERT_EQ(result.registers->writes.size(), 100'002u);
    EXPECT_EQ(result.registers->writes.back().word, 0x8230);
    EXPECT_EQ(result.registers->writes.back().line, 2);
}

// Mnemonics and directives are told by their exact bytes, whatever their length: one character more or
// less, or a zero byte beside them, is another name (which a look-up that packs names into numbers
// must not confuse).
struct KnownNameCase
{
    const char* name;
    // A std::string, since the zero bytes in some rows are part of the name and a C string would
    // lose them.
    std::string op;
    bool instruction;
    bool directive;
};

void PrintTo(const KnownNameCase& c, std::ostream* os)
{
    *os << c.name;
}

class KnownNames : public testing::TestWithParam<KnownNameCase>
{
};

// Asks both look-ups about the same name, so a mnemonic that also passed for a directive would
// fail.
TEST_P(KnownNames, AreTheListsOwn)
{
    EXPECT_EQ(IsKnownInstruction(GetParam().op), GetParam().instruction);
    EXPECT_EQ(IsKnownDirective(GetParam().op), GetParam().directive);
}

// The zero-byte rows stand on both sides because padding can: packed into a number, "or" filled up
// in front equals "\0or", and "rts" filled up behind equals "rts\0". The lists are in lower case:
// MOVE is in neither, though MoveImmediates shows the reader taking MOVE.L.
const KnownNameCase KNOWN_NAMES[] = {
    {"Mnemonic", "move", true, false},
    {"TwoLetters", "or", true, false},
    {"SevenLetters", "illegal", true, false},
    {"DirectiveOfEightLetters", "endmacro", false, true},
    {"DirectiveOfNineLetters", "endstruct", false, true},
    {"OneLetterMore", "endstructs", false, false},
    {"OneLetterLess", "mov", false, false},
    {"ZeroByteBefore", std::string("\0or", 3), false, false},
    {"ZeroByteAfter", std::string("rts\0", 4), false, false},
    {"ZeroByteInADirective", std::string("\0\0endm", 6), false, false},
    {"UpperCaseIsNoListsName", "MOVE", false, false},
    {"Empty", "", false, false},
    {"GnuDotDirective", ".word", false, true},
};

// The lambda makes the row's name the end of the test's name, so names must be unique here and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Lists, KnownNames, testing::ValuesIn(KNOWN_NAMES),
                         [](const testing::TestParamInfo<KnownNameCase>& param) { return param.param.name; });
} // namespace
