// The scroll values the VDP reads: horizontal from the scroll table at R0D's address (one pair for the
// screen, a pair for every cell row, or a pair for every line, as R0B bits 1-0 say), vertical from
// VSRAM (one pair for the screen or a pair for every 2-cell column, R0B bit 2). Each pair is plane
// A's then plane B's.
#pragma once

#include "memory/VDPMemory.h"
#include "registers/VDPSetup.h"

#include <cstdint>
#include <vector>

struct ScrollReport
{
    VDPSetup::HScrollMode hmode = VDPSetup::HScrollMode::Full;
    VDPSetup::VScrollMode vmode = VDPSetup::VScrollMode::Full;
    unsigned int address = 0; // the horizontal table
    // One value per screen, cell row or line (10 bits, as the plane is moved right).
    std::vector<std::uint16_t> hscrollA, hscrollB;
    // One value per screen or 2-cell column (10 bits, 11 in double interlace).
    std::vector<std::uint16_t> vscrollA, vscrollB;
};

ScrollReport DecodeScroll(const VDPSetup& setup, const VDPMemory& memory);
