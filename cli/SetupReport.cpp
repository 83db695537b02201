// A whole register set shown for people and for programs.
#include "cli/SetupReport.h"

#include "registers/NumberText.h"
#include "registers/RegisterText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <ostream>

namespace
{

// Names by enumerator, in the order of the enumerations in VDPSetup.h.
const char TABLE_LETTERS[] = {'A', 'B', 'W', 'S', 'H'};
const char* const TABLE_NAMES[] = {"plane_a", "plane_b", "window", "sprites", "hscroll"};
const char* const LEVEL_NAMES[] = {"error", "warning", "note"};
const char* const DMA_MODE_NAMES[] = {"68k", "fill", "copy"};
const char* const INTERLACE_NAMES[] = {"none", "normal", "prohibited", "double"};
const char* const HSCROLL_NAMES[] = {"full", "prohibited", "cell", "line"};
const char* const VSCROLL_NAMES[] = {"full", "2-cell"};
const char* const FINDING_CODES[] = {
    "plane-size-invalid",
    "tables-overlap",
    "planes-share",
    "table-past-end",
    "width-bits-disagree",
    "interlace-prohibited",
    "hscroll-prohibited",
    "window-start",
    "window-full-screen",
    "autoincrement-zero",
    "palette-select-clear",
    "hint-every-line",
    "ignored-address-bits",
    "mode-4",
    "v30-pal-only",
    "display-off",
    "dma-disabled",
    "dma-crosses-128k",
    "write-to-unknown-register",
    "state-dma-counters",
    "hv-counter-latched",
    "hint-mid-frame",
};
static_assert(std::size(TABLE_NAMES) == static_cast<size_t>(VDPSetup::Table::HScroll) + 1);
static_assert(std::size(TABLE_LETTERS) == std::size(TABLE_NAMES));
static_assert(std::size(LEVEL_NAMES) == static_cast<size_t>(VDPSetup::Level::Note) + 1);
static_assert(std::size(DMA_MODE_NAMES) == static_cast<size_t>(VDPSetup::DmaMode::Copy) + 1);
static_assert(std::size(INTERLACE_NAMES) == static_cast<size_t>(VDPSetup::Interlace::Double) + 1);
static_assert(std::size(HSCROLL_NAMES) == static_cast<size_t>(VDPSetup::HScrollMode::Line) + 1);
static_assert(std::size(VSCROLL_NAMES) == static_cast<size_t>(VDPSetup::VScrollMode::TwoCell) + 1);
static_assert(std::size(FINDING_CODES) == static_cast<size_t>(VDPSetup::Finding::HintMidFrame) + 1);

template <class Enum, size_t N, class T> T NameOf(const T (&names)[N], Enum value)
{
    return names[static_cast<size_t>(value)];
}

char TableLetter(VDPSetup::Table table)
{
    return NameOf(TABLE_LETTERS, table);
}

const char* LevelName(VDPSetup::Level level)
{
    return NameOf(LEVEL_NAMES, level);
}

const char* DmaModeName(VDPSetup::DmaMode mode)
{
    return NameOf(DMA_MODE_NAMES, mode);
}

const char* OnOff(bool on)
{
    return on ? "on" : "off";
}

// The phrases that name the display mode, shared by the mode line and the registers' summaries.
std::string ModeNumber(const VDPSetup::DisplayMode& mode)
{
    return "Mode " + std::to_string(mode.mode);
}

std::string WidthAndInterlace(const VDPSetup::DisplayMode& mode)
{
    return "H" + std::to_string(mode.width) + ", interlace " + NameOf(INTERLACE_NAMES, mode.interlace) +
           ", shadow/highlight " + OnOff(mode.shadowHighlight);
}

std::string Height(const VDPSetup::DisplayMode& mode)
{
    return "V" + std::to_string(mode.height);
}

std::string Display(const VDPSetup::DisplayMode& mode)
{
    return std::string("display ") + OnOff(mode.display);
}

std::string ScrollModes(const VDPSetup::DisplayMode& mode)
{
    return std::string("external interrupt ") + OnOff(mode.externalInterrupt) + ", vscroll " +
           NameOf(VSCROLL_NAMES, mode.vscroll) + ", hscroll " + NameOf(HSCROLL_NAMES, mode.hscroll);
}

// The display mode in one line: "Mode 5, H40, interlace none, shadow/highlight off, V28, ...". A part
// whose register is not set says so.
std::string ModeLine(const VDPSetup& setup)
{
    const VDPSetup::DisplayMode mode = setup.Mode();
    if (!setup.IsKnown(0x01))
        return "R01 not set: the display mode is not known";
    if (mode.mode != 5)
        return ModeNumber(mode) + ", " + Display(mode);
    return ModeNumber(mode) + ", " + (setup.IsKnown(0x0C) ? WidthAndInterlace(mode) : "R0C not set") + ", " +
           Height(mode) + ", " + Display(mode) + ", " +
           (setup.IsKnown(0x0B) ? ScrollModes(mode) : "R0B not set");
}

// "R04, R10": the registers of `registers` not set.
std::string MissingRegisters(const VDPSetup& setup, const std::vector<int>& registers)
{
    std::string list;
    for (const int reg : registers)
        if (!setup.IsKnown(reg))
            list += (list.empty() ? "R" : ", R") + DollarHex(static_cast<unsigned int>(reg), 2).substr(1);
    return list;
}

unsigned int DmaLength(const VDPSetup::Dma& dma)
{
    return dma.length == 0 ? 0x10000u : dma.length;
}

const char* DmaUnit(const VDPSetup::Dma& dma)
{
    return dma.mode == VDPSetup::DmaMode::FromMemory ? "words" : "bytes";
}
} // namespace

const char* TableName(VDPSetup::Table table)
{
    return NameOf(TABLE_NAMES, table);
}

std::string RegisterSummary(const VDPSetup& setup, int reg, const char* hexPrefix)
{
    const VDPSetup::DisplayMode mode = setup.Mode();
    const auto byte = [&setup](int r)
    { return static_cast<unsigned int>(setup.Registers()[static_cast<size_t>(r)]); };
    const auto hex = [hexPrefix](unsigned int n, int digits)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%s%0*X", hexPrefix, digits, n);
        return std::string(text);
    };
    const auto on = [&byte](int r, int bit) { return OnOff((byte(r) >> bit & 1u) != 0); };
    // The table a base register places, and whether the layout has it read.
    const auto table = [&](VDPSetup::Table which) -> std::string
    {
        std::string text = std::string(TableName(which)) + " at " + hex(setup.BaseAddress(which), 4);
        if (!setup.IsKnown(0x01) || !setup.IsMode5() || !setup.AllKnown(VDPSetup::TableRegisters(which)))
            return text;
        for (const VDPSetup::Area& area : setup.Layout())
            if (area.table == which)
                return area.read ? text : text + " (not read)";
        return text + " (no window on screen)";
    };
    const auto window = [&](const char* low, const char* high, int unit, int r)
    {
        const unsigned int position = (byte(r) & 0x1Fu) * static_cast<unsigned int>(unit);
        return std::string("window ") + ((byte(r) & 0x80u) ? high : low) + std::to_string(position);
    };
    switch (reg)
    {
    case 0x00:
        return std::string("H-interrupt ") + on(0x00, 4) + ", palette select " + on(0x00, 2);
    case 0x01:
        return ModeNumber(mode) + ", " + Height(mode) + ", " + Display(mode) + ", V-interrupt " +
               on(0x01, 5) + ", DMA " + on(0x01, 4);
    case 0x02:
        return table(VDPSetup::Table::PlaneA);
    case 0x03:
        return table(VDPSetup::Table::Window);
    case 0x04:
        return table(VDPSetup::Table::PlaneB);
    case 0x05:
        return table(VDPSetup::Table::Sprites);
    case 0x07:
        return "background palette " + std::to_string(byte(0x07) >> 4 & 3u) + " colour " +
               std::to_string(byte(0x07) & 15u);
    case 0x0A:
        return "H-interrupt line count " + std::to_string(byte(0x0A));
    case 0x0B:
        return ScrollModes(mode);
    case 0x0C:
        return WidthAndInterlace(mode);
    case 0x0D:
        return table(VDPSetup::Table::HScroll);
    case 0x0F:
        return "auto-increment " + std::to_string(byte(0x0F));
    case 0x10:
        if (!setup.PlaneSizeValid())
            return "planes of an invalid size";
        return "planes " + std::to_string(setup.PlaneWidthCells()) + "x" +
               std::to_string(setup.PlaneHeightCells()) + " cells";
    case 0x11:
        return window("left of cell ", "right from cell ", 2, 0x11);
    case 0x12:
        return window("above line ", "below line ", 8, 0x12);
    case 0x13:
        return "DMA length low " + hex(byte(0x13), 2);
    case 0x14:
        return "DMA length high " + hex(byte(0x14), 2);
    case 0x15:
        return "DMA source low " + hex(byte(0x15), 2);
    case 0x16:
        return "DMA source mid " + hex(byte(0x16), 2);
    case 0x17:
        return "DMA source high " + hex(byte(0x17) & 0x7Fu, 2) + ", " + DmaModeName(setup.DmaSetup().mode);
    default:
        return "register " + hex(static_cast<unsigned int>(reg), 2);
    }
}

const char* FindingCode(VDPSetup::Finding finding)
{
    return NameOf(FINDING_CODES, finding);
}

std::string HorizontalInterruptNote(const VDPSetup& setup, bool render)
{
    // The counter is loaded from R0A outside the active display and counts down once a line; the
    // interrupt comes when it runs out, at the end of line R0A, and the counter starts again.
    const int count = setup.Registers()[0x0A];
    std::string where;
    if (count == 0)
        where = "at the end of every line";
    else
    {
        where = "at the end of line " + std::to_string(count) + " and every " + std::to_string(count + 1) +
                " lines after";
        // The counter counts the lines of a field: 224 or 240, in interlace too.
        if (setup.IsKnown(0x01))
        {
            const int lines = setup.HeightRows() * 8;
            std::string list;
            int shown = 0;
            for (int line = count; line < lines - 1; line += count + 1)
                list += (shown++ ? ", " : "") + std::to_string(line);
            if (shown > 1)
                where += " (lines " + list + ")";
        }
    }
    if (render)
        return "horizontal interrupts are on (R00 bit 4), " + where +
               ": the registers, scroll or palette the interrupt changes during the frame are not drawn; the "
               "picture shows the values of one moment on every line";
    return "horizontal interrupts are on, " + where +
           ": registers, scroll or palette the interrupt changes during the frame are not known here (a set "
           "holds "
           "one value of each), and --render does not draw them";
}

std::string FindingMessage(const VDPSetup& setup, const VDPSetup::Report& report)
{
    using F = VDPSetup::Finding;
    switch (report.finding)
    {
    case F::PlaneSizeInvalid:
        return "the plane size is invalid (a size code of 2, or more than 4096 cells); it is taken as 8 KB "
               "here";
    case F::TablesOverlap:
        return std::string(TableName(report.table)) + " and " + TableName(report.otherTable) + " share " +
               DollarHex(report.number, 4) + "-" + DollarHex(report.end, 4);
    case F::PlanesShare:
        return std::string(TableName(report.table)) + " and " + TableName(report.otherTable) +
               " have one base address: one map read by both (" + DollarHex(report.number, 4) + "-" +
               DollarHex(report.end, 4) + " in common)";
    case F::TablePastEnd:
        return std::string(TableName(report.table)) + " runs past $FFFF (" + DollarHex(report.number, 4) +
               "-" + DollarHex(report.end, 4) + ")";
    case F::WidthBitsDisagree:
        return "RS0 (bit 7) and RS1 (bit 0) differ: set both for 40 cells, clear both for 32";
    case F::InterlaceProhibited:
        return "interlace mode 10 is prohibited: the hardware shows no interlace (the window's description "
               "reads it as interlace)";
    case F::HScrollProhibited:
        return "horizontal scroll mode 01 is prohibited: emulators scroll by the first eight lines' entries";
    case F::WindowStart:
        return std::string("the window starts exactly at ") +
               (report.registers.front() == 0x11 ? "cell " : "line ") + std::to_string(report.number) +
               " (the window's description shows one less)";
    case F::WindowFullScreen:
        return std::string("the window covers the whole screen (every ") +
               (report.registers.front() == 0x11 ? "cell" : "line") +
               "): plane A is not shown, and its table is not read";
    case F::AutoIncrementZero:
        return "the auto-increment is 0: every access after the first goes to the same address";
    case F::PaletteSelectClear:
        return "palette select (bit 2) is clear: colours lose their full range; it is set in normal use";
    case F::HintEveryLine:
        return "horizontal interrupts are enabled with a line count of 0: one interrupt on every line";
    case F::HintMidFrame:
        return HorizontalInterruptNote(setup);
    case F::IgnoredAddressBits:
        return "address bits that the hardware ignores are set (bits no address uses: R02 bits 7 and 2-0, "
               "R03 "
               "bits 7 and 0, R04 bits 7-4, R0D bit 7; R03 bit 1 and R05 bit 0 in H40; the 128 KB bits while "
               "R01 bit 7 is clear)";
    case F::Mode4:
        return "Mode 5 is off (R01 bit 2 clear): the VDP runs in Mode 4, with no layout of its own here";
    case F::V30PalOnly:
        return "30 rows (V30) work on PAL machines only";
    case F::DisplayOff:
        return "the display is off (R01 bit 6 clear)";
    case F::DmaDisabled:
        return "DMA registers are set while DMA is disabled (R01 bit 4 clear)";
    case F::DmaCrosses128K:
    {
        const VDPSetup::Dma dma = setup.DmaSetup();
        return "the 68k transfer of " + std::to_string(DmaLength(dma)) + " words from " +
               DollarHex(dma.source, 6) + " passes a 128 KB boundary: the VDP wraps inside the block";
    }
    case F::WriteToUnknownRegister:
        return "a write to register " + DollarHex(report.number, 2) + ", which does not exist: ignored";
    case F::StateDmaCounters:
        return "the DMA registers as the state holds them: the last transfer's set-up, or the counters it "
               "left "
               "where the emulator counts in them, not a transfer waiting: no DMA rule is judged on them";
    case F::HvCounterLatched:
        return "R00 bit 1 latches the H/V counter: reads of it return the position at the last H-interrupt, "
               "not the beam's; it does not enable the display (R01 bit 6 does)";
    }
    return {};
}

// Whether R13 to R17 all hold the counters a state left.
static bool DmaCountersLeftByState(const VDPSetup::Origin& origin)
{
    for (int reg = 0x13; reg <= 0x17; ++reg)
        if (!origin.stateDmaCounters.test(static_cast<size_t>(reg)))
            return false;
    return true;
}

void WriteLayout(const VDPSetup& setup, const VDPSetup::Origin& origin, std::ostream& out)
{
    out << "Display: " << ModeLine(setup) << '\n';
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
    out << "Video memory layout ("
        << (setup.IsKnown(0x0C) ? "H" + std::to_string(setup.WidthCells()) : std::string("R0C not set"))
        << ", V" << setup.HeightRows() << "):\n";
    out << "  table     start  end    size\n";
    unsigned int next = 0; // the first byte no table listed so far covers
    auto writeRow =
        [&out](const std::string& name, unsigned int start, unsigned int end, const std::string& remark = {})
    {
        out << "  " << name << std::string(10 - name.size(), ' ') << DollarHex(start, 4) << "  "
            << DollarHex(end, 4) << "  " << DollarHex(end - start + 1, 4) << remark << '\n';
    };
    for (const VDPSetup::Area& area : areas)
    {
        if (area.start > next)
            writeRow("(free)", next, area.start - 1);
        std::string remark;
        if (!area.read)
            remark = "  (not read)";
        else if (area.table == VDPSetup::Table::Window)
            remark = "  rows " + std::to_string(area.firstRow) + "-" +
                     std::to_string(area.firstRow + area.rows - 1) + " of the map at " +
                     DollarHex(area.base, 4);
        writeRow(TableName(area.table), area.start, area.End(), remark);
        next = std::max(next, area.End() + 1);
    }
    if (next <= 0xFFFFu)
        writeRow("(free)", next, 0xFFFF);

    // Tables whose registers are not all set are not placed, and their overlaps are not judged.
    std::string notPlaced;
    for (const VDPSetup::Table table :
         {VDPSetup::Table::PlaneA, VDPSetup::Table::PlaneB, VDPSetup::Table::Window, VDPSetup::Table::Sprites,
          VDPSetup::Table::HScroll})
    {
        const std::string missing = MissingRegisters(setup, VDPSetup::TableRegisters(table));
        if (!missing.empty())
            notPlaced +=
                (notPlaced.empty() ? "" : ", ") + std::string(TableName(table)) + " (" + missing + ")";
    }
    if (!notPlaced.empty())
        out << "Not placed, registers not set: " << notPlaced << '\n';

    const std::vector<VDPSetup::Overlap> overlaps = setup.Overlaps();
    if (overlaps.empty())
        out << (notPlaced.empty() ? "Overlaps: none\n" : "Overlaps: none among the tables placed\n");
    for (const VDPSetup::Overlap& overlap : overlaps)
        out << "Overlap: " << TableName(overlap.first) << " and " << TableName(overlap.second) << " share "
            << DollarHex(overlap.start, 4) << "-" << DollarHex(overlap.end, 4)
            << (overlap.sameBase ? " (one base address: one map for both)" : "") << '\n';

    const VDPSetup::Dma dma = setup.DmaSetup();
    const std::string dmaMissing = MissingRegisters(setup, {0x13, 0x14, 0x15, 0x16, 0x17});
    if (!dmaMissing.empty())
        out << "DMA: not known, registers not set: " << dmaMissing << '\n';
    else if (DmaCountersLeftByState(origin))
    {
        // The registers as they are: a length of 0 may be a count run down, not 65536 to go.
        out << "DMA: the last transfer's, as the state holds it: " << DmaModeName(dma.mode);
        if (dma.mode != VDPSetup::DmaMode::Fill)
            out << ", source " << DollarHex(dma.source, dma.mode == VDPSetup::DmaMode::Copy ? 4 : 6);
        out << ", length " << dma.length << ' ' << DmaUnit(dma) << '\n';
    }
    else
    {
        out << "DMA: " << DmaModeName(dma.mode);
        if (dma.mode != VDPSetup::DmaMode::Fill)
            out << " from " << DollarHex(dma.source, dma.mode == VDPSetup::DmaMode::Copy ? 4 : 6);
        out << ", " << DmaLength(dma) << ' ' << DmaUnit(dma) << '\n';
    }

    // One character per KB: a table's letter, '*' where tables share the KB, '.' where none is read.
    std::string bar(64, '.');
    for (int kb = 0; kb < 64; ++kb)
    {
        const unsigned int first = static_cast<unsigned int>(kb) * 0x400u;
        const unsigned int last = first + 0x3FFu;
        for (const VDPSetup::Area& area : areas)
            if (area.read && area.start <= last && area.End() >= first)
                bar[static_cast<size_t>(kb)] =
                    bar[static_cast<size_t>(kb)] == '.' ? TableLetter(area.table) : '*';
    }
    out << "Map, 1 KB a character:\n  $0000 " << bar.substr(0, 32) << "\n  $8000 " << bar.substr(32) << '\n';
    out << "  A plane_a, B plane_b, W window, S sprites, H hscroll, * overlap, . free\n";
}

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

void WriteJson(const VDPSetup& setup, const std::vector<VDPSetup::Report>& findings,
               const RegisterInput& input, int unjudged, std::ostream& out)
{
    using json = nlohmann::ordered_json;
    json document;

    json registerList = json::array();
    json notSet = json::array();
    for (int index = 0; index < KNOWN_REGISTER_COUNT; ++index)
    {
        const KnownRegister& reg = KnownRegisterAt(index);
        const bool set = setup.IsKnown(reg.number);
        const std::uint8_t value = setup.Registers()[static_cast<size_t>(reg.number)];
        registerList.push_back({{"number", reg.number},
                                {"set", set},
                                {"value", set ? json(value) : json()},
                                {"label", RegisterLabel(reg)},
                                {"description", set ? json(DescribeRegister(reg.number, value)) : json()}});
        if (!set)
            notSet.push_back(reg.number);
    }
    document["registers"] = registerList;
    document["not_set"] = notSet;

    // A part of the mode whose register is not set is null.
    const VDPSetup::DisplayMode mode = setup.Mode();
    auto known = [&setup](int reg, json value) { return setup.IsKnown(reg) ? value : json(); };
    if (!setup.IsKnown(0x01))
        document["mode"] = nullptr;
    else if (mode.mode == 5)
        document["mode"] = {{"mode", 5},
                            {"width", known(0x0C, mode.width)},
                            {"height", mode.height},
                            {"interlace", known(0x0C, NameOf(INTERLACE_NAMES, mode.interlace))},
                            {"shadow_highlight", known(0x0C, mode.shadowHighlight)},
                            {"display", mode.display},
                            {"external_interrupt", known(0x0B, mode.externalInterrupt)},
                            {"vscroll", known(0x0B, NameOf(VSCROLL_NAMES, mode.vscroll))},
                            {"hscroll", known(0x0B, NameOf(HSCROLL_NAMES, mode.hscroll))}};
    else
        document["mode"] = {{"mode", 4}, {"display", mode.display}};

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
                table["rows"] = {area.firstRow, area.firstRow + area.rows - 1};
            }
            tables.push_back(table);
        }
        json notPlaced = json::array();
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

    if (setup.AllKnown({0x13, 0x14, 0x15, 0x16, 0x17}))
    {
        const VDPSetup::Dma dma = setup.DmaSetup();
        // Counters a state left: the length is what was left to count, 0 when the transfer ran out.
        bool leftByState = true;
        for (size_t reg = 0x13; reg <= 0x17; ++reg)
            leftByState = leftByState && input.fromState[reg];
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
        json entry = {{"kind", KINDS[static_cast<size_t>(record.kind)]},
                      {"file", record.file.empty() ? json() : json(record.file)},
                      {"lines", record.firstLine ? json({record.firstLine, record.lastLine}) : json()},
                      {"registers", record.set}};
        inputs.push_back(entry);
        if (record.kind != InputOption::Kind::Source)
            continue;
        anySource = true;
        for (const RegisterWrite& write : record.source.writes)
        {
            // Past the limit the writes are counted, not listed: a repeat can make millions.
            if (writes.size() >= JSON_WRITE_LIMIT)
            {
                ++writesLeftOut;
                continue;
            }
            writes.push_back({{"file", record.file},
                              {"line", write.line},
                              {"word", write.word},
                              {"register", write.word >> 8 & 0x1F},
                              {"value", write.word & 0xFF}});
        }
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
        if (writesLeftOut)
            document["source_writes_left_out"] = writesLeftOut;
        document["source_notes"] = notes;
    }

    out << document.dump(2) << '\n';
}
