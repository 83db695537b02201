// The register sets of --table (bytes for registers 00 upward) and --writes (VDP command words), read
// from the operands or standard input; on bad input an error whose message names the token.
#pragma once

#include "readers/source/SourceRegisters.h"
#include "registers/RegisterSet.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct RegisterListResult
{
    std::optional<RegisterSet> registers; // none on an error
    ReadError error;
};

// 19 to 24 bytes in hexadecimal, for registers 00 upward: those past the last byte are not set.
RegisterListResult ReadTableList(const std::vector<std::string>& operands, std::istream& in);

// Command words in hexadecimal, $8000 to $BFFF, applied in order to registers that start at 0; an
// 8-digit word is two writes, high word first. At least one.
RegisterListResult ReadWriteList(const std::vector<std::string>& operands, std::istream& in);

// Applies writes in order: each register written to is set (a register from 24 to 31 goes to
// `unknownWrites`, once).
void ApplyWrites(const std::vector<RegisterWrite>& writes, RegisterSet& registers);
