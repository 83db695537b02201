// The sprite table as the VDP walks it: from entry 0 along the links, each sprite where it lands on
// screen, what breaks the walk, and per scan line the sprites the hardware leaves out (more than 16
// or 20 sprites, or more than 256 or 320 pixels, on a line in H32 or H40) or masks (a sprite at table
// x 0). Each line is scanned as the VDP scans it, up to 64 or 80 entries along the links, so a chain
// that loops is walked round again. Where the state keeps the chip's sprite cache, y, size and link
// come from it, as on the hardware. Plain data; the texts are the caller's.
#pragma once

#include "memory/VDPMemory.h"
#include "registers/VDPSetup.h"

#include <vector>

struct Sprite
{
    int entry = 0;
    int link = 0;
    int x = 0; // on screen: the table's coordinate minus 128 (256 for y in double interlace)
    int y = 0;
    int width = 1; // cells
    int height = 1;
    int tile = 0;
    int palette = 0;
    bool priority = false;
    bool hflip = false;
    bool vflip = false;
    unsigned int tableX = 0; // as the table holds them
    unsigned int tableY = 0;
};

// Lines from..to on which the same sprites are left out, cut short or masked.
struct SpriteLines
{
    int from = 0;
    int to = 0;
    std::vector<int> dropped; // not drawn: past the sprite or pixel limit
    std::vector<int> cut;     // drawn only in part: it crosses the pixel limit
    std::vector<int> masked;  // hidden by a masking sprite before them
    bool spriteLimit = false; // the line's sprite count was reached: the scan stops there
    bool pixelLimit = false;  // the line's pixels were filled: the sprites after are not drawn
    // Entries a looping chain brings back onto the line, and how many of those second and later visits
    // the VDP takes: each counts towards the line's sprites and pixels, drawn under its first visit.
    std::vector<int> again{};
    int againVisits = 0;
};

struct SpriteRun
{
    int from = 0;
    int to = 0;
};

struct SpriteMask
{
    int entry = 0;
    std::vector<SpriteRun> lines; // where it hides the sprites after it
};

struct SpriteFault
{
    enum class Kind
    {
        LinkLoop,      // a link back to an entry already walked: each line's scan goes round again
        LinkPastTable, // a link to entry 64/80 or above: the hardware ends the walk
        TablePastEnd,  // the table runs past the end of video memory: the address wraps to $0000
    };
    Kind kind;
    int entry = 0; // the entry whose link it is, or the first entry past the end
    int link = 0;
    std::vector<int> loop;        // LinkLoop: the entries of the loop, from the one linked back to
    std::vector<SpriteRun> lines; // LinkLoop: the lines on which the loop brings sprites back
};

// An entry whose cached y, size or link differs from video memory: the VDP uses the cache.
struct CacheDifference
{
    int entry = 0;
    unsigned int cacheY = 0, vramY = 0;
    unsigned int cacheSize = 0, vramSize = 0;
    unsigned int cacheLink = 0, vramLink = 0;
};

// A sprite drawn on a line: its place in the chain and how many of its cells, from the left, are drawn
// (fewer than its width where the pixel limit cuts it).
struct LineSprite
{
    int chainIndex = 0;
    int cells = 0;
};

struct SpriteReport
{
    unsigned int address = 0; // the table's start in video memory
    int entries = 80;         // 64 in H32, 80 in H40
    int spritesPerLine = 20;  // 16 in H32
    int scanPerLine = 80;     // entries the VDP reads along the links for a line: 64 in H32
    int pixelsPerLine = 320;  // 256 in H32
    int screenLines = 224;
    bool fromCache = false;
    std::vector<Sprite> chain; // in walk order
    std::vector<SpriteFault> faults;
    std::vector<int> offScreen; // entries with no pixel on screen
    std::vector<SpriteLines> lines;
    std::vector<SpriteMask> masks;
    std::vector<CacheDifference> cacheDifferences;
    // Per screen line, the sprites the VDP draws on it, in walk order: neither dropped nor masked. A
    // sprite a loop brings back is listed once: its later visits draw the same pixels under the first's.
    std::vector<std::vector<LineSprite>> drawn;
};

SpriteReport DecodeSprites(const VDPSetup& setup, const VDPMemory& memory);
