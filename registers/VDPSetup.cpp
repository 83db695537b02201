// A whole VDP register set, registers 0 to 23, read as the hardware reads it. Register numbers in the
// comments are hexadecimal, as the window shows them (R0C is register 12).
#include "registers/VDPSetup.h"

#include <algorithm>

namespace
{
// The register that holds a table's base address.
int BaseRegister(VDPSetup::Table table)
{
    switch (table)
    {
    case VDPSetup::Table::PlaneA:
        return 0x02;
    case VDPSetup::Table::PlaneB:
        return 0x04;
    case VDPSetup::Table::Window:
        return 0x03;
    case VDPSetup::Table::Sprites:
        return 0x05;
    case VDPSetup::Table::HScroll:
        return 0x0D;
    }
    return 0;
}

// R10's size codes: 0 = 32 cells, 1 = 64, 3 = 128; 2 is invalid.
int PlaneCells(unsigned int code)
{
    static const int CELLS[] = {32, 64, 0, 128};
    return CELLS[code & 3u];
}
} // namespace

bool VDPSetup::AllKnown(std::initializer_list<int> registers) const
{
    for (const int reg : registers)
        if (!IsKnown(reg))
            return false;
    return true;
}

bool VDPSetup::AllKnown(const std::vector<int>& registers) const
{
    for (const int reg : registers)
        if (!IsKnown(reg))
            return false;
    return true;
}

const std::vector<int>& VDPSetup::TableRegisters(Table table)
{
    // Every table needs R01 for the mode (and the height a line-scroll table spans); then its base
    // register, and what sizes it: R10 the planes, R0C the width for the window and the sprites, R11
    // and R12 where the window is, R0B the scroll mode. In the order of the Table enumeration.
    static const std::vector<int> REGISTERS[] = {
        {0x01, 0x02, 0x10}, {0x01, 0x04, 0x10}, {0x01, 0x03, 0x0C, 0x11, 0x12},
        {0x01, 0x05, 0x0C}, {0x01, 0x0B, 0x0D},
    };
    return REGISTERS[static_cast<size_t>(table)];
}

bool VDPSetup::IsMode5() const
{
    return Bit(0x01, 2);
}

int VDPSetup::WidthCells() const
{
    return IsH40() ? 40 : 32;
}

int VDPSetup::HeightRows() const
{
    return Bit(0x01, 3) ? 30 : 28;
}

VDPSetup::DisplayMode VDPSetup::Mode() const
{
    // R0C bits 2..1 (LSM1, LSM0) and R0B bits 1..0 (HSCR, LSCR) index these in order.
    static const Interlace INTERLACE[] = {Interlace::None, Interlace::Normal, Interlace::Prohibited,
                                          Interlace::Double};
    static const HScrollMode HSCROLL[] = {HScrollMode::Full, HScrollMode::Prohibited, HScrollMode::Cell,
                                          HScrollMode::Line};
    return {IsMode5() ? 5 : 4,
            WidthCells(),
            HeightRows(),
            INTERLACE[Byte(0x0C) >> 1 & 3u],
            Bit(0x0C, 3),
            Bit(0x01, 6),
            Bit(0x0B, 3),
            Bit(0x0B, 2) ? VScrollMode::TwoCell : VScrollMode::Full,
            HSCROLL[Byte(0x0B) & 3u]};
}

namespace
{
// The hardware's window clipping: with the direction bit clear the window takes the screen up to
// the position, with it set from the position to the far edge; both clipped to the screen.
VDPSetup::Span WindowSpan(bool fromPosition, int position, int screen)
{
    const int edge = std::min(position, screen);
    if (fromPosition)
        return {edge, screen - edge};
    return {0, edge};
}
} // namespace

VDPSetup::Span VDPSetup::WindowColumns() const
{
    // R11: RIGT is bit 7, the position bits 4..0 count two cells.
    return WindowSpan(Bit(0x11, 7), static_cast<int>(Byte(0x11) & 0x1Fu) * 2, WidthCells());
}

VDPSetup::Span VDPSetup::WindowRows() const
{
    // R12: DOWN is bit 7, the position bits 4..0 count one row of cells (eight lines).
    return WindowSpan(Bit(0x12, 7), static_cast<int>(Byte(0x12) & 0x1Fu), HeightRows());
}

bool VDPSetup::WindowShown() const
{
    return WindowColumns().count > 0 || WindowRows().count > 0;
}

bool VDPSetup::HintMidFrame() const
{
    return Bit(0x00, 4) && static_cast<int>(Byte(0x0A)) < HeightRows() * 8 - 1;
}

bool VDPSetup::WindowCoversScreen() const
{
    return WindowColumns().count == WidthCells() || WindowRows().count == HeightRows();
}

int VDPSetup::PlaneWidthCells() const
{
    return PlaneCells(Byte(0x10));
}

int VDPSetup::PlaneHeightCells() const
{
    return PlaneCells(Byte(0x10) >> 4);
}

bool VDPSetup::PlaneSizeValid() const
{
    const int width = PlaneWidthCells();
    const int height = PlaneHeightCells();
    return width != 0 && height != 0 && width * height <= 4096;
}

unsigned int VDPSetup::BaseAddress(Table table) const
{
    // R03 drops bit 1 and R05 bit 0 in H40.
    const bool h40 = IsH40();
    switch (table)
    {
    case Table::PlaneA:
        return (Byte(0x02) & 0x38u) << 10;
    case Table::PlaneB:
        return (Byte(0x04) & 0x07u) << 13;
    case Table::Window:
        return (Byte(0x03) & (h40 ? 0x3Cu : 0x3Eu)) << 10;
    case Table::Sprites:
        return (Byte(0x05) & (h40 ? 0x7Eu : 0x7Fu)) << 9;
    case Table::HScroll:
        return (Byte(0x0D) & 0x3Fu) << 10;
    }
    return 0;
}

std::vector<VDPSetup::Area> VDPSetup::Layout() const
{
    std::vector<Area> areas;
    if (!IsKnown(0x01) || !IsMode5())
        return areas;

    const bool h40 = IsH40();
    // A plane's name table holds two bytes a cell; an invalid size is taken as 8 KB.
    const unsigned int planeSize =
        PlaneSizeValid() ? static_cast<unsigned int>(PlaneWidthCells() * PlaneHeightCells() * 2) : 0x2000u;
    // R0B bits 1..0: whole screen (one entry), eight-line strips (the first eight lines' entries) or
    // every line: four bytes a line.
    const unsigned int hscrollSizes[] = {4u, 0x20u, static_cast<unsigned int>(HeightRows() * 8 * 4),
                                         static_cast<unsigned int>(HeightRows() * 8 * 4)};
    auto placed = [this](Table table) { return AllKnown(TableRegisters(table)); };
    // Plane A is not fetched behind a window over the whole screen: every line (R12, with R01 for the
    // height) or every cell (R11, with R0C for the width) says so alone. Unknown, it is taken as fetched.
    const bool everyLine = IsKnown(0x12) && WindowRows().count == HeightRows();
    const bool everyCell = AllKnown({0x0C, 0x11}) && WindowColumns().count == WidthCells();
    const bool planeARead = !everyLine && !everyCell;

    if (placed(Table::PlaneA))
    {
        const unsigned int planeA = BaseAddress(Table::PlaneA);
        areas.push_back({Table::PlaneA, planeA, planeSize, planeARead, planeA});
    }
    if (placed(Table::PlaneB))
    {
        const unsigned int planeB = BaseAddress(Table::PlaneB);
        areas.push_back({Table::PlaneB, planeB, planeSize, true, planeB});
    }
    if (placed(Table::Window) && WindowShown())
    {
        // The window's map is 64 cells wide in H40 and 32 in H32, two bytes a cell; only the rows on
        // screen that hold window cells are fetched, every row when the window has any column.
        const unsigned int window = BaseAddress(Table::Window);
        const unsigned int rowBytes = h40 ? 128u : 64u;
        const Span rows = WindowColumns().count > 0 ? Span{0, HeightRows()} : WindowRows();
        areas.push_back({Table::Window, window + static_cast<unsigned int>(rows.first) * rowBytes,
                         static_cast<unsigned int>(rows.count) * rowBytes, true, window, rows.first,
                         rows.count});
    }
    if (placed(Table::Sprites))
    {
        const unsigned int sprites = BaseAddress(Table::Sprites);
        areas.push_back({Table::Sprites, sprites, h40 ? 0x280u : 0x200u, true, sprites});
    }
    if (placed(Table::HScroll))
    {
        const unsigned int hscroll = BaseAddress(Table::HScroll);
        areas.push_back({Table::HScroll, hscroll, hscrollSizes[Byte(0x0B) & 3u], true, hscroll});
    }

    std::stable_sort(areas.begin(), areas.end(),
                     [](const Area& a, const Area& b) { return a.start < b.start; });
    return areas;
}

std::vector<VDPSetup::Overlap> VDPSetup::Overlaps() const
{
    std::vector<Area> areas = Layout();
    areas.erase(std::remove_if(areas.begin(), areas.end(), [](const Area& area) { return !area.read; }),
                areas.end());
    auto isNameTable = [](Table table)
    { return table == Table::PlaneA || table == Table::PlaneB || table == Table::Window; };

    std::vector<Overlap> overlaps;
    for (size_t i = 0; i < areas.size(); ++i)
        for (size_t j = i + 1; j < areas.size(); ++j)
        {
            const unsigned int start = std::max(areas[i].start, areas[j].start);
            const unsigned int end = std::min(areas[i].End(), areas[j].End());
            if (start > end)
                continue;
            const bool sameBase =
                isNameTable(areas[i].table) && isNameTable(areas[j].table) && areas[i].base == areas[j].base;
            overlaps.push_back({areas[i].table, areas[j].table, start, end, sameBase});
        }
    return overlaps;
}

VDPSetup::Dma VDPSetup::DmaSetup() const
{
    // R14:R13 count the transfer; R17 bits 7..6 pick the mode, bit 6 being source bit 23 of a
    // transfer from memory.
    const unsigned int length = Byte(0x14) << 8 | Byte(0x13);
    if (!Bit(0x17, 7))
        return {DmaMode::FromMemory, (Byte(0x17) & 0x7Fu) << 17 | Byte(0x16) << 9 | Byte(0x15) << 1, length};
    if (!Bit(0x17, 6))
        return {DmaMode::Fill, 0, length};
    return {DmaMode::Copy, Byte(0x16) << 8 | Byte(0x15), length};
}

VDPSetup::Level VDPSetup::LevelOf(Finding finding)
{
    static const Level LEVELS[] = {
#define VDP_FINDING(name, code, level, sentence) Level::level,
#include "registers/Findings.def"
#undef VDP_FINDING
    };
    return LEVELS[static_cast<size_t>(finding)];
}

std::vector<VDPSetup::Report> VDPSetup::Findings() const
{
    return Findings(Origin{});
}

std::vector<VDPSetup::Report> VDPSetup::Findings(const Origin& origin, std::vector<Finding>* unjudged) const
{
    std::vector<Report> reports;
    std::vector<Finding> notJudged; // the rules that needed a register not known, each once
    auto report = [&reports](Finding finding, std::vector<int> registers) -> Report&
    {
        reports.push_back({finding, std::move(registers)});
        return reports.back();
    };
    auto missed = [&notJudged](Finding finding)
    {
        if (std::find(notJudged.begin(), notJudged.end(), finding) == notJudged.end())
            notJudged.push_back(finding);
    };
    // Whether a rule (or a part of one) may be judged: every register it reads is known.
    auto judged = [&](Finding finding, std::initializer_list<int> registers)
    {
        if (AllKnown(registers))
            return true;
        missed(finding);
        return false;
    };
    const bool h40 = IsH40();

    // R10: a size code of 2, or more than 4096 cells.
    if (judged(Finding::PlaneSizeInvalid, {0x10}) && !PlaneSizeValid())
        report(Finding::PlaneSizeInvalid, {0x10});
    for (const Overlap& overlap : Overlaps())
    {
        Report& r = report(overlap.sameBase ? Finding::PlanesShare : Finding::TablesOverlap,
                           {BaseRegister(overlap.first), BaseRegister(overlap.second)});
        r.table = overlap.first;
        r.otherTable = overlap.second;
        r.number = overlap.start;
        r.end = overlap.end;
    }
    for (const Area& area : Layout())
        if (area.End() > 0xFFFFu)
        {
            Report& r = report(Finding::TablePastEnd, {BaseRegister(area.table)});
            r.table = area.table;
            r.number = area.start;
            r.end = area.End();
        }
    // The layout's own rules need the tables placed: with R01 not known there is no layout at all,
    // and a table left out may be the one that overlaps or runs past the end.
    bool allPlaced = IsKnown(0x01);
    for (const Table table : {Table::PlaneA, Table::PlaneB, Table::Window, Table::Sprites, Table::HScroll})
        allPlaced = allPlaced && AllKnown(TableRegisters(table));
    if (!allPlaced && (!IsKnown(0x01) || IsMode5()))
        for (const Finding finding : {Finding::TablesOverlap, Finding::PlanesShare, Finding::TablePastEnd})
            missed(finding);

    const bool widthJudged = judged(Finding::WidthBitsDisagree, {0x0C});
    if (judged(Finding::InterlaceProhibited, {0x0C}) && widthJudged)
    {
        // R0C: RS0 (bit 7) and RS1 (bit 0) must agree; LSM1..0 = 10 is prohibited.
        if (Bit(0x0C, 7) != Bit(0x0C, 0))
            report(Finding::WidthBitsDisagree, {0x0C});
        if ((Byte(0x0C) >> 1 & 3u) == 2u)
            report(Finding::InterlaceProhibited, {0x0C});
    }
    // R0B: HSCR/LSCR = 01 is prohibited.
    if (judged(Finding::HScrollProhibited, {0x0B}) && (Byte(0x0B) & 3u) == 1u)
        report(Finding::HScrollProhibited, {0x0B});

    // R11 and R12: a window that takes every cell or every line hides plane A; with RIGT or DOWN set
    // and the window starting on screen, it starts at the position itself (2 cells or 8 lines a unit).
    // Each needs the screen's size: R0C for the width, R01 for the height.
    const struct
    {
        int reg;
        int screenRegister;
        unsigned int unit;
    } windowEdges[] = {{0x11, 0x0C, 2u}, {0x12, 0x01, 8u}};
    for (const auto& edge : windowEdges)
    {
        // Both rules read the same registers: judged together.
        const bool fullJudged = judged(Finding::WindowFullScreen, {edge.reg, edge.screenRegister});
        if (!judged(Finding::WindowStart, {edge.reg, edge.screenRegister}) || !fullJudged)
            continue;
        const Span span = edge.reg == 0x11 ? WindowColumns() : WindowRows();
        const int screen = edge.reg == 0x11 ? WidthCells() : HeightRows();
        if (span.count == screen)
        {
            report(Finding::WindowFullScreen, {edge.reg});
            continue;
        }
        if (Bit(edge.reg, 7) && span.count > 0)
            report(Finding::WindowStart, {edge.reg}).number = (Byte(edge.reg) & 0x1Fu) * edge.unit;
    }

    if (judged(Finding::AutoIncrementZero, {0x0F}) && Byte(0x0F) == 0)
        report(Finding::AutoIncrementZero, {0x0F});
    if (judged(Finding::PaletteSelectClear, {0x00}) && !Bit(0x00, 2))
        report(Finding::PaletteSelectClear, {0x00});
    if (judged(Finding::HintEveryLine, {0x00, 0x0A}) && Bit(0x00, 4) && Byte(0x0A) == 0)
        report(Finding::HintEveryLine, {0x00, 0x0A});
    // With horizontal interrupts on, a program can change registers, scroll and colours between lines:
    // one value of each, as a register set or a state holds them, cannot say what every line showed.
    if (judged(Finding::HintMidFrame, {0x00, 0x01, 0x0A}) && HintMidFrame())
        report(Finding::HintMidFrame, {0x00, 0x0A});
    // R00 bit 1 stops the H/V counter at the last H-interrupt: reads return that, not the beam.
    if (judged(Finding::HvCounterLatched, {0x00}) && Bit(0x00, 1))
        report(Finding::HvCounterLatched, {0x00});

    // Address bits the hardware ignores: those no address uses (R02 bits 7 and 2-0, R03 bits 7 and 0,
    // R04 bits 7-4, R0D bit 7), R03 bit 1 and R05 bit 0 in H40, the 128 KB bits while R01 bit 7 is clear.
    // Each part needs the registers it reads.
    const struct
    {
        int reg;
        unsigned int unused;
        unsigned int inH40;
        unsigned int vram128;
    } addressBits[] = {
        {0x02, 0x87u, 0x00u, 0x40u}, {0x03, 0x81u, 0x02u, 0x40u}, {0x04, 0xF0u, 0x00u, 0x08u},
        {0x05, 0x00u, 0x01u, 0x80u}, {0x0D, 0x80u, 0x00u, 0x40u},
    };
    std::vector<int> ignored;
    for (const auto& bits : addressBits)
    {
        if (!judged(Finding::IgnoredAddressBits, {bits.reg}))
            continue;
        unsigned int set = Byte(bits.reg) & bits.unused;
        if (bits.inH40 && judged(Finding::IgnoredAddressBits, {0x0C}) && h40)
            set |= Byte(bits.reg) & bits.inH40;
        if (judged(Finding::IgnoredAddressBits, {0x01}) && !Bit(0x01, 7))
            set |= Byte(bits.reg) & bits.vram128;
        if (set)
            ignored.push_back(bits.reg);
    }
    if (!ignored.empty())
        report(Finding::IgnoredAddressBits, ignored);

    // R01: Mode 5, V30, display and DMA enable.
    bool modeJudged = true;
    for (const Finding finding :
         {Finding::Mode4, Finding::V30PalOnly, Finding::DisplayOff, Finding::DmaDisabled})
        modeJudged = judged(finding, {0x01}) && modeJudged;
    if (modeJudged)
    {
        if (!IsMode5())
            report(Finding::Mode4, {0x01});
        if (Bit(0x01, 3))
            report(Finding::V30PalOnly, {0x01});
        if (!Bit(0x01, 6))
            report(Finding::DisplayOff, {0x01});
        if (!Bit(0x01, 4))
        {
            std::vector<int> dmaRegisters;
            for (int reg = 0x13; reg <= 0x17; ++reg)
                if (IsKnown(reg) && !origin.stateDmaCounters.test(static_cast<std::size_t>(reg)) &&
                    Byte(reg) != 0)
                    dmaRegisters.push_back(reg);
            if (!dmaRegisters.empty())
            {
                dmaRegisters.insert(dmaRegisters.begin(), 0x01);
                report(Finding::DmaDisabled, dmaRegisters);
            }
        }
    }

    // A transfer from memory counts its source in words and wraps inside its 128 KB block. Counters a
    // state left describe a transfer that has run, not one set up: the rule is not judged on them.
    if (!origin.FromState() && judged(Finding::DmaCrosses128K, {0x13, 0x14, 0x15, 0x16, 0x17}))
    {
        const Dma dma = DmaSetup();
        const unsigned int words = dma.length == 0 ? 0x10000u : dma.length;
        if (dma.mode == DmaMode::FromMemory && ((dma.source >> 1) & 0xFFFFu) + words > 0x10000u)
            report(Finding::DmaCrosses128K, {0x13, 0x14, 0x15, 0x16, 0x17});
    }

    for (const int reg : origin.unknownWrites)
        report(Finding::WriteToUnknownRegister, {reg}).number = static_cast<unsigned int>(reg);
    if (origin.FromState())
    {
        std::vector<int> counters;
        for (int reg = 0x13; reg <= 0x17; ++reg)
            if (origin.stateDmaCounters.test(static_cast<std::size_t>(reg)))
                counters.push_back(reg);
        report(Finding::StateDmaCounters, counters);
    }
    // A rule that raised a finding from what is known was judged, whatever else it could not read.
    if (unjudged)
    {
        unjudged->clear();
        for (const Finding finding : notJudged)
            if (std::none_of(reports.begin(), reports.end(),
                             [finding](const Report& r) { return r.finding == finding; }))
                unjudged->push_back(finding);
    }
    return reports;
}
