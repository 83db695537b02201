// Genesis Plus GX states for the Mega Drive (versions 1.7.x): a 16-byte header "GENPLUS-GX 1.7." and a
// digit, then work RAM, Z80 RAM, the Z80's bus state and bank, the I/O registers, and the VDP's sprite
// cache, video memory, CRAM, VSRAM and registers at fixed sizes.
#pragma once

#include "readers/states/StateRegisters.h"

// Where the header starts in `data`, or npos: at the start, or anywhere inside RetroArch's container.
size_t FindGenesisPlusGxHeader(std::string_view data);
StateReadResult ReadGenesisPlusGxState(std::string_view data);
