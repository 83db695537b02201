// Compares two moments of the VDP field by field, each read by the same decoders the single-state
// outputs use, so that a difference is one those outputs would show.
#include "memory/StateDiff.h"

#include "memory/ScrollTable.h"

#include <algorithm>
#include <map>

namespace
{
using Unit = ScrollChange::Unit;
using Direction = ScrollChange::Direction;

// The list is scanned in order and the first area of the table is copied out. A table that is not
// listed gives nullopt, which CompareStates keeps as the empty side of a TableChange.
std::optional<VDPSetup::Area> AreaOf(const std::vector<VDPSetup::Area>& areas, VDPSetup::Table table)
{
    for (const VDPSetup::Area& area : areas)
        if (area.table == table)
            return area;
    return std::nullopt;
}

bool SameArea(const std::optional<VDPSetup::Area>& a, const std::optional<VDPSetup::Area>& b)
{
    // With an area missing on either side the answer is settled here: both missing is the same,
    // one missing is a difference. The dereferences below therefore need both to be present.
    if (!a || !b)
        return !a && !b;
    // An area that keeps its start and size still counts as different when its read or base value
    // changes.
    return a->start == b->start && a->size == b->size && a->read == b->read && a->base == b->base;
}

// The values compared element by element, runs of equal pairs that differ each one change.
void AddRuns(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b, Direction direction,
             int plane, Unit unit, std::vector<ScrollChange>& changes)
{
    // Only indexes that both lists have are compared, so the caller must first make an index mean
    // the same screen position in both. An empty list yields no change.
    const size_t count = std::min(a.size(), b.size());
    for (size_t i = 0; i < count;)
    {
        if (a[i] == b[i])
        {
            ++i;
            continue;
        }
        // The run grows while both sides repeat the pair found at i. With a = 5,5,5,7 and b =
        // 6,6,5,8 this gives 0 to 1 (5 to 6) and then 3 to 3 (7 to 8); index 2 is equal and
        // separates them.
        size_t to = i;
        while (to + 1 < count && a[to + 1] == a[i] && b[to + 1] == b[i])
            ++to;
        changes.push_back({direction, plane, unit, static_cast<int>(i), static_cast<int>(to), a[i], b[i]});
        i = to + 1;
    }
}

// A plane's horizontal value on every screen line, as the mode reads the table.
std::vector<std::uint16_t> PerLine(const std::vector<std::uint16_t>& values, VDPSetup::HScrollMode mode,
                                   int lines)
{
    std::vector<std::uint16_t> perLine;
    for (int line = 0; line < lines; ++line)
    {
        size_t at = 0;
        if (mode == VDPSetup::HScrollMode::Cell)
            at = static_cast<size_t>(line / 8);
        else if (mode != VDPSetup::HScrollMode::Full)
            at = static_cast<size_t>(line);
        // A line beyond the end of the list counts as 0 instead of being read out of bounds.
        perLine.push_back(at < values.size() ? values[at] : 0);
    }
    return perLine;
}

// A plane's vertical value in every 2-cell column.
std::vector<std::uint16_t> PerColumn(const std::vector<std::uint16_t>& values, int columns)
{
    std::vector<std::uint16_t> perColumn;
    for (int column = 0; column < columns; ++column)
    {
        // A single value scrolls the whole plane, so it is repeated for each column; otherwise the
        // column number is the index.
        const size_t at = values.size() == 1 ? 0 : static_cast<size_t>(column);
        perColumn.push_back(at < values.size() ? values[at] : 0);
    }
    return perColumn;
}

// Modes other than Full and Cell count as per line, the same split PerLine makes, so the unit
// agrees with how the indexes were formed.
Unit HUnit(VDPSetup::HScrollMode mode)
{
    return mode == VDPSetup::HScrollMode::Full   ? Unit::Screen
           : mode == VDPSetup::HScrollMode::Cell ? Unit::Row
                                                 : Unit::Line;
}

// Each plane is compared in the table's own unit when both states index it alike, and otherwise
// after both are expanded to lines or columns. Horizontal goes before vertical and plane A before
// plane B, the order StateDiff promises for its scroll list.
void CompareScroll(const VDPSetup& setupA, const VDPMemory& memoryA, const VDPSetup& setupB,
                   const VDPMemory& memoryB, std::vector<ScrollChange>& changes)
{
    const ScrollReport a = DecodeScroll(setupA, memoryA);
    const ScrollReport b = DecodeScroll(setupB, memoryB);
    const VDPSetup::DisplayMode modeA = setupA.Mode();
    const VDPSetup::DisplayMode modeB = setupB.Mode();
    // Equal modes are not enough: the lists can still differ in length, and then the expanded
    // comparison below limits itself to the lines both screens have.
    if (a.hmode == b.hmode && a.hscrollA.size() == b.hscrollA.size())
    {
        AddRuns(a.hscrollA, b.hscrollA, Direction::Horizontal, 0, HUnit(a.hmode), changes);
        AddRuns(a.hscrollB, b.hscrollB, Direction::Horizontal, 1, HUnit(a.hmode), changes);
    }
    else
    {
        // Mode heights are in cells, so 28 against 30 compares 28 * 8 = 224 lines.
        const int lines = std::min(modeA.height, modeB.height) * 8;
        AddRuns(PerLine(a.hscrollA, a.hmode, lines), PerLine(b.hscrollA, b.hmode, lines),
                Direction::Horizontal, 0, Unit::Line, changes);
        AddRuns(PerLine(a.hscrollB, a.hmode, lines), PerLine(b.hscrollB, b.hmode, lines),
                Direction::Horizontal, 1, Unit::Line, changes);
    }
    if (a.vscrollA.size() == b.vscrollA.size())
    {
        // The list length tells the vertical mode: one value is the whole screen, more are 2-cell
        // columns.
        const Unit unit = a.vscrollA.size() == 1 ? Unit::Screen : Unit::Column;
        AddRuns(a.vscrollA, b.vscrollA, Direction::Vertical, 0, unit, changes);
        AddRuns(a.vscrollB, b.vscrollB, Direction::Vertical, 1, unit, changes);
    }
    else
    {
        // Mode widths are in cells, so 32 against 40 compares 16 columns of 2 cells.
        const int columns = std::min(modeA.width, modeB.width) / 2;
        AddRuns(PerColumn(a.vscrollA, columns), PerColumn(b.vscrollA, columns), Direction::Vertical, 0,
                Unit::Column, changes);
        AddRuns(PerColumn(a.vscrollB, columns), PerColumn(b.vscrollB, columns), Direction::Vertical, 1,
                Unit::Column, changes);
    }
}

// The chain's entries by number, each as first walked.
std::map<int, Sprite> Walked(const SpriteReport& report)
{
    std::map<int, Sprite> entries;
    // emplace leaves an existing key alone, so if an entry number comes up again the first visit
    // stays.
    for (const Sprite& sprite : report.chain)
        entries.emplace(sprite.entry, sprite);
    return entries;
}

void CompareSprites(const VDPSetup& setupA, const VDPMemory& memoryA, const VDPSetup& setupB,
                    const VDPMemory& memoryB, std::vector<SpriteChange>& changes)
{
    const std::map<int, Sprite> a = Walked(DecodeSprites(setupA, memoryA));
    const std::map<int, Sprite> b = Walked(DecodeSprites(setupB, memoryB));
    // Both walks are merged under the entry number. operator[] creates the record on first sight
    // and finds it again for the other side, and the map's ordering gives the result its entry
    // order.
    std::map<int, SpriteChange> byEntry;
    for (const auto& [entry, sprite] : a)
    {
        SpriteChange& change = byEntry[entry];
        change.entry = entry;
        change.a = sprite;
    }
    for (const auto& [entry, sprite] : b)
    {
        SpriteChange& change = byEntry[entry];
        change.entry = entry;
        change.b = sprite;
    }
    for (auto& [entry, change] : byEntry)
    {
        // A side that was never filled in means the entry was not walked there. In that case
        // moved, changed and linked keep their false defaults, since there is nothing to compare
        // with.
        change.added = !change.a;
        change.removed = !change.b;
        if (change.a && change.b)
        {
            const Sprite& sa = *change.a;
            const Sprite& sb = *change.b;
            // The table's coordinates are compared, not the on-screen ones: the offset taken from
            // y is 128 or 256 depending on the interlace mode, so a mode change alone would look
            // like movement.
            change.moved = sa.tableX != sb.tableX || sa.tableY != sb.tableY;
            change.changed = sa.width != sb.width || sa.height != sb.height || sa.tile != sb.tile ||
                             sa.palette != sb.palette || sa.priority != sb.priority || sa.hflip != sb.hflip ||
                             sa.vflip != sb.vflip;
            change.linked = sa.link != sb.link;
        }
        // Entries equal on both sides are in the map too and are dropped here.
        if (change.added || change.removed || change.moved || change.changed || change.linked)
            changes.push_back(change);
    }
}
} // namespace

// Each part of the result is filled independently from the two states, A as the earlier side of
// each pair and B as the other. Nothing is modified, and two equal states leave every list empty.
StateDiff CompareStates(const VDPSetup& setupA, const VDPMemory& memoryA, const VDPSetup& setupB,
                        const VDPMemory& memoryB)
{
    StateDiff diff;
    for (int reg = 0; reg < VDPSetup::REGISTER_COUNT; ++reg)
    {
        const std::uint8_t a = setupA.Registers()[static_cast<size_t>(reg)];
        const std::uint8_t b = setupB.Registers()[static_cast<size_t>(reg)];
        if (a != b)
            diff.registers.push_back({reg, a, b});
    }

    const std::vector<VDPSetup::Area> areasA = setupA.Layout();
    const std::vector<VDPSetup::Area> areasB = setupB.Layout();
    // The order of this list is the order of diff.tables.
    for (const VDPSetup::Table table :
         {VDPSetup::Table::PlaneA, VDPSetup::Table::PlaneB, VDPSetup::Table::Window, VDPSetup::Table::Sprites,
          VDPSetup::Table::HScroll})
    {
        const std::optional<VDPSetup::Area> a = AreaOf(areasA, table);
        const std::optional<VDPSetup::Area> b = AreaOf(areasB, table);
        if (!SameArea(a, b))
            diff.tables.push_back({table, a, b});
    }

    for (size_t i = 0; i < VDPMemory::CRAM_WORDS; ++i)
        if (memoryA.cram[i] != memoryB.cram[i])
            diff.palette.push_back({static_cast<int>(i), memoryA.cram[i], memoryB.cram[i]});

    CompareSprites(setupA, memoryA, setupB, memoryB, diff.sprites);
    CompareScroll(setupA, memoryA, setupB, memoryB, diff.scroll);

    // Tiles here are plain 32-byte blocks of all 64 KB, 2048 in number, whatever a block holds, so
    // a change inside a scroll or sprite table also lists its block.
    for (int tile = 0; tile < StateDiff::TILES; ++tile)
    {
        const auto at = memoryA.vram.begin() + tile * StateDiff::TILE_BYTES;
        if (!std::equal(at, at + StateDiff::TILE_BYTES, memoryB.vram.begin() + tile * StateDiff::TILE_BYTES))
            diff.vramTiles.push_back(tile);
    }
    return diff;
}

// A number extends the last run only when it is exactly one above its end: 3, 4, 5, 9 gives (3,5)
// and (9,9). Unsorted input would split runs, and empty input gives no runs.
std::vector<std::pair<int, int>> NumberRuns(const std::vector<int>& numbers)
{
    std::vector<std::pair<int, int>> runs;
    for (const int number : numbers)
        if (!runs.empty() && runs.back().second == number - 1)
            runs.back().second = number;
        else
            runs.emplace_back(number, number);
    return runs;
}
