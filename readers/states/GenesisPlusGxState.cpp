#include "readers/states/GenesisPlusGxState.h"

#include "readers/states/StateMemory.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace
{
const std::string_view HEADER = "GENPLUS-GX 1.7.";
constexpr size_t HEADER_SIZE = 16;
// Offsets from the header's start: header, work RAM $10000, Z80 RAM $2000, zstate 1, zbank 4, I/O $10,
// then the VDP (core/vdp_ctrl.c vdp_context_save): its copy of the sprite table $400, VRAM $10000,
// CRAM $80, VSRAM $80 and the registers. All are arrays of 16-bit words in the host's order, which
// is little-endian on every host that runs RetroArch's cores today.
constexpr size_t SPRITE_CACHE = HEADER_SIZE + 0x10000 + 0x2000 + 1 + 4 + 0x10;
constexpr size_t VRAM = SPRITE_CACHE + 0x400;
constexpr size_t CRAM = VRAM + 0x10000;
constexpr size_t VSRAM = CRAM + 0x80;
constexpr size_t REGISTERS = VSRAM + 0x80;
static_assert(REGISTERS == 0x22525);

// What follows the registers in every Mega Drive state of 1.7.x (core/state.c state_save), as far as
// the format fixes its size. The sound chip's own context is left out: its size depends on the core
// the emulator was built with (MAME's YM2612 or Nuked's YM3438), so a state is only known to be at
// least this long. RetroArch saves the core's whole buffer, longer still.
struct Part
{
    size_t size;
    const char* what;
};
constexpr Part PARTS_AFTER_REGISTERS[] = {
    // The VDP registers' own 32 bytes, then address, latch, code, pending, status, DMA fill, FIFO
    // index, FIFO, H counter, interrupts pending, DMA length, type, source and the cached write.
    {0x20 + 2 + 2 + 1 + 1 + 2 + 4 + 4 + 8 + 1 + 1 + 1 + 4 + 1 + 2 + 4, "the rest of the VDP's state"},
    // The PSG's clocks, latch, noise shift, registers, frequencies, counters, polarities and outputs,
    // and the sound's start cycle.
    {4 + 4 + 4 + 8 * 4 + 4 * 4 + 4 * 4 + 4 * 4 + 8 * 4 + 4, "the PSG's state"},
    // D0-D7, A0-A7, PC, SR, USP, ISP, then cycles, interrupt level and the stopped flag.
    {19 * 4 + 2 + 3 * 4, "the 68000's registers"},
    // The Z80's thirteen register pairs, eleven flags and its cycle count, as a 32-bit build lays
    // them out (a 64-bit build's pointers make it longer).
    {13 * 4 + 11 + 1 + 4 + 2 * 4, "the Z80's registers"},
    // The cartridge's 64 bank numbers and its 4 hardware registers.
    {0x40 + 4, "the cartridge's mapping"},
};
constexpr size_t MinimumSize()
{
    size_t size = REGISTERS;
    for (const Part& part : PARTS_AFTER_REGISTERS)
        size += part.size;
    return size;
}

bool IsHeaderAt(std::string_view data, size_t at)
{
    return Has(data, at, HEADER_SIZE) && data.substr(at, HEADER.size()) == HEADER &&
           std::isdigit(static_cast<unsigned char>(data[at + HEADER.size()]));
}
} // namespace

size_t FindGenesisPlusGxHeader(std::string_view data)
{
    for (size_t at = data.find(HEADER); at != std::string_view::npos; at = data.find(HEADER, at + 1))
        if (IsHeaderAt(data, at))
            return at;
    return std::string_view::npos;
}

StateReadResult ReadGenesisPlusGxState(std::string_view data)
{
    if (!IsHeaderAt(data, 0))
        return StateError("not a Genesis Plus GX state");
    const std::string version(data.substr(HEADER.size() - 4, 5)); // "1.7.5"
    if (!Has(data, REGISTERS, 24))
        return StateError("Genesis Plus GX " + version +
                          " state cut short: its VDP registers at $22525 are past "
                          "its end (" +
                          std::to_string(data.size()) + " bytes)");
    // A state cut short is refused even when its registers were saved: the first part it lacks is
    // named.
    size_t end = REGISTERS;
    for (const Part& part : PARTS_AFTER_REGISTERS)
    {
        end += part.size;
        if (data.size() < end)
            return StateError("Genesis Plus GX " + version + " state cut short: it has " +
                              std::to_string(data.size()) + " bytes, and a Mega Drive state holds at least " +
                              std::to_string(MinimumSize()) + "; " + part.what + " is missing");
    }
    StateRegisters state;
    std::copy_n(data.begin() + REGISTERS, 24, state.registers.values.begin());
    auto memory = std::make_shared<VDPMemory>();
    CopyVram(data, VRAM, VDPMemory::VRAM_BYTES, WordOrder::Little, *memory);
    // CRAM as 9 bits, BBBGGGRRR.
    CopyWords(data, CRAM, VDPMemory::CRAM_WORDS, WordOrder::Little, memory->cram);
    for (std::uint16_t& word : memory->cram)
        word = UnpackBgrCram(word);
    CopyWords(data, VSRAM, VDPMemory::VSRAM_WORDS, WordOrder::Little, memory->vsram);
    // It copies whole entries of the table as they are written, and reads y, size and link from them.
    CopyCacheFromTableCopy(data, SPRITE_CACHE, 0x400, *memory);
    state.memory = std::move(memory);
    state.format = "genesis-plus-gx";
    state.version = version;
    state.description = "Genesis Plus GX " + version + " state";
    return {state, {}};
}
