// --encode: a register set built from what the user wants (where the tables go, the screen's size, the
// scroll and interlace modes, the window), starting from the values a program normally writes.
#pragma once

#include "RegisterLists.h"

#include <string>
#include <vector>

// Each request is NAME=VALUE; an unknown or repeated name, a value out of range and an address the
// hardware cannot express are errors (the message names the nearest addresses it can).
RegisterListResult EncodeLayout(const std::vector<std::string>& requests);

// The registers before any request: Mode 5 with the display and V-interrupt on, palette select set,
// auto-increment 2, H40 and V28, planes of 64 x 32 cells with plane A at $C000 and plane B at $E000,
// sprites at $D800, the scroll table at $DC00, the window's map at $F000 but no window, DMA off.
std::array<std::uint8_t, REGISTER_BYTES> DefaultRegisters();
