// The outputs of a whole register set: what a run writes, decided from the options before anything
// is read, and each output written from one analysis of the set.
#pragma once

#include "cli/CommandOptions.h"
#include "cli/RegisterInput.h"
#include "cli/SourceEmitter.h"
#include "memory/ScrollTable.h"
#include "memory/SpriteTable.h"
#include "memory/VDPMemory.h"
#include "registers/RegisterText.h"
#include "registers/VDPSetup.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// What the options ask to be written, checked for outputs that exclude each other.
struct OutputPlan
{
    std::optional<EmitFormat> emit; // --emit FORMAT
    bool memoryShown = false;       // --sprites, --palette or --scroll, as text or in the JSON
    bool filesOnly = false;         // --dump and --render alone write their files and nothing else
    bool listing = false;           // a source's writes and the register blocks, the default output
};

// The plan of a run that reads a whole set; on a mistake fills `error` and returns none.
std::optional<OutputPlan> PlanOutputs(const CommandOptions& options, std::string& error);

// The set as analysed once, for every output: the model, its findings and what the memory shows.
struct SetAnalysis
{
    const VDPSetup& setup;
    const VDPSetup::Origin& origin;
    const std::vector<VDPSetup::Report>& findings;
    int unjudged = 0;                    // the rules not judged for registers not set
    std::string notSet;                  // "Not set: ..." or empty
    std::string noSingleValue;           // "No single value, taken as not set: ..." or empty
    const VDPMemory* memory = nullptr;   // a state's video memory, where it has one
    std::optional<SpriteReport> sprites; // with --sprites
    std::optional<ScrollReport> scroll;  // with --scroll
};

// "Not set: R01, R0F, R13-R17": the registers of the twenty that no input set, runs as ranges.
std::string NotSetLine(const RegisterInput& input);

// "No single value, taken as not set: R01, R0C": the registers written with no single value, which
// every rule and table reads as not set; empty when there are none.
std::string NoSingleValueLine(const RegisterInput& input);

// What a register with no single value may hold and why: "$74 or $7C: the branch at line 41 on
// ($A10001)", "$74, $7C or unwritten: ...", "unknown: the write at line 41 of d0"; `file`, when given,
// follows as " in FILE".
std::string UncertainText(const UncertainRegister& uncertain, const std::string& file = {});
// The same for a register of the set after every input, naming the source's file where several
// sources were read; empty when the register has one value or none.
std::string UncertainText(const RegisterInput& input, int reg);
// "R01" for register 1.
std::string RegisterName(int reg);

// The caption, the value and the description, one per line, as the window shows them.
void WriteBlock(const KnownRegister& reg, std::uint8_t value, std::ostream& out);

// Why an output that reads video memory through the registers (--sprites, --scroll, a --render
// picture from memory) cannot be made: a register it reads has no single value. Empty when it can.
std::string MemoryOutputBlocked(const CommandOptions& options, const RegisterInput& input);

// Analyses the set after every input once and writes every output of the plan from it, as a run with
// these options does; returns the exit status, with any message on `err`.
int WriteRegisterOutputs(const CommandOptions& options, const OutputPlan& plan, const RegisterInput& input,
                         std::ostream& out, std::ostream& err);

// Writes every output of the plan, files first, and returns the exit status.
int WriteSetOutputs(const CommandOptions& options, const OutputPlan& plan, const RegisterInput& input,
                    const SetAnalysis& analysis, std::ostream& out, std::ostream& err);
