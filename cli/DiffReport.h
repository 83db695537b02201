// --diff A B: what changed between two states, as text for people and as JSON for programs.
#pragma once

#include "memory/StateDiff.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

// One of the two moments: the file it was read from and the format the reader named.
struct DiffSide
{
    std::string file;
    std::string description;
};

// With `colour`, an ANSI 24-bit swatch after each of a palette entry's two colours.
void WriteDiff(const StateDiff& diff, const DiffSide& a, const DiffSide& b, bool colour, std::ostream& out);

nlohmann::ordered_json DiffJson(const StateDiff& diff, const DiffSide& a, const DiffSide& b);
