/*
 * Turns reports on sprites, palette and scroll values into text on a stream or into JSON values,
 * and writes one of the memories to a file as raw bytes. The sprite and scroll functions take a
 * finished report, while the palette ones decode the memory themselves, so text and JSON of one
 * subject rest on the same data. Small helpers in the unnamed namespace word the entry lists and
 * line ranges for the text side. No call leaves state behind for another, so they can be made in
 * any order.
 */
#include "cli/MemoryReport.h"

#include "registers/NumberText.h"
#include "pictures/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#ifdef _WIN32
#include <io.h>
// The two platforms spell the terminal test differently; ShowsColour uses this one name for both.
#define HALVEX_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define HALVEX_ISATTY(fd) isatty(fd)
#endif

namespace
{
using json = nlohmann::ordered_json;

// Text that is still empty marks the first item, which gets no comma before it: {3, 5} gives "3,
// 5" and an empty list gives an empty string.
std::string Entries(const std::vector<int>& entries)
{
    std::string text;
    for (const int entry : entries)
        text += (text.empty() ? "" : ", ") + std::to_string(entry);
    return text;
}

std::string Lines(int from, int to)
{
    return from == to ? "line " + std::to_string(from)
                      : "lines " + std::to_string(from) + "-" + std::to_string(to);
}

std::string Runs(const std::vector<SpriteRun>& runs)
{
    std::string text;
    for (const SpriteRun& run : runs)
        text += (text.empty() ? "" : ", ") + Lines(run.from, run.to);
    return text;
}

// Runs of equal pairs, each as one line: "lines 0-7   A $000  B $3F0".
void WriteRuns(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b, const char* unit,
               const char* units, std::ostream& out)
{
    // The loop has no step of its own: the last statement of the body moves `from` past the run
    // just written. `b` is read at the indexes of `a`, so it must be at least as long.
    for (size_t from = 0; from < a.size();)
    {
        size_t to = from;
        // A run goes on only while both planes keep their value. With A {0, 0, 0} and B {5, 5, 6}
        // the first run is 0-1 and the second is 2 alone. The size test comes first and keeps the
        // other two inside the vectors.
        while (to + 1 < a.size() && a[to + 1] == a[from] && b[to + 1] == b[from])
            ++to;
        // A single value holds for the whole screen, so it is named "screen" and the unit passed
        // in is not used. The name is then padded to 16 characters, and a longer one is kept
        // whole.
        std::string where = a.size() == 1 ? std::string("screen")
                            : from == to
                                ? std::string(unit) + " " + std::to_string(from)
                                : std::string(units) + " " + std::to_string(from) + "-" + std::to_string(to);
        where.resize(std::max<size_t>(where.size(), 16), ' ');
        out << "  " << where << "  A " << DollarHex(a[from], 3) << "  B " << DollarHex(b[from], 3) << '\n';
        from = to + 1;
    }
}
} // namespace

// The dash keeps the flip column filled when neither flag is set; otherwise the result is "h", "v"
// or "hv".
std::string Flips(const Sprite& sprite)
{
    if (!sprite.hflip && !sprite.vflip)
        return "-";
    return std::string(sprite.hflip ? "h" : "") + (sprite.vflip ? "v" : "");
}

// The first escape sequence sets the background colour, the four spaces show it, and the last
// sequence resets it so that the text after it is not coloured.
std::string Swatch(const PaletteColour& colour)
{
    return "\x1b[48;2;" + std::to_string(colour.rgb[0]) + ';' + std::to_string(colour.rgb[1]) + ';' +
           std::to_string(colour.rgb[2]) + "m    \x1b[0m";
}

// The flags are written as 1 and 0, as the text table shows them. The ordered JSON type keeps the
// keys in the order given here.
json SpriteJson(const Sprite& s)
{
    return {{"entry", s.entry},
            {"link", s.link},
            {"x", s.x},
            {"y", s.y},
            {"width", s.width},
            {"height", s.height},
            {"tile", s.tile},
            {"palette", s.palette},
            {"priority", s.priority ? 1 : 0},
            {"hflip", s.hflip ? 1 : 0},
            {"vflip", s.vflip ? 1 : 0}};
}

void WriteSprites(const SpriteReport& report, std::ostream& out)
{
    // Only a count of 80 is named H40; any other count is named H32.
    out << "sprite table at " << DollarHex(report.address, 4) << ", " << report.entries << " entries ("
        << (report.entries == 80 ? "H40" : "H32") << "); walked from entry 0, y, size and link from "
        << (report.fromCache ? "the VDP's sprite cache" : "video memory") << '\n';
    out << "entry  link     x     y  size   tile  pal  pri  flip\n";
    for (const Sprite& s : report.chain)
    {
        char line[96];
        // The strings behind c_str() are temporaries that live until the end of this statement, so
        // the call must use them here. A row wider than the buffer would be cut, and its newline
        // with it.
        std::snprintf(line, sizeof line, "%5d %5d %5d %5d   %dx%d  %s  %3d  %3d  %s\n", s.entry, s.link, s.x,
                      s.y, s.width, s.height, DollarHex(static_cast<unsigned int>(s.tile), 3).c_str(),
                      s.palette, s.priority ? 1 : 0, Flips(s).c_str());
        out << line;
    }
    // There is no default case, so a kind added to SpriteFault prints nothing until it gets a case
    // here and in SpritesJson.
    for (const SpriteFault& fault : report.faults)
        switch (fault.kind)
        {
        case SpriteFault::Kind::LinkLoop:
            out << "fault: entry " << fault.entry << " links back to entry " << fault.link
                << ", already walked: the chain loops through "
                << (fault.loop.size() == 1 ? "entry " : "entries ") << Entries(fault.loop)
                << "; each line's scan goes round it again, up to " << report.scanPerLine << " entries";
            // The sentence is still open at this point: the screen lines are added only when the
            // loop touches some, and the newline follows in either case.
            if (!fault.lines.empty())
                out << ", and brings sprites back on " << Runs(fault.lines);
            out << '\n';
            break;
        case SpriteFault::Kind::LinkPastTable:
            out << "fault: entry " << fault.entry << " links to entry " << fault.link << ", past the table's "
                << report.entries << " entries: the VDP ends the walk there\n";
            break;
        case SpriteFault::Kind::TablePastEnd:
            out << "fault: the table runs past the end of video memory from entry " << fault.entry
                << ": the VDP's address wraps to $0000\n";
            break;
        }
    for (const CacheDifference& d : report.cacheDifferences)
        out << "cache: entry " << d.entry << " has y " << DollarHex(d.cacheY, 3) << ", size " << d.cacheSize
            << ", link " << d.cacheLink << " in the sprite cache but y " << DollarHex(d.vramY, 3) << ", size "
            << d.vramSize << ", link " << d.vramLink << " in video memory: the VDP uses the cache\n";
    if (!report.offScreen.empty())
        out << "off screen: " << (report.offScreen.size() == 1 ? "entry " : "entries ")
            << Entries(report.offScreen) << '\n';
    for (const SpriteLines& lines : report.lines)
    {
        out << Lines(lines.from, lines.to) << ':';
        const char* separator = " ";
        if (!lines.again.empty())
        {
            out << separator << "the loop brings back " << (lines.again.size() == 1 ? "entry " : "entries ")
                << Entries(lines.again) << " (" << lines.againVisits
                << (lines.againVisits == 1 ? " more visit" : " more visits") << ", drawn under the first)";
            separator = "; ";
        }
        // A limit that was reached without dropping a sprite is stated by itself; with dropped
        // sprites, the next part names it as their reason. If both limits are set here, only the
        // sprite limit is named.
        if (lines.dropped.empty() && (lines.spriteLimit || lines.pixelLimit))
        {
            out << separator;
            if (lines.spriteLimit)
                out << "the scan stops at " << report.spritesPerLine << " sprites";
            else
                out << "the line's " << report.pixelsPerLine << " pixels are filled";
            separator = "; ";
        }
        if (!lines.dropped.empty())
        {
            // With both limits set, the brackets read "more than 20 sprites, then 320 pixels on a
            // line" for limits of 20 and 320.
            out << separator << "drops " << Entries(lines.dropped) << " (";
            if (lines.spriteLimit)
                out << "more than " << report.spritesPerLine << " sprites";
            if (lines.spriteLimit && lines.pixelLimit)
                out << ", then ";
            if (lines.pixelLimit)
                out << report.pixelsPerLine << " pixels";
            out << " on a line)";
            separator = "; ";
        }
        if (!lines.cut.empty())
        {
            out << separator << "cuts " << Entries(lines.cut) << " at " << report.pixelsPerLine << " pixels";
            separator = "; ";
        }
        // This is the last part, so the separator needs no update after it.
        if (!lines.masked.empty())
            out << separator << "masks " << Entries(lines.masked);
        out << '\n';
    }
    for (const SpriteMask& mask : report.masks)
        out << "masking: entry " << mask.entry << " (x 0) hides the sprites after it on " << Runs(mask.lines)
            << '\n';
}

void WritePalette(const VDPMemory& memory, bool colour, std::ostream& out)
{
    const auto colours = DecodePalette(memory);
    for (const PaletteColour& c : colours)
    {
        if (c.index % 16 == 0)
            out << "palette line " << c.index / 16 << '\n';
        const int index = c.index % 16;
        // One space more before a single digit keeps the columns level with entries 10 to 15.
        out << (index < 10 ? "   " : "  ") << index << "  " << DollarHex(c.word, 4) << "  levels "
            << c.levels[0] << ' ' << c.levels[1] << ' ' << c.levels[2] << "  " << RgbText(c);
        if (colour)
            out << "  " << Swatch(c);
        out << '\n';
    }
}

void WriteScroll(const ScrollReport& report, std::ostream& out)
{
    using HMode = VDPSetup::HScrollMode;
    // Indexed by the numeric value of the scroll mode, so the order here must follow the enum, and
    // a new mode needs a text of its own.
    static const char* const HMODES[] = {
        "whole screen", "prohibited mode: the first 8 lines' values repeated", "per cell row", "per line"};
    out << "horizontal scroll (" << HMODES[static_cast<int>(report.hmode)] << ", table at "
        << DollarHex(report.address, 4) << ")\n";
    // Only the cell mode counts in rows. The other modes pass "line", which WriteRuns ignores when
    // the list holds a single value.
    if (report.hmode == HMode::Cell)
        WriteRuns(report.hscrollA, report.hscrollB, "row", "rows", out);
    else
        WriteRuns(report.hscrollA, report.hscrollB, "line", "lines", out);
    out << "vertical scroll ("
        << (report.vmode == VDPSetup::VScrollMode::Full ? "whole screen" : "per 2-cell column")
        << ", VSRAM)\n";
    WriteRuns(report.vscrollA, report.vscrollB, "column", "columns", out);
}

json SpritesJson(const SpriteReport& report)
{
    // An explicit array makes an empty chain come out as [] and not as null; the same holds for
    // the other lists built here.
    json chain = json::array();
    for (const Sprite& s : report.chain)
        chain.push_back(SpriteJson(s));
    json lines = json::array();
    for (const SpriteLines& l : report.lines)
        lines.push_back({{"from", l.from},
                         {"to", l.to},
                         {"dropped", l.dropped},
                         {"cut", l.cut},
                         {"masked", l.masked},
                         {"again", l.again},
                         {"again_visits", l.againVisits},
                         {"sprite_limit", l.spriteLimit},
                         {"pixel_limit", l.pixelLimit}});
    // Keeps both ends inclusive, as in the text.
    auto runs = [](const std::vector<SpriteRun>& from)
    {
        json list = json::array();
        for (const SpriteRun& run : from)
            list.push_back({{"from", run.from}, {"to", run.to}});
        return list;
    };
    // The chain's faults as the text states them, each with the entries it is about and, where it
    // has any, the screen lines it touches.
    json faults = json::array();
    for (const SpriteFault& fault : report.faults)
        switch (fault.kind)
        {
        case SpriteFault::Kind::LinkLoop:
            faults.push_back({{"kind", "loop"},
                              {"entries", fault.loop},
                              {"lines", runs(fault.lines)},
                              {"entry", fault.entry},
                              {"link", fault.link}});
            break;
        case SpriteFault::Kind::LinkPastTable:
            // A single entry is still wrapped in an array, so that "entries" has the same type in
            // each fault object.
            faults.push_back({{"kind", "link-past-table"},
                              {"entries", json::array({fault.entry})},
                              {"lines", json::array()},
                              {"entry", fault.entry},
                              {"link", fault.link}});
            break;
        case SpriteFault::Kind::TablePastEnd:
        {
            // The fault names only the first entry past the end, so the rest are counted up to the
            // table's size: entry 70 of 80 gives 70 to 79.
            std::vector<int> past;
            for (int entry = fault.entry; entry < report.entries; ++entry)
                past.push_back(entry);
            faults.push_back({{"kind", "table-past-memory"}, {"entries", past}, {"lines", json::array()}});
            break;
        }
        }
    // Cache differences, off-screen entries and masks have lists of their own in the report but
    // join the same array here. Each object has "kind", "entries" and "lines", so a reader can
    // treat them alike; the other keys depend on the kind.
    for (const CacheDifference& d : report.cacheDifferences)
        faults.push_back({{"kind", "cache-differs"},
                          {"entries", json::array({d.entry})},
                          {"lines", json::array()},
                          {"cache", {{"y", d.cacheY}, {"size", d.cacheSize}, {"link", d.cacheLink}}},
                          {"vram", {{"y", d.vramY}, {"size", d.vramSize}, {"link", d.vramLink}}}});
    if (!report.offScreen.empty())
        faults.push_back({{"kind", "off-screen"}, {"entries", report.offScreen}, {"lines", json::array()}});
    for (const SpriteMask& mask : report.masks)
        faults.push_back(
            {{"kind", "masking"}, {"entries", json::array({mask.entry})}, {"lines", runs(mask.lines)}});
    return {{"chain", chain}, {"lines", lines}, {"faults", faults}};
}

json PaletteJson(const VDPMemory& memory)
{
    json palette = json::array();
    for (const PaletteColour& c : DecodePalette(memory))
    {
        // The index runs on across palette lines here, where the text restarts it at 0 in each.
        palette.push_back({{"index", c.index}, {"word", c.word}, {"levels", c.levels}, {"rgb", RgbText(c)}});
    }
    return palette;
}

json ScrollJson(const ScrollReport& report)
{
    // Each value is listed at its own position; the text side merges equal neighbours into runs.
    return {{"hscroll", {{"plane_a", report.hscrollA}, {"plane_b", report.hscrollB}}},
            {"vscroll", {{"plane_a", report.vscrollA}, {"plane_b", report.vscrollB}}}};
}

bool ShowsColour(const std::ostream& out)
{
    const char* noColor = std::getenv("NO_COLOR");
    // A NO_COLOR that is set but empty does not turn colour off.
    if (noColor && *noColor)
        return false;
    // Comparing buffers tells whether `out` writes where std::cout does; only then does the
    // terminal test of descriptor 1 say anything about it.
    return out.rdbuf() == std::cout.rdbuf() && HALVEX_ISATTY(1);
}

bool DumpMemory(const VDPMemory& memory, const std::string& kind, const std::string& file, std::string& error)
{
    // The content is gathered in full before the output is opened. A kind other than the three
    // leaves it empty.
    std::string bytes;
    if (kind == "vram")
        bytes.assign(memory.vram.begin(), memory.vram.end());
    // Takes either word memory, whatever its container type. Shifting puts the high byte first on
    // any host: 0x0EEE becomes 0E EE.
    auto words = [&](const auto& memoryWords)
    {
        for (const std::uint16_t word : memoryWords)
        {
            bytes += static_cast<char>(word >> 8);
            bytes += static_cast<char>(word & 0xFF);
        }
    };
    if (kind == "cram")
        words(memory.cram);
    if (kind == "vsram")
        words(memory.vsram);
    return WriteOutputFile(
        file,
        [&bytes](std::FILE* stream, std::string& why)
        {
            // A short count means the write failed, and the reason is read from errno at once,
            // before another call can change it. Empty content counts as success, since 0 bytes
            // were asked for and 0 written.
            if (std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size())
                return true;
            why = std::strerror(errno);
            return false;
        },
        error);
}
