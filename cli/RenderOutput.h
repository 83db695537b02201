// --render: the pictures of a state's memory, each written to its PNG file.
#pragma once

#include "cli/CommandOptions.h"
#include "memory/VDPMemory.h"
#include "registers/VDPSetup.h"

#include <ostream>
#include <string>

// Whether every --render picture can be drawn from this set; if not, fills `error` with why the first
// cannot. Checked before any output file is written.
bool CheckRenders(const VDPSetup& setup, const CommandOptions& options, std::string& error);

// Writes every --render picture; on the first that cannot be drawn or written fills `error` and
// returns false. Notes on what a picture cannot show go to `notes`, a line each. `memory` may be null
// when only the layout is drawn.
bool WriteRenders(const VDPSetup& setup, const VDPMemory* memory, const CommandOptions& options,
                  std::ostream& notes, std::string& error);
