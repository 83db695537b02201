// Runs 68000 code as the CPU would, far enough to know what it writes to the VDP's registers: data and
// address registers with the bits known of each, the condition codes, the memory the code stores to,
// and the file's own data read through labels. A branch on something the input cannot know (RAM, the
// version port, a routine's argument) runs both ways; a register whose paths end differently keeps each
// value with the branch that parts them, never one of them picked.
#pragma once

#include "readers/source/SourceRegisters.h"
#include "readers/source/run/AsmProgram.h"

#include <cstdint>
#include <string>
#include <vector>

// How far a run may go: the instructions executed in all, on any one path from an entry, and the
// paths followed at once. Set-up code takes a few thousand steps and a handful of paths; a memory
// clear of 64 KiB a byte at a time takes some 200,000.
constexpr std::uint64_t RUN_STEP_LIMIT = 4'000'000;
constexpr std::uint64_t ENTRY_STEP_LIMIT = 500'000; // one routine of many: a main loop may not take all
constexpr std::uint64_t PATH_STEP_LIMIT = 500'000;
constexpr size_t PATH_LIMIT = 256;
// Routines that call routines, this deep at most.
constexpr int CALL_DEPTH_LIMIT = 64;

struct RunResult
{
    std::vector<RegisterWrite> writes; // each (line, word) once, in the order first made
    RegisterSet ends;
    std::vector<UncertainRegister> uncertain;
    std::vector<SourceNote> notes;
};

// Runs the file from its entries; only the writes and notes of lines `firstLine` to `lastLine` count.
RunResult RunProgram(const AsmProgram& program, int firstLine, int lastLine);
