// Filling the VDP's memories from the ways emulators lay them out: video memory in the VDP's order or
// as little-endian words (the host order of the emulators that store it as 16-bit words), word
// memories big- or little-endian, and CRAM packed into 9 bits by Genesis Plus GX and Mednafen.
#pragma once

#include "readers/states/StateRegisters.h"

enum class WordOrder
{
    Big,
    Little,
};

// Video memory from `size` bytes at `offset` (checked by the caller); a smaller video memory leaves the
// rest zero.
void CopyVram(std::string_view data, size_t offset, size_t size, WordOrder order, VDPMemory& memory);

// `count` words at `offset` into `words`, as many as it holds.
template <size_t N>
void CopyWords(std::string_view data, size_t offset, size_t count, WordOrder order,
               std::array<std::uint16_t, N>& words)
{
    for (size_t i = 0; i < count && i < N; ++i)
        words[i] = order == WordOrder::Big ? BigWord(data, offset + 2 * i) : LittleWord(data, offset + 2 * i);
}

// CRAM's 9 bits as Genesis Plus GX packs them (BBBGGGRRR) and as Mednafen does (RRRGGGBBB), back into
// the bus's 0000BBB0GGG0RRR0.
std::uint16_t UnpackBgrCram(std::uint16_t packed);
std::uint16_t UnpackRgbCram(std::uint16_t packed);

// The sprite cache from a copy of the whole sprite table in little-endian words (8 bytes an entry, as
// Genesis Plus GX and Mednafen keep it): each entry's y word and size/link word.
void CopyCacheFromTableCopy(std::string_view data, size_t offset, size_t size, VDPMemory& memory);
