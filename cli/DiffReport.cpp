// --diff's outputs: each kind of change in a section of its own, left out when nothing of its kind
// changed; registers with the window's descriptions of both values, colours with the swatches of
// --palette, sprites by entry, scroll values by runs of lines, rows or columns, tiles as ranges.
#include "cli/DiffReport.h"

#include "cli/MemoryReport.h"
#include "registers/NumberText.h"
#include "memory/Palette.h"
#include "registers/RegisterText.h"
#include "cli/SetupReport.h"
#include "registers/SetupNames.h"

#include <cstdio>
#include <ostream>

namespace
{
using json = nlohmann::ordered_json;

// The colour a CRAM word shows, with its swatch on a terminal.
std::string Colour(std::uint16_t word, bool colour)
{
    // The word goes into entry 0 of a scratch memory and through DecodePalette, so the colour is
    // decoded by the same code as a full palette and no second conversion has to be kept in step.
    VDPMemory memory;
    memory.cram[0] = word;
    const PaletteColour c = DecodePalette(memory)[0];
    std::string shown = DollarHex(word, 4) + " " + RgbText(c);
    if (colour)
        shown += " " + Swatch(c);
    return shown;
}

// Gives one side of a "Tables moved" line. An area that is not read says so and drops the window's
// row range, since that test comes first.
std::string AreaText(const std::optional<VDPSetup::Area>& area)
{
    if (!area)
        return "not placed";
    // The end shown is the one End() gives, and JSON output uses the same call, so both formats
    // agree on the range.
    std::string text = DollarHex(area->start, 4) + "-" + DollarHex(area->End(), 4);
    // The window's last row is inclusive: firstRow 4 with 3 rows reads "rows 4-6". The map's base
    // is added because the area's own start need not be the start of the map.
    if (!area->read)
        text += " (not read)";
    else if (area->table == VDPSetup::Table::Window)
        text += " (rows " + std::to_string(area->firstRow) + "-" +
                std::to_string(area->firstRow + area->rows - 1) + " of the map at " +
                DollarHex(area->base, 4) + ")";
    return text;
}

// Describes a whole sprite, for entries present on one side only. An entry on both sides goes
// through ChangedFields, which lists just the differences.
std::string SpriteText(const Sprite& s)
{
    return "x " + std::to_string(s.x) + ", y " + std::to_string(s.y) + ", " + std::to_string(s.width) + "x" +
           std::to_string(s.height) + ", tile " + DollarHex(static_cast<unsigned int>(s.tile), 3) +
           ", palette " + std::to_string(s.palette) + ", priority " + (s.priority ? "1" : "0") + ", flip " +
           Flips(s) + ", link " + std::to_string(s.link);
}

// The fields of a sprite that differ, "tile $010 -> $012, palette 0 -> 1".
std::string ChangedFields(const Sprite& a, const Sprite& b)
{
    // Position and link are left out here because WriteDiff reports them under the moved and
    // linked flags; adding them would print them twice.
    std::string text;
    auto add = [&text](const std::string& name, const std::string& from, const std::string& to)
    {
        // The comparison is made on the finished texts, so width and height act as one field: 1x2
        // against 2x2 gives "size 1x2 -> 2x2".
        if (from != to)
            text += (text.empty() ? "" : ", ") + name + " " + from + " -> " + to;
    };
    add("size", std::to_string(a.width) + "x" + std::to_string(a.height),
        std::to_string(b.width) + "x" + std::to_string(b.height));
    add("tile", DollarHex(static_cast<unsigned int>(a.tile), 3),
        DollarHex(static_cast<unsigned int>(b.tile), 3));
    add("palette", std::to_string(a.palette), std::to_string(b.palette));
    add("priority", a.priority ? "1" : "0", b.priority ? "1" : "0");
    add("flip", Flips(a), Flips(b));
    return text;
}

// The text report asks for the plural when a run covers more than one unit; JSON asks for the
// singular, which gives a fixed set of names. Screen ignores the flag.
const char* UnitName(ScrollChange::Unit unit, bool plural)
{
    switch (unit)
    {
    case ScrollChange::Unit::Screen:
        return "screen";
    case ScrollChange::Unit::Row:
        return plural ? "rows" : "row";
    case ScrollChange::Unit::Line:
        return plural ? "lines" : "line";
    case ScrollChange::Unit::Column:
        return plural ? "columns" : "column";
    }
    // Reached only by a value outside the enumerators; a new unit needs its own case above or its
    // name comes out empty.
    return "";
}

// Joins the runs from NumberRuns: the pairs 3 to 5 and 9 to 9 become "3-5, 9", a run of one being
// written as a single number.
std::string RunsText(const std::vector<int>& numbers)
{
    std::string text;
    for (const auto& [from, to] : NumberRuns(numbers))
        text +=
            (text.empty() ? "" : ", ") + std::to_string(from) + (from == to ? "" : "-" + std::to_string(to));
    return text;
}

// An added sprite has no A and a removed one no B; null keeps both keys present in the JSON.
json SpriteOrNull(const std::optional<Sprite>& sprite)
{
    return sprite ? SpriteJson(*sprite) : json(nullptr);
}

// A table that is not placed becomes null, the counterpart of "not placed" in the text report.
// Addresses are plain numbers here, not hexadecimal strings.
json AreaJson(const std::optional<VDPSetup::Area>& area)
{
    if (!area)
        return nullptr;
    return {{"start", area->start}, {"end", area->End()}, {"size", area->size}, {"read", area->read}};
}
} // namespace

// Prints the two headings, then a section for each kind of change that has entries. The colour
// flag affects only the palette swatches, so without it the rest of the report is the same.
void WriteDiff(const StateDiff& diff, const DiffSide& a, const DiffSide& b, bool colour, std::ostream& out)
{
    out << "A: " << a.file << ": " << a.description << '\n';
    out << "B: " << b.file << ": " << b.description << '\n';
    if (diff.Empty())
    {
        out << "No differences\n";
        return;
    }
    if (!diff.registers.empty())
    {
        out << "\nRegisters: " << diff.registers.size() << " changed\n";
        // Puts a blank line between registers but none directly under the section's heading.
        bool first = true;
        for (const RegisterChange& change : diff.registers)
        {
            if (!first)
                out << '\n';
            first = false;
            const KnownRegister* reg = FindKnownRegister(change.number);
            // The leading dollar sign is cut off for the label, so number 6 is headed "R06", and
            // only the raw values follow.
            if (!reg)
            {
                // 06, 08, 09, 0E and those past 17: a state holds them, the window does not describe them.
                out << "R" << DollarHex(static_cast<unsigned int>(change.number), 2).substr(1) << "\nA "
                    << DollarHex(change.a, 2) << "\nB " << DollarHex(change.b, 2) << '\n';
                continue;
            }
            out << RegisterLabel(*reg) << '\n';
            // Runs twice, A then B, so both values get the same layout.
            for (const bool isA : {true, false})
            {
                const std::uint8_t value = isA ? change.a : change.b;
                out << (isA ? "A " : "B ") << '$' << HexText(value, 2) << '\n';
                const std::string description = DescribeRegister(reg->number, value);
                // An empty description prints nothing, which avoids a stray blank line under the
                // value.
                if (!description.empty())
                    out << description << '\n';
            }
        }
    }
    if (!diff.tables.empty())
    {
        out << "\nTables moved:\n";
        for (const TableChange& change : diff.tables)
        {
            const std::string name = TableName(change.table);
            // Pads the name to ten columns so the areas line up. The subtraction is unsigned, so a
            // table name must not exceed ten characters.
            out << "  " << name << std::string(10 - name.size(), ' ') << AreaText(change.a) << "  ->  "
                << AreaText(change.b) << '\n';
        }
    }
    if (!diff.palette.empty())
    {
        out << "\nPalette: " << diff.palette.size() << (diff.palette.size() == 1 ? " entry" : " entries")
            << " changed\n";
        for (const PaletteChange& change : diff.palette)
        {
            char where[32];
            std::snprintf(where, sizeof where, "  line %d colour %2d  ", change.index / 16,
                          change.index % 16);
            out << where << Colour(change.a, colour) << "  ->  " << Colour(change.b, colour) << '\n';
        }
    }
    if (!diff.sprites.empty())
    {
        out << "\nSprites: " << diff.sprites.size() << (diff.sprites.size() == 1 ? " entry" : " entries")
            << " changed\n";
        for (const SpriteChange& change : diff.sprites)
        {
            out << "  entry " << change.entry << ": ";
            // Added and removed are tested first because only one side is dereferenced for them.
            // The branch below reads both a and b, so an entry with neither flag must hold both
            // sprites.
            if (change.added)
                out << "added: " << SpriteText(*change.b);
            else if (change.removed)
                out << "removed: was " << SpriteText(*change.a);
            else
            {
                // Moved, changed and linked can occur together. The separator stays empty until
                // one part has been written, giving for example "moved from ...; link 1 -> 2" with
                // no leading semicolon.
                const char* separator = "";
                if (change.moved)
                {
                    out << "moved from x " << change.a->x << ", y " << change.a->y << " to x " << change.b->x
                        << ", y " << change.b->y;
                    separator = "; ";
                }
                if (change.changed)
                {
                    out << separator << "changed " << ChangedFields(*change.a, *change.b);
                    separator = "; ";
                }
                if (change.linked)
                    out << separator << "link " << change.a->link << " -> " << change.b->link;
            }
            out << '\n';
        }
    }
    if (!diff.scroll.empty())
    {
        out << "\nScroll:\n";
        for (const ScrollChange& change : diff.scroll)
        {
            out << "  "
                << (change.direction == ScrollChange::Direction::Horizontal ? "horizontal" : "vertical")
                << " plane " << (change.plane == 0 ? 'A' : 'B') << ' ';
            // A whole-screen value has no range, so from and to are not printed for it.
            if (change.unit == ScrollChange::Unit::Screen)
                out << "screen";
            else
                out << UnitName(change.unit, change.from != change.to) << ' ' << change.from
                    << (change.from == change.to ? "" : "-" + std::to_string(change.to));
            out << ": " << DollarHex(change.a, 3) << " -> " << DollarHex(change.b, 3) << '\n';
        }
    }
    if (!diff.vramTiles.empty())
        out << "\nVRAM tiles (32 bytes each): " << diff.vramTiles.size()
            << " changed: " << RunsText(diff.vramTiles) << '\n';
}

// Unlike the text report, every section is present even when empty, as an empty array, so a reader
// of the JSON can rely on the keys.
json DiffJson(const StateDiff& diff, const DiffSide& a, const DiffSide& b)
{
    json registers = json::array();
    for (const RegisterChange& change : diff.registers)
        registers.push_back({{"number", change.number}, {"a", change.a}, {"b", change.b}});
    json tables = json::array();
    for (const TableChange& change : diff.tables)
        tables.push_back(
            {{"table", TableName(change.table)}, {"a", AreaJson(change.a)}, {"b", AreaJson(change.b)}});
    json palette = json::array();
    for (const PaletteChange& change : diff.palette)
        palette.push_back({{"index", change.index}, {"a", change.a}, {"b", change.b}});
    json sprites = json::array();
    for (const SpriteChange& change : diff.sprites)
    {
        // Collects the flags as a list because one entry can carry several: moved and linked
        // together give ["moved", "link"], in the order of the table below.
        json kinds = json::array();
        const std::pair<bool, const char*> flags[] = {{change.added, "added"},
                                                      {change.removed, "removed"},
                                                      {change.moved, "moved"},
                                                      {change.changed, "changed"},
                                                      {change.linked, "link"}};
        for (const auto& [set, name] : flags)
            if (set)
                kinds.push_back(name);
        sprites.push_back({{"entry", change.entry},
                           {"changes", kinds},
                           {"a", SpriteOrNull(change.a)},
                           {"b", SpriteOrNull(change.b)}});
    }
    json scroll = json::array();
    // The unit is singular whatever the length of the run; from and to carry the range, and are
    // written for a screen value too.
    for (const ScrollChange& change : diff.scroll)
        scroll.push_back({{"direction", change.direction == ScrollChange::Direction::Horizontal ? "horizontal"
                                                                                                : "vertical"},
                          {"plane", change.plane == 0 ? "plane_a" : "plane_b"},
                          {"unit", UnitName(change.unit, false)},
                          {"from", change.from},
                          {"to", change.to},
                          {"a", change.a},
                          {"b", change.b}});
    // The file names and descriptions come from the same DiffSide values as the text headings.
    // vram_tiles lists each changed tile number rather than the joined ranges of the text report.
    return {{"a", {{"file", a.file}, {"state", a.description}}},
            {"b", {{"file", b.file}, {"state", b.description}}},
            {"different", !diff.Empty()},
            {"registers", registers},
            {"tables", tables},
            {"palette", palette},
            {"sprites", sprites},
            {"scroll", scroll},
            {"vram_tiles", diff.vramTiles}};
}
