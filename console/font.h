// Bitmap fonts of the graphics modes and snapshots: 8 pixels wide, 14 rows
// (mode 9) or 16 rows (mode 11 and the text mode), indexed by code page 437.
#pragma once

#include <cstdint>

namespace dftlab {

// The `height` (14 or 16) row bytes of the glyph of `ch`; bit 7 is the leftmost
// pixel. A character the font lacks is blank.
const uint8_t* font_glyph(int height, unsigned char ch);

}  // namespace dftlab
