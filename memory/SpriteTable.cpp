// Rules of the sprite walk and the per-line limits as Sega's Genesis Software Manual and Charles
// MacDonald's VDP documentation state them, and as Genesis Plus GX (core/vdp_render.c parse_satb_m5,
// render_obj_m5) and BlastEm draw them. A line's scan starts at entry 0 and follows the links; it
// reads at most 80 entries in H40 (64 in H32), and ends at a link to entry 0, at a link past the
// table's last entry, or when the line's 20 (16) sprites are found and one more is met. Nothing else
// ends it: a link back to an entry already read is followed like any other (neither Genesis Plus GX's
// scan, which stops after 64 or 80 entries, nor BlastEm's, which runs in the line's fixed time slots,
// checks for it). Both emulators' frames of a looping chain match this walk on every line it fills.
#include "memory/SpriteTable.h"

#include <algorithm>

namespace
{
struct EntryWords
{
    unsigned int y, size, link;
};

// y, size and link of an entry from the cache or from video memory.
EntryWords CachedWords(const VDPMemory& memory, int entry)
{
    const auto at = static_cast<size_t>(entry) * 4;
    return {static_cast<unsigned int>(memory.spriteCache[at] << 8 | memory.spriteCache[at + 1]),
            memory.spriteCache[at + 2], memory.spriteCache[at + 3]};
}

EntryWords VramWords(const VDPMemory& memory, unsigned int address)
{
    const unsigned int sizeLink = memory.VramWord(address + 2);
    return {memory.VramWord(address), sizeLink >> 8, sizeLink & 0xFF};
}

void AddRun(std::vector<SpriteRun>& runs, int line)
{
    if (!runs.empty() && runs.back().to == line - 1)
        runs.back().to = line;
    else
        runs.push_back({line, line});
}
} // namespace

SpriteReport DecodeSprites(const VDPSetup& setup, const VDPMemory& memory)
{
    SpriteReport report;
    const VDPSetup::DisplayMode mode = setup.Mode();
    const bool h40 = mode.width == 40;
    const bool doubleRes = mode.interlace == VDPSetup::Interlace::Double;
    report.address = setup.BaseAddress(VDPSetup::Table::Sprites);
    report.entries = h40 ? 80 : 64;
    report.spritesPerLine = h40 ? 20 : 16;
    report.scanPerLine = h40 ? 80 : 64;
    report.pixelsPerLine = h40 ? 320 : 256;
    report.screenLines = mode.height * 8 * (doubleRes ? 2 : 1);
    report.fromCache = memory.hasSpriteCache;
    const unsigned int yMask = doubleRes ? 0x3FF : 0x1FF;
    const int yOffset = doubleRes ? 256 : 128;
    const int cellLines = doubleRes ? 16 : 8;
    const int screenWidth = mode.width * 8;

    const unsigned int tableEnd = report.address + static_cast<unsigned int>(report.entries) * 8;
    if (tableEnd > VDPMemory::VRAM_BYTES)
        report.faults.push_back({SpriteFault::Kind::TablePastEnd,
                                 static_cast<int>((VDPMemory::VRAM_BYTES - report.address) / 8),
                                 0,
                                 {},
                                 {}});

    // The chain as far as its first repeat, each entry once; chainIndex finds an entry's place in it.
    std::vector<int> chainIndex(static_cast<size_t>(report.entries), -1);
    int entry = 0;
    for (;;)
    {
        chainIndex[static_cast<size_t>(entry)] = static_cast<int>(report.chain.size());
        const unsigned int address = report.address + static_cast<unsigned int>(entry) * 8;
        const EntryWords vram = VramWords(memory, address);
        const EntryWords used = memory.hasSpriteCache ? CachedWords(memory, entry) : vram;
        if (memory.hasSpriteCache &&
            ((used.y ^ vram.y) & 0x3FF || (used.size ^ vram.size) & 0x0F || (used.link ^ vram.link) & 0x7F))
            report.cacheDifferences.push_back({entry, used.y & 0x3FF, vram.y & 0x3FF, used.size & 0x0F,
                                               vram.size & 0x0F, used.link & 0x7F, vram.link & 0x7F});
        const unsigned int attributes = memory.VramWord(address + 4);
        Sprite sprite;
        sprite.entry = entry;
        sprite.link = static_cast<int>(used.link & 0x7F);
        sprite.tableY = used.y & yMask;
        sprite.tableX = memory.VramWord(address + 6) & 0x1FF;
        sprite.y = static_cast<int>(sprite.tableY) - yOffset;
        sprite.x = static_cast<int>(sprite.tableX) - 128;
        sprite.width = static_cast<int>((used.size >> 2 & 3) + 1);
        sprite.height = static_cast<int>((used.size & 3) + 1);
        sprite.priority = (attributes & 0x8000) != 0;
        sprite.palette = static_cast<int>(attributes >> 13 & 3);
        sprite.vflip = (attributes & 0x1000) != 0;
        sprite.hflip = (attributes & 0x0800) != 0;
        sprite.tile = static_cast<int>(attributes & 0x7FF);
        report.chain.push_back(sprite);

        const int height = sprite.height * cellLines;
        if (sprite.x + sprite.width * 8 <= 0 || sprite.x >= screenWidth || sprite.y + height <= 0 ||
            sprite.y >= report.screenLines)
            report.offScreen.push_back(entry);

        if (sprite.link == 0)
            break;
        if (sprite.link >= report.entries)
        {
            report.faults.push_back({SpriteFault::Kind::LinkPastTable, entry, sprite.link, {}, {}});
            break;
        }
        const int linkedIndex = chainIndex[static_cast<size_t>(sprite.link)];
        if (linkedIndex >= 0)
        {
            SpriteFault loop{SpriteFault::Kind::LinkLoop, entry, sprite.link, {}, {}};
            for (size_t index = static_cast<size_t>(linkedIndex); index < report.chain.size(); ++index)
                loop.loop.push_back(report.chain[index].entry);
            report.faults.push_back(std::move(loop));
            break;
        }
        entry = sprite.link;
    }

    // The chain index a sprite's link leads to in a line's scan, or -1 where the scan ends there.
    std::vector<int> next(report.chain.size(), -1);
    for (size_t index = 0; index < report.chain.size(); ++index)
    {
        const int link = report.chain[index].link;
        if (link != 0 && link < report.entries)
            next[index] = chainIndex[static_cast<size_t>(link)];
    }
    SpriteFault* loop = nullptr;
    for (SpriteFault& fault : report.faults)
        if (fault.kind == SpriteFault::Kind::LinkLoop)
            loop = &fault;

    // Each line: the entries the scan reads, in link order, up to 64/80 of them; the sprites on the
    // line among them, the first 16/20 taken; their widths added up to the pixel limit, the one that
    // crosses it cut; a sprite at table x 0 after one at another x (or on a line after one whose
    // sprites filled the pixel limit) hides the rest. Sprites met after a limit are listed as dropped
    // (the VDP's scan stops at the first of them; none of them is drawn either way).
    bool overflowBefore = false;
    std::vector<SpriteMask> masks;
    std::vector<bool> visited(report.chain.size());
    report.drawn.resize(static_cast<size_t>(report.screenLines));
    for (int line = 0; line < report.screenLines; ++line)
    {
        SpriteLines here{line, line, {}, {}, {}, false, false, {}, 0};
        std::vector<LineSprite>& drawn = report.drawn[static_cast<size_t>(line)];
        int count = 0;
        int pixels = 0;
        bool seenX = overflowBefore;
        bool masking = false;
        bool loopHere = false;
        std::fill(visited.begin(), visited.end(), false);
        int index = 0;
        for (int step = 0; step < report.scanPerLine && index >= 0; ++step)
        {
            const auto at = static_cast<size_t>(index);
            const Sprite& sprite = report.chain[at];
            const bool repeat = visited[at];
            visited[at] = true;
            index = next[at];
            if (line < sprite.y || line >= sprite.y + sprite.height * cellLines)
                continue;
            loopHere = loopHere || repeat;
            if (count == report.spritesPerLine || pixels >= report.pixelsPerLine)
            {
                if (!repeat)
                    here.dropped.push_back(sprite.entry);
                (count == report.spritesPerLine ? here.spriteLimit : here.pixelLimit) = true;
                continue;
            }
            ++count;
            if (repeat)
            {
                ++here.againVisits;
                if (std::find(here.again.begin(), here.again.end(), sprite.entry) == here.again.end())
                    here.again.push_back(sprite.entry);
            }
            if (masking)
            {
                if (!repeat)
                    here.masked.push_back(sprite.entry);
            }
            else if (sprite.tableX != 0)
                seenX = true;
            else if (seenX)
            {
                masking = true;
                auto mask = std::find_if(masks.begin(), masks.end(),
                                         [&](const SpriteMask& m) { return m.entry == sprite.entry; });
                if (mask == masks.end())
                    mask = masks.insert(masks.end(), SpriteMask{sprite.entry, {}});
                AddRun(mask->lines, line);
            }
            pixels += sprite.width * 8;
            if (pixels > report.pixelsPerLine && !repeat)
                here.cut.push_back(sprite.entry);
            // A repeated visit draws the pixels of the sprite's first visit on this line, under them:
            // the first opaque pixel in walk order is the one shown.
            if (!masking && !repeat)
                drawn.push_back(
                    {static_cast<int>(at), sprite.width - std::max(0, pixels - report.pixelsPerLine) / 8});
        }
        overflowBefore = pixels >= report.pixelsPerLine;
        if (loopHere && loop)
            AddRun(loop->lines, line);
        if (here.dropped.empty() && here.cut.empty() && here.masked.empty() && here.again.empty() &&
            !here.spriteLimit && !here.pixelLimit)
            continue;
        SpriteLines* last = report.lines.empty() ? nullptr : &report.lines.back();
        if (last && last->to == line - 1 && last->dropped == here.dropped && last->cut == here.cut &&
            last->masked == here.masked && last->again == here.again &&
            last->againVisits == here.againVisits && last->spriteLimit == here.spriteLimit &&
            last->pixelLimit == here.pixelLimit)
            last->to = line;
        else
            report.lines.push_back(std::move(here));
    }
    report.masks = std::move(masks);
    return report;
}
