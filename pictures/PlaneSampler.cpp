#include "pictures/PlaneSampler.h"

PlaneSampler::PlaneSampler(const VDPSetup& setup, const VDPMemory& memory, VDPSetup::Table table)
    : m_memory(memory), m_geometry(TileGeometry::For(setup.Mode().interlace == VDPSetup::Interlace::Double)),
      m_tileRowBits(m_geometry.rows == 16 ? 4 : 3), m_base(setup.BaseAddress(table))
{
    if (table == VDPSetup::Table::Window)
    {
        // The window's table is 32 cells wide in H32 and 64 in H40, whatever the planes' size, and has
        // 32 rows.
        m_widthCells = setup.WidthCells() == 40 ? 64 : 32;
        m_heightCells = 32;
        m_rowShift = m_widthCells == 64 ? 7 : 6;
        return;
    }
    m_widthCells = setup.PlaneWidthCells();
    m_heightCells = setup.PlaneHeightCells();
    if (!Usable())
        return;
    // A row's offset wraps within the 8 KB a plane's base register can point at: a size over 4096 cells
    // (64 x 128, 128 x 64, 128 x 128) reads its rows over again from there.
    m_rowShift = m_widthCells == 128 ? 8 : m_widthCells == 64 ? 7 : 6;
    m_rowMask = 0x1FC0;
}
