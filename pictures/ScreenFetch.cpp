/*
 * Works out once, from the setup, the sizes, base and masks that the per-pixel look-ups then read.
 */
#include "pictures/ScreenFetch.h"

// Members initialise in the order they are declared: m_mode must stay ahead of the sizes, and
// m_doubleResolution ahead of the vertical mask.
ScreenFetch::ScreenFetch(const VDPSetup& setup, const VDPMemory& memory) :
    m_memory(memory), m_mode(setup.Mode()), m_width(m_mode.width * 8),
    m_lines(m_mode.height * 8 * (m_mode.interlace == VDPSetup::Interlace::Double ? 2 : 1)),
    m_doubleResolution(m_mode.interlace == VDPSetup::Interlace::Double),
    m_hscrollBase(setup.BaseAddress(VDPSetup::Table::HScroll)), m_vscrollMask(m_doubleResolution ? 0x7FFu : 0x3FFu),
    m_windowRows(setup.WindowRows()), m_windowColumns(setup.WindowColumns())
{
}
