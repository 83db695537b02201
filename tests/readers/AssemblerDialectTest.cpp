// The dialects real 68000 code is written in, each with a small fixture: the statements the assembler
// front end gives (with the values of their immediates and data, and where a macro's statement stands),
// and what vdpdecode prints for the block: its writes and notes, or its error.
#include "cli/DecodeCommand.h"
#include "readers/source/AssemblerFrontEnd.h"
#include "readers/source/SourceText.h"
#include "readers/source/SymbolTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The directory comes from the DIALECT_FIXTURES macro, which has to expand to a string when this
// is compiled.
std::string FixturePath(const std::string& name)
{
    return std::string(DIALECT_FIXTURES) + "/" + name;
}

// Binary mode keeps the line ends as the fixture has them. A file that cannot be opened gives an
// empty string, not an error, so a test has to check for that before it compares anything.
std::string FixtureText(const std::string& name)
{
    std::ifstream file(FixturePath(name), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives the form the expected lists use, with capital digits and no padding: 0x8174 becomes $8174
// and 3 becomes $3. A negative value would print as its 64-bit two's complement.
std::string Hex(std::int64_t value)
{
    std::ostringstream text;
    text << '$' << std::uppercase << std::hex << value;
    return text.str();
}

// Takes every statement as "LINE[@WHERE]: [LABEL: ]OP[.SIZE] OPERANDS[ = VALUES]": WHERE is the line
// the statement stands on when it is not the line it carries (a macro's or a repeat's body), VALUES
// those of a data list or of an immediate source. A constant is "LINE: NAME = EXPRESSION".
class Recorder final : public AssemblerFrontEnd::Handler
{
public:
    // The defines seed the symbol table, so an expression in a fixture can use them like constants
    // of the source.
    explicit Recorder(const std::map<std::string, std::int64_t>& defines = {})
        : m_symbols(defines, NumberSyntax::Assembler)
    {
    }

    // Rebuilds each statement from its parsed parts, not from the source line, so the expected
    // text shows how the front end split it. Constants and labels go into m_symbols on the way, in
    // source order, which lets later operands be evaluated.
    void Take(const AsmStatement& statement, int line) override
    {
        // A statement with neither operation nor label has nothing to record, so it gets no entry
        // and does not move the count that FailAt works with.
        if (statement.op.empty() && statement.label.empty())
            return;
        const int where = Place().line;
        std::string text = std::to_string(line) + (where != line ? "@" + std::to_string(where) : "") + ": ";
        // A constant is defined under its label and recorded with its expression as written, not
        // with its value. The early return also keeps it out of the refusal check below, though
        // its entry still counts there.
        if (statement.definesConstant)
        {
            m_symbols.Define(statement.label, statement.operands);
            statements.push_back(text + std::string(statement.label) + " = " +
                                 std::string(statement.operands));
            return;
        }
        if (!statement.label.empty())
        {
            // The label is declared before the operands are evaluated, so a statement that names
            // its own label, as `.w_6: dbf d0,.w_6` does, finds it known.
            m_symbols.DeclareLabel(statement.label);
            text += std::string(statement.label) + ": ";
        }
        text += statement.op + (statement.size ? std::string(".") + statement.size : "");
        if (!statement.operands.empty())
            text += " " + std::string(statement.operands);
        std::vector<std::string_view> values;
        const std::vector<std::string_view> operands = SplitOperands(statement.operands);
        // In a data list every operand is a value. Elsewhere just the first operand counts, and
        // that only behind a '#': `move.w #0x8F00,(0xC00004).l` gives $8F00, while `move.w
        // d0,(0xC00004).l` gets no " =" part. The tests for emptiness come first because front()
        // needs at least one character.
        if (DataListSize(statement.op, statement.size) != 0)
            values = operands;
        else if (!operands.empty() && !operands[0].empty() && operands[0].front() == '#')
            values.push_back(operands[0].substr(1));
        std::string evaluated;
        for (const std::string_view value : values)
        {
            // The string_views point into the statement's operands, so they are used up here,
            // before Take returns.
            const ExpressionValue result = m_symbols.Evaluate(value);
            // An expression that does not come out as a number is recorded as "?", so the entry
            // still shows that a value stood there.
            evaluated += " " + (result.kind == ExpressionValue::Number ? Hex(result.value) : "?");
        }
        statements.push_back(text + (evaluated.empty() ? "" : " =" + evaluated));
        // The check runs after the push, so the size is already the number of this entry, counted
        // from 1. ErrorHere adds the macro calls to the message; the token is opText, which has
        // the size in it (`dc.w`).
        if (m_failAt == statements.size())
            m_error = ErrorHere(line, std::string(statement.opText), "refused here");
    }

    // Expressions the front end asks about go to the same table that Take fills, so they see the
    // constants and labels recorded so far.
    ExpressionValue Evaluate(std::string_view expression) override { return m_symbols.Evaluate(expression); }
    bool IsDefined(const std::string& name) override { return m_symbols.IsDefined(name); }
    // A refusal is recognised by its message alone, so an error stored in m_error must have a
    // text.
    bool Failed() const override { return !m_error.message.empty(); }
    void Note(int line, std::string text) override
    {
        statements.push_back("note " + std::to_string(line) + ": " + text);
    }

    // Refuses the statement taken as the `count`th, as a reader of statements refuses one.
    void FailAt(size_t count) { m_failAt = count; }
    const ReadError& Error() const { return m_error; }

    std::vector<std::string> statements;

private:
    SymbolTable m_symbols;
    // Zero refuses nothing, since the list holds at least one entry whenever it is compared.
    size_t m_failAt = 0;
    ReadError m_error;
};

// Example: "error 2 'dc.w': refused here". The line is the one where the statement stands, with
// any macro calls following in the message.
std::string ErrorText(const ReadError& error)
{
    return "error " + std::to_string(error.line) + " '" + error.token + "': " + error.message;
}

// The statements of a fixture, and the error that stopped them.
std::vector<std::string> FrontEndStatements(const std::string& text,
                                            const std::map<std::string, std::int64_t>& defines = {})
{
    // The same defines go to the recorder and to the front end: the one evaluates operands with
    // them, the other is given them for its own decisions while reading.
    Recorder recorder(defines);
    AssemblerFrontEnd frontEnd(text, DetectAssemblerDialect(text), defines);
    AssemblerFrontEnd::Decisions decisions;
    ReadError error;
    // The error becomes the last entry, so a case checks both what was given before the stop and
    // the stop itself.
    if (!frontEnd.Run(recorder, decisions, error))
        recorder.statements.push_back(ErrorText(error));
    return recorder.statements;
}

// What `vdpdecode --source FIXTURE` prints of its writes and notes ("line N: ..."), and its error.
std::vector<std::string> Printed(const std::string& fixture)
{
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    // Runs the command in this process with string streams, so its output can be read without
    // starting a program.
    RunDecodeCommand({"--source", FixturePath(fixture)}, in, out, err);
    std::vector<std::string> lines;
    // The output is put before the errors, so an error line follows the writes and notes whatever
    // the order of printing was.
    std::istringstream printed(out.str() + err.str());
    // An error names the file as given, cut short when long: FILE stands for it, up to the first
    // ":LINE: " after it.
    auto withoutFile = [](const std::string& line)
    {
        // "vdpdecode: " is 11 characters long, so the search starts behind the prefix and its own
        // colon.
        for (size_t colon = line.find(':', 11); colon != std::string::npos; colon = line.find(':', colon + 1))
        {
            size_t end = colon + 1;
            while (end < line.size() && line[end] >= '0' && line[end] <= '9')
                ++end;
            // At least one digit and then ": " must follow the colon. A colon inside a path, such
            // as the one after a drive letter, fails this and the search goes on to the next.
            if (end > colon + 1 && line.compare(end, 2, ": ") == 0)
                return "vdpdecode: FILE" + line.substr(colon);
        }
        // An error without a line number is kept whole and so shows up in the comparison.
        return line;
    };
    for (std::string line; std::getline(printed, line);)
    {
        // Only these two kinds of line are kept; headings and other output may change without
        // touching the cases. Comparing from position 0 is valid for an empty line too.
        if (line.compare(0, 5, "line ") == 0)
            lines.push_back(line);
        else if (line.compare(0, 10, "vdpdecode:") == 0)
            lines.push_back(withoutFile(line));
    }
    return lines;
}

// One fixture seen from two sides: what the front end hands on, and what the whole command makes
// of it. Keeping both in one case shows at which stage a difference arises.
struct DialectCase
{
    const char* fixture;
    std::vector<std::string> statements;
    std::vector<std::string> printed;
};

// GoogleTest finds this by argument type and names the fixture in its messages instead of dumping
// the bytes of the struct.
void PrintTo(const DialectCase& c, std::ostream* os)
{
    *os << c.fixture;
}

class AssemblerDialect : public testing::TestWithParam<DialectCase>
{
};

// Stops on an empty text first, as a fixture that could not be read would otherwise look like a
// source without statements.
TEST_P(AssemblerDialect, FrontEndGivesTheStatementsAnAssemblerWould)
{
    const std::string text = FixtureText(GetParam().fixture);
    ASSERT_FALSE(text.empty()) << GetParam().fixture;
    EXPECT_EQ(FrontEndStatements(text), GetParam().statements);
}

TEST_P(AssemblerDialect, VdpdecodePrintsTheWritesOfTheBlock)
{
    EXPECT_EQ(Printed(GetParam().fixture), GetParam().printed);
}

// The quoted statement keeps the two spaces of the source, while the recorded one has a single
// space because Recorder puts it together anew.
const char* const BAR_NOTE = "the | in `move.w  #0x8000|0x14,d0` is read as OR, as GNU as reads it with "
                             "--bitwise-or; without that option it starts a comment, and the statement is "
                             "`move.w  #0x8000`";
const char* const INCLUDE_NOTE = "`#include \"hardware.h\"` is not followed: only this file is read";
// Starts at the token, so the same text fits behind "error 4 " in the statements and behind
// "vdpdecode: FILE:4: " in the output.
const char* const FAIL_IN_MACRO = "'fail': the source stops here with its own error: SETREG takes a register "
                                  "and a value; in the macro `SETREG` called at line 9";
// With nested calls the innermost macro is named first, then the one that called it.
const char* const ERROR_IN_NESTED = "'(3': a ')' is missing; in the macro `SETREG` called at line 9, in the "
                                    "macro `TWICE` called at line 11";

// clang-format off
const DialectCase CASES[] = {
    {"preprocessor.S",
     {"note 2: " + std::string(INCLUDE_NOTE),
      "12: .text",
      "13: init: move.w #0x8004,(0xC00004).l = $8004",
      "14: move.w #(0x8000 | ((1) << 8) | (0x74)),(0xC00004).l = $8174",
      "16: move.w #(0x8000 | ((15) << 8) | (2)),(0xC00004).l = $8F02",
      "20: move.w #(0x8000 | ((12) << 8) | (0x81)),(0xC00004).l = $8C81"},
     {"line 2: note: " + std::string(INCLUDE_NOTE),
      "line 13: $8004  R00 = $04", "line 14: $8174  R01 = $74", "line 16: $8F02  R0F = $02",
      "line 20: $8C81  R0C = $81"}},
    {"bar-or.s",
     {"2: .text",
      "note 3: " + std::string(BAR_NOTE),
      "3: move.w #0x8000|0x14,d0 = $8014",
      "4: move.w d0,(0xC00004).l",
      "5: move.w #0x8F00,(0xC00004).l = $8F00",
      "6: move.w #0x8C81,(0xC00004).l = $8C81"},
     {"line 3: note: " + std::string(BAR_NOTE),
      "line 4: $8014  R00 = $14", "line 5: $8F00  R0F = $00", "line 6: $8C81  R0C = $81"}},
    {"gnu-macros.s",
     {"2: lea 0xC00004,%a6",
      "16@4: move.w #0x8000+(0<<8)+0x04,(%a6) = $8004",
      "17@4: move.w #0x8000+(15<<8)+0x02,(%a6) = $8F02",
      "18@4: move.w #0x8000+(0x0C<<8)+0x81,(%a6) = $8C81",
      "18@4: move.w #0x8000+((0x0C+1)<<8)+0x37,(%a6) = $8D37",
      "19@4: move.w #0x8000+(2<<8)+0x30,(%a6) = $8230"},
     {"line 16: $8004  R00 = $04", "line 17: $8F02  R0F = $02", "line 18: $8C81  R0C = $81",
      "line 18: $8D37  R0D = $37", "line 19: $8230  R02 = $30"}},
    {"escapes.asm",
     {"3: VDP_CTRL = $C00004",
      "22@6: move.w #$8000!(0<<8)!$04,(VDP_CTRL).l = $8004",
      "23@8: move.w #$8000!(10<<8),(VDP_CTRL).l = $8A00",
      "24@6: move.w #$8000!($02<<8)!($E000>>10),(VDP_CTRL).l = $8238",
      "25@15: move.w #$8000!(3<<8)!3,(VDP_CTRL).l = $8303",
      "26@18: moveq #3,d0 = $3",
      "26@19: .w_6: dbf d0,.w_6",
      "26@20: move.w #$8100!$74,(VDP_CTRL).l = $8174",
      "27@18: moveq #3,d0 = $3",
      "27@19: .w_7: dbf d0,.w_7",
      "27@20: move.w #$8100!$34,(VDP_CTRL).l = $8134"},
     {"line 22: $8004  R00 = $04", "line 23: $8A00  R0A = $00", "line 24: $8238  R02 = $38",
      "line 25: $8303  R03 = $03", "line 26: $8174  R01 = $74", "line 27: $8134  R01 = $34"}},
    {"upper-case.asm",
     {"2: VDP_CTRL = $C00004",
      "16: lea VDP_CTRL,A6",
      "17@18: move.w #$8F02,(A6) = $8F02",
      "17@18: move.w #$8F02,(A6) = $8F02",
      "21@4: move.w #$8000!(0<<8)!$04,(A6) = $8004",
      "23@4: move.w #$8000!(1<<8)!$74,(A6) = $8174",
      "23@4: move.w #$8000!((1+1)<<8)!$30,(A6) = $8230",
      "24@11: move.l #(($8000!(3<<8)!$3C)<<16)!$8000!((3+1)<<8)!$07,(A6) = $833C8407",
      "25@14: move.w #$8500!$78,(A6) = $8578",
      "26: moveq #2,D1 = $2",
      "27: LOOP: dbf D1,LOOP"},
     {"line 17: $8F02  R0F = $02", "line 21: $8004  R00 = $04",
      "line 23: $8174  R01 = $74", "line 23: $8230  R02 = $30", "line 24: $833C  R03 = $3C",
      "line 24: $8407  R04 = $07", "line 25: $8578  R05 = $78"}},
    {"error-in-macro.asm",
     {"8@6: move.w #$8000!(1<<8)!$74,(a6) = $8174",
      "error 4 " + std::string(FAIL_IN_MACRO)},
     {"vdpdecode: FILE:4: " + std::string(FAIL_IN_MACRO)}},
    {"error-in-nested-macro.asm",
     {"11@4: move.w #$8000!(1<<8)!$74,(a6) = $8174",
      "11@4: move.w #$8000!(1<<8)!$74,(a6) = $8174",
      "error 3 " + std::string(ERROR_IN_NESTED)},
     {"vdpdecode: FILE:3: " + std::string(ERROR_IN_NESTED)}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Fixtures, AssemblerDialect, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<DialectCase>& param)
                         {
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "error-in-macro.asm" becomes "error_in_macro_asm". The cast matters
                             // because isalnum is undefined for negative values.
                             std::string name;
                             for (const char c : std::string(param.param.fixture))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The names given on the command line decide the C preprocessor's conditions.
TEST(AssemblerDialectDefines, ChooseThePreprocessorsBranches)
{
    const std::vector<std::string> statements =
        FrontEndStatements(FixtureText("preprocessor.S"), {{"PAL", 1}});
    const std::vector<std::string> expected = {
        "note 2: " + std::string(INCLUDE_NOTE),
        "12: .text",
        "13: init: move.w #0x8004,(0xC00004).l = $8004",
        "14: move.w #(0x8000 | ((1) << 8) | (0x7C)),(0xC00004).l = $817C",
        "18: move.w #(0x8000 | ((15) << 8) | (4)),(0xC00004).l = $8F04",
        "20: move.w #(0x8000 | ((12) << 8) | (0x81)),(0xC00004).l = $8C81"};
    EXPECT_EQ(statements, expected);
}

// A reader that refuses a statement of a macro names where the statement stands and the calls.
struct RefusalCase
{
    const char* name;
    std::string text;
    size_t refused; // the statement refused, counted from 1
    // Compared in full, in the form ErrorText gives.
    const char* error;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderRefusal : public testing::TestWithParam<RefusalCase>
{
};

TEST_P(ReaderRefusal, NamesWhereTheStatementStands)
{
    Recorder recorder;
    AssemblerFrontEnd frontEnd(GetParam().text, DetectAssemblerDialect(GetParam().text));
    // Has to be set before Run, which hands over the statements.
    recorder.FailAt(GetParam().refused);
    AssemblerFrontEnd::Decisions decisions;
    ReadError error;
    EXPECT_FALSE(frontEnd.Run(recorder, decisions, error));
    // The refusal is read from the recorder that raised it, not from the error Run fills.
    EXPECT_EQ(ErrorText(recorder.Error()), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderRefusal,
    testing::Values(
        RefusalCase{"OutsideAMacroTheLineItCarries", " dc.w $8004\n dc.w $8174\n", 2,
                    "error 2 'dc.w': refused here"},
        RefusalCase{"InAMacroItsBodyLineAndTheCall",
                    "M macro\n dc.w $8004\n dc.w \\1\n endm\n nop\n M $8174\n", 3,
                    "error 3 'dc.w': refused here; in the macro `M` called at line 6"},
        RefusalCase{"InARepeatInAMacroTheBodyLine", "M macro\n rept 2\n dc.w \\1\n endr\n endm\n\n M $8174\n",
                    2, "error 3 'dc.w': refused here; in the macro `M` called at line 7"},
        RefusalCase{"InAMacroDefinedByAMacro",
                    " .macro OUTER\n .macro INNER v\n .word \\v\n .endm\n .endm\n OUTER\n INNER 0x8174\n", 1,
                    "error 3 '.word': refused here; in the macro `INNER` called at line 7"}),
    [](const testing::TestParamInfo<RefusalCase>& param) { return param.param.name; });
} // namespace
