// A whole register set shown for people and for programs.
#include "cli/SetupReport.h"

#include "registers/Findings.h"
#include "registers/NumberText.h"
#include "registers/RegisterText.h"
#include "registers/SetupNames.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <ostream>

namespace
{
// "R04, R10": the registers of `registers` not set.
std::string MissingRegisters(const VDPSetup& setup, const std::vector<int>& registers)
{
    // DollarHex puts a "$" before the digits; substr(1) drops it so that "R" can take its place:
    // register 4 goes from "$04" to "R04". The result is empty when nothing is missing, and
    // callers test for that.
    std::string list;
    for (const int reg : registers)
        if (!setup.IsKnown(reg))
            list += (list.empty() ? "R" : ", R") + DollarHex(static_cast<unsigned int>(reg), 2).substr(1);
    return list;
}

} // namespace

// Adds to a JSON object what is known of a register with no single value. It ends in one of two
// shapes: "unknown" alone, when there are no choices to list, or "alternatives" together with
// "branch". SetupJson calls it both for the final register list and for the registers of one
// input, so the keys read the same in both places.
void AddUncertainKeys(const UncertainRegister& uncertain, nlohmann::ordered_json& entry)
{
    using json = nlohmann::ordered_json;
    // A line of 0 means no line is known and becomes null, so a reader can't take it for a real
    // position.
    const json where = {{"line", uncertain.line ? json(uncertain.line) : json()}, {"on", uncertain.reason}};
    if (uncertain.choices.empty())
    {
        entry["unknown"] = where;
        return;
    }
    // A choice without a value is a path that leaves the register unwritten, given as null. The
    // choices $74, $7C and unwritten thus give the values 116, 124 and null, each with its own
    // line or null.
    json alternatives = json::array();
    for (const RegisterChoice& choice : uncertain.choices)
        alternatives.push_back({{"value", choice.value ? json(*choice.value) : json()},
                                {"line", choice.line ? json(choice.line) : json()}});
    entry["alternatives"] = alternatives;
    entry["branch"] = where;
}

// Whether R13 to R17 all hold the counters a state left.
static bool DmaCountersLeftByState(const VDPSetup::Origin& origin)
{
    // One register of the five that a later input set is enough to answer false: the set then
    // describes a transfer being prepared and is reported as one.
    for (int reg = 0x13; reg <= 0x17; ++reg)
        if (!origin.stateDmaCounters.test(static_cast<size_t>(reg)))
            return false;
    return true;
}

// Writes the layout as text, from the mode down to the one-line map. Both early returns come
// before the DMA lines, so outside Mode 5, or with R01 not set, the text says nothing of DMA,
// while SetupJson still gives it.
void WriteLayout(const VDPSetup& setup, const VDPSetup::Origin& origin, std::ostream& out)
{
    out << "Display: " << ModeLine(setup) << '\n';
    // This test has to come before IsMode5: a register not set is a different answer from one
    // whose Mode 5 bit is clear, and the two get different messages.
    if (!setup.IsKnown(0x01))
    {
        out << "No layout: R01 is not set, so whether the VDP is in Mode 5 is not known.\n";
        return;
    }
    if (!setup.IsMode5())
    {
        out << "No layout: Mode 5 is off (R01 bit 2 clear).\n";
        return;
    }
    const std::vector<VDPSetup::Area> areas = setup.Layout();
    // The height is printed without a check because R01 is known by now; the width depends on R0C,
    // which may still be missing.
    out << "Video memory layout ("
        << (setup.IsKnown(0x0C) ? "H" + std::to_string(setup.WidthCells()) : std::string("R0C not set"))
        << ", V" << setup.HeightRows() << "):\n";
    out << "  table     start  end    size\n";
    unsigned int next = 0; // the first byte no table listed so far covers
    // `end` is the last byte of the area, not the one after it, hence the + 1: $C000 to $DFFF has
    // size $2000. The name is padded to ten columns by an unsigned subtraction, so a name must not
    // be longer than ten characters.
    auto writeRow =
        [&out](const std::string& name, unsigned int start, unsigned int end, const std::string& remark = {})
    {
        out << "  " << name << std::string(10 - name.size(), ' ') << DollarHex(start, 4) << "  "
            << DollarHex(end, 4) << "  " << DollarHex(end - start + 1, 4) << remark << '\n';
    };
    for (const VDPSetup::Area& area : areas)
    {
        // A gap is found by comparing an area's start with the end of what came before, which
        // needs the areas in ascending order of start. With nothing listed yet and a first area at
        // $C000, the free row is $0000 to $BFFF.
        if (area.start > next)
            writeRow("(free)", next, area.start - 1);
        std::string remark;
        // "Not read" takes precedence over the window's rows. The last row is inclusive: 8 rows
        // from row 0 print as 0-7.
        if (!area.read)
            remark = "  (not read)";
        else if (area.table == VDPSetup::Table::Window)
            remark = "  rows " + std::to_string(area.firstRow) + "-" +
                     std::to_string(area.firstRow + area.rows - 1) + " of the map at " +
                     DollarHex(area.base, 4);
        writeRow(TableName(area.table), area.start, area.End(), remark);
        // The maximum keeps `next` from moving back when an area lies inside an earlier one. After
        // $C000-$DFFF, an area $D000-$D7FF leaves it at $E000; otherwise $D800 onward would be
        // listed as free.
        next = std::max(next, area.End() + 1);
    }
    // When an area ends at $FFFF, `next` is $10000 and no row is due. This relies on `next` being
    // wider than 16 bits. With no areas placed at all, the whole 64 KB is one free row.
    if (next <= 0xFFFFu)
        writeRow("(free)", next, 0xFFFF);

    // Tables whose registers are not all set are not placed, and their overlaps are not judged.
    std::string notPlaced;
    for (const VDPSetup::Table table :
         {VDPSetup::Table::PlaneA, VDPSetup::Table::PlaneB, VDPSetup::Table::Window, VDPSetup::Table::Sprites,
          VDPSetup::Table::HScroll})
    {
        // A table is left out as soon as one of the registers that place it is missing, and those
        // are named beside it: a user sees which to supply.
        const std::string missing = MissingRegisters(setup, VDPSetup::TableRegisters(table));
        if (!missing.empty())
            notPlaced +=
                (notPlaced.empty() ? "" : ", ") + std::string(TableName(table)) + " (" + missing + ")";
    }
    if (!notPlaced.empty())
        out << "Not placed, registers not set: " << notPlaced << '\n';

    const std::vector<VDPSetup::Overlap> overlaps = setup.Overlaps();
    // "None" is claimed without reserve only if no table was left unplaced, since an unplaced one
    // could still overlap another.
    if (overlaps.empty())
        out << (notPlaced.empty() ? "Overlaps: none\n" : "Overlaps: none among the tables placed\n");
    for (const VDPSetup::Overlap& overlap : overlaps)
        out << "Overlap: " << TableName(overlap.first) << " and " << TableName(overlap.second) << " share "
            << DollarHex(overlap.start, 4) << "-" << DollarHex(overlap.end, 4)
            << (overlap.sameBase ? " (one base address: one map for both)" : "") << '\n';

    const VDPSetup::Dma dma = setup.DmaSetup();
    // Mode, source and length are spread over these five registers, so with one missing none of
    // the decoded values in `dma` is printed.
    const std::string dmaMissing = MissingRegisters(setup, {0x13, 0x14, 0x15, 0x16, 0x17});
    if (!dmaMissing.empty())
        out << "DMA: not known, registers not set: " << dmaMissing << '\n';
    else if (DmaCountersLeftByState(origin))
    {
        // The registers as they are: a length of 0 may be a count run down, not 65536 to go.
        out << "DMA: the last transfer's, as the state holds it: " << DmaModeName(dma.mode);
        // A fill has no source address to show. A copy reads from video memory, where four digits
        // are enough; the remaining case takes a six-digit address.
        if (dma.mode != VDPSetup::DmaMode::Fill)
            out << ", source " << DollarHex(dma.source, dma.mode == VDPSetup::DmaMode::Copy ? 4 : 6);
        out << ", length " << dma.length << ' ' << DmaUnit(dma) << '\n';
    }
    else
    {
        out << "DMA: " << DmaModeName(dma.mode);
        if (dma.mode != VDPSetup::DmaMode::Fill)
            out << " from " << DollarHex(dma.source, dma.mode == VDPSetup::DmaMode::Copy ? 4 : 6);
        // The length goes through DmaLength here, unlike the plain count in the branch above,
        // because these registers set up a transfer still to run.
        out << ", " << DmaLength(dma) << ' ' << DmaUnit(dma) << '\n';
    }

    // One character per KB: a table's letter, '*' where tables share the KB, '.' where none is read.
    std::string bar(64, '.');
    for (int kb = 0; kb < 64; ++kb)
    {
        // Both ends are inclusive. For kb 48 the range is $C000 to $C3FF, and an area with a
        // single byte in it marks the character.
        const unsigned int first = static_cast<unsigned int>(kb) * 0x400u;
        const unsigned int last = first + 0x3FFu;
        // The first area to reach a KB puts its letter there and a further one turns it into '*',
        // which then stays. Two tables can meet in a KB without sharing a byte, so a '*' may stand
        // where the overlap list has no entry. An area that is not read leaves the '.' though it
        // has a row in the table above.
        for (const VDPSetup::Area& area : areas)
            if (area.read && area.start <= last && area.End() >= first)
                bar[static_cast<size_t>(kb)] =
                    bar[static_cast<size_t>(kb)] == '.' ? TableLetter(area.table) : '*';
    }
    // The bar is cut after 32 characters, and 32 times $400 is $8000, the address that opens the
    // second line.
    out << "Map, 1 KB a character:\n  $0000 " << bar.substr(0, 32) << "\n  $8000 " << bar.substr(32) << '\n';
    out << "  A plane_a, B plane_b, W window, S sprites, H hscroll, * overlap, . free\n";
}

// Writes one line per finding: the level, the registers joined by commas, then the message, which
// is built from the set's values as well as the report. Rules that could not be judged are not
// mentioned here; WriteLayoutAndFindings adds that count after the call.
void WriteFindings(const VDPSetup& setup, const std::vector<VDPSetup::Report>& findings, std::ostream& out)
{
    if (findings.empty())
        out << "No findings.\n";
    for (const VDPSetup::Report& report : findings)
    {
        out << LevelName(VDPSetup::LevelOf(report.finding)) << ' ';
        for (size_t i = 0; i < report.registers.size(); ++i)
            out << (i ? "," : "") << 'R'
                << DollarHex(static_cast<unsigned int>(report.registers[i]), 2).substr(1);
        out << ": " << FindingMessage(setup, report) << '\n';
    }
}

// Builds the JSON document of the set. Values come from `setup`, while `input` tells where they
// came from and which have no single value. What is not known is generally null rather than 0, so
// that it differs from a real zero. The ordered type keeps keys as they are first assigned, so
// moving a block changes the order of the output; SetJson appends the memory keys after these.
nlohmann::ordered_json SetupJson(const VDPSetup& setup, const std::vector<VDPSetup::Report>& findings,
                                 const RegisterInput& input, int unjudged)
{
    using json = nlohmann::ordered_json;
    json document;

    json registerList = json::array();
    json notSet = json::array();
    json noSingleValue = json::array();
    for (int index = 0; index < KNOWN_REGISTER_COUNT; ++index)
    {
        const KnownRegister& reg = KnownRegisterAt(index);
        const bool set = setup.IsKnown(reg.number);
        // Read whether or not the register is set, so it may be used only behind a test of `set`,
        // as below.
        const std::uint8_t value = setup.Registers()[static_cast<size_t>(reg.number)];
        // Written with no single value: set, but its value null, with what it may hold and why.
        const UncertainRegister* uncertain = input.Uncertainty(reg.number);
        json entry = {
            {"number", reg.number}, {"set", set || uncertain}, {"value", set ? json(value) : json()}};
        if (uncertain)
            AddUncertainKeys(*uncertain, entry);
        entry["label"] = RegisterLabel(reg);
        entry["description"] = set ? json(DescribeRegister(reg.number, value)) : json();
        registerList.push_back(entry);
        // A register with no single value was written, so it is kept out of "not_set", as
        // NotSetLine does for the text.
        if (!set && !uncertain)
            notSet.push_back(reg.number);
    }
    document["registers"] = registerList;
    document["not_set"] = notSet;
    // Of all 24, as the text names them: 06, 08, 09 and 0E too, which the list above leaves out.
    for (int reg = 0; reg < VDP_REGISTER_COUNT; ++reg)
        if (input.registers.IsUncertain(reg))
            noSingleValue.push_back(reg);
    // The key is absent, not an empty list, when there is nothing to name.
    if (!noSingleValue.empty())
        document["no_single_value"] = noSingleValue;

    // A part of the mode whose register is not set is null.
    const VDPSetup::DisplayMode mode = setup.Mode();
    // The value is worked out before the register is tested, so the name functions run even for a
    // register not set; their result is then dropped for null.
    auto known = [&setup](int reg, json value) { return setup.IsKnown(reg) ? value : json(); };
    // Three shapes: null without R01, the full object in Mode 5, and only the mode and display
    // otherwise. Height and display need no test of their own, because they come from R01, known
    // in both later branches.
    if (!setup.IsKnown(0x01))
        document["mode"] = nullptr;
    else if (mode.mode == 5)
        document["mode"] = {{"mode", 5},
                            {"width", known(0x0C, mode.width)},
                            {"height", mode.height},
                            {"interlace", known(0x0C, InterlaceName(mode.interlace))},
                            {"shadow_highlight", known(0x0C, mode.shadowHighlight)},
                            {"display", mode.display},
                            {"external_interrupt", known(0x0B, mode.externalInterrupt)},
                            {"vscroll", known(0x0B, VScrollName(mode.vscroll))},
                            {"hscroll", known(0x0B, HScrollName(mode.hscroll))}};
    else
        document["mode"] = {{"mode", 4}, {"display", mode.display}};

    // As in WriteLayout, R01 must be known before its Mode 5 bit means anything. Here both
    // failures give the same null layout; "mode" above tells them apart.
    if (setup.IsKnown(0x01) && setup.IsMode5())
    {
        json tables = json::array();
        for (const VDPSetup::Area& area : setup.Layout())
        {
            json table = {{"name", TableName(area.table)},
                          {"start", area.start},
                          {"end", area.End()},
                          {"size", area.size},
                          {"read", area.read}};
            if (area.table == VDPSetup::Table::Window)
            {
                table["base"] = area.base;
                // First and last row, both inclusive: a window of 8 rows from row 0 gives [0, 7].
                table["rows"] = {area.firstRow, area.firstRow + area.rows - 1};
            }
            tables.push_back(table);
        }
        json notPlaced = json::array();
        // The same five tables as in WriteLayout; a table added to one list belongs in the other
        // too. Only names are given here, without the missing registers.
        for (const VDPSetup::Table table :
             {VDPSetup::Table::PlaneA, VDPSetup::Table::PlaneB, VDPSetup::Table::Window,
              VDPSetup::Table::Sprites, VDPSetup::Table::HScroll})
            if (!setup.AllKnown(VDPSetup::TableRegisters(table)))
                notPlaced.push_back(TableName(table));
        json overlaps = json::array();
        for (const VDPSetup::Overlap& overlap : setup.Overlaps())
            overlaps.push_back({{"tables", {TableName(overlap.first), TableName(overlap.second)}},
                                {"start", overlap.start},
                                {"end", overlap.end},
                                {"same_base", overlap.sameBase}});
        document["layout"] = {{"width", known(0x0C, setup.WidthCells())},
                              {"tables", tables},
                              {"not_placed", notPlaced},
                              {"overlaps", overlaps}};
    }
    else
    {
        document["layout"] = nullptr;
    }

    // Stands outside the Mode 5 test, so a set without a layout can still report its DMA
    // registers.
    if (setup.AllKnown({0x13, 0x14, 0x15, 0x16, 0x17}))
    {
        const VDPSetup::Dma dma = setup.DmaSetup();
        // Counters a state left: the length is what was left to count, 0 when the transfer ran out.
        bool leftByState = true;
        // Asks the same as DmaCountersLeftByState, but from the input's own flags, from which
        // WriteRegisterOutputs fills the origin. One register set by a later input makes it false.
        for (size_t reg = 0x13; reg <= 0x17; ++reg)
            leftByState = leftByState && input.fromState[reg];
        // The source is written in every mode, including a fill, for which the text shows none.
        document["dma"] = {{"mode", DmaModeName(dma.mode)},
                           {"source", dma.source},
                           {"length", leftByState ? dma.length : DmaLength(dma)},
                           {"unit", DmaUnit(dma)}};
        if (leftByState)
            document["dma"]["state_counters"] = true;
    }
    else
        document["dma"] = nullptr;

    json findingList = json::array();
    for (const VDPSetup::Report& report : findings)
        findingList.push_back({{"level", LevelName(VDPSetup::LevelOf(report.finding))},
                               {"code", FindingCode(report.finding)},
                               {"registers", report.registers},
                               {"message", FindingMessage(setup, report)}});
    document["findings"] = findingList;
    document["not_judged"] = unjudged;

    // What each input set, in the order applied.
    static const char* const KINDS[] = {"table", "writes", "source", "state", "encode"};
    json inputs = json::array();
    json writes = json::array();
    json notes = json::array();
    size_t writesLeftOut = 0;
    bool anySource = false;
    for (const InputRecord& record : input.inputs)
    {
        // The kind's number is the index into KINDS, so the names must stay in the order of the
        // enumerators, and a new kind needs its name at the matching place. An input with no file
        // or no first line has null there.
        json entry = {{"kind", KINDS[static_cast<size_t>(record.kind)]},
                      {"file", record.file.empty() ? json() : json(record.file)},
                      {"lines", record.firstLine ? json({record.firstLine, record.lastLine}) : json()},
                      {"registers", record.set}};
        // The registers this source wrote with no single value, whether or not a later input set them.
        if (!record.source.uncertain.empty())
        {
            json uncertain = json::array();
            for (const UncertainRegister& each : record.source.uncertain)
            {
                json item = {{"register", each.reg}};
                AddUncertainKeys(each, item);
                uncertain.push_back(item);
            }
            entry["no_single_value"] = uncertain;
        }
        // Added before the test of the kind, so that tables, states and other inputs that are not
        // sources are listed as well.
        inputs.push_back(entry);
        if (record.kind != InputOption::Kind::Source)
            continue;
        // Set even for a source that gave no writes: "source" is then an empty list, which differs
        // from the key being absent because no source was read.
        anySource = true;
        for (const RegisterWrite& write : record.source.writes)
        {
            // Past the limit the writes are counted, not listed: a repeat can make millions.
            if (writes.size() >= JSON_WRITE_LIMIT)
            {
                ++writesLeftOut;
                continue;
            }
            // The word is split into its register, bits 8 to 12, and its value, the low byte:
            // $8174 gives register 1 and value 116 ($74). The limit tested above covers the writes
            // of all sources together, because they share this one list.
            writes.push_back({{"file", record.file},
                              {"line", write.line},
                              {"word", write.word},
                              {"register", write.word >> 8 & 0x1F},
                              {"value", write.word & 0xFF}});
        }
        // Notes are not limited as the writes are. A note that belongs to no line carries 0 and is
        // given as null.
        for (const SourceNote& note : record.source.notes)
            notes.push_back({{"file", record.file},
                             {"line", note.line == 0 ? json() : json(note.line)},
                             {"note", note.text}});
    }
    document["inputs"] = inputs;

    if (input.state)
    {
        const StateRegisters& state = *input.state;
        document["state"] = {{"format", state.format},
                             {"version", state.version},
                             {"container", state.container.empty() ? json() : json(state.container)},
                             {"description", state.description},
                             {"saved_line", state.savedLine ? json(*state.savedLine) : json()}};
    }
    if (anySource)
    {
        document["source"] = writes;
        // Present only when writes were dropped, so its absence means the list is complete.
        if (writesLeftOut)
            document["source_writes_left_out"] = writesLeftOut;
        document["source_notes"] = notes;
    }

    return document;
}
