// 68000 assembler source, in the syntaxes of the common Mega Drive assemblers (dc.w, $hex, ; comments)
// and of GNU as (.word, 0xhex, | comments): the register writes of its dc/.word lists and move
// immediates, in the order of the file.
#pragma once

#include "readers/source/SourceRegisters.h"

#include <string_view>

SourceReadResult ReadAssemblerSource(std::string_view text, const SourceOptions& options);
