// The register sets of --table (bytes for registers 00 upward) and --writes (VDP command words), read
// from the operands or standard input; on bad input an error whose message names the token.
#pragma once

#include "readers/source/SourceRegisters.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

constexpr int REGISTER_BYTES = 24; // one byte per register number 0 to 23

struct RegisterBytes
{
    std::array<std::uint8_t, REGISTER_BYTES> bytes{};
    int given = REGISTER_BYTES;     // registers from `given` on were not in the table: 0
    std::vector<int> unknownWrites; // registers 24 to 31 written to, each once: the bytes cannot hold them
    bool fromWrites = false;        // the set comes from writes: only `written` registers were set
    std::array<bool, REGISTER_BYTES> written{};
};

struct RegisterListResult
{
    std::optional<RegisterBytes> registers; // none on an error
    ReadError error;
};

// 19 to 24 bytes in hexadecimal.
RegisterListResult ReadTableList(const std::vector<std::string>& operands, std::istream& in);

// Command words in hexadecimal, $8000 to $BFFF, applied in order to registers that start at 0; an
// 8-digit word is two writes, high word first. At least one.
RegisterListResult ReadWriteList(const std::vector<std::string>& operands, std::istream& in);

// Applies writes in order to registers that start at 0 (a register from 24 to 31 written to goes to
// `unknownWrites`, once).
void ApplyWrites(const std::vector<RegisterWrite>& writes, RegisterBytes& registers);
