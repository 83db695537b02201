// Where a whole register set comes from: --table, --writes, --source, --state or --encode, read into
// the 24 registers and what the output tells about their origin. Errors are written as one line.
#pragma once

#include "cli/CommandOptions.h"
#include "readers/lists/RegisterLists.h"
#include "readers/states/StateRegisters.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// What one input contributed, for the outputs that say where the registers came from.
struct InputRecord
{
    InputOption::Kind kind;
    std::string file;  // --source and --state
    int firstLine = 0; // --lines of a --source; 0 for the whole input
    int lastLine = 0;
    std::vector<int> set;       // the registers it set, in number order
    std::vector<int> uncertain; // those it wrote with no single value, in number order
    SourceRegisters source;     // a --source's writes, notes and registers with no single value
};

struct RegisterInput
{
    RegisterSet registers;        // the set after every input, in order (with --reset, over all zeroes)
    RegisterSet::Flags fromState; // which registers still hold the value a --state gave
    std::vector<InputRecord> inputs;
    std::optional<StateRegisters> state; // the last --state: the format it came in

    // The input that left `reg` with no single value, and what its source says of the register; both
    // null when the register has one value or none.
    const InputRecord* UncertainInput(int reg) const;
    const UncertainRegister* Uncertainty(int reg) const;
};

// What a source's result sets: where its code ends when it was run, with the registers that end
// differently (or hold a value computed from something unknown) written with no single value; else its
// writes applied in order.
RegisterSet SourceLayer(const SourceRegisters& source);

// Lays one input's registers over the set so far and records it, as each input of the command line is
// applied in turn; `record` says what the input was (kind, file, a source's result).
void AddInput(RegisterInput& input, const RegisterSet& layer, InputRecord record);

// Applies the inputs in the order given, each over the set so far (from all zeroes with --reset, else
// from nothing known). On bad input returns none after writing the message (without the program's
// name) to `error`.
std::optional<RegisterInput> ReadRegisterInput(const CommandOptions& options, std::istream& in,
                                               std::string& error);

// The name a file is shown by: "standard input" for "-".
std::string InputFileName(const std::string& file);
