// The VDP's own memories as a save state holds them: 64 KB of video memory, 64 words of colour memory
// (CRAM), 40 words of vertical scroll memory (VSRAM) and, where the emulator keeps it, the sprite
// cache the chip fills as the sprite table is written. Plain data, in the hardware's order: video
// memory byte-addressed as the VDP addresses it (the word at an even address A has its high byte at
// A), the word memories as 16-bit values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct VDPMemory
{
    static constexpr std::size_t VRAM_BYTES = 0x10000;
    static constexpr std::size_t CRAM_WORDS = 64;
    static constexpr std::size_t VSRAM_WORDS = 40;
    // The chip caches the first 4 bytes (y, size and link) of each of the up to 80 sprite entries.
    static constexpr std::size_t CACHE_ENTRIES = 80;
    static constexpr std::size_t CACHE_BYTES = CACHE_ENTRIES * 4;

    std::array<std::uint8_t, VRAM_BYTES> vram{};
    std::array<std::uint16_t, CRAM_WORDS> cram{}; // 0000BBB0GGG0RRR0
    std::array<std::uint16_t, VSRAM_WORDS> vsram{};
    // Entry n's y word (high byte first), then its size and link bytes, at 4n; meaningful only when
    // hasSpriteCache.
    std::array<std::uint8_t, CACHE_BYTES> spriteCache{};
    bool hasSpriteCache = false;

    // The big-endian word at a video memory address, wrapping at the end as the VDP's address does.
    std::uint16_t VramWord(unsigned int address) const
    {
        return static_cast<std::uint16_t>(vram[address & 0xFFFFu] << 8 | vram[(address + 1) & 0xFFFFu]);
    }
};
