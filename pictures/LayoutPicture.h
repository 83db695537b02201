// The video memory map of a register set as a picture: a strip for each 1 KB of the 64 KB, each table
// placed in its own colour, the bytes two tables share hatched in both, and a legend naming each table
// with its range and each overlap.
#pragma once

#include "pictures/Picture.h"
#include "registers/VDPSetup.h"

#include <array>
#include <cstdint>

// Each table is named as in every other output (plane_a, ...).
RgbaImage RenderLayout(const VDPSetup& setup);

// The colour a table has in the map.
std::array<std::uint8_t, 3> LayoutColour(VDPSetup::Table table);
