// A whole VDP register set, registers 0 to 23, read as the hardware reads it: where each table sits
// in video memory, how the DMA is set up, and which settings the hardware reads differently from
// what was probably meant. Everything is computed as data; showing it is left to the caller.
#pragma once

#include "registers/RegisterSet.h"

#include <array>
#include <bitset>
#include <initializer_list>
#include <cstddef>
#include <cstdint>
#include <vector>

class VDPSetup final
{
public:
    static constexpr int REGISTER_COUNT = VDP_REGISTER_COUNT;
    using Bytes = RegisterSet::Values;
    // Which registers an input set: a register keeps the last value written to it, so a set-up block
    // that writes a few says nothing of the others. Every rule reads only known registers.
    using Known = RegisterSet::Flags;

    // The tables the VDP reads from video memory.
    enum class Table
    {
        PlaneA,
        PlaneB,
        Window,
        Sprites,
        HScroll,
    };

    struct Area
    {
        Table table;
        unsigned int start; // first byte
        unsigned int size;  // in bytes
        // Plane A behind a window that covers the whole screen is listed but never fetched.
        bool read = true;
        // The table's base address; only the window's area starts past it, at its first row read.
        unsigned int base = 0;
        // The window's rows of its name table that the screen reads, firstRow to firstRow + rows - 1.
        int firstRow = 0;
        int rows = 0;

        unsigned int End() const { return start + size - 1; } // last byte
    };

    struct Overlap
    {
        Table first;
        Table second;
        unsigned int start;
        unsigned int end;      // last shared byte
        bool sameBase = false; // two name tables on one base: one map read twice, on purpose
    };

    // A run of cells or rows on screen: first, first + 1, ..., first + count - 1.
    struct Span
    {
        int first = 0;
        int count = 0;
    };

    enum class Interlace
    {
        None,
        Normal,
        Prohibited,
        Double,
    };

    enum class HScrollMode
    {
        Full,
        Prohibited,
        Cell,
        Line,
    };

    enum class VScrollMode
    {
        Full,
        TwoCell,
    };

    // What the registers make of the display. In Mode 4 only `mode` and `display` mean something.
    struct DisplayMode
    {
        int mode;   // 4 or 5
        int width;  // cells
        int height; // rows
        Interlace interlace;
        bool shadowHighlight;
        bool display;
        bool externalInterrupt;
        VScrollMode vscroll;
        HScrollMode hscroll;
    };

    enum class DmaMode
    {
        FromMemory, // a transfer from 68k memory, counted in words
        Fill,       // counted in bytes
        Copy,       // video memory to video memory, counted in bytes
    };

    struct Dma
    {
        DmaMode mode;
        unsigned int source; // a 68k byte address, or a video memory address for a copy; 0 for a fill
        unsigned int length; // words for a transfer from memory, bytes otherwise; 0 stands for 65536
    };

    enum class Level
    {
        Error,
        Warning,
        Note,
    };

    // What a finding is about; each has a fixed level, code and sentence (Findings.def) and a fixed
    // rule in Findings().
    enum class Finding
    {
#define VDP_FINDING(name, code, level, sentence) name,
#include "registers/Findings.def"
#undef VDP_FINDING
    };

    struct Report
    {
        Finding finding;
        std::vector<int> registers; // the register numbers it comes from
        // What the finding is about, where it names something: the overlapping pair and range for
        // TablesOverlap and PlanesShare, the table for TablePastEnd, the cell or line where the window starts
        // for WindowStart, the register written for WriteToUnknownRegister.
        Table table = Table::PlaneA;
        Table otherTable = Table::PlaneA;
        unsigned int number = 0;
        unsigned int end = 0;
    };

    // A whole set: every register known.
    explicit VDPSetup(const Bytes& registers) : m_registers(registers) { m_known.set(); }
    VDPSetup(const Bytes& registers, const Known& known) : m_registers(registers), m_known(known) {}
    // The registers an input set, as known; the others as not.
    explicit VDPSetup(const RegisterSet& set) : m_registers(set.values), m_known(set.set) {}

    const Bytes& Registers() const { return m_registers; }
    const Known& KnownRegisters() const { return m_known; }
    bool IsKnown(int reg) const { return m_known.test(static_cast<std::size_t>(reg)); }
    bool AllKnown(std::initializer_list<int> registers) const;
    bool AllKnown(const std::vector<int>& registers) const;
    // The registers a table's address and size depend on: it is placed only when all are known.
    static const std::vector<int>& TableRegisters(Table table);

    // Mode 5, the Mega Drive's own display mode (register 1 bit 2); in Mode 4 there is no layout.
    bool IsMode5() const;
    // 40 cells when register 12 bit 0 is set, 32 otherwise; 30 rows when register 1 bit 3 is set.
    int WidthCells() const;
    int HeightRows() const;
    DisplayMode Mode() const;
    // The window's cells on every line (R11) and its rows across the whole width (R12); either may be
    // empty, and a position past the screen's edge gives an empty span.
    Span WindowColumns() const;
    Span WindowRows() const;
    // Whether the window has any cell on screen for the current width and height.
    bool WindowShown() const;
    // Whether the window covers every line or every cell: plane A is then never fetched.
    bool WindowCoversScreen() const;
    // Whether horizontal interrupts come between lines of the active display: R00 bit 4 set, and the
    // first, at the end of line R0A, before the last of the screen's 224 or 240 lines (a field's, in
    // interlace). One that comes only after the last line cannot change what the frame shows.
    bool HintMidFrame() const;
    // The plane size in cells from register 16, or 0 for the invalid size code 2.
    int PlaneWidthCells() const;
    int PlaneHeightCells() const;
    bool PlaneSizeValid() const;

    // Where a table's base register places it, whether or not it is read.
    unsigned int BaseAddress(Table table) const;
    // The tables in video memory, sorted by start address; empty in Mode 4 and when R01 is not known.
    // The window is listed only when it is shown, as the span of its rows on screen; a table whose
    // registers are not all known is not placed.
    std::vector<Area> Layout() const;
    // Every pair of listed tables that are read and share an address, with the shared range.
    std::vector<Overlap> Overlaps() const;
    Dma DmaSetup() const;

    // Where the set came from, for the findings that depend on it.
    struct Origin
    {
        std::vector<int> unknownWrites; // registers 24 to 31 that a sequence of writes wrote to
        // Those of R13 to R17 that still hold what an emulator's state gave them: the DMA counters as
        // the last transfer left them (length counted down, source counted up), not a transfer set up.
        // No DMA rule is judged on them.
        Known stateDmaCounters;

        bool FromState() const { return stateDmaCounters.any(); }
    };

    // Everything worth telling, in the order of the rules. A rule that reads a register not known is
    // not judged; `unjudged`, when given, gets those rules that raised nothing, each once.
    std::vector<Report> Findings(const Origin& origin, std::vector<Finding>* unjudged = nullptr) const;
    std::vector<Report> Findings() const; // of a set that came whole, as a table of 24 bytes

    static Level LevelOf(Finding finding);

private:
    bool Bit(int reg, int bit) const
    {
        return ((m_registers[static_cast<std::size_t>(reg)] >> bit) & 1) != 0;
    }
    unsigned int Byte(int reg) const { return m_registers[static_cast<std::size_t>(reg)]; }
    bool IsH40() const { return Bit(12, 0); }

    Bytes m_registers;
    Known m_known;
};
