// A 5 x 7 pixel font for the few words the pictures write (the layout's legend and address labels):
// capitals, digits and a little punctuation, each glyph in a 6 x 8 cell. Lower-case letters are drawn
// as capitals; a character it has no glyph for is drawn as a blank.
#pragma once

#include "pictures/Picture.h"

#include <array>
#include <cstdint>
#include <string>

constexpr int GLYPH_WIDTH = 6;
constexpr int GLYPH_HEIGHT = 8;

// Writes `text` with its top-left corner at x, y in `colour`, clipped to the image.
void DrawText(RgbaImage& image, int x, int y, const std::string& text, std::array<std::uint8_t, 3> colour);
