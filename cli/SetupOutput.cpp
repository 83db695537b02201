// The outputs of a whole register set, each written from one analysis of the set: the files of --dump
// and --render, the registers as text, as source or as JSON, the layout, the findings and the memory.
#include "cli/SetupOutput.h"

#include "cli/DecodeCommand.h"
#include "cli/MemoryReport.h"
#include "cli/RenderOutput.h"
#include "cli/SetupReport.h"
#include "readers/TokenText.h"
#include "registers/NumberText.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <sstream>

namespace
{
int Fail(std::ostream& err, const std::string& message)
{
    err << "vdpdecode: " << message << '\n';
    return DECODE_BAD_INPUT;
}

// Each line of `text` as a line of standard error, after the program's name and `prefix`.
void WriteNoteLines(const std::string& text, const std::string& prefix, std::ostream& err)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        err << "vdpdecode: " << prefix << line << '\n';
}

// The registers --emit writes: of the twenty the window shows, those an input set.
std::vector<int> EmittedRegisters(const RegisterInput& input)
{
    std::vector<int> numbers;
    for (int index = 0; index < KNOWN_REGISTER_COUNT; ++index)
    {
        const int number = KnownRegisterAt(index).number;
        if (input.registers.IsSet(number))
            numbers.push_back(number);
    }
    return numbers;
}

// "R01, R0C": the registers written with no single value, in number order.
std::string UncertainList(const RegisterInput& input)
{
    std::string list;
    for (int reg = 0; reg < VDP_REGISTER_COUNT; ++reg)
        if (input.registers.IsUncertain(reg))
            list += (list.empty() ? "" : ", ") + RegisterName(reg);
    return list;
}

// Why --emit has nothing to print for a set of writes none of whose registers it prints: the registers
// written, and what they are. Nothing printed with an exit status of 0 would read as success.
std::string NothingToEmit(const std::string& format, const RegisterInput& input)
{
    std::string written;
    int count = 0;
    auto add = [&](int reg)
    {
        written += (written.empty() ? "" : ", ") + HexText(static_cast<unsigned int>(reg), 2);
        ++count;
    };
    for (int reg = 0; reg < VDP_REGISTER_COUNT; ++reg)
        if (input.registers.IsSet(reg))
            add(reg);
    for (const int reg : input.registers.unknownWrites)
        add(reg);
    const std::string uncertain = UncertainList(input);
    if (count == 0 && !uncertain.empty())
        return "--emit " + format + ": nothing to emit: no register has a single value (" + uncertain +
               " have none)";
    if (count == 0)
        return "--emit " + format + ": nothing to emit: no register is set";
    return "--emit " + format + ": nothing to emit: the writes set only " +
           (count == 1 ? "register " : "registers ") + written +
           ", which the emitted source leaves out (06, 08, 09 and 0E do nothing in the Mega Drive's mode, "
           "and there are no registers past 17)" +
           (uncertain.empty() ? std::string() : "; " + uncertain + " have no single value") +
           "; --emit table prints all 24 bytes";
}

// One line per write a source gave (where it stands, the word, the register and the value) and per
// note of what it passed over, in the order of the lines; `writes` false for the notes alone.
void WriteSourceLines(const SourceRegisters& source, bool writes, std::ostream& out)
{
    auto note = [&out](const SourceNote& n)
    {
        if (n.line > 0)
            out << "line " << n.line << ": ";
        out << "note: " << n.text << '\n';
    };
    size_t next = 0;
    const std::vector<SourceNote>& notes = source.notes;
    for (const RegisterWrite& write : source.writes)
    {
        while (next < notes.size() && notes[next].line > 0 && notes[next].line <= write.line)
            note(notes[next++]);
        if (writes)
            out << "line " << write.line << ": $" << HexText(write.word, 4) << "  R"
                << HexText(write.word >> 8 & 0x1Fu, 2) << " = $" << HexText(write.word & 0xFFu, 2) << '\n';
    }
    while (next < notes.size())
        note(notes[next++]);
    // Where the code's paths end differently, or write what cannot be known here: no single value.
    if (writes)
        for (const UncertainRegister& uncertain : source.uncertain)
            out << RegisterName(uncertain.reg) << " = " << UncertainText(uncertain) << '\n';
}

// The twenty registers the window shows, as --table shows them: one block each of those set, a blank
// line between; one written with no single value has what it may hold in place of its value.
void WriteRegisterBlocks(const VDPSetup& setup, const RegisterInput& input, std::ostream& out)
{
    bool first = true;
    for (int index = 0; index < KNOWN_REGISTER_COUNT; ++index)
    {
        const KnownRegister& reg = KnownRegisterAt(index);
        const bool uncertain = input.registers.IsUncertain(reg.number);
        if (!setup.IsKnown(reg.number) && !uncertain)
            continue;
        if (!first)
            out << '\n';
        first = false;
        if (uncertain)
            out << RegisterLabel(reg) << '\n' << UncertainText(input, reg.number) << '\n';
        else
            WriteBlock(reg, setup.Registers()[static_cast<size_t>(reg.number)], out);
    }
}

// Each register with no single value, one a line: "R01 = $74 or $7C: the branch at line 41 on ...".
void WriteUncertainLines(const RegisterInput& input, const std::string& prefix, const std::string& suffix,
                         std::ostream& out)
{
    for (int reg = 0; reg < VDP_REGISTER_COUNT; ++reg)
        if (input.registers.IsUncertain(reg))
            out << prefix << RegisterName(reg) << " = " << UncertainText(input, reg) << suffix << '\n';
}

// Where the state was saved in the frame matters beside the horizontal interrupt's note: the values
// it holds are those of that line.
bool SavedLineMatters(const VDPSetup& setup, const RegisterInput& input)
{
    return input.state && input.state->savedLine && setup.AllKnown({0x00, 0x01, 0x0A}) &&
           setup.HintMidFrame();
}

std::string SavedLineNote(const StateRegisters& state)
{
    return "the state was saved on line " + std::to_string(*state.savedLine) +
           " of the frame (0 is the first line shown): its registers, scroll and palette are those of that "
           "moment";
}

// --dump and --render: the files, each picture checked before any is written. On failure writes the
// reason and returns false.
bool WriteFiles(const CommandOptions& options, const RegisterInput& input, const SetAnalysis& analysis,
                std::ostream& err)
{
    const VDPSetup& setup = analysis.setup;
    std::string error;
    // A picture that cannot be drawn is found before any file is written.
    if (!CheckRenders(setup, options, error))
    {
        err << "vdpdecode: " << error << '\n';
        return false;
    }
    if (!options.dumpKind.empty() && !DumpMemory(*analysis.memory, options.dumpKind, options.dumpFile, error))
    {
        err << "vdpdecode: " << error << '\n';
        return false;
    }
    if (!options.renders.empty())
    {
        std::ostringstream notes;
        const bool written = WriteRenders(setup, analysis.memory, options, notes, error);
        WriteNoteLines(notes.str(), "", err);
        if (SavedLineMatters(setup, input))
            err << "vdpdecode: " << SavedLineNote(*input.state) << '\n';
        if (!written)
        {
            err << "vdpdecode: " << error << '\n';
            return false;
        }
    }
    return true;
}

// The whole set as one JSON document, with the memories' values as keys of their own when asked for.
nlohmann::ordered_json SetJson(const CommandOptions& options, const RegisterInput& input,
                               const SetAnalysis& analysis)
{
    nlohmann::ordered_json json = SetupJson(analysis.setup, analysis.findings, input, analysis.unjudged);
    if (analysis.sprites)
        json["sprites"] = SpritesJson(*analysis.sprites);
    if (options.palette)
        json["palette"] = PaletteJson(*analysis.memory);
    if (analysis.scroll)
        json["scroll"] = ScrollJson(*analysis.scroll);
    return json;
}

// The default output: each source's writes and notes, the registers not set and the register blocks.
void WriteListing(const RegisterInput& input, const SetAnalysis& analysis, std::ostream& out)
{
    size_t sources = 0;
    for (const InputRecord& record : input.inputs)
        sources += record.kind == InputOption::Kind::Source;
    for (const InputRecord& record : input.inputs)
    {
        if (record.kind != InputOption::Kind::Source)
            continue;
        if (sources > 1)
            out << Shown(InputFileName(record.file)) << ":\n";
        WriteSourceLines(record.source, true, out);
        out << '\n';
    }
    if (!analysis.notSet.empty())
        out << analysis.notSet << '\n';
    if (!analysis.noSingleValue.empty())
        out << analysis.noSingleValue << '\n';
    if (!analysis.notSet.empty() || !analysis.noSingleValue.empty())
        out << '\n';
    WriteRegisterBlocks(analysis.setup, input, out);
}

// --layout and --check as text.
void WriteLayoutAndFindings(const CommandOptions& options, const OutputPlan& plan, const RegisterInput& input,
                            const SetAnalysis& analysis, std::ostream& out)
{
    const VDPSetup& setup = analysis.setup;
    if (!analysis.notSet.empty() && !plan.emit)
        out << analysis.notSet << '\n';
    if (!analysis.noSingleValue.empty() && !plan.emit)
    {
        out << analysis.noSingleValue << '\n';
        WriteUncertainLines(input, "", "", out);
    }
    if (options.layout)
        WriteLayout(setup, analysis.origin, out);
    if (options.layout && options.check)
        out << '\n';
    if (options.check)
    {
        WriteFindings(setup, analysis.findings, out);
        if (SavedLineMatters(setup, input))
            out << "note: " << SavedLineNote(*input.state) << '\n';
        const int unjudged = analysis.unjudged;
        // --reset gives no value to a register written with no single value.
        if (unjudged > 0 && analysis.noSingleValue.empty())
            out << "Not judged: " << unjudged << (unjudged == 1 ? " rule reads" : " rules read")
                << " registers not set (--reset takes them as 0)\n";
        else if (unjudged > 0)
            out << "Not judged: " << unjudged << (unjudged == 1 ? " rule reads" : " rules read")
                << " registers not set or with no single value\n";
    }
}

// --sprites, --palette and --scroll as text, a blank line between sections and after what came before.
void WriteMemoryText(const CommandOptions& options, const SetAnalysis& analysis, std::ostream& out)
{
    bool first = !(options.layout || options.check);
    auto section = [&]()
    {
        if (!first)
            out << '\n';
        first = false;
    };
    if (analysis.sprites)
    {
        section();
        WriteSprites(*analysis.sprites, out);
    }
    if (options.palette)
    {
        section();
        WritePalette(*analysis.memory, ShowsColour(out), out);
    }
    if (analysis.scroll)
    {
        section();
        WriteScroll(*analysis.scroll, out);
    }
}
} // namespace

std::optional<OutputPlan> PlanOutputs(const CommandOptions& options, std::string& error)
{
    OutputPlan plan;
    if (!options.emit.empty())
    {
        plan.emit = ParseEmitFormat(options.emit);
        error = !plan.emit     ? "--emit '" + Shown(options.emit) + "': expected asm, gas, c or table"
                : options.json ? "--emit and --json are two outputs: give one"
                               : "";
        if (!error.empty())
            return std::nullopt;
    }
    plan.memoryShown = options.sprites || options.palette || options.scroll;
    if (plan.memoryShown && plan.emit)
    {
        error = "--emit prints registers only: give it without --sprites, --palette and --scroll";
        return std::nullopt;
    }
    plan.filesOnly = (!options.dumpKind.empty() || !options.renders.empty()) && !options.layout &&
                     !options.check && !plan.memoryShown;
    plan.listing = !options.json && !plan.emit && !options.layout && !options.check &&
                   !options.WantsMemory() && options.renders.empty();
    return plan;
}

std::string NotSetLine(const RegisterInput& input)
{
    std::vector<int> missing;
    for (int index = 0; index < KNOWN_REGISTER_COUNT; ++index)
    {
        const int number = KnownRegisterAt(index).number;
        if (!input.registers.IsSet(number) && !input.registers.IsUncertain(number))
            missing.push_back(number);
    }
    if (missing.empty())
        return {};
    std::string line = "Not set:";
    for (size_t i = 0; i < missing.size();)
    {
        size_t j = i;
        while (j + 1 < missing.size() && missing[j + 1] == missing[j] + 1)
            ++j;
        line += std::string(i ? ", " : " ") + "R" + HexText(static_cast<unsigned int>(missing[i]), 2);
        if (j > i)
            line += "-R" + HexText(static_cast<unsigned int>(missing[j]), 2);
        i = j + 1;
    }
    return line;
}

std::string NoSingleValueLine(const RegisterInput& input)
{
    const std::string list = UncertainList(input);
    return list.empty() ? list : "No single value, taken as not set: " + list;
}

std::string RegisterName(int reg)
{
    return "R" + HexText(static_cast<unsigned int>(reg), 2);
}

std::string UncertainText(const UncertainRegister& uncertain, const std::string& file)
{
    std::string text;
    const std::string at = uncertain.line > 0 ? " at line " + std::to_string(uncertain.line) : "";
    if (uncertain.choices.empty())
        text = "unknown: the write" + at + (uncertain.reason.empty() ? "" : " of " + Shown(uncertain.reason));
    else
    {
        const size_t count = uncertain.choices.size();
        for (size_t i = 0; i < count; ++i)
        {
            const RegisterChoice& choice = uncertain.choices[i];
            text += i == 0 ? "" : i + 1 == count ? " or " : ", ";
            text += choice.value ? "$" + HexText(*choice.value, 2) : "unwritten";
        }
        text += ": the branch" + at + (uncertain.reason.empty() ? "" : " on " + Shown(uncertain.reason));
    }
    if (!file.empty())
        text += " in " + Shown(file);
    return text;
}

std::string UncertainText(const RegisterInput& input, int reg)
{
    const InputRecord* record = input.UncertainInput(reg);
    const UncertainRegister* uncertain = input.Uncertainty(reg);
    if (!record || !uncertain)
        return {};
    size_t sources = 0;
    for (const InputRecord& each : input.inputs)
        sources += each.kind == InputOption::Kind::Source;
    return UncertainText(*uncertain, sources > 1 ? InputFileName(record->file) : std::string());
}

std::string MemoryOutputBlocked(const CommandOptions& options, const RegisterInput& input)
{
    using Picture = CommandOptions::Picture;
    // What each reads: the mode (R01, R0C), the tables' bases and sizes, the scroll modes, the window,
    // the backdrop (R07) and palette select (R00).
    static const std::vector<int> SPRITES = {0x01, 0x05, 0x0C};
    static const std::vector<int> SCROLL = {0x01, 0x0B, 0x0C, 0x0D};
    static const std::vector<int> TILES = {0x00, 0x01, 0x0C};
    static const std::vector<int> SPRITE_LAYER = {0x00, 0x01, 0x05, 0x07, 0x0C};
    static const std::vector<int> SCREEN = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07,
                                            0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12};
    auto blocked = [&input](const std::string& what, const std::vector<int>& registers) -> std::string
    {
        for (const int reg : registers)
            if (input.registers.IsUncertain(reg))
                return what + " reads " + RegisterName(reg) +
                       ", which has no single value: " + RegisterName(reg) + " = " +
                       UncertainText(input, reg);
        return {};
    };
    std::string why;
    if (options.sprites)
        why = blocked("--sprites", SPRITES);
    if (why.empty() && options.scroll)
        why = blocked("--scroll", SCROLL);
    for (const CommandOptions::Render& render : options.renders)
    {
        if (!why.empty() || render.what == Picture::Layout)
            continue;
        const std::string what = std::string("--render ") + PictureName(render.what);
        why = blocked(what, render.what == Picture::Tiles     ? TILES
                            : render.what == Picture::Sprites ? SPRITE_LAYER
                                                              : SCREEN);
    }
    return why;
}

void WriteBlock(const KnownRegister& reg, std::uint8_t value, std::ostream& out)
{
    out << RegisterLabel(reg) << '\n' << '$' << HexText(value, 2) << '\n';
    const std::string description = DescribeRegister(reg.number, value);
    if (!description.empty())
        out << description << '\n';
}

int WriteSetOutputs(const CommandOptions& options, const OutputPlan& plan, const RegisterInput& input,
                    const SetAnalysis& analysis, std::ostream& out, std::ostream& err)
{
    if (!WriteFiles(options, input, analysis, err))
        return DECODE_FAILED;
    // A state's format comes first in every text output but source.
    if (input.state && !options.json && !plan.emit && !plan.filesOnly)
        out << input.state->description << '\n';
    // The notes of what a source passed over go with the list of its writes; where the output is a
    // layout, findings or source to paste, they go to standard error, so that the output stays as its
    // readers expect it and the notes are still seen.
    for (const InputRecord& record : input.inputs)
        if (record.kind == InputOption::Kind::Source && !options.json && !plan.listing)
        {
            std::ostringstream notes;
            WriteSourceLines(record.source, false, notes);
            WriteNoteLines(notes.str(), Shown(InputFileName(record.file)) + ": ", err);
        }
    if (plan.emit)
    {
        const std::vector<int> emitted = EmittedRegisters(input);
        if (emitted.empty() && *plan.emit != EmitFormat::Table)
            return Fail(err, NothingToEmit(options.emit, input));
        // A table has a byte for every register: those not set are written as $00, and said so.
        if (*plan.emit == EmitFormat::Table && !analysis.notSet.empty())
            err << "vdpdecode: " << analysis.notSet << " (written as $00 in the table)\n";
        // One of the values a register may hold is not its value: it is left out, or a table's $00.
        WriteUncertainLines(input, "vdpdecode: ",
                            *plan.emit == EmitFormat::Table
                                ? " (no single value: written as $00 in the table)"
                                : " (no single value: left out)",
                            err);
        WriteSource(analysis.setup, *plan.emit, emitted, out);
        if (options.layout || options.check)
            out << '\n';
    }
    if (options.json)
        out << SetJson(options, input, analysis).dump(2) << '\n';
    else if (plan.listing)
        WriteListing(input, analysis, out);
    if (!options.json && (options.layout || options.check))
        WriteLayoutAndFindings(options, plan, input, analysis, out);
    if (!options.json && plan.memoryShown)
        WriteMemoryText(options, analysis, out);

    if (options.check)
        for (const VDPSetup::Report& report : analysis.findings)
            if (VDPSetup::LevelOf(report.finding) == VDPSetup::Level::Error)
                return DECODE_FAILED;
    return DECODE_OK;
}

int WriteRegisterOutputs(const CommandOptions& options, const OutputPlan& plan, const RegisterInput& input,
                         std::ostream& out, std::ostream& err)
{
    const VDPMemory* memory = input.state ? input.state->memory.get() : nullptr;
    if (options.WantsMemory() && !memory)
        return Fail(err, "this state holds no video memory");
    // Memory is read through the registers: one with no single value cannot say where, or how.
    const std::string blocked = MemoryOutputBlocked(options, input);
    if (!blocked.empty())
    {
        err << "vdpdecode: " << blocked << '\n';
        return DECODE_FAILED;
    }
    const VDPSetup setup(input.registers);
    VDPSetup::Origin origin;
    origin.unknownWrites = input.registers.unknownWrites;
    // R13 to R17 that still have the value a state gave them are its DMA counters, not a transfer set up.
    for (int reg = 0x13; reg <= 0x17; ++reg)
        origin.stateDmaCounters.set(static_cast<size_t>(reg), input.fromState[static_cast<size_t>(reg)]);
    std::vector<VDPSetup::Finding> notJudged;
    const std::vector<VDPSetup::Report> findings = setup.Findings(origin, &notJudged);

    // The set analysed once; every output is written from this.
    SetAnalysis analysis{setup,
                         origin,
                         findings,
                         static_cast<int>(notJudged.size()),
                         NotSetLine(input),
                         NoSingleValueLine(input),
                         memory,
                         std::nullopt,
                         std::nullopt};
    if (options.sprites)
        analysis.sprites = DecodeSprites(setup, *memory);
    if (options.scroll)
        analysis.scroll = DecodeScroll(setup, *memory);
    return WriteSetOutputs(options, plan, input, analysis, out, err);
}
