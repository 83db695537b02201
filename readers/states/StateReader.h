// Emulator save states: picks the reader by the file's first bytes (never by its name), unwrapping a
// gzip stream (Mednafen's) or RetroArch's RZIP stream and RASTATE container first; a file of a kind it
// knows but does not read is named in the error.
#pragma once

#include "readers/states/StateRegisters.h"

// The largest state it reads, inflated or not.
constexpr size_t STATE_LIMIT = 16 * 1024 * 1024;

StateReadResult ReadState(std::string_view data);
