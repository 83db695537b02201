// Register sets straight from source: picks the reader by what the text looks like (C or 68000
// assembler) and insists on finding something.
#pragma once

#include "readers/source/SourceRegisters.h"

#include <string_view>

SourceReadResult ReadSource(std::string_view text, const SourceOptions& options);
