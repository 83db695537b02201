// Where the VDP fetches each screen pixel of a plane from: the scroll table's horizontal value for the
// line, VSRAM's vertical value for the screen or the 2-cell column, and whether the window takes plane
// A's place there. Shared by the frame and by the plane pictures that outline what the screen shows.
#pragma once

#include "memory/VDPMemory.h"
#include "registers/VDPSetup.h"

#include <algorithm>

class ScreenFetch final
{
public:
    ScreenFetch(const VDPSetup& setup, const VDPMemory& memory);

    int Width() const { return m_width; }
    int Lines() const { return m_lines; } // frame lines: both fields in double-resolution interlace
    bool DoubleResolution() const { return m_doubleResolution; }

    // The line of the field a frame line belongs to: the scroll table and the window count these.
    int FieldLine(int y) const { return m_doubleResolution ? y >> 1 : y; }

    // Plane A's (plane 0) or B's (plane 1) horizontal scroll on a frame line, 10 bits.
    int Horizontal(int y, int plane) const
    {
        const int fieldLine = FieldLine(y);
        unsigned int line = static_cast<unsigned int>(fieldLine);
        switch (m_mode.hscroll)
        {
        case VDPSetup::HScrollMode::Full:
            line = 0;
            break;
        case VDPSetup::HScrollMode::Prohibited: // the first 8 lines' pairs, over and over
            line = static_cast<unsigned int>(fieldLine & 7);
            break;
        case VDPSetup::HScrollMode::Cell:
            line = static_cast<unsigned int>(fieldLine & ~7);
            break;
        case VDPSetup::HScrollMode::Line:
            break;
        }
        return m_memory.VramWord(m_hscrollBase + line * 4 + static_cast<unsigned int>(plane) * 2) & 0x3FF;
    }

    // A plane's vertical scroll at screen x, given its horizontal scroll on the line. Columns are 16
    // pixels wide and start where the fine scroll puts them; the column cut by the left edge, fetched
    // before column 0, reads in H40 the AND of the last pair's two values for both planes and in H32 no
    // scroll (as Genesis Plus GX has it, checked on a PAL Mega Drive 2; later models may differ).
    int Vertical(int x, int horizontal, int plane) const
    {
        if (m_mode.vscroll == VDPSetup::VScrollMode::Full)
            return static_cast<int>(m_memory.vsram[static_cast<std::size_t>(plane)] & m_vscrollMask);
        const int shift = horizontal & 15;
        if (x < shift)
            return m_width == 320 ? static_cast<int>(m_memory.vsram[38] & m_memory.vsram[39] & m_vscrollMask) : 0;
        const int column = (x - shift) / 16;
        return static_cast<int>(m_memory.vsram[static_cast<std::size_t>(std::min(2 * column + plane, 39))] &
                                m_vscrollMask);
    }

    // Whether the window replaces plane A at screen x on a frame line.
    bool InWindow(int x, int y) const
    {
        const int row = FieldLine(y) / 8;
        if (row >= m_windowRows.first && row < m_windowRows.first + m_windowRows.count)
            return true;
        const int cell = x / 8;
        return cell >= m_windowColumns.first && cell < m_windowColumns.first + m_windowColumns.count;
    }

private:
    const VDPMemory& m_memory;
    VDPSetup::DisplayMode m_mode;
    int m_width;
    int m_lines;
    bool m_doubleResolution;
    unsigned int m_hscrollBase;
    unsigned int m_vscrollMask;
    VDPSetup::Span m_windowRows;
    VDPSetup::Span m_windowColumns;
};
