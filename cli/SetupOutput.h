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
    const VDPMemory* memory = nullptr;   // a state's video memory, where it has one
    std::optional<SpriteReport> sprites; // with --sprites
    std::optional<ScrollReport> scroll;  // with --scroll
};

// "Not set: R01, R0F, R13-R17": the registers of the twenty that no input set, runs as ranges.
std::string NotSetLine(const RegisterInput& input);

// The caption, the value and the description, one per line, as the window shows them.
void WriteBlock(const KnownRegister& reg, std::uint8_t value, std::ostream& out);

// Writes every output of the plan, files first, and returns the exit status.
int WriteSetOutputs(const CommandOptions& options, const OutputPlan& plan, const RegisterInput& input,
                    const SetAnalysis& analysis, std::ostream& out, std::ostream& err);
