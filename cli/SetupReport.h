// A whole register set shown for people and for programs: the video memory map, the DMA set-up and
// the findings as text, and all of it, the registers' own descriptions included, as one JSON document.
#pragma once

#include "cli/RegisterInput.h"
#include "registers/VDPSetup.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>
#include <vector>

// The layout: each table with start, end and size, the free gaps, the overlaps, the DMA set-up and a
// bar of the 64 KB, one character per KB. DMA registers that all still hold a state's values are shown
// as the counters the last transfer left, not as a transfer set up.
void WriteLayout(const VDPSetup& setup, const VDPSetup::Origin& origin, std::ostream& out);

// One line per finding: level, registers, a plain sentence.
void WriteFindings(const VDPSetup& setup, const std::vector<VDPSetup::Report>& findings, std::ostream& out);

// Everything as one JSON value: registers (null where not set), mode, layout, DMA and findings,
// and what each input contributed, with a source's writes and notes and a state's format. The writes
// listed stop at JSON_WRITE_LIMIT; "source_writes_left_out" counts the rest.
// A register written with no single value has "value": null and, where the code's paths end
// differently, "alternatives" (each a "value", null where a path leaves it unwritten, and the "line" of
// the write) and the "branch" they part at ("line", "on"); where the value is computed from something
// unknown, "unknown" ("line" of the write, "on" what it is computed from). "no_single_value" lists them.
constexpr size_t JSON_WRITE_LIMIT = 10'000;
// The keys that say what a register with no single value may hold, added to its entry.
void AddUncertainKeys(const UncertainRegister& uncertain, nlohmann::ordered_json& entry);

nlohmann::ordered_json SetupJson(const VDPSetup& setup, const std::vector<VDPSetup::Report>& findings,
                                 const RegisterInput& input, int unjudged);
