// BlastEm's own states: "BLSTSZ\x01\x07", then sections of a big-endian 16-bit id and 32-bit size. The
// VDP's (id 3) holds a version byte, the video memory's size in KB, video memory, CRAM, VSRAM, the
// sprite cache and then the registers, all of which it reads.
#pragma once

#include "readers/states/StateRegisters.h"

bool IsBlastEmState(std::string_view data);
StateReadResult ReadBlastEmState(std::string_view data);
