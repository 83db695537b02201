// Marks on the tile sheet: the 32-byte tiles of video memory named by number outlined in inverted
// colours, for --diff's picture of the tiles that changed.
#pragma once

#include "pictures/Picture.h"

#include <vector>

// Inverts the outermost pixels of each 32-byte tile's 8 x 8 block on a sheet drawn by RenderTileSheet:
// 32 tiles a row, or, in double-resolution interlace, 8 x 16 tiles of two 32-byte halves, each half
// its own block. Numbers past the sheet are left alone.
void OutlineTiles(RgbaImage& sheet, bool doubleResolution, const std::vector<int>& tiles);
