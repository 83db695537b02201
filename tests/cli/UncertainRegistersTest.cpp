// Registers a source leaves with no single value, built by hand as the source reader gives them and run
// through vdpdecode's own output code: the text, the JSON, --emit, the rules and the memory outputs, and
// how they compose with a table, writes and a state before and after.
#include "cli/CommandOptions.h"
#include "cli/RegisterInput.h"
#include "cli/SetupOutput.h"
#include "tests/cli/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Value = std::optional<std::uint8_t>;
const Value UNWRITTEN = std::nullopt;

// Paths that part at the branch on line 41 and end with `values`, the n-th written on line 50 + n.
UncertainRegister Alternatives(int reg, const std::vector<Value>& values, const std::string& on = "($A10001)")
{
    UncertainRegister uncertain{reg, {}, 41, on};
    int line = 50;
    for (const Value& value : values)
    {
        uncertain.choices.push_back({value, value ? line : 0});
        ++line;
    }
    return uncertain;
}

// A value computed, on line 41, from `from`.
UncertainRegister Unknown(int reg, const std::string& from = "d0")
{
    return {reg, {}, 41, from};
}

// A source that was run: it ends with `words` written and `uncertain` with no single value.
SourceRegisters Source(const std::vector<std::uint16_t>& words,
                       const std::vector<UncertainRegister>& uncertain)
{
    SourceRegisters source;
    RegisterSet ends;
    int line = 10;
    for (const std::uint16_t word : words)
    {
        source.writes.push_back({line++, word});
        ends.Write(word);
    }
    for (const UncertainRegister& each : uncertain)
        for (const RegisterChoice& choice : each.choices)
            if (choice.value)
                source.writes.push_back(
                    {choice.line, static_cast<std::uint16_t>(0x8000 | each.reg << 8 | *choice.value)});
    source.ends = ends;
    source.uncertain = uncertain;
    return source;
}

void AddSource(RegisterInput& input, const SourceRegisters& source, const std::string& file = "setup.s")
{
    InputRecord record{InputOption::Kind::Source, file, 0, 0, {}, {}, source};
    AddInput(input, SourceLayer(source), record);
}

void AddLayer(RegisterInput& input, InputOption::Kind kind, const RegisterSet& layer)
{
    InputRecord record{kind, {}, 0, 0, {}, {}, {}};
    AddInput(input, layer, record);
}

RegisterSet Writes(const std::vector<std::uint16_t>& words)
{
    RegisterSet set;
    for (const std::uint16_t word : words)
        set.Write(word);
    return set;
}

// A whole set that every rule judges, with R01 = $74 (display on, Mode 5) and no finding.
const RegisterSet::Values QUIET = {0x04, 0x74, 0x30, 0x3C, 0x07, 0x6C, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
                                   0x81, 0x37, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

struct Written
{
    int status = -1;
    std::string out;
    std::string err;
};

// The outputs a run with `args` (options only: the inputs are `input`) writes.
Written RunOutputs(const std::vector<std::string>& args, const RegisterInput& input)
{
    CommandOptions options;
    std::string error;
    EXPECT_TRUE(ParseCommandOptions(args, options, error)) << error;
    const std::optional<OutputPlan> plan = PlanOutputs(options, error);
    EXPECT_TRUE(plan) << error;
    Written output;
    if (!plan)
        return output;
    std::ostringstream out;
    std::ostringstream err;
    output.status = WriteRegisterOutputs(options, *plan, input, out, err);
    output.out = out.str();
    output.err = err.str();
    return output;
}

nlohmann::json Json(const RegisterInput& input, const std::vector<std::string>& more = {})
{
    std::vector<std::string> args = {"--json"};
    args.insert(args.end(), more.begin(), more.end());
    const Written output = RunOutputs(args, input);
    EXPECT_EQ(output.err, "");
    return nlohmann::json::parse(output.out);
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The entry of register `number` in the JSON's list of the twenty.
nlohmann::json Entry(const nlohmann::json& document, int number)
{
    for (const auto& entry : document["registers"])
        if (entry["number"] == number)
            return entry;
    ADD_FAILURE() << "no register " << number;
    return {};
}

bool HasFinding(const nlohmann::json& document, const std::string& code)
{
    for (const auto& finding : document["findings"])
        if (finding["code"] == code)
            return true;
    return false;
}
} // namespace

// What a register may hold, and why, in the words every text output uses.
struct TextCase
{
    const char* name;
    UncertainRegister uncertain;
    const char* text;
};

class UncertainWords : public testing::TestWithParam<TextCase>
{
};

TEST_P(UncertainWords, IsWrittenTheSameInTheListingTheBlocksAndTheChecks)
{
    const TextCase& c = GetParam();
    RegisterInput input;
    AddSource(input, Source({0x8230}, {c.uncertain}));
    const std::string line = RegisterName(c.uncertain.reg) + " = " + c.text;

    const Written listing = RunOutputs({}, input);
    ASSERT_EQ(listing.status, 0) << listing.err;
    // After the source's writes, and in place of the value in the register's block.
    EXPECT_NE(listing.out.find("line 10: $8230  R02 = $30\n"), std::string::npos) << listing.out;
    EXPECT_NE(listing.out.find("\n" + line + "\n"), std::string::npos) << listing.out;
    EXPECT_NE(listing.out.find(": Mode Set Register #2\n" + std::string(c.text) + "\n"), std::string::npos)
        << listing.out;
    EXPECT_EQ(Occurrences(listing.out, "No single value, taken as not set: R01\n"), 1u) << listing.out;
    // Written, so not among the registers not set.
    const size_t notSet = listing.out.find("Not set: R00, R03-R05");
    ASSERT_NE(notSet, std::string::npos) << listing.out;

    const Written checks = RunOutputs({"--check", "--layout"}, input);
    ASSERT_EQ(checks.status, 0) << checks.err;
    EXPECT_EQ(Occurrences(checks.out, "No single value, taken as not set: R01\n" + line + "\n"), 1u)
        << checks.out;
    EXPECT_NE(checks.out.find("Display: R01 not set: the display mode is not known"), std::string::npos)
        << checks.out;
    EXPECT_NE(checks.out.find("registers not set or with no single value\n"), std::string::npos)
        << checks.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, UncertainWords,
                         testing::Values(TextCase{"TwoValues", Alternatives(1, {0x74, 0x7C}),
                                                  "$74 or $7C: the branch at line 41 on ($A10001)"},
                                         TextCase{"ThreeValues", Alternatives(1, {0x74, 0x7C, 0x3C}),
                                                  "$74, $7C or $3C: the branch at line 41 on ($A10001)"},
                                         TextCase{"AValueOrUnwritten",
                                                  Alternatives(1, {0x74, UNWRITTEN}, "d1"),
                                                  "$74 or unwritten: the branch at line 41 on d1"},
                                         TextCase{"ComputedFromSomethingUnknown", Unknown(1),
                                                  "unknown: the write at line 41 of d0"}),
                         [](const testing::TestParamInfo<TextCase>& param)
                         { return std::string(param.param.name); });

// The rules read only registers with one value: a finding that the set below raises from a register is
// not raised once a source leaves that register with no single value, whichever value the paths hold.
struct RuleCase
{
    const char* name;
    int reg;
    std::uint8_t below;     // the register's value in the whole set below, which raises `code`
    UncertainRegister over; // what the source leaves there
    const char* code;
};

class UncertainRule : public testing::TestWithParam<RuleCase>
{
};

TEST_P(UncertainRule, NoFindingComesFromARegisterWithNoSingleValue)
{
    const RuleCase& c = GetParam();
    RegisterSet::Values values = QUIET;
    values[static_cast<size_t>(c.reg)] = c.below;
    RegisterInput input;
    AddLayer(input, InputOption::Kind::Table, RegisterSet::Whole(values));
    const nlohmann::json before = Json(input, {"--check"});
    ASSERT_TRUE(HasFinding(before, c.code)) << before["findings"].dump();
    EXPECT_EQ(before["not_judged"], 0);

    AddSource(input, Source({}, {c.over}));
    const nlohmann::json after = Json(input, {"--check"});
    EXPECT_FALSE(HasFinding(after, c.code)) << after["findings"].dump();
    for (const auto& finding : after["findings"])
        for (const auto& reg : finding["registers"])
            EXPECT_NE(reg, c.reg) << finding.dump();
    EXPECT_GT(after["not_judged"].get<int>(), 0);
    EXPECT_EQ(after["no_single_value"], nlohmann::json::array({c.reg}));
    EXPECT_EQ(after["not_set"], nlohmann::json::array());

    const Written text = RunOutputs({"--check"}, input);
    EXPECT_EQ(text.out.find(std::string(c.code)), std::string::npos);
    EXPECT_NE(text.out.find("No single value, taken as not set: " + RegisterName(c.reg) + "\n"),
              std::string::npos)
        << text.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UncertainRule,
    testing::Values(
        // One of the paths turns the display off, the other does not.
        RuleCase{"DisplayOff", 0x01, 0x34, Alternatives(0x01, {0x74, 0x34}), "display-off"},
        RuleCase{"DisplayOffEitherWay", 0x01, 0x34, Alternatives(0x01, {0x34, 0x30}), "display-off"},
        RuleCase{"Mode4", 0x01, 0x70, Unknown(0x01), "mode-4"},
        RuleCase{"AutoIncrementZero", 0x0F, 0x00, Alternatives(0x0F, {0x00, 0x02}), "autoincrement-zero"},
        RuleCase{"PaletteSelect", 0x00, 0x00, Alternatives(0x00, {0x00, UNWRITTEN}), "palette-select-clear"},
        RuleCase{"PlaneSize", 0x10, 0x02, Unknown(0x10, "(a0)+"), "plane-size-invalid"},
        RuleCase{"WidthBits", 0x0C, 0x80, Alternatives(0x0C, {0x80, 0x81}), "width-bits-disagree"}),
    [](const testing::TestParamInfo<RuleCase>& param) { return std::string(param.param.name); });

TEST(UncertainJson, TheRegisterIsSetWithNoValueAndSaysWhatItMayHold)
{
    RegisterInput input;
    AddSource(input, Source({0x8230}, {Alternatives(0x01, {0x74, 0x7C}),
                                       Alternatives(0x0C, {0x81, UNWRITTEN}), Unknown(0x0F)}));
    const nlohmann::json document = Json(input);
    const nlohmann::json r01 = Entry(document, 0x01);
    EXPECT_EQ(r01["number"], 1);
    EXPECT_EQ(r01["set"], true);
    EXPECT_TRUE(r01["value"].is_null());
    EXPECT_EQ(r01["alternatives"], nlohmann::json::parse(R"j([{"value": 116, "line": 50},
                                                                {"value": 124, "line": 51}])j"));
    EXPECT_EQ(r01["branch"], nlohmann::json::parse(R"j({"line": 41, "on": "($A10001)"})j"));
    EXPECT_TRUE(r01["description"].is_null());
    EXPECT_FALSE(r01.contains("unknown"));

    const nlohmann::json r0c = Entry(document, 0x0C);
    EXPECT_EQ(r0c["alternatives"],
              nlohmann::json::parse(R"j([{"value": 129, "line": 50}, {"value": null, "line": null}])j"));

    const nlohmann::json r0f = Entry(document, 0x0F);
    EXPECT_EQ(r0f["set"], true);
    EXPECT_TRUE(r0f["value"].is_null());
    EXPECT_EQ(r0f["unknown"], nlohmann::json::parse(R"j({"line": 41, "on": "d0"})j"));
    EXPECT_FALSE(r0f.contains("alternatives") || r0f.contains("branch"));

    // A register with one value has none of these keys.
    const nlohmann::json r02 = Entry(document, 0x02);
    EXPECT_EQ(r02["value"], 0x30);
    EXPECT_FALSE(r02.contains("alternatives") || r02.contains("unknown"));
    EXPECT_EQ(document["no_single_value"], nlohmann::json::array({1, 12, 15}));
    EXPECT_TRUE(document["mode"].is_null());
    EXPECT_EQ(document["inputs"][0]["registers"], nlohmann::json::array({2}));
    ASSERT_EQ(document["inputs"][0]["no_single_value"].size(), 3u);
    EXPECT_EQ(document["inputs"][0]["no_single_value"][2],
              nlohmann::json::parse(R"j({"register": 15, "unknown": {"line": 41, "on": "d0"}})j"));
}

// A register the window does not show (06, 08, 09, 0E) is named as the others are, and a table does
// not take a path's value for it.
TEST(UncertainJson, ARegisterTheWindowDoesNotShowIsListedToo)
{
    RegisterSet::Values values = QUIET;
    values[0x06] = 0x05; // what the table gave it, which the source's paths no longer leave there
    RegisterInput input;
    AddLayer(input, InputOption::Kind::Table, RegisterSet::Whole(values));
    AddSource(input, Source({}, {Alternatives(0x06, {0x01, 0x02}), Unknown(0x0F)}));
    const nlohmann::json document = Json(input);
    EXPECT_EQ(document["no_single_value"], nlohmann::json::array({6, 15}));
    const Written listing = RunOutputs({}, input);
    EXPECT_NE(listing.out.find("No single value, taken as not set: R06, R0F\n"), std::string::npos)
        << listing.out;
    const Written table = RunOutputs({"--emit", "table"}, input);
    EXPECT_EQ(table.out.substr(0, 28), "$04,$74,$30,$3C,$07,$6C,$00,");
    EXPECT_NE(
        table.err.find("vdpdecode: R06 = $01 or $02: the branch at line 41 on ($A10001) (no single value: "
                       "written as $00 in the table)\n"),
        std::string::npos)
        << table.err;
}

// --emit never writes one of the values a register may hold as if it were its value.
struct EmitCase
{
    const char* name;
    const char* format;
    const char* out;  // all that is written
    const char* note; // what standard error says of R01
};

class UncertainEmit : public testing::TestWithParam<EmitCase>
{
};

TEST_P(UncertainEmit, LeavesTheRegisterOutAndSaysSo)
{
    const EmitCase& c = GetParam();
    RegisterInput input;
    AddSource(input, Source({0x8230}, {Alternatives(0x01, {0x74, 0x7C})}));
    const Written output = RunOutputs({"--emit", c.format}, input);
    EXPECT_EQ(output.status, 0) << output.err;
    EXPECT_EQ(output.out, c.out);
    EXPECT_NE(output.err.find("vdpdecode: R01 = $74 or $7C: the branch at line 41 on ($A10001) " +
                              std::string(c.note) + "\n"),
              std::string::npos)
        << output.err;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, UncertainEmit,
    testing::Values(
        EmitCase{"Asm", "asm", "\tdc.w $8230 ; R02: plane_a at $C000\n", "(no single value: left out)"},
        EmitCase{"C", "c", "VDP_setReg(0x02, 0x30); // plane_a at 0xC000\n", "(no single value: left out)"},
        EmitCase{"Table", "table",
                 "$00,$00,$30,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,"
                 "$00,$00,$00,$00\n",
                 "(no single value: written as $00 in the table)"}),
    [](const testing::TestParamInfo<EmitCase>& param) { return std::string(param.param.name); });

TEST(UncertainEmit, RefusesWhenNothingWithOneValueRemains)
{
    RegisterInput input;
    AddSource(input, Source({}, {Alternatives(0x01, {0x74, 0x7C}), Unknown(0x02)}));
    const Written output = RunOutputs({"--emit", "asm"}, input);
    EXPECT_EQ(output.status, 2);
    EXPECT_EQ(output.out, "");
    EXPECT_NE(output.err.find("vdpdecode: --emit asm: nothing to emit: no register has a single value "
                              "(R01, R02 have none)\n"),
              std::string::npos)
        << output.err;
}

// How a source's registers with no single value compose with the inputs before and after it.
struct OrderCase
{
    const char* name;
    bool tableBefore;                 // a whole table (R01 = $74, R0C = $81) before the source
    std::vector<std::uint16_t> after; // --writes after the source
    bool uncertain;                   // whether R01 has no single value at the end
    Value value;                      // else its value
};

class UncertainOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P(UncertainOrder, ALaterValueSettlesItAndAnEarlierOneIsUnset)
{
    const OrderCase& c = GetParam();
    RegisterInput input;
    if (c.tableBefore)
        AddLayer(input, InputOption::Kind::Table, RegisterSet::Whole(QUIET));
    AddSource(input, Source({0x8C81}, {Alternatives(0x01, {0x3C, 0x7C})}));
    if (!c.after.empty())
        AddLayer(input, InputOption::Kind::Writes, Writes(c.after));
    EXPECT_EQ(input.registers.IsUncertain(0x01), c.uncertain);
    EXPECT_EQ(input.registers.IsSet(0x01), !c.uncertain);
    const nlohmann::json document = Json(input);
    const nlohmann::json r01 = Entry(document, 0x01);
    EXPECT_EQ(r01["set"], true);
    if (c.uncertain)
    {
        EXPECT_TRUE(r01["value"].is_null());
        EXPECT_EQ(r01["alternatives"].size(), 2u);
        EXPECT_EQ(document["no_single_value"], nlohmann::json::array({1}));
    }
    else
    {
        EXPECT_EQ(r01["value"], *c.value);
        EXPECT_FALSE(r01.contains("alternatives"));
        EXPECT_FALSE(document.contains("no_single_value"));
        EXPECT_EQ(RunOutputs({}, input).out.find("No single value"), std::string::npos);
    }
    // The source's own record keeps what it left, whatever came after.
    EXPECT_EQ(document["inputs"][c.tableBefore ? 1 : 0]["no_single_value"][0]["register"], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UncertainOrder,
    testing::Values(OrderCase{"Alone", false, {}, true, std::nullopt},
                    OrderCase{"OverATable", true, {}, true, std::nullopt},
                    OrderCase{"SettledByWrites", true, {0x8174}, false, Value{0x74}},
                    OrderCase{"WritesOfOthersLeaveIt", true, {0x8C00}, true, std::nullopt}),
    [](const testing::TestParamInfo<OrderCase>& param) { return std::string(param.param.name); });

TEST(UncertainOrder, TheLastSourceToLeaveARegisterSoIsTheOneNamed)
{
    RegisterInput input;
    AddSource(input, Source({}, {Alternatives(0x01, {0x74, 0x7C})}), "first.s");
    AddSource(input, Source({}, {Unknown(0x01, "d3")}), "second.s");
    const Written output = RunOutputs({}, input);
    // With two sources the file is named; each source's listing says what it left.
    EXPECT_NE(output.out.find("Mode Set Register #2\nunknown: the write at line 41 of d3 in second.s\n"),
              std::string::npos)
        << output.out;
    EXPECT_NE(
        output.out.find("first.s:\nline 50: $8174  R01 = $74\nline 51: $817C  R01 = $7C\nR01 = $74 or $7C: "
                        "the branch at line 41 on ($A10001)\n"),
        std::string::npos)
        << output.out;
    EXPECT_EQ(Entry(Json(input), 0x01)["unknown"]["on"], "d3");
}

// A state's registers under a source: the source unsets what it leaves with no single value, so that
// the state's value is not taken for it, and what reads video memory through it is not made.
class UncertainOverState : public testing::Test
{
protected:
    void SetUp() override
    {
        CommandOptions options;
        std::string error;
        ASSERT_TRUE(ParseCommandOptions(StateArgs(), options, error)) << error;
        std::istringstream none;
        std::optional<RegisterInput> read = ReadRegisterInput(options, none, error);
        ASSERT_TRUE(read) << error;
        m_input = std::move(*read);
        ASSERT_TRUE(m_input.registers.set.all());
    }

    // The options of a run that reads the state (the run's input is m_input, read from them once).
    static std::vector<std::string> StateArgs(const std::vector<std::string>& more = {})
    {
        std::vector<std::string> args = {"--state", std::string(STATE_FIXTURES) + "/blastem-testrom.state"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    RegisterInput m_input;
};

TEST_F(UncertainOverState, TheStatesValueIsNoLongerTheRegisters)
{
    const std::uint8_t stateValue = m_input.registers[0x05];
    AddSource(m_input,
              Source({}, {Alternatives(0x05, {stateValue, static_cast<std::uint8_t>(stateValue ^ 1)}),
                          Alternatives(0x13, {0x00, 0x10})}));
    EXPECT_FALSE(m_input.fromState[0x13]);
    EXPECT_TRUE(m_input.fromState[0x14]);
    const nlohmann::json document = Json(m_input);
    EXPECT_TRUE(Entry(document, 0x05)["value"].is_null());
    EXPECT_TRUE(document["dma"].is_null());
    for (const auto& table : document["layout"]["tables"])
        EXPECT_NE(table["name"], "sprites");
    EXPECT_EQ(document["layout"]["not_placed"], nlohmann::json::array({"sprites"}));
}

struct MemoryCase
{
    const char* name;
    std::vector<std::string> args;
    int reg;
    const char* message; // the start of the message, before "R0n = ..."
};

class UncertainMemory : public UncertainOverState, public testing::WithParamInterface<MemoryCase>
{
};

TEST_P(UncertainMemory, IsNotReadThroughARegisterWithNoSingleValue)
{
    const MemoryCase& c = GetParam();
    AddSource(m_input, Source({}, {Alternatives(c.reg, {0x00, 0x01})}));
    // A picture that should not be drawn goes to the test's own folder if it is.
    std::vector<std::string> args = c.args;
    for (std::string& arg : args)
        if (arg == "PICTURE")
            arg = testing::TempDir() + "uncertain-register-picture.png";
    const Written output = RunOutputs(StateArgs(args), m_input);
    EXPECT_EQ(output.status, 1);
    EXPECT_EQ(output.out, "");
    const std::string name = RegisterName(c.reg);
    EXPECT_EQ(output.err, "vdpdecode: " + std::string(c.message) + name + ", which has no single value: " +
                              name + " = $00 or $01: the branch at line 41 on ($A10001)\n");
    // Video memory read without the registers is written as before.
    EXPECT_EQ(RunOutputs(StateArgs({"--palette"}), m_input).status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UncertainMemory,
    testing::Values(MemoryCase{"Sprites", {"--sprites"}, 0x05, "--sprites reads "},
                    MemoryCase{"Scroll", {"--json", "--scroll"}, 0x0D, "--scroll reads "},
                    MemoryCase{"Frame", {"--render", "frame", "PICTURE"}, 0x07, "--render frame reads "},
                    MemoryCase{"Tiles", {"--render", "tiles", "PICTURE"}, 0x0C, "--render tiles reads "}),
    [](const testing::TestParamInfo<MemoryCase>& param) { return std::string(param.param.name); });

// The built program on code that branches on the version port's PAL bit and writes a value computed
// from a data register it never loads: what it prints agrees with its JSON in every output.
class UncertainProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        m_file = testing::TempDir() + "version-port.asm";
        std::ofstream(m_file) << "VDP_CTRL equ $C00004\n"
                                 "start:\n"
                                 "\tlea\tVDP_CTRL,a0\n"
                                 "\tmove.w\t#$8004,(a0)\n"
                                 "\tbtst\t#6,($A10001)\n"
                                 "\tbeq.s\tntsc\n"
                                 "\tmove.w\t#$817C,(a0)\n"
                                 "\tbra.s\tdone\n"
                                 "ntsc:\n"
                                 "\tmove.w\t#$8174,(a0)\n"
                                 "done:\n"
                                 "\tmove.w\t#$8F00,d2\n"
                                 "\tmove.b\td0,d2\n"
                                 "\tmove.w\td2,(a0)\n"
                                 "\trts\n";
        const ProgramResult json = RunProgram(VDPDECODE_PATH, {"--json", "--source", m_file});
        ASSERT_EQ(json.exitCode, 0) << json.err;
        m_document = nlohmann::json::parse(json.out);
    }

    // "R01 = $7C or $74: the branch at line N on ($A10001)", from the JSON's entry of the register.
    std::string Line(int number) const
    {
        const nlohmann::json entry = Entry(m_document, number);
        std::string text = RegisterName(number) + " = ";
        if (entry.contains("unknown"))
            return text + "unknown: the write at line " +
                   std::to_string(entry["unknown"]["line"].get<int>()) + " of " +
                   entry["unknown"]["on"].get<std::string>();
        const auto& choices = entry["alternatives"];
        for (size_t i = 0; i < choices.size(); ++i)
            text +=
                (i == 0                    ? ""
                 : i + 1 == choices.size() ? " or "
                                           : ", ") +
                std::string(choices[i]["value"].is_null() ? "unwritten" : "$") +
                (choices[i]["value"].is_null() ? "" : RegisterName(choices[i]["value"].get<int>()).substr(1));
        return text + ": the branch at line " + std::to_string(entry["branch"]["line"].get<int>()) + " on " +
               entry["branch"]["on"].get<std::string>();
    }

    std::string m_file;
    nlohmann::json m_document;
};

TEST_F(UncertainProgram, EveryOutputSaysWhatTheRegistersMayHold)
{
    // Both paths' values of R01, in some order, at the branch on the version port; R0F from d0.
    const nlohmann::json r01 = Entry(m_document, 0x01);
    ASSERT_TRUE(r01.contains("alternatives")) << m_document.dump(1);
    EXPECT_TRUE(r01["value"].is_null());
    std::vector<int> values;
    for (const auto& choice : r01["alternatives"])
        values.push_back(choice["value"].get<int>());
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int>{0x74, 0x7C}));
    EXPECT_EQ(r01["branch"]["on"], "($A10001)");
    ASSERT_TRUE(Entry(m_document, 0x0F).contains("unknown")) << m_document.dump(1);
    EXPECT_EQ(m_document["no_single_value"], nlohmann::json::array({1, 15}));
    EXPECT_EQ(Entry(m_document, 0x00)["value"], 0x04);

    const ProgramResult listing = RunProgram(VDPDECODE_PATH, {"--source", m_file});
    EXPECT_EQ(listing.exitCode, 0);
    for (const int reg : {0x01, 0x0F})
        EXPECT_NE(listing.out.find("\n" + Line(reg) + "\n"), std::string::npos) << Line(reg) << "\n"
                                                                                << listing.out;

    const ProgramResult check = RunProgram(VDPDECODE_PATH, {"--check", "--source", m_file});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_NE(check.out.find("No single value, taken as not set: R01, R0F\n" + Line(0x01) + "\n" +
                             Line(0x0F) + "\n"),
              std::string::npos)
        << check.out;
    EXPECT_EQ(check.out.find("display"), std::string::npos) << check.out;

    const ProgramResult emit = RunProgram(VDPDECODE_PATH, {"--emit", "asm", "--source", m_file});
    EXPECT_EQ(emit.exitCode, 0);
    EXPECT_EQ(emit.out, "\tdc.w $8004 ; R00: H-interrupt off, palette select on\n");
    EXPECT_NE(emit.err.find("vdpdecode: " + Line(0x01) + " (no single value: left out)\n"), std::string::npos)
        << emit.err;

    // A later write settles R01.
    const ProgramResult settled =
        RunProgram(VDPDECODE_PATH, {"--check", "--source", m_file, "--writes", "8134"});
    EXPECT_NE(settled.out.find("No single value, taken as not set: R0F\n"), std::string::npos) << settled.out;
    EXPECT_NE(settled.out.find("the display is off"), std::string::npos) << settled.out;
}
