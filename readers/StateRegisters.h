// What a save-state reader finds: the 24 VDP registers as the emulator held them, and which format and
// version held them; or an error that says what is wrong with the file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct StateRegisters
{
    std::array<std::uint8_t, 24> registers{};
    std::string format;      // "gst", "blastem" or "genesis-plus-gx"
    std::string version;     // as the file names it: "3" (BlastEm's VDP section), "1.7.5"; "" for GST
    std::string container;   // "", or "rzip" and/or "rastate" for RetroArch's wrappings
    std::string description; // "GST state", "BlastEm state, VDP section version 3", ...
};

struct StateReadResult
{
    std::optional<StateRegisters> registers; // none on an error
    std::string error;
};

// Little helpers for the readers: a field of the file, checked against its end before it is read.
inline bool Has(std::string_view data, size_t offset, size_t size)
{
    return offset <= data.size() && size <= data.size() - offset;
}

inline StateReadResult StateError(std::string message)
{
    return {std::nullopt, std::move(message)};
}
