// The values of vdpdecode's options that have a syntax of their own: --lines FROM-TO and -D NAME=VALUE.
#pragma once

#include "readers/source/SourceRegisters.h"

#include <cstdint>
#include <string>

// "FROM-TO", two line numbers from 1 with FROM <= TO, into the source's first and last line.
bool ParseLines(const std::string& text, SourceOptions& source);

// "NAME=VALUE" with VALUE in the assembler's number rules ($10, 0x10, %10000, 10h, 16), or "-NAME"
// for a negative one; "NAME" alone is NAME=1, as C compilers take -D NAME (for a source that only asks
// whether NAME is defined). Fills `name` with the name even when the value is bad.
bool ParseDefine(const std::string& text, std::string& name, std::int64_t& value);
