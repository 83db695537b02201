/*
 * Turns optional layout requests into a full set of register bytes. It starts from the default
 * bytes, rewrites only the bits whose request holds a value, and places the tables last, because
 * the screen width settled before them decides which addresses are allowed. One list of register
 * numbers, steps and shifts serves both the address check and the conversion to a register value.
 */
#include "registers/LayoutEncoder.h"

namespace
{
struct TableBits
{
    int reg;
    unsigned int step32; // the address step in H32 and in H40
    unsigned int step40;
    // No step is finer than 1 << shift, so an accepted address loses no set bits: sprites at $D800
    // give $D800 >> 9 = 0x6C.
    int shift; // the register holds address >> shift
};

// In the order of VDPSetup::Table.
const TableBits TABLE_BITS[] = {
    {0x02, 0x2000, 0x2000, 10}, {0x04, 0x2000, 0x2000, 13}, {0x03, 0x800, 0x1000, 10},
    {0x05, 0x200, 0x400, 9},    {0x0D, 0x400, 0x400, 10},
};

// Bits outside the mask keep their value, so several settings can share one register, as R0C holds
// width, interlace and shadow/highlight.
void SetBits(VDPSetup::Bytes& bytes, int reg, unsigned int mask, unsigned int bits)
{
    auto& byte = bytes[static_cast<size_t>(reg)];
    byte = static_cast<std::uint8_t>((byte & ~mask) | (bits & mask));
}

// An empty request leaves the default bit alone; a request for false clears it.
void SetSwitch(VDPSetup::Bytes& bytes, const std::optional<bool>& on, int reg, unsigned int bit)
{
    if (on)
        SetBits(bytes, reg, bit, *on ? bit : 0u);
}

// The two-bit size code of R10; a count other than 64 or 128 gives the code for 32.
int SizeCode(int cells)
{
    return cells == 128 ? 3 : cells == 64 ? 1 : 0;
}
} // namespace

VDPSetup::Bytes DefaultRegisters()
{
    return {0x04, 0x64, 0x30, 0x3C, 0x07, 0x6C, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
            0x81, 0x37, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
}

unsigned int AddressStep(VDPSetup::Table table, bool h40)
{
    const TableBits& bits = TABLE_BITS[static_cast<size_t>(table)];
    return h40 ? bits.step40 : bits.step32;
}

LayoutEncoding EncodeLayoutSettings(const LayoutSettings& settings)
{
    using HScrollMode = VDPSetup::HScrollMode;
    using Interlace = VDPSetup::Interlace;
    LayoutEncoding result;
    VDPSetup::Bytes& bytes = result.registers;
    bytes = DefaultRegisters();

    // The screen first: it decides the steps of the window's and the sprites' addresses.
    if (settings.h40)
        SetBits(bytes, 0x0C, 0x81, *settings.h40 ? 0x81u : 0u);
    if (settings.v30)
        SetBits(bytes, 0x01, 0x08, *settings.v30 ? 0x08u : 0u);
    // Width goes in bits 1..0 and height in bits 5..4: 64 x 128 cells gives 3 << 4 | 1 = 0x31.
    if (settings.planeCells)
        bytes[0x10] = static_cast<std::uint8_t>(SizeCode(settings.planeCells->second) << 4 |
                                                SizeCode(settings.planeCells->first));
    // R0B bits 1..0: 00 full, 10 cell, 11 line; bit 2 two-cell columns.
    if (settings.hscroll)
        SetBits(bytes, 0x0B, 0x03,
                *settings.hscroll == HScrollMode::Line   ? 3u
                : *settings.hscroll == HScrollMode::Cell ? 2u
                                                         : 0u);
    if (settings.vscroll)
        SetBits(bytes, 0x0B, 0x04, *settings.vscroll == VDPSetup::VScrollMode::TwoCell ? 0x04u : 0u);
    // R0C bits 2..1: 00 none, 01 normal, 11 double resolution.
    if (settings.interlace)
        SetBits(bytes, 0x0C, 0x06,
                *settings.interlace == Interlace::Double   ? 6u
                : *settings.interlace == Interlace::Normal ? 2u
                                                           : 0u);
    SetSwitch(bytes, settings.shadowHighlight, 0x0C, 0x08);
    if (settings.background)
        bytes[0x07] = static_cast<std::uint8_t>((settings.background->first & 3u) << 4 |
                                                (settings.background->second & 15u));
    if (settings.hint)
        bytes[0x0A] = *settings.hint;
    if (settings.autoincrement)
        bytes[0x0F] = *settings.autoincrement;
    SetSwitch(bytes, settings.display, 0x01, 0x40);
    SetSwitch(bytes, settings.vint, 0x01, 0x20);
    SetSwitch(bytes, settings.hintEnable, 0x00, 0x10);
    SetSwitch(bytes, settings.dma, 0x01, 0x10);
    const std::pair<const std::optional<LayoutSettings::WindowEdge>*, int> edges[] = {
        {&settings.windowX, 0x11}, {&settings.windowY, 0x12}};
    // Bit 7 holds the side and bits 4..0 the position: from position 16 to the edge gives 0x80 |
    // 0x10 = 0x90.
    for (const auto& [edge, reg] : edges)
        if (*edge)
            bytes[static_cast<size_t>(reg)] =
                static_cast<std::uint8_t>(((*edge)->fromPosition ? 0x80u : 0u) | ((*edge)->position & 0x1Fu));

    // Read back from the byte, not from the request, so that the default H40 counts when no width
    // was asked for.
    const bool h40 = (bytes[0x0C] & 0x01) != 0;
    for (size_t index = 0; index < settings.tables.size(); ++index)
    {
        const std::optional<unsigned int>& address = settings.tables[index];
        if (!address)
            continue;
        const auto table = static_cast<VDPSetup::Table>(index);
        const unsigned int step = AddressStep(table, h40);
        // The window at $B800 passes in H32 (step $800) but is refused in H40 (step $1000). The
        // return leaves `ok` false, with the registers only partly filled in.
        if (*address > 0xFFFFu || *address % step != 0)
        {
            result.table = table;
            result.step = step;
            return result;
        }
        const TableBits& bits = TABLE_BITS[index];
        bytes[static_cast<size_t>(bits.reg)] = static_cast<std::uint8_t>(*address >> bits.shift);
    }
    result.ok = true;
    return result;
}
