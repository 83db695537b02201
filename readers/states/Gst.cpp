#include "readers/states/Gst.h"

#include "readers/states/StateMemory.h"

#include <algorithm>
#include <string>

namespace
{
constexpr size_t REGISTERS = 0xFA;
constexpr size_t CRAM = 0x112;
constexpr size_t VSRAM = 0x192;
constexpr size_t VRAM = 0x12478;

// The parts of a GST state after its VDP registers, as Gens laid them out and the other emulators
// follow: the file ends with the video memory, 140,408 bytes in all.
struct Part
{
    size_t start;
    size_t end; // one past the last byte
    const char* what;
};
constexpr Part PARTS[] = {
    {CRAM, 0x192, "color RAM"},       {VSRAM, 0x1E2, "vertical scroll RAM"},
    {0x1E4, 0x3E4, "YM2612's state"}, {0x404, 0x440, "Z80's registers"},
    {0x474, 0x2474, "Z80's RAM"},     {0x2478, 0x12478, "68000's RAM"},
    {VRAM, 0x22478, "video memory"},
};
constexpr size_t FULL_SIZE = 0x22478;
static_assert(FULL_SIZE == 140408);
} // namespace

bool IsGst(std::string_view data)
{
    return data.substr(0, 3) == "GST";
}

StateReadResult ReadGst(std::string_view data)
{
    if (!Has(data, REGISTERS, 24))
        return StateError("a GST state cut short: its VDP registers at $FA-$111 are past its end (" +
                          std::to_string(data.size()) + " bytes)");
    // A state cut short is refused even when its registers were saved: what the rest would have
    // held cannot be told, and a file cut that far was not saved whole.
    for (const Part& part : PARTS)
        if (data.size() < part.end)
            return StateError("a GST state cut short: it has " + std::to_string(data.size()) + " of its " +
                              std::to_string(FULL_SIZE) + " bytes; its " + part.what + " at " +
                              OffsetText(part.start) + "-" + OffsetText(part.end - 1) +
                              (part.end == FULL_SIZE ? " is missing" : " and all after it are missing"));
    StateRegisters state;
    std::copy_n(data.begin() + REGISTERS, 24, state.registers.values.begin());
    // Gens (save.cpp Export_Genesis, which swaps its host-order words back) and BlastEm (gst.c
    // vdp_save_gst) write video memory in the VDP's order, and the word memories little-endian.
    auto memory = std::make_shared<VDPMemory>();
    CopyVram(data, VRAM, VDPMemory::VRAM_BYTES, WordOrder::Big, *memory);
    CopyWords(data, CRAM, VDPMemory::CRAM_WORDS, WordOrder::Little, memory->cram);
    CopyWords(data, VSRAM, VDPMemory::VSRAM_WORDS, WordOrder::Little, memory->vsram);
    state.memory = std::move(memory);
    state.format = "gst";
    state.description = "GST state";
    return {state, {}};
}
