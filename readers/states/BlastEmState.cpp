#include "readers/states/BlastEmState.h"

#include "readers/states/StateMemory.h"

#include <algorithm>
#include <optional>
#include <string>

namespace
{
const std::string_view MAGIC("BLSTSZ\x01\x07", 8);
constexpr unsigned int SECTION_VDP = 3;

// The sections BlastEm writes for every Mega Drive, Pico and Copera state (genesis_serialize in its
// genesis.c); the Z80's, the YM2612's and the I/O ports' depend on the machine.
struct RequiredSection
{
    unsigned int id;
    const char* what;
};
constexpr RequiredSection REQUIRED_SECTIONS[] = {
    {1, "68000"},
    {SECTION_VDP, "VDP"},
    {5, "PSG"},
    {10, "main RAM"},
};
constexpr unsigned int SECTION_LAST = 10;

unsigned int BigEndian(std::string_view data, size_t offset, size_t size)
{
    unsigned int value = 0;
    for (size_t i = 0; i < size; ++i)
        value = value << 8 | static_cast<unsigned char>(data[offset + i]);
    return value;
}

// The VDP section by the layout of its version: version 0 wrote no version byte (the section starts
// with the video memory's size, 64); video memory in the VDP's own order, then CRAM, VSRAM (40 words
// before version 2 and 64 from it), all words big-endian; the sprite cache (80 entries of the 4 bytes
// the chip keeps, in the table's order) and then the registers.
StateReadResult ReadVdpSection(std::string_view section)
{
    if (section.empty())
        return StateError("BlastEm state: the VDP section is empty");
    const unsigned int first = static_cast<unsigned char>(section[0]);
    unsigned int version = first;
    size_t offset = 1;
    unsigned int vramKB = 64;
    if (first == 64)
        version = 0;
    else
    {
        if (!Has(section, 1, 1))
            return StateError("BlastEm state: the VDP section ends before its video memory");
        vramKB = static_cast<unsigned char>(section[1]);
        offset = 2;
    }
    // The size BlastEm writes is its emulated memory's, the Mega Drive's 64 KiB; any other is no state of
    // this machine (and BlastEm itself refuses more than it has).
    if (vramKB != 64)
        return StateError("BlastEm state: the VDP section (version " + std::to_string(version) +
                          ") declares " + std::to_string(vramKB) +
                          " KiB of video memory; the Mega Drive's VDP has 64");
    const size_t vram = offset;
    const size_t vramBytes = size_t{vramKB} * 1024;
    const size_t cram = vram + vramBytes;
    const size_t vsram = cram + 64 * 2;
    const size_t vsramWords = version > 1 ? 64 : 40;
    const size_t cache = vsram + vsramWords * 2;
    const size_t registers = cache + VDPMemory::CACHE_BYTES;
    if (!Has(section, registers, 24))
        return StateError("BlastEm state: the VDP section (version " + std::to_string(version) + ", " +
                          std::to_string(section.size()) + " bytes) ends before its registers");
    StateRegisters state;
    std::copy_n(section.begin() + static_cast<std::ptrdiff_t>(registers), 24, state.registers.values.begin());
    auto memory = std::make_shared<VDPMemory>();
    CopyVram(section, vram, vramBytes, WordOrder::Big, *memory);
    CopyWords(section, cram, VDPMemory::CRAM_WORDS, WordOrder::Big, memory->cram);
    CopyWords(section, vsram, VDPMemory::VSRAM_WORDS, WordOrder::Big, memory->vsram);
    std::copy_n(section.begin() + static_cast<std::ptrdiff_t>(cache), VDPMemory::CACHE_BYTES,
                memory->spriteCache.begin());
    memory->hasSpriteCache = true;
    state.memory = std::move(memory);
    state.format = "blastem";
    state.version = std::to_string(version);
    state.description = "BlastEm state, VDP section version " + state.version;
    return {state, {}};
}
} // namespace

bool IsBlastEmState(std::string_view data)
{
    return data.substr(0, MAGIC.size()) == MAGIC;
}

StateReadResult ReadBlastEmState(std::string_view data)
{
    // Every section is walked, not only up to the VDP's: a section table that runs past the end, or a
    // state without the sections every Mega Drive state holds, is a file cut short, even when the
    // registers themselves are in it.
    std::optional<std::string_view> vdp;
    bool seen[SECTION_LAST + 1] = {};
    size_t offset = MAGIC.size();
    unsigned int lastId = 0;
    while (offset < data.size())
    {
        if (!Has(data, offset, 6))
            return StateError("BlastEm state: a section header at " + OffsetText(offset) + " is cut short");
        const unsigned int id = BigEndian(data, offset, 2);
        const size_t size = BigEndian(data, offset + 2, 4);
        offset += 6;
        if (!Has(data, offset, size))
            return StateError("BlastEm state: section " + std::to_string(id) + " at " +
                              OffsetText(offset - 6) + " claims " + std::to_string(size) +
                              " bytes, past the end of the file");
        if (id == SECTION_VDP && !vdp)
            vdp = data.substr(offset, size);
        if (id <= SECTION_LAST)
            seen[id] = true;
        lastId = id;
        offset += size;
    }
    if (!vdp)
        return StateError("BlastEm state: no VDP section");
    StateReadResult result = ReadVdpSection(*vdp);
    if (!result.registers)
        return result;
    std::string missing;
    for (const RequiredSection& section : REQUIRED_SECTIONS)
        if (!seen[section.id])
            missing += (missing.empty() ? "" : ", ") + std::string(section.what) + " (" +
                       std::to_string(section.id) + ")";
    if (!missing.empty())
        return StateError("BlastEm state cut short: it ends after section " + std::to_string(lastId) +
                          " at " + OffsetText(data.size()) +
                          ", without the sections every Mega Drive state holds: " + missing);
    return result;
}
