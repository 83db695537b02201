// The command-line decoder: register values in, the calculator's own texts out; for a whole register
// set also its video memory layout and the settings worth a second look.
#include "cli/DecodeCommand.h"

#include "cli/CommandOptions.h"
#include "cli/DiffCommand.h"
#include "readers/lists/HexTokens.h"
#include "cli/MemoryReport.h"
#include "cli/RenderOutput.h"
#include "registers/NumberText.h"
#include "readers/lists/RegisterLists.h"
#include "cli/SetupReport.h"
#include "cli/SourceEmitter.h"
#include "cli/RegisterInput.h"
#include "readers/TokenText.h"
#include "registers/RegisterText.h"
#include "registers/VDPSetup.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>

#ifndef HALVEX_VERSION
#define HALVEX_VERSION "unknown"
#endif

namespace
{

const char* const USAGE =
    "Usage: vdpdecode REGISTER VALUE\n"
    "       vdpdecode WORD\n"
    "       vdpdecode [--layout] [--check] [--json] [--reset] [-D NAME[=VALUE]]... INPUT...\n"
    "                 [--sprites] [--palette] [--scroll] [--dump vram|cram|vsram FILE]\n"
    "                 [--render WHAT FILE.png]... [--palette-line N]\n"
    "       (--emit asm|gas|c|table instead of --json; the memory options with a --state)\n"
    "       vdpdecode --diff A B [--json] [--render tiles FILE.png [--palette-line N]]\n"
    "\n"
    "  INPUT is one of, each given as often as wanted and applied in the order given,\n"
    "  each over the registers set so far:\n"
    "       --table BYTES...|-\n"
    "       --writes WORDS...|-\n"
    "       --source FILE|- [--lines FROM-TO] [-D NAME[=VALUE]]...\n"
    "       --state FILE|-\n"
    "       --encode NAME=VALUE...\n"
    "\n"
    "Shows how the Mega Drive VDP reads a register value: the register, the value and\n"
    "its description, the same texts as the Torvane window. For a whole register set it\n"
    "also shows where each table sits in video memory and checks the settings.\n"
    "\n"
    "A register is set when an input gives it; the others are not set (a register\n"
    "keeps the last value written to it, so a screen's set-up block says nothing of\n"
    "those it does not write). The output names them, shows only the registers set,\n"
    "and judges only the rules whose registers are all set.\n"
    "\n"
    "  REGISTER   register number in hexadecimal: 0C, C, $0C or 0x0C\n"
    "  VALUE      byte in hexadecimal: 81, $81 or 0x81\n"
    "  WORD       one register write as a command word, $8000 to $97FF: $8C81\n"
    "  --table    19 to 24 bytes for registers 00 upward in order, separated by\n"
    "             blanks and/or commas, each in hexadecimal with an optional $ or 0x\n"
    "             prefix; registers past the table's end are not set. - reads them\n"
    "             from standard input.\n"
    "             Registers 06, 08, 09 and 0E are left out of the output.\n"
    "  --writes   register writes as VDP command words, $8000 to $BFFF (register\n"
    "             (w >> 8) & $1F gets w & $FF), applied in order; they set the\n"
    "             registers they write; an 8-digit word is two writes, high word\n"
    "             first; - reads them from standard input.\n"
    "  --source   68000 assembler or C source, as it stands, with its macros and\n"
    "             conditional assembly: the words $8000 to $9FFF of dc.w/.word/\n"
    "             dc.l/.long lists, of moves to memory (immediates, or data registers\n"
    "             whose values are known), of stores through the control port and\n"
    "             VDP_setReg(reg, value) calls, in order; failing those, a run of 19\n"
    "             to 24 dc.b values. Numbers in the language's own rules ($10, 0x10,\n"
    "             10h, %10000, 'SEGA', bare decimal); equ, =, set, #define, enum.\n"
    "             What is passed over is noted.\n"
    "  --lines    takes writes from lines FROM to TO of the --source before it only\n"
    "  -D         defines a constant the source uses but does not define; NAME alone\n"
    "             is NAME=1. Before the first --source it is for every source, after\n"
    "             a --source for that one\n"
    "  --state    an emulator's save state: GST (Gens, Kega Fusion, Regen, DGen,\n"
    "             BlastEm), BlastEm's own, Genesis Plus GX (also in RetroArch's RZIP\n"
    "             and RASTATE wrappings), Mednafen (.mc0-.mc9, .mca, gzip or not);\n"
    "             the format is told by the content. It sets every register\n"
    "  --sprites  the state's sprite table in the order the VDP walks it, the\n"
    "             chain's faults, and per line the sprites dropped (over 16/20\n"
    "             sprites or 256/320 pixels in H32/H40), cut or masked; each\n"
    "             line's scan reads up to 64/80 entries, round a looping chain\n"
    "  --palette  the 64 CRAM colours: word, 3-bit levels, RGB (a swatch on a\n"
    "             terminal, unless NO_COLOR is set)\n"
    "  --scroll   the horizontal scroll values from the scroll table and the\n"
    "             vertical ones from VSRAM, runs of equal values as one line\n"
    "  --dump     writes the state's vram, cram or vsram to FILE as raw bytes in\n"
    "             the hardware's order (words high byte first)\n"
    "  --render   draws WHAT to a PNG file: frame (the display as the VDP composes\n"
    "             it), plane_a, plane_b, window (the whole map, what the screen\n"
    "             shows outlined), sprites (the sprite layer alone), tiles (all\n"
    "             of video memory's tiles in --palette-line N, 0 to 3, 0 if not\n"
    "             given), all from a --state; or layout (the video memory map, of\n"
    "             any register set); may be given more than once. While\n"
    "             horizontal interrupts come mid-frame it says that what they\n"
    "             change is not drawn. Output files are replaced whole when new\n"
    "             or ordinary files, else written in place (a device, FIFO,\n"
    "             link); two outputs on one file, or an output on an input, are\n"
    "             refused\n"
    "  --encode   builds the set from NAME=VALUE requests: plane_a, plane_b, window,\n"
    "             sprites, hscroll (addresses), width=32|40, height=28|30,\n"
    "             planes=WxH, hscroll_mode=full|cell|line, vscroll_mode=full|2-cell,\n"
    "             interlace=none|normal|double, shadow_highlight, display, vint,\n"
    "             hint_enable, dma (on|off), background=P:C, hint=N,\n"
    "             autoincrement=N, window_x=left|right:N, window_y=up|down:N;\n"
    "             it sets every register, from the values a program normally writes\n"
    "  --reset    starts from every register at 0, as emulators give them at reset\n"
    "             (the hardware does not promise it: registers are undefined until\n"
    "             written); the inputs then apply over those zeroes. Alone, it is\n"
    "             the set of zeroes\n"
    "  --emit     prints the set as source: asm, gas, c or table\n"
    "  --diff     compares two states A and B (files or one -, of any formats the\n"
    "             reader knows): the registers that changed with both descriptions,\n"
    "             the tables that moved, the CRAM entries, the sprites of the chain\n"
    "             (added, removed, moved, changed, links), the scroll values by\n"
    "             line, row or column, and the 32-byte tiles of video memory; with\n"
    "             --render tiles FILE, B's tiles with those that changed outlined.\n"
    "             Exit status as diff's: 0 no difference, 1 differences, 2 trouble\n"
    "  --layout   shows the video memory map and the DMA set-up instead of the registers\n"
    "  --check    lists the findings (error, warning, note); exit status 1 on an error\n"
    "  --json     writes registers, layout, DMA and findings as one JSON document\n"
    "             (with sprites, palette and scroll when they are asked for)\n"
    "  --version  shows the program's name and version\n"
    "  --help     shows this text\n"
    "  --         ends the options\n"
    "\n"
    "Exit status: 0 on success, 1 when --check finds an error or the output cannot be\n"
    "written, 2 on bad input (one line on standard error); --diff: 0 when the states\n"
    "show no difference, 1 when they do, 2 on bad input or output not written. A\n"
    "reader that closes the pipe early (| head) ends the program by SIGPIPE, as it\n"
    "does other Unix tools.\n";

std::string FileName(const std::string& file)
{
    return file == "-" ? "standard input" : file;
}

int Fail(std::ostream& err, const std::string& message)
{
    err << "vdpdecode: " << message << '\n';
    return DECODE_BAD_INPUT;
}

// The caption, the value and the description, one per line, as the window shows them.
void WriteBlock(const KnownRegister& reg, std::uint8_t value, std::ostream& out)
{
    out << RegisterLabel(reg) << '\n' << '$' << HexText(value, 2) << '\n';
    const std::string description = DescribeRegister(reg.number, value);
    if (!description.empty())
        out << description << '\n';
}

int DecodeOne(const std::vector<std::string>& operands, std::ostream& out, std::ostream& err)
{
    // One command word as it stands in source ($8C81): register (w >> 8) & $1F gets w & $FF.
    size_t digits = 0;
    const std::optional<std::uint32_t> word =
        operands.size() == 1 ? ParseHex(operands[0], 0xFFFF, &digits) : std::nullopt;
    if (word && digits == 4 && *word >= 0x8000 && *word <= 0x97FF)
    {
        const KnownRegister* reg = FindKnownRegister(static_cast<int>(*word >> 8 & 0x1Fu));
        if (!reg)
            return Fail(err, "command word '" + Shown(operands[0]) + "' writes register " +
                                 HexText(*word >> 8 & 0x1Fu, 2) +
                                 ", which the window does not show: " + KnownRegisterNumbers());
        WriteBlock(*reg, static_cast<std::uint8_t>(*word & 0xFFu), out);
        return DECODE_OK;
    }
    if (operands.size() < 2)
        return Fail(err, "missing VALUE (argument 2): expected a byte in hexadecimal, 00 to FF; see --help");
    if (operands.size() > 2)
        return Fail(err,
                    "unexpected '" + Shown(operands[2]) + "' (argument 3): expected only REGISTER and VALUE");

    const std::optional<std::uint32_t> number = ParseHex(operands[0], 0xFF);
    const KnownRegister* reg = number ? FindKnownRegister(static_cast<int>(*number)) : nullptr;
    if (!reg)
        return Fail(err, "register '" + Shown(operands[0]) +
                             "' (argument 1): expected a register number in hexadecimal, " +
                             KnownRegisterNumbers());

    const std::optional<std::uint32_t> value = ParseHex(operands[1], 0xFF);
    if (!value)
        return Fail(err, "value '" + Shown(operands[1]) +
                             "' (argument 2): expected a byte in hexadecimal, 00 to FF");

    WriteBlock(*reg, static_cast<std::uint8_t>(*value), out);
    return DECODE_OK;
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

// "Not set: R01, R0F, R13-R17": the registers of the twenty that no input set, runs as ranges.
std::string NotSetLine(const RegisterInput& input)
{
    std::vector<int> missing;
    for (int index = 0; index < KNOWN_REGISTER_COUNT; ++index)
    {
        const int number = KnownRegisterAt(index).number;
        if (!input.registers.IsSet(number))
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
    if (count == 0)
        return "--emit " + format + ": nothing to emit: no register is set";
    return "--emit " + format + ": nothing to emit: the writes set only " +
           (count == 1 ? "register " : "registers ") + written +
           ", which the emitted source leaves out (06, 08, 09 and 0E do nothing in the Mega Drive's mode, "
           "and there are no registers past 17); --emit table prints all 24 bytes";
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
}

// The twenty registers the window shows, as --table shows them: one block each of those set, a blank
// line between.
void WriteRegisterBlocks(const VDPSetup& setup, std::ostream& out)
{
    bool first = true;
    for (int index = 0; index < KNOWN_REGISTER_COUNT; ++index)
    {
        const KnownRegister& reg = KnownRegisterAt(index);
        if (!setup.IsKnown(reg.number))
            continue;
        if (!first)
            out << '\n';
        first = false;
        WriteBlock(reg, setup.Registers()[static_cast<size_t>(reg.number)], out);
    }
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

} // namespace

int RunDecodeCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err)
{
    CommandOptions options;
    std::string error;
    if (!ParseCommandOptions(args, options, error))
        return Fail(err, error);
    if (options.help)
    {
        out << USAGE;
        return DECODE_OK;
    }
    if (options.version)
    {
        out << "vdpdecode " << HALVEX_VERSION << '\n';
        return DECODE_OK;
    }
    if (!options.diff.empty())
        return RunDiffCommand(options, in, out, err);

    if (options.OneRegister() && !options.reset)
    {
        if (options.layout || options.check || options.json || !options.emit.empty())
            return Fail(err,
                        "--layout, --check, --json and --emit need a whole register set: --table, --writes, "
                        "--source, --state, --encode or --reset");
        if (options.operands.empty())
            return Fail(err, "missing REGISTER (argument 1): expected a register number in hexadecimal, or "
                             "--table; see --help");
        return DecodeOne(options.operands, out, err);
    }
    if (!options.operands.empty())
        return Fail(err, "unexpected '" + Shown(options.operands[0]) +
                             "': give register values after --table, --writes or --encode");

    std::optional<EmitFormat> emit;
    if (!options.emit.empty())
    {
        emit = ParseEmitFormat(options.emit);
        if (!emit)
            return Fail(err, "--emit '" + Shown(options.emit) + "': expected asm, gas, c or table");
        if (options.json)
            return Fail(err, "--emit and --json are two outputs: give one");
    }

    const bool memoryShown = options.sprites || options.palette || options.scroll;
    if (memoryShown && emit)
        return Fail(err, "--emit prints registers only: give it without --sprites, --palette and --scroll");

    const std::optional<RegisterInput> input = ReadRegisterInput(options, in, error);
    if (!input)
        return Fail(err, error);
    const VDPMemory* memory = input->state ? input->state->memory.get() : nullptr;
    if (options.WantsMemory() && !memory)
        return Fail(err, "this state holds no video memory");
    const VDPSetup setup(input->registers);
    VDPSetup::Origin origin;
    origin.unknownWrites = input->registers.unknownWrites;
    // R13 to R17 that still have the value a state gave them are its DMA counters, not a transfer set up.
    for (int reg = 0x13; reg <= 0x17; ++reg)
        origin.stateDmaCounters.set(static_cast<size_t>(reg), input->fromState[static_cast<size_t>(reg)]);
    std::vector<VDPSetup::Finding> notJudged;
    const std::vector<VDPSetup::Report> findings = setup.Findings(origin, &notJudged);
    const int unjudged = static_cast<int>(notJudged.size());
    const std::string notSet = NotSetLine(*input);
    // A picture that cannot be drawn is found before any file is written.
    if (!CheckRenders(setup, options, error))
    {
        err << "vdpdecode: " << error << '\n';
        return DECODE_FAILED;
    }
    if (!options.dumpKind.empty() && !DumpMemory(*memory, options.dumpKind, options.dumpFile, error))
    {
        err << "vdpdecode: " << error << '\n';
        return DECODE_FAILED;
    }
    if (!options.renders.empty())
    {
        std::ostringstream notes;
        const bool written = WriteRenders(setup, memory, options, notes, error);
        std::istringstream lines(notes.str());
        for (std::string line; std::getline(lines, line);)
            err << "vdpdecode: " << line << '\n';
        if (SavedLineMatters(setup, *input))
            err << "vdpdecode: " << SavedLineNote(*input->state) << '\n';
        if (!written)
        {
            err << "vdpdecode: " << error << '\n';
            return DECODE_FAILED;
        }
    }
    // A state's format comes first in every text output but source; --dump and --render alone write
    // their files and nothing else.
    const bool filesOnly = (!options.dumpKind.empty() || !options.renders.empty()) && !options.layout &&
                           !options.check && !memoryShown;
    if (input->state && !options.json && !emit && !filesOnly)
        out << input->state->description << '\n';
    // The notes of what a source passed over go with the list of its writes; where the output is a
    // layout, findings or source to paste, they go to standard error, so that the output stays as its
    // readers expect it and the notes are still seen.
    const bool listing = !options.json && !emit && !options.layout && !options.check &&
                         !options.WantsMemory() && options.renders.empty();
    for (const InputRecord& record : input->inputs)
        if (record.kind == InputOption::Kind::Source && !options.json && !listing)
        {
            std::ostringstream notes;
            WriteSourceLines(record.source, false, notes);
            std::istringstream lines(notes.str());
            for (std::string line; std::getline(lines, line);)
                err << "vdpdecode: " << Shown(FileName(record.file)) << ": " << line << '\n';
        }
    if (emit)
    {
        const std::vector<int> emitted = EmittedRegisters(*input);
        if (emitted.empty() && *emit != EmitFormat::Table)
            return Fail(err, NothingToEmit(options.emit, *input));
        // A table has a byte for every register: those not set are written as $00, and said so.
        if (*emit == EmitFormat::Table && !notSet.empty())
            err << "vdpdecode: " << notSet << " (written as $00 in the table)\n";
        WriteSource(setup, *emit, emitted, out);
        if (options.layout || options.check)
            out << '\n';
    }
    if (options.json && memoryShown)
    {
        // The memories' values join the document as keys of their own.
        std::ostringstream document;
        WriteJson(setup, findings, *input, unjudged, document);
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(document.str());
        if (options.sprites)
            json["sprites"] = SpritesJson(DecodeSprites(setup, *memory));
        if (options.palette)
            json["palette"] = PaletteJson(*memory);
        if (options.scroll)
            json["scroll"] = ScrollJson(DecodeScroll(setup, *memory));
        out << json.dump(2) << '\n';
    }
    else if (options.json)
        WriteJson(setup, findings, *input, unjudged, out);
    else if (listing)
    {
        size_t sources = 0;
        for (const InputRecord& record : input->inputs)
            sources += record.kind == InputOption::Kind::Source;
        for (const InputRecord& record : input->inputs)
        {
            if (record.kind != InputOption::Kind::Source)
                continue;
            if (sources > 1)
                out << Shown(FileName(record.file)) << ":\n";
            WriteSourceLines(record.source, true, out);
            out << '\n';
        }
        if (!notSet.empty())
            out << notSet << "\n\n";
        WriteRegisterBlocks(setup, out);
    }
    if (!options.json && (options.layout || options.check))
    {
        if (!notSet.empty() && !emit)
            out << notSet << '\n';
        if (options.layout)
            WriteLayout(setup, origin, out);
        if (options.layout && options.check)
            out << '\n';
        if (options.check)
        {
            WriteFindings(setup, findings, out);
            if (SavedLineMatters(setup, *input))
                out << "note: " << SavedLineNote(*input->state) << '\n';
            if (unjudged > 0)
                out << "Not judged: " << unjudged << (unjudged == 1 ? " rule reads" : " rules read")
                    << " registers not set (--reset takes them as 0)\n";
        }
    }
    if (!options.json && memoryShown)
    {
        bool first = !(options.layout || options.check);
        auto section = [&]()
        {
            if (!first)
                out << '\n';
            first = false;
        };
        if (options.sprites)
        {
            section();
            WriteSprites(DecodeSprites(setup, *memory), out);
        }
        if (options.palette)
        {
            section();
            WritePalette(*memory, ShowsColour(out), out);
        }
        if (options.scroll)
        {
            section();
            WriteScroll(DecodeScroll(setup, *memory), out);
        }
    }

    if (options.check)
        for (const VDPSetup::Report& report : findings)
            if (VDPSetup::LevelOf(report.finding) == VDPSetup::Level::Error)
                return DECODE_FAILED;
    return DECODE_OK;
}
