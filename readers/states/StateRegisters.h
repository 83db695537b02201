// What a save-state reader finds: the 24 VDP registers and the VDP's memories as the emulator held
// them, and which format and version held them; or an error that says what is wrong with the file.
#pragma once

#include "memory/VDPMemory.h"
#include "registers/RegisterSet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct StateRegisters
{
    RegisterSet registers = RegisterSet::Whole(); // a state holds every register
    // Shared, not copied: the result is passed around by value and the memory is 64 KB.
    std::shared_ptr<const VDPMemory> memory;
    std::string format;      // "gst", "blastem", "genesis-plus-gx" or "mednafen"
    std::string version;     // as the file names it: "3" (BlastEm's VDP section), "1.7.5"; "" for GST
    std::string container;   // "", "gzip", or "rzip" and/or "rastate" for RetroArch's wrappings
    std::string description; // "GST state", "BlastEm state, VDP section version 3", ...
    // The line of the frame the VDP was on when the state was saved, counting the first line of the
    // active display as 0, where the format keeps it (Mednafen's v_counter); none where it does not.
    std::optional<int> savedLine;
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

inline unsigned int ByteAt(std::string_view data, size_t offset)
{
    return static_cast<unsigned char>(data[offset]);
}

// Words as the emulators store them: big-endian (BlastEm's own format) or little-endian (GST, Genesis
// Plus GX on the usual little-endian hosts, Mednafen).
inline std::uint16_t BigWord(std::string_view data, size_t offset)
{
    return static_cast<std::uint16_t>(ByteAt(data, offset) << 8 | ByteAt(data, offset + 1));
}

inline std::uint16_t LittleWord(std::string_view data, size_t offset)
{
    return static_cast<std::uint16_t>(ByteAt(data, offset + 1) << 8 | ByteAt(data, offset));
}
