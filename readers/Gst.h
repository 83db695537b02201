// GST ("Genecyst") states, written by Gens, Kega Fusion, Regen, DGen and BlastEm: "GST" at the start,
// the 24 VDP registers at $FA.
#pragma once

#include "StateRegisters.h"

bool IsGst(std::string_view data);
StateReadResult ReadGst(std::string_view data);
