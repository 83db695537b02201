// What assemblers and C compilers accept and the reader must read as they do: the 68000's own data flow,
// macros, conditional assembly, the assemblers' operators and numbers, C's port stores, macros and
// enums; with what is passed over said in a note, never silently.
#include "readers/source/SourceReader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
// One register write the reader must report. The word is $8000 with the register number in bits 8
// and up and the value in the low byte: 0x8F02 puts 2 into register 0x0F.
struct Write
{
    int line;
    int word;
};

// The tables fill this by position, so the order of the fields matters: a case that needs only
// defines must still spell out the note and isTable before it, as IfdefOverDefines does with
// nullptr and false.
struct ConstructCase
{
    // Also becomes the test's name through the lambda given to INSTANTIATE_TEST_SUITE_P, so it
    // must be unique among the cases and hold only letters and digits, as GoogleTest asks.
    const char* name;
    // Assembler lines start with a blank unless they define something, because a word in the first
    // column is read as a label or the name being defined.
    std::string text;
    // Complete and in the order the reader finds them; a word sent twice is listed twice. A long
    // store gives two entries on one line, the high word first: 0x8C818D37 is 0x8C81, then 0x8D37.
    std::vector<Write> writes;
    // Left null, it demands that the reader give no note at all.
    const char* note = nullptr; // a text one of the notes must hold
    // True where the registers come from a run of bytes taken as one value per register from 0 up.
    // Bytes that pair into command words, such as $80, $04 for 0x8004, are ordinary writes and
    // leave it false.
    bool isTable = false;
    // Names given from outside the source, as -D gives them on the command line.
    std::map<std::string, std::int64_t> defines = {};
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of ConstructCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const ConstructCase& c, std::ostream* os)
{
    *os << c.name;
}

class SourceConstructs : public testing::TestWithParam<ConstructCase>
{
};

// Every case here must be read with success; sources that must be refused belong to SourceRefusals
// below. The writes and the table flag must match exactly, while of the notes only one chosen text
// is looked for.
TEST_P(SourceConstructs, AreReadAsTheToolsReadThem)
{
    SourceOptions options;
    options.defines = GetParam().defines;
    const SourceReadResult result = ReadSource(GetParam().text, options);
    // Stops the test here on failure, since everything below dereferences result.registers.
    ASSERT_TRUE(result.registers) << "line " << result.error.line << " '" << result.error.token
                                  << "': " << result.error.message;
    // Both sides are turned into pairs because std::pair can be compared and GoogleTest can print
    // it, while Write has neither comparison nor printer. A mismatch then shows both lists in
    // full.
    std::vector<std::pair<int, int>> got;
    for (const RegisterWrite& write : result.registers->writes)
        got.emplace_back(write.line, write.word);
    std::vector<std::pair<int, int>> want;
    for (const Write& write : GetParam().writes)
        want.emplace_back(write.line, write.word);
    EXPECT_EQ(got, want);
    EXPECT_EQ(result.registers->isTable, GetParam().isTable);
    std::string notes;
    for (const SourceNote& note : result.registers->notes)
        notes += "line " + std::to_string(note.line) + ": " + note.text + "\n";
    // A case with a note passes even if the reader gives further notes besides it. A case without
    // one fails on the first note of any kind, which guards against warnings on plain code.
    if (GetParam().note)
        EXPECT_NE(notes.find(GetParam().note), std::string::npos) << notes;
    else
        EXPECT_EQ(notes, "");
}

// A snippet that stores through a6 without setting it: the words are taken for writes, and said so.
const char* const A6_NOTE = "a6 is not known here; the command words stored through it are taken for register writes";

const char* const TABLE_LOOP = R"(        lea     table(pc),a0
        move.w  #$8000,d0        ; "register 0" command, into d0
        moveq   #18,d1
.loop:  move.b  (a0)+,d0
        move.w  d0,(a6)
        add.w   #$100,d0
        dbf     d1,.loop
table:  dc.b    $04,$14,$30,$3C,$07,$6C,$00,$00,$00,$00,$FF,$00,$81,$37,$00,$02,$01,$00,$00
)";

const char* const MACRO_LIBRARY = R"(; a macro library with its calls, in asm68k's forms
VDP_CONTROL     equ     $C00004
WREG    macro
        move.w  #$8000!((\1)<<8)!((\2)&$FF),VDP_CONTROL
        endm
SETREG  macro   reg,value
        move.w  #$8000|(\reg<<8)|\value,(a6)
        endm
TWO     macro
        WREG    \1,\2
        WREG    \1+1,\3
        endm
        WREG    15,%00000010
        SETREG  $0C,$81
        TWO     0,$04,$74
        DMAFILL 0,$10000,0
)";

// clang-format off
const ConstructCase CASES[] = {
    // The silent misreads that must never come back, each with its exact registers.
    {"CCallWithBlanksAroundOperators",
     "#define A 0x30\n#define R 1\nVDP_setReg(0x02, A | 0x00);\nVDP_setReg(2, A + 1);\nVDP_setReg(3, A >> 1);\nVDP_setReg(R + 1, 0x33);\n",
     {{3, 0x8230}, {4, 0x8231}, {5, 0x8318}, {6, 0x8233}}},
    // The loop sends what the table holds, at the line of the store.
    {"TableLoopThroughADataRegister", TABLE_LOOP,
     {{5, 0x8004}, {5, 0x8114}, {5, 0x8230}, {5, 0x833C}, {5, 0x8407}, {5, 0x856C}, {5, 0x8600}, {5, 0x8700},
      {5, 0x8800}, {5, 0x8900}, {5, 0x8AFF}, {5, 0x8B00}, {5, 0x8C81}, {5, 0x8D37}, {5, 0x8E00}, {5, 0x8F02},
      {5, 0x9001}, {5, 0x9100}, {5, 0x9200}},
     "line 8: the code runs into data here, which is not run"},
    {"MacroCallsAreExpandedAndUndefinedOnesNoted", MACRO_LIBRARY,
     {{13, 0x8F02}, {14, 0x8C81}, {15, 0x8004}, {15, 0x8174}},
     "line 16: `DMAFILL` is a macro not defined here; its writes are not taken"},

    // The 68000's data flow: an immediate into a register is no store; followed through d0 to a store.
    {"ImmediateIntoRegistersIsNoWrite", " move.w #$8F02,d0\n move.l #$81748230,d1\n movea.w #$8004,a0\n move.w #$8004,(a6)\n",
     {{4, 0x8004}}, A6_NOTE},
    {"ImmediateFollowedThroughADataRegister", " move.w #$8F02,d0\n move.w d0,(a6)\n moveq #4,d1\n ori.w #$8000,d1\n move.w d1,(a6)\n",
     {{2, 0x8F02}, {5, 0x8004}}, A6_NOTE},
    {"ALoadFromMemoryForgetsTheRegister", " move.w #$8F02,d0\n move.w (a0),d0\n move.w d0,(a6)\n move.w #$8004,(a6)\n",
     {{4, 0x8004}}, "line 3: `d0` is not known here ((a0))"},
    // A label that only the line above reaches keeps what the registers hold; a branch to it does not.
    {"ALabelReachedFromAboveKeepsTheRegisters", " move.w #$8F02,d0\nAgain:\n move.w d0,(a6)\n", {{3, 0x8F02}}, A6_NOTE},
    {"ABranchBackForgetsWhatTheLoopChanges",
     " moveq #1,d1\n move.w #$8F02,d0\nAgain:\n move.w d0,(a6)\n move.w (ram).w,d0\n dbf d1,Again\n",
     {{4, 0x8F02}}, "line 4: `d0` is not known here ((ram))"},
    {"SwapAndLongStores", " move.l #$8C81,d0\n swap d0\n move.w #$8D37,d0\n move.l d0,(a6)\n", {{4, 0x8C81}, {4, 0x8D37}},
     A6_NOTE},
    {"EveryMemoryDestination",
     " move.w #$8001,(a6)\n move.w #$8102,(a4)+\n move.w #$8203,-(a0)\n move.w #$8304,4(a6)\n move.w #$8405,($C00004).l\n move.w #$8506,VdpCtrl\n move.w #$8607,(v_vdp_buffer1).w\n",
     {{1, 0x8001}, {4, 0x8304}, {5, 0x8405}, {6, 0x8506}},
     "line 6: `VdpCtrl`: VdpCtrl is not known here"},
    // Stores that walk through memory, and a short address, cannot reach the port however named.
    {"StoresThatStepOrAreShortAreNoWrites", " move.w #$8102,(a4)+\n move.w #$8203,-(a0)\n move.w #$8607,(v_vdp_buffer1).w\n move.w #$8F02,(a6)\n",
     {{4, 0x8F02}}, "a short address cannot reach the VDP's ports"},
    // A name defined nowhere that says it is the data port: its words are tiles, not writes.
    {"ANameOfTheDataPortTakesNoWrites", " move.w #$8001,(VDP_DATA).l\n lea VDP_DATA,a5\n move.w #$8002,(a5)\n move.w #$8F02,(a6)\n",
     {{4, 0x8F02}}, "taken for the VDP's data port by its name"},
    {"AByteStoreIsNoWriteAndIsNotEvaluated", " move.b #UNKNOWN,(a6)\n move.w #sfx_EnterSS,d0\n move.w #$8004,(a6)\n", {{3, 0x8004}},
     A6_NOTE},

    // Names: a label is an address; a name defined nowhere standing alone is taken as one, with a note.
    {"NamesDefinedNowhereAreAddresses", " move.l #DemoData,demoDataPtr.w\n move.w #$8004,(a6)\n", {{2, 0x8004}},
     "line 1: `DemoData` names DemoData, defined nowhere here: taken as an address, not a register write"},

    // Conditional assembly: only the branch taken is read.
    {"IfElseEndif", "Revision equ 1\n if Revision=0\n dc.w $8001\n else\n dc.w $8002\n endif\n", {{5, 0x8002}}},
    {"ElseifAndNesting", "M equ 2\n if M=1\n dc.w $8001\n elseif M=2\n if 1\n dc.w $8002\n endc\n else\n dc.w $8003\n endif\n", {{6, 0x8002}}},
    {"IfdefOverDefines", " ifdef PAL\n dc.w $8134\n else\n dc.w $8174\n endif\n ifndef PAL\n dc.w $8F02\n endif\n", {{2, 0x8134}}, nullptr, false, {{"PAL", 1}}},
    {"GnuDotIf", " .equ DEBUG, 0\n .if DEBUG\n .word 0x8001\n .else\n .word 0x8002\n .endif\n", {{5, 0x8002}}},
    {"ConditionOnANameDefinedNowhereReadsNoBranch", " if REVISION=1\n dc.w $8001\n else\n dc.w $8002\n endif\n dc.w $8F02\n", {{6, 0x8F02}},
     "line 1: a condition on REVISION, defined nowhere here (`REVISION=1`): no branch of it is read; give REVISION with -D to choose one"},
    {"ConditionOnAnAddressReadsNoBranch", " if * <> 0\n dc.w $8001\n endif\n dc.w $8F02\n", {{4, 0x8F02}},
     "a condition on an address (`* <> 0`) cannot be decided here: no branch of it is read"},
    {"IfeqIfne", "X equ 0\n ifeq X\n dc.w $8001\n endc\n ifne X\n dc.w $8002\n endc\n", {{3, 0x8001}}},
    {"DefinedInConditions", "YES equ 1\n if def(NOPE)\n dc.w $8001\n endif\n if defined(YES)\n dc.w $8002\n endif\n", {{6, 0x8002}}},
    // Macros in the other assemblers' forms: GNU's .macro with named parameters, AS's bare names,
    // \0 for the size, narg, \@ labels.
    {"GnuMacro", " .macro SETR reg, val\n move.w #0x8000+(\\reg<<8)+\\val,(%a6)\n .endm\n SETR 0x0f, 2\n SETR 1 0x74\n", {{4, 0x8F02}, {5, 0x8174}}, A6_NOTE},
    {"AsBareParameterNames", "vdpreg macro reg,val\n move.w #$8000|(reg<<8)|val,(a6)\n endm\n vdpreg 1,$74\n", {{4, 0x8174}}, A6_NOTE},
    {"SizeAndArgumentCount", "W macro\n if narg=2\n move.\\0 #$8000|(\\1<<8)|\\2,(a6)\n endif\n endm\n W.w 15,2\n W.w 1\n", {{6, 0x8F02}}, A6_NOTE},
    {"MacroBodyIsNotReadWhereDefined", "M macro\n dc.w $8F02\n endm\n dc.w $8004\n", {{4, 0x8004}}},
    {"Repeat", " rept 3\n dc.w $8F02\n endr\n", {{1, 0x8F02}, {1, 0x8F02}, {1, 0x8F02}}},

    // Operators and numbers the assemblers use; the TMSS unlock's character constant.
    {"NumbersAndOperators", " dc.w $8000!$74, $8100^$74, %1000000100000100, $8000|0_0_000100b\n",
     {{1, 0x8074}, {1, 0x8174}, {1, 0x8104}, {1, 0x8004}}},
    {"TmssUnlock", " move.l #'SEGA',$A14000\n move.w #$8004,(a6)\n", {{2, 0x8004}}, A6_NOTE},
    {"DbDwDirectivesAndBassComments", " dw $8004 // R00\n db 1\n dw $8174\n", {{1, 0x8004}, {3, 0x8174}}},
    {"BytePairsOfADisassembly",
     "VdpInit: dc.b $80, $04, $81, $34\nloc_2:  dc.b $82, $30, $8F, $02\n",
     {{1, 0x8004}, {1, 0x8134}, {2, 0x8230}, {2, 0x8F02}}},

    // What a comment holds changes nothing.
    {"CommentDoesNotMakeGnuAs", "; uses %d0 and .word in comments\n dc.w $8100|$74\n", {{2, 0x8174}}},
    {"CommentDoesNotMakeC", "; VDP_setReg( and { in a comment\n move.w #$8004,(a6) ; VDP_setReg(1, 2);\n", {{2, 0x8004}}, A6_NOTE},

    // Constants: memoised chains, forward chains far past any real program.
    {"LongForwardChain", [] {
         // The use stands before every definition, and C0 leads through 3000 names to C3000, the
         // only one with a number. The result is $8000+4. The chain is far longer than the
         // reader's limits for nested parentheses and macro calls, so neither limit may be applied
         // to names.
         std::string text = " dc.w $8000+C0\n";
         for (int i = 0; i < 3000; ++i)
             text += "C" + std::to_string(i) + " equ C" + std::to_string(i + 1) + "\n";
         return text + "C3000 equ 4\n";
     }(), {{1, 0x8004}}},
    {"DoublingChainIsEvaluatedOnce", [] {
         // Each name uses the next one twice, so a reader that worked out every use afresh would
         // evaluate A40 2^40 times and never finish in practice. Halving the sum keeps the value
         // at 4 all along, (4+4)/2, so the word is $8004 however long the chain is.
         std::string text = " dc.w $8000+A0\n";
         for (int i = 0; i < 40; ++i)
             text += "A" + std::to_string(i) + " equ (A" + std::to_string(i + 1) + "+A" + std::to_string(i + 1) + ")/2\n";
         return text + "A40 equ 4\n";
     }(), {{1, 0x8004}}},

    // C: stores through the control port in its common spellings, function-like macros, enums, #if.
    {"CPortStores",
     "#define VDP_CTRL ((volatile u16*)0xC00004)\n#define GFX_CTRL_PORT 0xC00004\n*VDP_CTRL = 0x8004;\n*(volatile u16 *)0xC00004 = 0x8174;\n*((vu16*) GFX_CTRL_PORT) = 0x8230;\nVDP_CTRL[0] = 0x8F02;\n*(volatile u32 *)0xC00004 = 0x8C818D37;\n",
     {{3, 0x8004}, {4, 0x8174}, {5, 0x8230}, {6, 0x8F02}, {7, 0x8C81}, {7, 0x8D37}}},
    {"CPointerVariable",
     "static volatile u16 *const ctrl = (volatile u16 *)0xC00004;\nvoid f(u16 v)\n{\n    *ctrl = 0x8F02;\n    *ctrl = 0x8000 | v;\n    *ram = 0x8004;\n}\n",
     {{4, 0x8F02}}, "line 5: a store through the control port of `0x8000 | v`, a value not known here: not taken"},
    {"CFunctionLikeMacro",
     "static volatile u16 *ctrl = (volatile u16 *)0xC00004;\n#define VDP_setReg(r, v) *ctrl = 0x8000 | ((r) << 8) | (v)\n#define A 0x30\nVDP_setReg(0x02, A | 0x00);\nVDP_setReg(0x0F, 2);\n",
     {{4, 0x8230}, {5, 0x8F02}}},
    {"CEnumsAndConditionals",
     "enum { REG_MODE1, REG_MODE2, REG_PLANEA, REG_AUTOINC = 0x0F };\n#if defined(PAL)\nVDP_setReg(REG_MODE2, 0x7C);\n#else\nVDP_setReg(REG_MODE2, 0x74);\n#endif\nVDP_setReg(REG_AUTOINC, 0x02U);\n",
     {{5, 0x8174}, {7, 0x8F02}}},
    {"CDefineChainIsEvaluatedOnce", [] {
         // The call is kept apart from the definitions because it must follow them in the source.
         // Substituting text alone would double the expression at each of the 40 steps, so the
         // values have to be remembered here as well. Each step gives (0x74+0x74)/2, which is 0x74
         // again.
         std::string text = "VDP_setReg(1, A0);\n";
         std::string defines;
         for (int i = 0; i < 40; ++i)
             defines += "#define A" + std::to_string(i) + " ((A" + std::to_string(i + 1) + "+A" + std::to_string(i + 1) + ")/2)\n";
         return defines + "#define A40 0x74\n" + text;
     }(), {{42, 0x8174}}},
    {"CElementTooWideForItsTypeIsNoted", "const u16 w[] = { 0x8004, 0x18174 };\nint t[] = { 0x18C818004 };\n", {{1, 0x8004}},
     "`0x18174` does not fit the array's 16-bit elements: not taken"},

    // Read from real projects: what their code does, in small examples.
    {"DotLabelAtTheLineStartIsNoGnuDirective", " move.w #$8004,(a6) ; later: dc.w $8174\nObj: bra.s .data\n.data dc.w 0\n",
     {{1, 0x8004}}, "line 3: the code runs into data here"},
    {"GnuAsWithBitwiseOr", " move.w #0x8100|0x74,(%a6)\n move.w #0x8200|0x30,(%a6)\n # a comment line\n", {{1, 0x8174}, {2, 0x8230}},
     A6_NOTE},
    {"StoresThatCannotReachTheControlPort",
     "vdp_data equ $C00000\n move.w #$8500,vdp_data\n move.w #$8500,($C00000).l\n move.w #$8F02,-(sp)\n move.w #$8004,($C00004).l\n move.w #$8174,4(a6)\n",
     {{5, 0x8004}, {6, 0x8174}}, A6_NOTE},
    {"StartUpDataIsNoListOfWrites",
     "SetupValues: dc.w $8000,$3FFF,$100\n dc.l $A00000,$A11100,$C00000,$C00004\n dc.b 4,$14,$30,$3C,7,$6C,0,0,0,0,$FF,0,$81,$37,0,1,1,0,0,$FF,$FF,0,0,$80\n dc.l $40000080\n",
     {{3, 0x8004}, {3, 0x8114}, {3, 0x8230}, {3, 0x833C}, {3, 0x8407}, {3, 0x856C}, {3, 0x8600}, {3, 0x8700},
      {3, 0x8800}, {3, 0x8900}, {3, 0x8AFF}, {3, 0x8B00}, {3, 0x8C81}, {3, 0x8D37}, {3, 0x8E00}, {3, 0x8F01},
      {3, 0x9001}, {3, 0x9100}, {3, 0x9200}, {3, 0x93FF}, {3, 0x94FF}, {3, 0x9500}, {3, 0x9600}, {3, 0x9780}},
     "line 1: a block of data lists with 1 of 7 words like register writes is read as data, not as writes", true},
    {"WordsFinishATable",
     " dc.b 4,$14,$30,$3C,7,$6C,0,0,0,0,$FF,0,$81,$37,0,1,1,0,0\n dc.w $FFFF\n dc.w 0\n dc.b $80\n",
     {{1, 0x8004}, {1, 0x8114}, {1, 0x8230}, {1, 0x833C}, {1, 0x8407}, {1, 0x856C}, {1, 0x8600}, {1, 0x8700},
      {1, 0x8800}, {1, 0x8900}, {1, 0x8AFF}, {1, 0x8B00}, {1, 0x8C81}, {1, 0x8D37}, {1, 0x8E00}, {1, 0x8F01},
      {1, 0x9001}, {1, 0x9100}, {1, 0x9200}, {2, 0x93FF}, {2, 0x94FF}, {3, 0x9500}, {3, 0x9600}, {4, 0x9780}},
     nullptr, true},
    {"AsRepeatEndsWithEndmAndLinesContinue", " rept 2\n dc.w $8F02\n endm\n dc.w $8004, \\\n $8174\n", {{1, 0x8F02}, {1, 0x8F02}, {4, 0x8004}, {4, 0x8174}}},
    {"AsFunctionsAreValuesNotKnownHere", " move.w #make_art_tile(1,0,0),obGfx(a0)\n move.w #$8004,(a6)\n", {{2, 0x8004}},
     "`make_art_tile(1,0,0)` names make_art_tile(...), defined nowhere here"},
    {"RepeatCountNotKnownHere", "a: dc.b 1\nb:\n rept (b-a)/2\n dc.w $8F02\n endr\n dc.w $8004\n", {{6, 0x8004}},
     "a repeat count that is not known here (`(b-a)/2`): its body is not read"},
    {"CDefineNamingAnEnumConstant",
     "#define MODE3 0x8B00\n#define HS HS_TILE\nenum { HS_PLANE = 0, HS_TILE = 2 };\nvoid f(void) {\n    *(volatile unsigned short *) 0xC00004 = MODE3 | HS;\n}\n",
     {{5, 0x8B02}}},
    {"CStoreUnderAnIfWithoutBraces",
     "void f(void) {\n    if (x)\n        *(volatile u16 *)0xC00004 = 0x8A10;\n    else *(volatile u16 *)0xC00004 = 0x8A20;\n}\n",
     {{3, 0x8A10}, {4, 0x8A20}}},
    {"CPointerGivenItsValueLater",
     "#define VDP_CTRL_PORT 0xC00004\nvoid f(void)\n{\n    vu16 *pw;\n    pw = (u16 *) VDP_CTRL_PORT;\n    *pw = 0x8F02;\n    pw = somewhere;\n    *pw = 0x8004;\n}\n",
     {{6, 0x8F02}}, "line 8: a store of `0x8004` to `*pw`, an address not known here: not taken"},
    {"CArrayElementsAndAddressesAreValuesNotKnownHere",
     "void *const t[] = { &a, };\nvoid f(void) { *(volatile u16 *)0xC00004 = 0x8000 | regs[i]; *(volatile u16 *)0xC00004 = 0x8F02; }\n",
     {{2, 0x8F02}}, "a store through the control port of `0x8000 | regs[i]`, a value not known here: not taken"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, SourceConstructs, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<ConstructCase>& param) { return param.param.name; });

// A source the reader must refuse, with the exact place and words of the refusal. As in
// ConstructCase, the fields are filled by position and the name becomes the test's name.
struct RefusalCase
{
    const char* name;
    std::string text;
    // The line the error is pinned to, which depends on its kind: a macro without its end is
    // reported where it starts, an if without its endif at the last line, and runaway recursion at
    // the outermost call. It is 0 when the source as a whole holds nothing to read.
    int line;
    // The piece of source the error names. It can be a whole operand, such as $8200|(VRAM_FG>>10),
    // a single name, or just the operator that failed, as "/" for 1/0; it is empty when nothing in
    // particular can be named.
    const char* token;
    // Compared in full, unlike the notes of ConstructCase, so any change to the reader's wording
    // must be made here too.
    const char* message;
    // Used to show that a value from outside does not rescue a circular definition: with MODE1
    // given as 1, a source that defines MODE1 in terms of itself is still refused.
    std::map<std::string, std::int64_t> defines = {};
};

// Serves the same end as the overload for ConstructCase: failures show the case by name.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class SourceRefusals : public testing::TestWithParam<RefusalCase>
{
};

// One error refuses the whole source, even where other parts could be read: the array { 0x8004,
// 1/0 } yields no registers at all, not the first element alone.
TEST_P(SourceRefusals, NameTheLineTheTokenAndWhy)
{
    SourceOptions options;
    options.defines = GetParam().defines;
    const SourceReadResult result = ReadSource(GetParam().text, options);
    // Must come before the checks of the error, which describes a refusal only when no registers
    // were returned.
    ASSERT_FALSE(result.registers);
    EXPECT_EQ(result.error.line, GetParam().line);
    EXPECT_EQ(result.error.token, GetParam().token);
    EXPECT_EQ(result.error.message, GetParam().message);
}

// clang-format off
const RefusalCase REFUSALS[] = {
    {"NameJoinedToACommandWord", " move.w #$8200|(VRAM_FG>>10),(a6)\n", 1, "$8200|(VRAM_FG>>10)",
     "a register write that needs VRAM_FG, defined nowhere here; give it with -D VRAM_FG=VALUE"},
    {"EveryNameNeededInOneMessage", " move.w #$8200|(VRAM_A>>10),(a6)\n move.w #$8400|(VRAM_B>>13),(a6)\n dc.w $8500|(VRAM_S>>9)\n", 1,
     "$8200|(VRAM_A>>10)",
     "a register write that needs VRAM_A, defined nowhere here; give it with -D VRAM_A=VALUE; the writes also need VRAM_B, VRAM_S"},
    {"CallWithAnUndefinedUpperCaseName", "VDP_setReg(4, UNDEFINED | 1);\n", 1, "UNDEFINED", "not defined; give it with -D UNDEFINED=VALUE"},
    {"CycleThroughALabel", "A equ A+A\nA:\n dc.w $8000+A\n", 3, "A", "defined through itself: A -> A"},
    {"CycleOfTwo", "A equ B\nB equ A\n dc.w $8000+A\n", 3, "A", "defined through itself: A -> B -> A"},
    {"CycleWinsOverADefine", "MODE1 equ MODE1|(MODE1<<1)\n dc.w $8100|MODE1\n", 2, "MODE1", "defined through itself: MODE1 -> MODE1", {{"MODE1", 1}}},
    {"MacroWithoutEnd", "M macro\n dc.w $8004\n", 1, "M", "a macro definition without its endm"},
    {"IfWithoutEndif", " if 1\n dc.w $8004\n", 2, "", "a conditional block (if) without its endif"},
    {"RecursiveMacro", "M macro\n M\n endm\n M\n", 4, "M", "macro calls nested more than 256 deep: past the reader's depth limit"},
    {"OverflowInAList", " dc.w $8C81+$100000000*$100000000\n", 1, "$8C81+$100000000*$100000000", "the value does not fit a word"},
    {"NumberPastALongWord", " dc.l $10000000000\n", 1, "$10000000000", "the value does not fit a long word"},
    {"CInitialiserElementsThatCannotBeKnown", "const u16 t[] = { 0x8004, 1/0 };\n", 1, "/", "division by zero"},
    {"AStringIsNoTable", " dc.b \"Press start to begin\"\n", 0, "",
     "no register writes found: no word from $8000 to $9FFF in a dc.w, .word, move or VDP_setReg, and no table of 19 to 24 dc.b bytes"},
    {"CWideElementOfAnArrayOfAnotherType", "const MyWord t[] = { 0x18C818004 };\n", 1, "0x18C818004", "the value does not fit a long word"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, SourceRefusals, testing::ValuesIn(REFUSALS),
                         [](const testing::TestParamInfo<RefusalCase>& param) { return param.param.name; });

// Undefined macros and a store of an unknown d0 are no errors in themselves, only notes. When no
// write is left, those notes are the best hint at the cause, so the refusal must carry them along.
TEST(SourceReader, SaysWhatItPassedOverWhenItFindsNothing)
{
    // No defines are given, and neither macro has a definition in the text, so none of the three
    // lines can yield a word.
    const SourceReadResult result = ReadSource(" DMAFILL 0,$10000,0\n WREG 15,2\n move.w d0,(a6)\n", {});
    ASSERT_FALSE(result.registers);
    // The general message comes first, the same as for a source with nothing to note, then the
    // first note with its line. The others are only counted: three notes in all give "(and 2 more
    // notes)", which keeps the message short for a long source.
    EXPECT_EQ(
        result.error.message,
        "no register writes found: no word from $8000 to $9FFF in a dc.w, .word, move or VDP_setReg, and no "
        "table of 19 to 24 dc.b bytes; line 1: `DMAFILL` is a macro not defined here; its writes are not taken "
        "(and 2 more notes)");
}
} // namespace
