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
#include <utility>
#include <vector>

#include "memory/VDPMemory.h"

namespace fixtures
{
// The registers the test ROM writes, which the BlastEm fixtures hold too.
constexpr std::array<std::uint8_t, 24> TEST_ROM_REGISTERS = {0x14, 0x74, 0x30, 0x2C, 0x07, 0x54, 0x00, 0x2A,
                                                             0x00, 0x00, 0xDF, 0x03, 0x81, 0x2B, 0x00, 0x02,
                                                             0x11, 0x8A, 0x95, 0x34, 0x12, 0x00, 0x00, 0x00};

// What the test ROM (tests/states/testrom.s) writes to the VDP's memories, in the hardware's order.
namespace testrom
{
constexpr unsigned int SPRITES = 0xA800;
constexpr unsigned int HSCROLL = 0xAC00;
constexpr int SPRITE_ENTRIES = 41;

inline std::uint16_t Cram(int i)
{
    return static_cast<std::uint16_t>(((7 * i) & 7) << 9 | ((5 * i) & 7) << 5 | ((3 * i) & 7) << 1);
}

inline std::uint16_t Vsram(int i)
{
    return static_cast<std::uint16_t>((37 * i) & 0x3FF);
}

// Entry i of the sprite table: its place k in the chain decides where it is and what it looks like.
inline std::array<std::uint16_t, 4> SpriteEntry(int i)
{
    const int k = (6 * i) % 41;
    int x = 100, y = 300, size = 0;
    if (k < 16)
        x = 8 + (k % 8) * 36, y = 8 + (k / 8) * 40, size = k;
    else if (k < 37)
        x = 8 + (k - 16) * 12, y = 100;
    else if (k == 38)
        x = -128, y = 150;
    else if (k < 40)
        x = 40 + (k - 37) * 20, y = 150;
    return {static_cast<std::uint16_t>(y + 128), static_cast<std::uint16_t>(size << 8 | (i + 7) % 41),
            static_cast<std::uint16_t>((k >> 2 & 1) << 15 | (k & 3) << 13 | (k >> 1 & 1) << 12 |
                                       (k & 1) << 11 | (1 + k)),
            static_cast<std::uint16_t>(x + 128)};
}

inline std::array<std::uint16_t, 2> HScroll(int line)
{
    return {static_cast<std::uint16_t>(3 * (line / 8)),
            static_cast<std::uint16_t>(line < 112 ? 0x3F0 : 0x010)};
}

inline void PutWord(VDPMemory& memory, unsigned int address, std::uint16_t word)
{
    memory.vram[address] = static_cast<std::uint8_t>(word >> 8);
    memory.vram[address + 1] = static_cast<std::uint8_t>(word & 0xFF);
}

// The memories as the ROM leaves them; the sprite cache holds what was written to the table.
inline VDPMemory Memory()
{
    VDPMemory memory;
    for (int i = 0; i < 64; ++i)
        memory.cram[static_cast<size_t>(i)] = Cram(i);
    for (int i = 0; i < 40; ++i)
        memory.vsram[static_cast<size_t>(i)] = Vsram(i);
    for (unsigned int w = 0; w < 32; ++w)
        PutWord(memory, 0x20 + 2 * w, static_cast<std::uint16_t>(0x1234 + 0x0101 * w));
    for (int i = 0; i < SPRITE_ENTRIES; ++i)
    {
        const auto entry = SpriteEntry(i);
        for (unsigned int w = 0; w < 4; ++w)
            PutWord(memory, SPRITES + 8 * static_cast<unsigned int>(i) + 2 * w, entry[w]);
        for (unsigned int b = 0; b < 4; ++b)
            memory.spriteCache[4 * static_cast<size_t>(i) + b] =
                memory.vram[SPRITES + 8 * static_cast<unsigned int>(i) + b];
    }
    memory.hasSpriteCache = true;
    for (int line = 0; line < 224; ++line)
    {
        const auto pair = HScroll(line);
        PutWord(memory, HSCROLL + 4 * static_cast<unsigned int>(line), pair[0]);
        PutWord(memory, HSCROLL + 4 * static_cast<unsigned int>(line) + 2, pair[1]);
    }
    return memory;
}
} // namespace testrom

inline void PutLittle(std::string& data, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        data += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A Mega Drive state of Genesis Plus GX `version` ("1.7.5"): header, work RAM $10000, Z80 RAM $2000,
// zstate 1, zbank 4, I/O $10 (filled with $11 here), then the VDP's copy of the sprite table $400,
// VRAM $10000, CRAM $80, VSRAM $80, all as little-endian words and CRAM packed BBBGGGRRR, then
// reg[$20] and a tail of the VDP's and the rest of the machine's state (filled with $A5 here). The
// memories are the test ROM's.
inline std::string GenesisPlusGxState(const std::string& version = "1.7.5",
                                      const std::array<std::uint8_t, 24>& registers = TEST_ROM_REGISTERS)
{
    const VDPMemory memory = testrom::Memory();
    std::string state = "GENPLUS-GX " + version;
    state.resize(16, '\0');
    state.append(0x10000 + 0x2000 + 1 + 4 + 0x10, '\x11');
    std::string table(0x400, '\0');
    for (size_t i = 0; i < 80 * 8; ++i)
        table[i ^ 1] = static_cast<char>(memory.vram[testrom::SPRITES + i]);
    state += table;
    for (size_t i = 0; i < 0x10000; ++i)
        state += static_cast<char>(memory.vram[i ^ 1]);
    for (const std::uint16_t word : memory.cram)
        PutLittle(state, (word & 0xE00u) >> 3 | (word & 0x0E0u) >> 2 | (word & 0x00Eu) >> 1, 2);
    for (size_t i = 0; i < 64; ++i)
        PutLittle(state, i < 40 ? memory.vsram[i] : 0, 2);
    state.append(registers.begin(), registers.end());
    state.append(8, '\0'); // reg[$18-$1F]
    state.append(0x1000, '\xA5');
    return state;
}

// A Mednafen state (src/state.cpp MDFNSS_SaveSM): the 32-byte header, a preview of width x height
// pixels, a "MAIN" section, and a "VDP" section of the variables given as name and bytes.
inline std::string MednafenState(const std::vector<std::pair<std::string, std::string>>& vdp,
                                 std::uint32_t width = 2, std::uint32_t height = 1)
{
    auto section = [](const std::string& name, const std::string& body)
    {
        std::string text = name;
        text.resize(32, '\0');
        PutLittle(text, body.size(), 4);
        return text + body;
    };
    std::string variables;
    for (const auto& [name, bytes] : vdp)
    {
        variables += static_cast<char>(name.size());
        variables += name;
        PutLittle(variables, bytes.size(), 4);
        variables += bytes;
    }
    std::string body = std::string(width * height * 3, '\x7F') +
                       section("MAIN", std::string("\x05cycle\x04\0\0\0abcd", 14)) +
                       section("VDP", variables);
    std::string state("MDFNSVST", 8);
    PutLittle(state, 0, 8);
    PutLittle(state, 0x102900, 4);
    PutLittle(state, 32 + body.size(), 4);
    PutLittle(state, width, 4);
    PutLittle(state, height, 4);
    return state + body;
}

// The VDP section's variables that the reader needs, at their sizes: registers as the test ROM wrote.
inline std::vector<std::pair<std::string, std::string>> MednafenVdp()
{
    std::string reg(TEST_ROM_REGISTERS.begin(), TEST_ROM_REGISTERS.end());
    reg.resize(32, '\0');
    return {{"sat", std::string(0x400, '\0')},
            {"vram", std::string(0x10000, '\0')},
            {"cram", std::string(0x80, '\0')},
            {"vsram", std::string(0x80, '\0')},
            {"reg", reg},
            {"addr", "\0\0"}};
}

// gzip of `data`, as Mednafen writes its states.
inline std::string Gzip(const std::string& data)
{
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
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
