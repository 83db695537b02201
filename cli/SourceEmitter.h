// A register set printed as source to paste into a program: one write a line with a comment that says
// what it sets, or the bytes as --table takes them.
#pragma once

#include "registers/VDPSetup.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

enum class EmitFormat
{
    Asm,   // dc.w $8230 ; R02: plane_a at $C000
    Gas,   // .word 0x8230 | R02: plane_a at 0xC000
    C,     // VDP_setReg(0x02, 0x30); // plane_a at 0xC000
    Table, // $04,$74,... : all 24 bytes on one line
};

std::optional<EmitFormat> ParseEmitFormat(const std::string& name);

// Writes the known registers among `registers` (register numbers, in order) in `format`.
void WriteSource(const VDPSetup& setup, EmitFormat format, const std::vector<int>& registers,
                 std::ostream& out);
