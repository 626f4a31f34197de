// Screen modes and pixel drawing: lines, erased points, circles and the glyphs
// of text cells on the graphics surfaces.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/console.h"
#include "console/font.h"

namespace dftlab {

namespace {

// Palette index stored for a drawing colour: the two-colour mode keeps only
// black and white (any non-zero colour is white).
uint8_t ink(const Screen& s, int colour) {
  if (s.mode == 11) return colour != 0 ? 15 : 0;
  return uint8_t(colour & 15);
}

// The background of the two-colour mode is always black.
uint8_t paper(const Screen& s, int colour) { return s.mode == 11 ? 0 : uint8_t(colour & 15); }

bool has_surface(const Screen& s) {
  return s.graphics() && s.width > 0 && s.height > 0 &&
         s.pixels.size() >= std::size_t(s.width) * std::size_t(s.height);
}

// Lights pixel (x, y) when it lies on the surface.
void plot(Screen& s, long x, long y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
  s.pixels[std::size_t(y) * std::size_t(s.width) + std::size_t(x)] = colour;
}

// Nearest pixel of a real coordinate already known to lie within the
// clipping margin, so the conversion cannot overflow: halves to even, in
// double where the coordinate is a double (the same pixel, far faster).
long nearest(long double v) { return long(std::nearbyint(v)); }
long nearest(double v) { return std::lrint(v); }

// Plots a real point when it rounds onto the surface. The range test comes
// first, so a coordinate of any size is safe.
template <typename Coordinate>
void plot_real(Screen& s, Coordinate x, Coordinate y, uint8_t colour) {
  if (!(x > -1 && x < s.width && y > -1 && y < s.height)) return;
  plot(s, nearest(x), nearest(y), colour);
}

// Cuts the segment a-b down to the part inside the box [x_lo, x_hi] x [y_lo, y_hi]
// (Cohen-Sutherland). An end moved onto an edge takes that edge's coordinate
// exactly, so a level or upright line from far outside stays level or upright.
// False when nothing of the segment is inside.
bool clip_segment(long double& ax, long double& ay, long double& bx, long double& by,
                  long double x_lo, long double x_hi, long double y_lo, long double y_hi) {
  enum { left = 1, right = 2, top = 4, bottom = 8 };
  auto code = [&](long double x, long double y) {
    return (x < x_lo ? left : x > x_hi ? right : 0) | (y < y_lo ? top : y > y_hi ? bottom : 0);
  };
  // Rounding can leave a moved end a hair outside; a few passes always settle
  // it, and the clamp below catches what is left.
  for (int pass = 0; pass < 8; ++pass) {
    const int ca = code(ax, ay), cb = code(bx, by);
    if (!(ca | cb)) break;
    if (ca & cb) return false;
    const bool move_a = ca != 0;
    const int c = move_a ? ca : cb;
    long double x, y;
    if (c & left) {
      x = x_lo;
      y = ay + (by - ay) * ((x_lo - ax) / (bx - ax));
    } else if (c & right) {
      x = x_hi;
      y = ay + (by - ay) * ((x_hi - ax) / (bx - ax));
    } else if (c & top) {
      y = y_lo;
      x = ax + (bx - ax) * ((y_lo - ay) / (by - ay));
    } else {
      y = y_hi;
      x = ax + (bx - ax) * ((y_hi - ay) / (by - ay));
    }
    (move_a ? ax : bx) = x;
    (move_a ? ay : by) = y;
  }
  ax = std::clamp(ax, x_lo, x_hi);
  bx = std::clamp(bx, x_lo, x_hi);
  ay = std::clamp(ay, y_lo, y_hi);
  by = std::clamp(by, y_lo, y_hi);
  return true;
}

[[noreturn]] void illegal_function_call() { raise_error("Illegal function call"); }

// Drawing needs a graphics mode.
Screen& drawing_screen(Console& con) {
  if (!con.screen().graphics()) illegal_function_call();
  return con.screen();
}

// Program coordinates as the drawing hooks take them: rounded to single
// precision as every value passed to the console is, so an infinity or a value
// beyond the range reports its cause ("Division by zero", "Overflow") instead
// of being drawn at the edge.
double coordinate(Real v) { return double(store_single(v)); }

}  // namespace

Rgb palette_colour(int index) {
  static constexpr Rgb colours[16] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
  };
  return colours[index & 15];
}

void draw_cell_glyph(Screen& s, int row, int col) {
  if (!has_surface(s) || row < 1 || row > s.rows || col < 1 || col > Screen::columns) return;
  const int h = s.cell_height;
  const int top = (row - 1) * h, left = (col - 1) * 8;
  if (top + h > s.height || left + 8 > s.width) return;
  const Cell& cell = s.cell(row, col);
  const uint8_t* glyph = font_glyph(h, cell.ch);
  const uint8_t fg = ink(s, cell.fg), bg = paper(s, cell.bg);
  for (int y = 0; y < h; ++y) {
    uint8_t* line = &s.pixels[std::size_t(top + y) * std::size_t(s.width) + std::size_t(left)];
    for (int x = 0; x < 8; ++x) line[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
  }
  s.touch();
}

void scroll_pixels(Screen& s, int first_row, int last_row, uint8_t bg) {
  if (!has_surface(s)) return;
  first_row = std::max(first_row, 1);
  last_row = std::min(last_row, s.height / s.cell_height);
  if (first_row > last_row) return;
  const std::size_t row_bytes = std::size_t(s.width) * std::size_t(s.cell_height);
  uint8_t* first = &s.pixels[std::size_t(first_row - 1) * row_bytes];
  const std::size_t moved = std::size_t(last_row - first_row) * row_bytes;
  std::memmove(first, first + row_bytes, moved);
  std::memset(first + moved, paper(s, bg), row_bytes);
  s.touch();
}

void clear_pixels(Screen& s, uint8_t bg) {
  std::fill(s.pixels.begin(), s.pixels.end(), paper(s, bg));
  s.touch();
}

void draw_line(Screen& s, double x1, double y1, double x2, double y2, uint8_t colour) {
  if (!has_surface(s) || std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2))
    return;
  // Clip to one pixel beyond each edge: what remains is short and converts
  // safely, and pixels off the surface are skipped by plot(). A segment with
  // both ends inside is left as it is, so its ends round as doubles.
  const auto inside = [&s](double x, double y) {
    return x >= -1 && x <= s.width && y >= -1 && y <= s.height;
  };
  long x, y, xe, ye;
  if (inside(x1, y1) && inside(x2, y2)) {
    x = nearest(x1);
    y = nearest(y1);
    xe = nearest(x2);
    ye = nearest(y2);
  } else {
    long double ax = x1, ay = y1, bx = x2, by = y2;
    if (!clip_segment(ax, ay, bx, by, -1, s.width, -1, s.height)) return;
    x = nearest(ax);
    y = nearest(ay);
    xe = nearest(bx);
    ye = nearest(by);
  }
  const uint8_t c = ink(s, colour);
  if (x == xe) {
    // An upright line (a relief plot draws hundreds of thousands): the pixels
    // the steps below would plot, without the steps.
    if (x >= 0 && x < s.width) {
      const long top = std::max(std::min(y, ye), 0L);
      const long bottom = std::min(std::max(y, ye), long(s.height) - 1);
      uint8_t* column = s.pixels.data() + x;
      for (long py = top; py <= bottom; ++py) column[py * s.width] = c;
    }
    s.touch();
    return;
  }
  const long dx = std::labs(xe - x), dy = -std::labs(ye - y);
  const long sx = x < xe ? 1 : -1, sy = y < ye ? 1 : -1;
  long err = dx + dy;
  for (;;) {
    plot(s, x, y, c);
    if (x == xe && y == ye) break;
    const long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  s.touch();
}

void draw_circle(Screen& s, double x, double y, double radius, uint8_t colour) {
  if (!has_surface(s) || std::isnan(x) || std::isnan(y) || !(radius >= 0)) return;
  // The outline is sampled once per pixel column and once per pixel row of the
  // surface, so the work is bounded by the surface size whatever the radius.
  const long double cx = std::nearbyint((long double)x), cy = std::nearbyint((long double)y);
  const long double r = radius;
  const uint8_t c = ink(s, colour);
  for (long px = 0; px < s.width; ++px) {
    const long double d = px - cx;
    if (std::fabs(d) > r) continue;
    const long double h = std::sqrt((r - d) * (r + d));
    plot_real<long double>(s, px, cy - h, c);
    plot_real<long double>(s, px, cy + h, c);
  }
  for (long py = 0; py < s.height; ++py) {
    const long double d = py - cy;
    if (std::fabs(d) > r) continue;
    const long double w = std::sqrt((r - d) * (r + d));
    plot_real<long double>(s, cx - w, py, c);
    plot_real<long double>(s, cx + w, py, c);
  }
  s.touch();
}

void set_pixel(Screen& s, double x, double y, uint8_t colour) {
  if (!has_surface(s)) return;
  plot_real(s, x, y, ink(s, colour));
  s.touch();
}

// --------------------------------------------------------------------------- program operations

void screen_mode(Console& con, int mode, std::optional<int> colour_switch,
                 std::optional<int> draw_page, std::optional<int> show_page) {
  // Pages that exist: eight text pages, two in the 16-colour mode, one in the
  // two-colour mode. One surface serves them all, as the page drawn on is
  // always the page shown.
  int pages;
  switch (mode) {
    case 0: pages = 8; break;
    case 9: pages = 2; break;
    case 11: pages = 1; break;
    default: illegal_function_call();
  }
  auto bad_page = [pages](std::optional<int> page) { return page && (*page < 0 || *page >= pages); };
  if ((colour_switch && (*colour_switch < 0 || *colour_switch > 255)) || bad_page(draw_page) ||
      bad_page(show_page))
    illegal_function_call();
  Screen& s = con.screen();
  if (s.mode != mode) {
    s.set_mode(mode);
    // A new mode starts its graphics at the centre of the surface.
    s.last_x = s.width / 2;
    s.last_y = s.height / 2;
    s.touch();
  }
  con.drawn();
}

void graphics_line(Console& con, Real x1, Real y1, Real x2, Real y2) {
  Screen& s = drawing_screen(con);
  s.last_x = coordinate(x2);
  s.last_y = coordinate(y2);
  draw_line(s, coordinate(x1), coordinate(y1), s.last_x, s.last_y, s.fg);
  con.drawn();
}

void graphics_line_to(Console& con, Real x2, Real y2) {
  Screen& s = drawing_screen(con);
  graphics_line(con, s.last_x, s.last_y, x2, y2);
}

void graphics_preset(Console& con, Real x, Real y) {
  Screen& s = drawing_screen(con);
  s.last_x = coordinate(x);
  s.last_y = coordinate(y);
  // set_pixel maps the colour as ink; the background of the two-colour mode is black.
  set_pixel(s, s.last_x, s.last_y, paper(s, s.bg));
  con.drawn();
}

void graphics_circle(Console& con, Real x, Real y, Real radius, int colour) {
  Screen& s = drawing_screen(con);
  s.last_x = coordinate(x);
  s.last_y = coordinate(y);
  // In the two-colour mode every non-zero colour draws in the foreground.
  const int c = s.mode == 11 ? (colour != 0 ? s.fg : 0) : colour;
  draw_circle(s, s.last_x, s.last_y, coordinate(radius), uint8_t(c & 15));
  con.drawn();
}

}  // namespace dftlab
