// The names and phrases every output gives a register set's parts: tables, levels, DMA modes, the
// display mode in one line and what each register sets in a few words.
#pragma once

#include "registers/VDPSetup.h"

#include <string>

// The name a table has in every output: plane_a, plane_b, window, sprites, hscroll.
const char* TableName(VDPSetup::Table table);
// Its letter on the map of video memory: A, B, W, S, H.
char TableLetter(VDPSetup::Table table);
// "error", "warning", "note".
const char* LevelName(VDPSetup::Level level);
// "68k", "fill", "copy".
const char* DmaModeName(VDPSetup::DmaMode mode);
// The mode's parts as the JSON names them: interlace "none", "normal", "prohibited", "double";
// horizontal scroll "full", "prohibited", "cell", "line"; vertical scroll "full", "2-cell".
const char* InterlaceName(VDPSetup::Interlace interlace);
const char* HScrollName(VDPSetup::HScrollMode mode);
const char* VScrollName(VDPSetup::VScrollMode mode);
// A transfer's length as the VDP counts it: a length of 0 moves 65536 units.
unsigned int DmaLength(const VDPSetup::Dma& dma);
// "words" for a transfer from 68k memory, "bytes" for a fill or a copy.
const char* DmaUnit(const VDPSetup::Dma& dma);

// The display mode in one line: "Mode 5, H40, interlace none, shadow/highlight off, V28, ...". A part
// whose register is not set says so.
std::string ModeLine(const VDPSetup& setup);

// What a register sets, in a few words from the same phrases as the layout's ("plane_a at $C000",
// "H40, interlace none, shadow/highlight off"), with hexadecimal numbers after `hexPrefix`.
std::string RegisterSummary(const VDPSetup& setup, int reg, const char* hexPrefix);
