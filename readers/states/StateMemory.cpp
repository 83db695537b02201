// The VDP's memories filled from the layouts emulators save them in, and file offsets as messages write them.
#include "readers/states/StateMemory.h"

#include "registers/NumberText.h"

#include <algorithm>

void CopyVram(std::string_view data, size_t offset, size_t size, WordOrder order, VDPMemory& memory)
{
    size = std::min(size, VDPMemory::VRAM_BYTES) & ~size_t{1};
    const unsigned int swap = order == WordOrder::Little ? 1 : 0;
    for (size_t i = 0; i < size; ++i)
        memory.vram[i ^ swap] = static_cast<std::uint8_t>(ByteAt(data, offset + i));
}

std::uint16_t UnpackBgrCram(std::uint16_t packed)
{
    return static_cast<std::uint16_t>((packed & 0x1C0) << 3 | (packed & 0x038) << 2 | (packed & 0x007) << 1);
}

std::uint16_t UnpackRgbCram(std::uint16_t packed)
{
    return static_cast<std::uint16_t>((packed & 0x1C0) >> 5 | (packed & 0x038) << 2 | (packed & 0x007) << 9);
}

void CopyCacheFromTableCopy(std::string_view data, size_t offset, size_t size, VDPMemory& memory)
{
    for (size_t entry = 0; entry < VDPMemory::CACHE_ENTRIES && 8 * entry + 4 <= size; ++entry)
    {
        const std::uint16_t y = LittleWord(data, offset + 8 * entry);
        const std::uint16_t sizeLink = LittleWord(data, offset + 8 * entry + 2);
        memory.spriteCache[4 * entry] = static_cast<std::uint8_t>(y >> 8);
        memory.spriteCache[4 * entry + 1] = static_cast<std::uint8_t>(y);
        memory.spriteCache[4 * entry + 2] = static_cast<std::uint8_t>(sizeLink >> 8);
        memory.spriteCache[4 * entry + 3] = static_cast<std::uint8_t>(sizeLink);
    }
    memory.hasSpriteCache = true;
}

std::string OffsetText(size_t n)
{
    // Offsets into a file of at most 16 MiB, so they fit the formatter's unsigned int.
    return DollarHex(static_cast<unsigned int>(n), 1);
}
