// What changed in the VDP between two moments, each a whole register set and the memories: registers,
// the tables' places in video memory, CRAM colours, sprites of the walked chain, scroll values and the
// 32-byte tiles of video memory. Plain data; the texts are the caller's.
#pragma once

#include "memory/SpriteTable.h"
#include "memory/VDPMemory.h"
#include "registers/VDPSetup.h"

#include <cstdint>
#include <optional>
#include <vector>

struct RegisterChange
{
    int number = 0;
    std::uint8_t a = 0;
    std::uint8_t b = 0;
};

// A table placed differently (or only in one of the two): its area in each, none where it is not listed.
struct TableChange
{
    VDPSetup::Table table = VDPSetup::Table::PlaneA;
    std::optional<VDPSetup::Area> a;
    std::optional<VDPSetup::Area> b;
};

struct PaletteChange
{
    int index = 0; // CRAM entry 0-63
    std::uint16_t a = 0;
    std::uint16_t b = 0;
};

// An entry of the sprite chain that is walked in only one of the two, or differs between them.
struct SpriteChange
{
    int entry = 0;
    bool added = false;   // walked in B only
    bool removed = false; // walked in A only
    bool moved = false;   // x or y in the table differ
    bool changed = false; // size, tile, palette, priority or flips differ
    bool linked = false;  // the link differs
    std::optional<Sprite> a;
    std::optional<Sprite> b;
};

// A run of equal differences of one plane's scroll value: screen, cell rows, lines or 2-cell columns
// from..to. Where the two moments read the table in different modes, the values compared are those of
// every line (horizontal) or 2-cell column (vertical) that both screens have.
struct ScrollChange
{
    enum class Direction
    {
        Horizontal,
        Vertical,
    };
    enum class Unit
    {
        Screen,
        Row,
        Line,
        Column,
    };
    Direction direction = Direction::Horizontal;
    int plane = 0; // 0 plane A, 1 plane B
    Unit unit = Unit::Screen;
    int from = 0;
    int to = 0;
    std::uint16_t a = 0;
    std::uint16_t b = 0;
};

struct StateDiff
{
    static constexpr int TILE_BYTES = 32;
    static constexpr int TILES = static_cast<int>(VDPMemory::VRAM_BYTES) / TILE_BYTES;

    std::vector<RegisterChange> registers; // of all 24, in number order
    std::vector<TableChange> tables;       // in the order plane A, plane B, window, sprites, hscroll
    std::vector<PaletteChange> palette;
    std::vector<SpriteChange> sprites; // in entry order
    std::vector<ScrollChange> scroll;  // horizontal then vertical, plane A then plane B, in screen order
    std::vector<int> vramTiles;        // numbers of the 32-byte tiles whose bytes differ, ascending

    bool Empty() const
    {
        return registers.empty() && tables.empty() && palette.empty() && sprites.empty() && scroll.empty() &&
               vramTiles.empty();
    }
};

StateDiff CompareStates(const VDPSetup& setupA, const VDPMemory& memoryA, const VDPSetup& setupB,
                        const VDPMemory& memoryB);

// Runs of consecutive numbers in ascending `numbers`, each as first and last.
std::vector<std::pair<int, int>> NumberRuns(const std::vector<int>& numbers);
