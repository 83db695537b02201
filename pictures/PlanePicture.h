// Whole-table pictures: a name table (plane A, plane B or the window) with every cell of its map, the
// part the screen shows outlined; and every tile of video memory on one sheet.
#pragma once

#include "pictures/Picture.h"
#include "registers/VDPSetup.h"

// Every cell of the table, transparent pixels in the backdrop colour (R07), as RGBA with the pixels at
// the edge of what the screen shows drawn in inverted colours. Plane A's outline leaves out what the
// window covers. The setup must be in Mode 5 with a plane size the VDP has.
RgbaImage RenderNameTable(const VDPSetup& setup, const VDPMemory& memory, VDPSetup::Table table);

// The 2048 tiles of video memory (1024 tiles of 8 x 16 in double-resolution interlace) 32 to a row, in
// palette line `paletteLine` (0-3), colour 0 as that line's colour 0.
VdpPicture RenderTileSheet(const VDPSetup& setup, const VDPMemory& memory, int paletteLine);
