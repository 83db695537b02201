// Assembler read as the 68000 runs it: loops over tables, calls, stacks, RAM mirrors, the ports told
// apart by address, and branches on what the file cannot know giving each way's registers, never one
// of them picked.
#include "readers/source/SourceReader.h"

#include "registers/NumberText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
// Where the registers end, in one line: "R00=$04 R01=$74|$7C@5(($A10001))", an unwritten way as "-",
// a value computed from something unknown as "R01=?@7(d0)".
std::string Ends(const SourceRegisters& registers)
{
    std::string text;
    for (int reg = 0; reg < VDP_REGISTER_COUNT; ++reg)
    {
        const UncertainRegister* uncertain = nullptr;
        for (const UncertainRegister& u : registers.uncertain)
            if (u.reg == reg)
                uncertain = &u;
        if (uncertain)
        {
            text += (text.empty() ? "R" : " R") + HexText(static_cast<unsigned>(reg), 2) + "=";
            if (uncertain->choices.empty())
                text += "?";
            for (size_t i = 0; i < uncertain->choices.size(); ++i)
            {
                const RegisterChoice& choice = uncertain->choices[i];
                text += (i ? "|" : "") + (choice.value ? DollarHex(*choice.value, 2) : std::string("-"));
            }
            text += "@" + std::to_string(uncertain->line) + "(" + uncertain->reason + ")";
        }
        else if (registers.ends && registers.ends->IsSet(reg))
            text += (text.empty() ? "R" : " R") + HexText(static_cast<unsigned>(reg), 2) + "=" +
                    DollarHex((*registers.ends)[reg], 2);
    }
    // Numbers past the last register, which a loop that runs on writes to.
    const std::vector<int>& past = registers.ends ? registers.ends->unknownWrites : std::vector<int>();
    if (!past.empty())
        text += (text.empty() ? "R" : " R") + HexText(static_cast<unsigned>(past.front()), 2) + "-R" +
                HexText(static_cast<unsigned>(past.back()), 2);
    return text;
}

struct RunCase
{
    const char* name;
    std::string text;
    std::string ends;
    const char* note = nullptr; // a text one of the notes must hold
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

class CodeRun : public testing::TestWithParam<RunCase>
{
};

TEST_P(CodeRun, EndsAsTheCpuLeavesTheRegisters)
{
    const SourceReadResult result = ReadSource(GetParam().text, {});
    ASSERT_TRUE(result.registers) << "line " << result.error.line << " '" << result.error.token
                                  << "': " << result.error.message;
    std::string notes;
    for (const SourceNote& note : result.registers->notes)
        notes += "line " + std::to_string(note.line) + ": " + note.text + "\n";
    EXPECT_EQ(Ends(*result.registers), GetParam().ends) << notes;
    if (GetParam().note)
    {
        EXPECT_NE(notes.find(GetParam().note), std::string::npos) << notes;
    }
}

const char* const LOOP_THEN_WRITE = R"(VDPInit: lea     Regs(pc),a0        ; a table written by a loop, then one write after it
         move.w  #$8000,d0
         moveq   #19-1,d1
.loop:   move.b  (a0)+,d0
         move.w  d0,($C00004).l
         add.w   #$100,d0
         dbf     d1,.loop
         move.w  #$8F02,($C00004).l
         rts
Regs:    dc.b $04,$74,$30,$3C,$07,$6C,$00,$00,$00,$00,$00,$00,$81,$3F,$00,$01,$01,$00,$00
)";

const char* const REGION = R"(         lea     ($C00004).l,a6
         btst    #6,($A10001).l
         beq.s   .ntsc
         move.w  #$817C,(a6)
         bra.s   .done
.ntsc:   move.w  #$8174,(a6)
.done:   move.w  #$8F02,(a6)
         rts
)";

// Sega's start-up: registers seeded from a block by movem, a loop over 24 bytes with the command base
// and step from the same block, then longs read on through the data after other bytes; a soft reset
// skips it all.
const char* const BOOT = R"(Reset:   tst.l   ($A10008).l
         bne.s   .soft
         lea     Defaults(pc),a5
         movem.w (a5)+,d5-d7
         movem.l (a5)+,a3-a4
         moveq   #$17,d1
.regs:   move.b  (a5)+,d5
         move.w  d5,(a4)
         add.w   d7,d5
         dbf     d1,.regs
         move.l  (a5)+,(a4)
         move.w  d6,(a3)
         moveq   #4-1,d2
.skip:   move.b  (a5)+,d0
         dbf     d2,.skip
         move.l  (a5)+,(a4)
.soft:   rts
Defaults: dc.w $8000,$3FFF,$0100
         dc.l $C00000,$C00004
         dc.b $04,$14,$30,$3C,$07,$6C,$00,$00,$00,$00,$FF,$00,$81,$37,$00,$01,$01,$00,$00,$FF,$FF,$00,$00,$80
         dc.l $40000080
         dc.b $AF,$01,$D9,$E9
         dc.l $81048F02
)";

// A routine that picks one of two tables by its argument, called with a known one.
const char* const PICK = R"(         lea     ($C00004).l,a6
         moveq   #1,d0
         bsr.s   SetMode
         rts
SetMode: add.w   d0,d0
         move.w  Tables(pc,d0.w),d1
         move.w  d1,(a6)
         rts
Tables:  dc.w    $8174,$817C
)";

// Two loops over byte tables: the first loads before it writes (its base word is never sent), the
// second writes before it loads (its base word is the first write).
const char* const SEED_ORDER = R"(         lea     ($C00004).l,a4
         lea     First(pc),a0
         move.w  #$8000,d2
         moveq   #2,d3
.load:   move.b  (a0)+,d2
         move.w  d2,(a4)
         add.w   #$100,d2
         dbf     d3,.load
         lea     Second(pc),a0
         move.w  #$8004,d2
         moveq   #2,d3
.write:  move.w  d2,(a4)
         add.w   #$100,d2
         move.b  (a0)+,d2
         dbf     d3,.write
         rts
First:   dc.b    $04,$14,$30,$00
Second:  dc.b    $74,$30,$FF,$00
)";

// Two words after a table, sent by one move.l that reads on from where the loop stopped.
const char* const WORD_PAIR = R"(         lea     Block(pc),a5
         movea.l (a5)+,a4
         move.w  #$8000,d5
         moveq   #3,d6
.loop:   move.b  (a5)+,d5
         move.w  d5,(a4)
         add.w   #$100,d5
         dbf     d6,.loop
         move.l  (a5)+,(a4)
         rts
Block:   dc.l    $C00004
         dc.b    $04,$14,$30,$3C
         dc.w    $8104
         dc.w    $8F02
)";

// clang-format off
const RunCase CASES[] = {
    {"ALoopOverATableThenOneWrite", LOOP_THEN_WRITE,
     "R00=$04 R01=$74 R02=$30 R03=$3C R04=$07 R05=$6C R06=$00 R07=$00 R08=$00 R09=$00 R0A=$00 R0B=$00 "
     "R0C=$81 R0D=$3F R0E=$00 R0F=$02 R10=$01 R11=$00 R12=$00"},
    {"ARegionBranchGivesBothValues", REGION, "R01=$7C|$74@3(($A10001)) R0F=$02"},
    {"TheStartUpReadsOnThroughItsData", BOOT,
     "R00=$04|-@2(($A10008)) R01=$04|-@2(($A10008)) R02=$30|-@2(($A10008)) R03=$3C|-@2(($A10008)) "
     "R04=$07|-@2(($A10008)) R05=$6C|-@2(($A10008)) R06=$00|-@2(($A10008)) R07=$00|-@2(($A10008)) "
     "R08=$00|-@2(($A10008)) R09=$00|-@2(($A10008)) R0A=$FF|-@2(($A10008)) R0B=$00|-@2(($A10008)) "
     "R0C=$81|-@2(($A10008)) R0D=$37|-@2(($A10008)) R0E=$00|-@2(($A10008)) R0F=$02|-@2(($A10008)) "
     "R10=$01|-@2(($A10008)) R11=$00|-@2(($A10008)) R12=$00|-@2(($A10008)) R13=$00|-@2(($A10008)) "
     "R14=$00|-@2(($A10008)) R15=$00|-@2(($A10008)) R16=$00|-@2(($A10008)) R17=$80|-@2(($A10008))",
     "the DMA started here counts registers 13 and 14 down to 0"},
    {"ACallWithAKnownArgumentPicksItsTable", PICK, "R01=$7C"},
    {"AnArgumentNotKnownLeavesTheValueUnknown", " lea ($C00004).l,a6\n move.w #$8100,d0\n move.b (arg).w,d0\n move.w d0,(a6)\n",
     "R01=?@4((arg))"},
    {"AWriteKeptInRamAndSentLater",
     " move.w #$8174,($FF0010).l\n ori.b #$08,($FF0011).l\n lea ($C00004).l,a5\n move.w ($FF0010).l,(a5)\n", "R01=$7C"},
    {"ThroughTheStack", " lea ($C00004).l,a6\n move.w #$8F02,-(sp)\n move.w (sp)+,(a6)\n", "R0F=$02"},
    {"TheDataPortTakesNoWrites", " move.w #$8174,($C00000).l\n move.w #$8F02,($C00004).l\n", "R0F=$02"},
    {"TheSecondHalfOfAnAddressCommandIsNoWrite", " move.w #$4000,($C00004).l\n move.w #$8003,($C00004).l\n move.w #$8F02,($C00004).l\n", "R0F=$02"},
    {"RegistersPastTheLastAreNoRegisters",
     " lea ($C00004).l,a6\n move.w #$9800,d0\n moveq #8-1,d1\n.l: move.w d0,(a6)\n add.w #$100,d0\n dbf d1,.l\n",
     "R18-R1F"},
    {"AWaitOnTheStatusPortEnds", " lea ($C00004).l,a6\n.wait: move.w (a6),d0\n btst #1,d0\n bne.s .wait\n move.w #$8F02,(a6)\n", "R0F=$02"},
    {"ALoopCountedFromRamLeavesWhatItWritesOpen",
     " lea ($C00004).l,a6\n move.w (count).w,d1\n move.w #$8000,d0\n.l: move.w d0,(a6)\n add.w #$100,d0\n dbf d1,.l\n",
     "R00=$00 " + [] {
         // After the first pass each register may or may not be reached.
         std::string rest;
         for (int reg = 1; reg < 24; ++reg)
             rest += (reg > 1 ? " R" : "R") + HexText(static_cast<unsigned>(reg), 2) + "=-|$00@6((count))";
         return rest + " R18-R1F";
     }()},
    // The bus: a short address is sign-extended (work RAM, whatever the name), the port's long address
    // is 24 bits wide, and GNU as's jra branches over what it skips.
    {"AShortAddressNamedAfterThePortIsWorkRam", "PORT equ $C00004\n move.w #$8134,PORT.w\n move.w #$8C81,PORT.l\n", "R0C=$81"},
    {"ThePortsMirrorAboveTwentyFourBits", "CTRL equ $FFC00004\n move.w #$8F02,CTRL\n move.w #$8004,CTRL\n", "R00=$04 R0F=$02"},
    {"GnuJraBranches", "start:\n move.w #0x8F02,0xC00004\n jra done\n move.w #0x8F04,0xC00004\ndone:\n rts\n", "R0F=$02"},
    // A table through a pointer not known: each register is written, with a value not known here.
    {"ATableThroughAPointerNotKnown",
     " lea ($C00004).l,a6\n move.w #$8000,d0\n moveq #3,d1\n.l: move.b (a0)+,d0\n move.w d0,(a6)\n add.w #$100,d0\n dbf d1,.l\n",
     "R00=?@5((a0)+) R01=?@5((a0)+) R02=?@5((a0)+) R03=?@5((a0)+)"},
    // Set-up that ends in the program's endless loop: what it wrote before stays.
    {"AnEndlessLoopKeepsWhatWasWritten", " lea ($C00004).l,a6\n move.w #$8F02,(a6)\nMain:\n bra.s Main\n", "R0F=$02"},
    // The DMA counters: a fill started through a data port not known, a DMA that register 01 may not allow.
    {"AFillStartedWhereTheRunCannotSee",
     " lea ($C00004).l,a6\n move.l #$81749300,(a6)\n move.l #$94109780,(a6)\n move.l #$40000080,(a6)\n move.w #0,(a5)\n",
     "R01=$74 R13=?@4(the DMA fill armed at line 4, started by a write to the data port not seen here) "
     "R14=?@4(the DMA fill armed at line 4, started by a write to the data port not seen here) R17=$80"},
    {"ADmaThatRegister01MayNotAllow",
     " lea ($C00004).l,a6\n move.l #$93409401,(a6)\n move.w #$4000,(a6)\n move.w #$0080,(a6)\n",
     "R13=?@4(the DMA at line 4, if register 01 allows one) R14=?@4(the DMA at line 4, if register 01 allows one)"},
    {"IdaStyleMoveq", " moveq #$FFFFFFFF,d0\n lea ($C00004).l,a6\n move.w #$8F02,(a6)\n", "R0F=$02"},
    {"TheBaseWordIsSentOnlyWhenTheLoopWritesBeforeItLoads", SEED_ORDER, "R00=$04 R01=$74 R02=$30"},
    {"WordsAfterATableGoOutAsOneLong", WORD_PAIR, "R00=$04 R01=$04 R02=$30 R03=$3C R0F=$02"},
    {"AShortAddressIsWorkRam", " move.w #$8134,($C004).w\n move.w #$8C81,($C00004).l\n", "R0C=$81"},
    {"ARoutineWithoutRtsRunsIntoTheNext", "First: move.w #$8C81,$C00004\nSecond: move.w #$8F02,$C00004\n rts\n",
     "R0C=$81 R0F=$02"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, CodeRun, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<RunCase>& param) { return param.param.name; });
} // namespace
