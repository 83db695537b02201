// Save states made by the layouts of the emulators' own state code, for the formats no Debian
// emulator writes here: Genesis Plus GX 1.7.x for the Mega Drive (core/state.c state_save and
// core/vdp_ctrl.c vdp_context_save), bare or in RetroArch's RZIP stream (libretro-common's
// rzip_stream.c: a 20-byte header, then zlib chunks each after its 32-bit size) and RASTATE
// container (blocks of a 4-character id and a 32-bit size, the core's state in "MEM ").
#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>

namespace fixtures
{
// The registers the test ROM writes, which the BlastEm fixtures hold too.
constexpr std::array<std::uint8_t, 24> TEST_ROM_REGISTERS = {0x14, 0x74, 0x30, 0x2C, 0x07, 0x54, 0x00, 0x2A,
                                                             0x00, 0x00, 0xDF, 0x03, 0x81, 0x2B, 0x00, 0x02,
                                                             0x11, 0x8A, 0x95, 0x34, 0x12, 0x00, 0x00, 0x00};

inline void PutLittle(std::string& data, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        data += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A Mega Drive state of Genesis Plus GX `version` ("1.7.5"): header, work RAM $10000, Z80 RAM $2000,
// zstate 1, zbank 4, I/O $10, sprite cache $400, VRAM $10000, CRAM $80, VSRAM $80, then reg[$20] and
// a tail of the VDP's and the rest of the machine's state (filled with $A5 here).
inline std::string GenesisPlusGxState(const std::string& version = "1.7.5",
                                      const std::array<std::uint8_t, 24>& registers = TEST_ROM_REGISTERS)
{
    std::string state = "GENPLUS-GX " + version;
    state.resize(16, '\0');
    state.append(0x10000 + 0x2000 + 1 + 4 + 0x10 + 0x400 + 0x10000 + 0x80 + 0x80, '\x11');
    state.append(registers.begin(), registers.end());
    state.append(8, '\0'); // reg[$18-$1F]
    state.append(0x1000, '\xA5');
    return state;
}

// RetroArch's RZIP stream of `data`, in chunks of `chunkSize`.
inline std::string Rzip(const std::string& data, std::uint32_t chunkSize = 131072)
{
    std::string stream("#RZIPv\x01#", 8);
    PutLittle(stream, chunkSize, 4);
    PutLittle(stream, data.size(), 8);
    for (size_t offset = 0; offset < data.size(); offset += chunkSize)
    {
        const size_t size = std::min<size_t>(chunkSize, data.size() - offset);
        uLongf compressedSize = compressBound(static_cast<uLong>(size));
        std::string compressed(compressedSize, '\0');
        compress2(reinterpret_cast<Bytef*>(&compressed[0]), &compressedSize,
                  reinterpret_cast<const Bytef*>(data.data() + offset), static_cast<uLong>(size), 6);
        PutLittle(stream, compressedSize, 4);
        stream.append(compressed, 0, compressedSize);
    }
    return stream;
}

// RetroArch's RASTATE container around a core's state: the "MEM " block, then "END ".
inline std::string RaState(const std::string& core)
{
    std::string container("RASTATE\x01", 8);
    container += "MEM ";
    PutLittle(container, core.size(), 4);
    container += core;
    container.append((8 - core.size() % 8) % 8, '\0');
    container += "END ";
    PutLittle(container, 0, 4);
    return container;
}
} // namespace fixtures
