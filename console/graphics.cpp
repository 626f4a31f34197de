// Placeholder drawing hooks; replaced by the pixel implementation.
#include "console/screen.h"

namespace dftlab {

Rgb palette_colour(int) { return {0, 0, 0}; }
void draw_cell_glyph(Screen&, int, int) {}
void scroll_pixels(Screen&, int, int, uint8_t) {}
void clear_pixels(Screen&, uint8_t) {}
void draw_line(Screen&, double, double, double, double, uint8_t) {}
void draw_circle(Screen&, double, double, double, uint8_t) {}
void set_pixel(Screen&, double, double, uint8_t) {}

}  // namespace dftlab
