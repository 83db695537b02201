// --diff A B: what changed between two states, as text for people and as JSON for programs.
#pragma once

#include "StateDiff.h"
#include "VDPMemory.h"
#include "VDPSetup.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

// One of the two moments: the file it was read from, the format the reader named, and what it holds.
struct DiffSide
{
    std::string file;
    std::string description;
    const VDPSetup* setup = nullptr;
    const VDPMemory* memory = nullptr;
};

// With `colour`, an ANSI 24-bit swatch after each of a palette entry's two colours.
void WriteDiff(const StateDiff& diff, const DiffSide& a, const DiffSide& b, bool colour, std::ostream& out);

nlohmann::ordered_json DiffJson(const StateDiff& diff, const DiffSide& a, const DiffSide& b);
