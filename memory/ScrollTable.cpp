/*
 * Reads the scroll values that the current mode selects: the mode fixes how many pairs there are
 * and where each one lies, then horizontal pairs come from video memory and vertical pairs from
 * VSRAM, masked to the bits in use.
 */
#include "memory/ScrollTable.h"

ScrollReport DecodeScroll(const VDPSetup& setup, const VDPMemory& memory)
{
    using HMode = VDPSetup::HScrollMode;
    const VDPSetup::DisplayMode mode = setup.Mode();
    ScrollReport report;
    report.hmode = mode.hscroll;
    report.vmode = mode.vscroll;
    report.address = setup.BaseAddress(VDPSetup::Table::HScroll);
    const int lines = mode.height * 8;
    // The table holds 4 bytes a line. A cell row reads its first line's pair; the prohibited mode 1
    // reads the pairs of the first 8 lines over and over.
    const int count = report.hmode == HMode::Full ? 1 : report.hmode == HMode::Cell ? mode.height : lines;
    for (int i = 0; i < count; ++i)
    {
        const int line = report.hmode == HMode::Cell ? i * 8 : report.hmode == HMode::Prohibited ? i & 7 : i;
        const unsigned int at = report.address + static_cast<unsigned int>(line) * 4;
        report.hscrollA.push_back(static_cast<std::uint16_t>(memory.VramWord(at) & 0x3FF));
        report.hscrollB.push_back(static_cast<std::uint16_t>(memory.VramWord(at + 2) & 0x3FF));
    }
    const unsigned int vmask = mode.interlace == VDPSetup::Interlace::Double ? 0x7FF : 0x3FF;
    // Width is in cells, so 40 cells make 20 columns, whose interleaved A and B values fill VSRAM
    // words 0-39.
    const int columns = report.vmode == VDPSetup::VScrollMode::Full ? 1 : mode.width / 2;
    for (int column = 0; column < columns; ++column)
    {
        report.vscrollA.push_back(
            static_cast<std::uint16_t>(memory.vsram[static_cast<size_t>(2 * column)] & vmask));
        report.vscrollB.push_back(
            static_cast<std::uint16_t>(memory.vsram[static_cast<size_t>(2 * column + 1)] & vmask));
    }
    return report;
}
