// What a source reader finds: the register writes in the order of the file, or a table of bytes for
// registers 00 upward, or an error that names the line and the token.
#pragma once

#include "registers/RegisterSet.h"

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct RegisterWrite
{
    int line;           // 1-based line of the source
    std::uint16_t word; // $8000-$9FFF: register (word >> 8) & $1F gets word & $FF
};

// Something the reader passed over that a reader of the output should know of: a call of a macro
// not defined in the input, a name taken for an address, a store whose value is not known here.
struct SourceNote
{
    int line;
    std::string text;
};

// What was passed over, counted, for saying what was seen when nothing was found.
struct SkippedCounts
{
    int undefinedMacroCalls = 0;
    int outsideNames = 0;      // operands naming what nothing here defines, taken as addresses
    int unknownStores = 0;     // stores of data registers whose values are not known here
    int otherAssignments = 0;  // C assignments not through the VDP's control port
    int unknownPortStores = 0; // stores through the control port of values not known here
};

// One way a register may end, on some of the paths the code can take.
struct RegisterChoice
{
    std::optional<std::uint8_t> value; // none: these paths leave the register as it was (unwritten)
    int line = 0;                      // the write that leaves it so; 0 when unwritten
};

// A register whose value depends on what the input cannot know: the paths the code may take end with
// different values (`choices`, each once, in the order the paths were run), or the value written is
// computed from something unknown (`choices` empty).
struct UncertainRegister
{
    int reg = 0;
    std::vector<RegisterChoice> choices;
    int line = 0;       // the branch the paths part at, or the write of the unknown value
    std::string reason; // what it depends on, as the source spells it: "($A10001)", "d0"
};

struct SourceRegisters
{
    // Every write the code makes, each (line, word) once, in the order first made; a list read as
    // data, the writes in the order of the file.
    std::vector<RegisterWrite> writes;
    // When the code was run: what the registers hold where it ends. A register is set where every path
    // leaves the same value; one that differs is not set and is in `uncertain`. Without it the set is
    // the writes applied in order.
    std::optional<RegisterSet> ends;
    std::vector<UncertainRegister> uncertain; // in register order
    // The writes come from a table of 19 to 24 byte values for registers 00 upward, taken only when
    // the source holds no write.
    bool isTable = false;
    std::vector<SourceNote> notes; // in the order of the lines
    SkippedCounts skipped;
};

// The most notes a source gives; one more says how many were left out.
constexpr size_t SOURCE_NOTE_LIMIT = 50;

struct ReadError
{
    int line = 0;      // 0 when the error is about the whole input
    std::string token; // the text it stumbled on, as it stands
    std::string message;
};

struct SourceReadResult
{
    std::optional<SourceRegisters> registers; // none on an error
    ReadError error;
};

struct SourceOptions
{
    std::map<std::string, std::int64_t> defines; // -D NAME=VALUE
    int firstLine = 1;                           // writes and tables are taken from these lines only;
    int lastLine = INT_MAX;                      // constants are known from the whole input
};

// The smallest and largest table a source may hold in place of writes.
constexpr int SOURCE_TABLE_MIN = 19;
constexpr int SOURCE_TABLE_MAX = 24;
