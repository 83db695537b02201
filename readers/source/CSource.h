// C source: VDP_setReg(reg, value) calls with constant arguments and the $8000-$9FFF words of array
// initialisers, with C's number rules and the #define constants of the same input.
#pragma once

#include "readers/source/SourceRegisters.h"

#include <string_view>

SourceReadResult ReadCSource(std::string_view text, const SourceOptions& options);

// Whether the text reads as C rather than assembler: a preprocessor line, a C comment, a VDP_setReg
// call or an initialiser.
bool LooksLikeC(std::string_view text);
