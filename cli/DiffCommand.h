// vdpdecode --diff A B: reads two states, compares them and writes the comparison and its picture.
#pragma once

#include "cli/CommandOptions.h"

#include <iosfwd>

// Exit status as diff(1) gives it: 0 when the two states show no difference, 1 when they do, 2 on
// trouble (a file that cannot be read as a state, an output or picture that cannot be written), with
// one line on `err`.
int RunDiffCommand(const CommandOptions& options, std::istream& in, std::ostream& out, std::ostream& err);
