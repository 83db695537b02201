// Which register values give a layout: the values a program normally writes, changed by what is asked
// for (where the tables go, the screen's size, the scroll and interlace modes, the window). Register
// model only, plain C++: reading the requests from text is the readers' part.
#pragma once

#include "registers/VDPSetup.h"

#include <array>
#include <cstdint>
#include <optional>

struct LayoutSettings
{
    struct WindowEdge
    {
        bool fromPosition = false; // RIGT (R11) or DOWN (R12): the window from the position to the edge
        unsigned int position = 0; // 0 to 31: 2 cells a unit across, 8 lines down
    };

    std::optional<bool> h40;                                         // width 40 cells, else 32
    std::optional<bool> v30;                                         // height 30 rows, else 28
    std::optional<std::pair<int, int>> planeCells;                   // width and height: 32, 64 or 128 each
    std::optional<VDPSetup::HScrollMode> hscroll;                    // Full, Cell or Line
    std::optional<VDPSetup::VScrollMode> vscroll;                    // Full or TwoCell
    std::optional<VDPSetup::Interlace> interlace;                    // None, Normal or Double
    std::optional<bool> shadowHighlight;                             // R0C bit 3
    std::optional<bool> display;                                     // R01 bit 6
    std::optional<bool> vint;                                        // R01 bit 5
    std::optional<bool> hintEnable;                                  // R00 bit 4
    std::optional<bool> dma;                                         // R01 bit 4
    std::optional<std::pair<unsigned int, unsigned int>> background; // palette 0-3, colour 0-15
    std::optional<std::uint8_t> hint;                                // R0A
    std::optional<std::uint8_t> autoincrement;                       // R0F
    std::optional<WindowEdge> windowX;                               // R11
    std::optional<WindowEdge> windowY;                               // R12
    std::array<std::optional<unsigned int>, 5> tables; // video memory addresses, by VDPSetup::Table
};

struct LayoutEncoding
{
    VDPSetup::Bytes registers{}; // every register, when `ok`
    bool ok = false;
    // When not: the first table whose address the hardware cannot express, and the step it takes.
    VDPSetup::Table table = VDPSetup::Table::PlaneA;
    unsigned int step = 0;
};

// The registers before any request: Mode 5 with the display and V-interrupt on, palette select set,
// auto-increment 2, H40 and V28, planes of 64 x 32 cells with plane A at $C000 and plane B at $E000,
// sprites at $D800, the scroll table at $DC00, the window's map at $F000 but no window, DMA off.
VDPSetup::Bytes DefaultRegisters();

// A table's base address steps: R02 and R04 by $2000, R03 by $800 ($1000 in H40), R05 by $200 ($400 in
// H40), R0D by $400.
unsigned int AddressStep(VDPSetup::Table table, bool h40);

// The default registers with the settings applied; the screen's width first, since it decides the
// steps the window's and the sprites' addresses take. The values must be in their ranges; a table's
// address off its step, or past $FFFF, is refused.
LayoutEncoding EncodeLayoutSettings(const LayoutSettings& settings);
