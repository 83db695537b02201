// What a save state's video memory shows: the sprite chain and what the hardware makes of it, the
// palette, the scroll values, as text or as JSON values; and the memories as raw bytes for other tools.
#pragma once

#include "memory/Palette.h"
#include "memory/ScrollTable.h"
#include "memory/SpriteTable.h"
#include "memory/VDPMemory.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

void WriteSprites(const SpriteReport& report, std::ostream& out);
// With `colour`, an ANSI 24-bit swatch of each colour after its line.
void WritePalette(const VDPMemory& memory, bool colour, std::ostream& out);
void WriteScroll(const ScrollReport& report, std::ostream& out);

nlohmann::ordered_json SpritesJson(const SpriteReport& report);
nlohmann::ordered_json PaletteJson(const VDPMemory& memory);
nlohmann::ordered_json ScrollJson(const ScrollReport& report);

// Whether `out` is the program's standard output on a terminal that takes colour: not a pipe or a
// file, and NO_COLOR not set.
bool ShowsColour(const std::ostream& out);

// Writes "vram", "cram" or "vsram" to `file` in the hardware's byte order (video memory as the VDP
// addresses it, the word memories high byte first), as WriteOutputFile writes an output; on failure
// returns false with the reason.
bool DumpMemory(const VDPMemory& memory, const std::string& kind, const std::string& file,
                std::string& error);
