// GST ("Genecyst") states, written by Gens, Kega Fusion, Regen, DGen and BlastEm: "GST" at the start,
// the 24 VDP registers at $FA, CRAM (64 little-endian words) at $112, VSRAM (40) at $192, and video
// memory at $12478.
#pragma once

#include "readers/states/StateRegisters.h"

bool IsGst(std::string_view data);
StateReadResult ReadGst(std::string_view data);
