// Pixels of the graphics surfaces: lines, points, circles, clipping and the
// glyphs of text cells, checked on a Screen directly.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "console/font.h"
#include "console/screen.h"

namespace dftlab {
namespace {

struct Pixel {
  int x, y;
};

Screen screen_in_mode(int mode, uint8_t fg = 15, uint8_t bg = 1) {
  Screen s;
  s.fg = fg;
  s.bg = bg;
  s.set_mode(mode);
  return s;
}

uint8_t at(const Screen& s, int x, int y) { return s.pixels[std::size_t(y * s.width + x)]; }

// Every pixel that differs from `background`.
std::vector<Pixel> lit(const Screen& s, uint8_t background) {
  std::vector<Pixel> out;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (at(s, x, y) != background) out.push_back({x, y});
  return out;
}

double distance_to_segment(Pixel p, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
  double t = len2 == 0 ? 0 : ((p.x - x1) * dx + (p.y - y1) * dy) / len2;
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(p.x - (x1 + t * dx), p.y - (y1 + t * dy));
}

TEST(GraphicsLine, FromAPointToItselfLightsThatOnePixel) {
  Screen s = screen_in_mode(9);
  draw_line(s, 10, 20, 10, 20, 14);
  std::vector<Pixel> p = lit(s, 1);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].x, 10);
  EXPECT_EQ(p[0].y, 20);
  EXPECT_EQ(at(s, 10, 20), 14);

  // Real coordinates round to the nearest pixel.
  Screen r = screen_in_mode(9);
  draw_line(r, 100.4, 200.6, 100.4, 200.6, 14);
  p = lit(r, 1);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].x, 100);
  EXPECT_EQ(p[0].y, 201);
}

TEST(GraphicsLine, LightsBothEndsAndAConnectedRunAlongTheLine) {
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {{0, 0, 10, 5},     {5, 100, 15, 100}, {320, 10, 320, 300}, {600, 20, 10, 320},
               {10, 170, 610, 170}, {639, 349, 0, 0}, {7, 3, 9, 340}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    Screen s = screen_in_mode(9);
    draw_line(s, c.x1, c.y1, c.x2, c.y2, 15);
    const std::vector<Pixel> p = lit(s, 1);
    const std::size_t steps = std::size_t(std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)));
    EXPECT_EQ(p.size(), steps + 1);  // one pixel per step along the major axis
    EXPECT_EQ(at(s, c.x1, c.y1), 15);
    EXPECT_EQ(at(s, c.x2, c.y2), 15);
    for (Pixel q : p) EXPECT_LE(distance_to_segment(q, c.x1, c.y1, c.x2, c.y2), 0.75);
  }
}

// Ends round to the nearest pixel, halves to even, whether the segment lies
// within the clipping margin or is cut down to it first.
TEST(GraphicsLine, EndsRoundHalvesToEvenInsideAndWhenClipped) {
  struct Case {
    double x1, y1, x2, y2;
    int column, first_row, last_row;  // an upright run of pixels
  } cases[] = {{2.5, 7.5, 2.5, 10.5, 2, 8, 10},     {3.5, 0.5, 3.5, 2.5, 4, 0, 2},
               {-0.5, 4.5, -0.5, 6.49, 0, 4, 6},    {637.5, 348.5, 637.5, 349.5, 638, 348, 349},
               {2.5, -5, 2.5, 10.5, 2, 0, 10},      {5.5, 1e9, 5.5, 345.5, 6, 346, 349},
               {638.5, -1, 638.5, 1.5, 638, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    Screen s = screen_in_mode(9);
    draw_line(s, c.x1, c.y1, c.x2, c.y2, 15);
    const std::vector<Pixel> p = lit(s, 1);
    ASSERT_EQ(p.size(), std::size_t(c.last_row - c.first_row + 1));
    for (Pixel q : p) {
      EXPECT_EQ(q.x, c.column);
      EXPECT_TRUE(q.y >= c.first_row && q.y <= c.last_row) << q.y;
    }
  }
  // A level line from the left margin: -1 lies off the surface, 3.5 rounds to 4.
  Screen level = screen_in_mode(9);
  draw_line(level, -1, 5, 3.5, 5, 15);
  EXPECT_EQ(lit(level, 1).size(), 5u);
  EXPECT_EQ(at(level, 4, 5), 15);
}

TEST(GraphicsLine, HugeCoordinatesAreClippedQuicklyToTheSurface) {
  const auto started = std::chrono::steady_clock::now();

  Screen level = screen_in_mode(9);
  draw_line(level, -1e30, 100, 1e30, 100, 15);
  std::vector<Pixel> p = lit(level, 1);
  EXPECT_EQ(p.size(), 640u);
  for (Pixel q : p) EXPECT_EQ(q.y, 100);

  Screen upright = screen_in_mode(11);
  draw_line(upright, 320, 1e300, 320, -1e300, 15);
  p = lit(upright, 0);
  EXPECT_EQ(p.size(), 480u);
  for (Pixel q : p) EXPECT_EQ(q.x, 320);

  Screen diagonal = screen_in_mode(9);
  draw_line(diagonal, -1e30, -1e30, 1e30, 1e30, 15);
  p = lit(diagonal, 1);
  EXPECT_GE(p.size(), 340u);
  for (Pixel q : p) EXPECT_LE(std::abs(q.x - q.y), 1);

  // Lines that miss the surface, or only touch it from outside, light nothing.
  Screen off = screen_in_mode(9);
  draw_line(off, 1e30, 1e30, 2e30, 2e30, 15);
  draw_line(off, -1e6, -5, 1e6, -5, 15);
  draw_line(off, 700, -1e9, 700, 1e9, 15);
  draw_line(off, -3e8, 360, 5e8, 1e9, 15);
  EXPECT_TRUE(lit(off, 1).empty());

  // A line from inside to far outside ends at the edge.
  Screen out = screen_in_mode(9);
  draw_line(out, 630, 50, 1e12, 50, 15);
  EXPECT_EQ(lit(out, 1).size(), 10u);

  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

TEST(GraphicsPoint, SetsOnlyPixelsOnTheSurface) {
  Screen s = screen_in_mode(9);
  set_pixel(s, 639, 349, 4);
  set_pixel(s, 640, 10, 4);
  set_pixel(s, -1, 10, 4);
  set_pixel(s, 10, 1e30, 4);
  set_pixel(s, -1e30, -1e30, 4);
  const std::vector<Pixel> p = lit(s, 1);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(at(s, 639, 349), 4);
}

TEST(GraphicsCircle, OutlineIsRoundClosedAndWhiteInTheTwoColourMode) {
  Screen s = screen_in_mode(11);
  const double r = 50;
  draw_circle(s, 320, 240, r, 14);
  const std::vector<Pixel> p = lit(s, 0);
  ASSERT_FALSE(p.empty());
  for (Pixel q : p) {
    EXPECT_EQ(at(s, q.x, q.y), 15);
    EXPECT_NEAR(std::hypot(q.x - 320, q.y - 240), r, 1.0);
  }
  for (Pixel q : {Pixel{370, 240}, Pixel{270, 240}, Pixel{320, 190}, Pixel{320, 290}})
    EXPECT_EQ(at(s, q.x, q.y), 15);
  // Closed: next to every point of the ideal outline there is a lit pixel.
  for (int degree = 0; degree < 360; ++degree) {
    const double a = degree * M_PI / 180;
    const int cx = int(std::lround(320 + r * std::cos(a))), cy = int(std::lround(240 + r * std::sin(a)));
    bool near = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) near = near || at(s, cx + dx, cy + dy) == 15;
    EXPECT_TRUE(near) << degree;
  }
}

TEST(GraphicsCircle, AnySizeOrPlaceIsClippedQuickly) {
  const auto started = std::chrono::steady_clock::now();
  Screen s = screen_in_mode(11);
  draw_circle(s, 320, 240, 1e30, 15);       // around the whole screen
  draw_circle(s, 1e30, -1e30, 4, 15);        // far away
  draw_circle(s, 320, 240, -5, 15);          // no outline
  EXPECT_TRUE(lit(s, 0).empty());
  // A huge circle whose edge crosses the screen shows as an arc through it.
  draw_circle(s, 320, -1e6, 1e6 + 240, 15);
  const std::vector<Pixel> p = lit(s, 0);
  EXPECT_GE(p.size(), 640u);
  for (Pixel q : p) EXPECT_NEAR(q.y, 240, 1);
  // Radius 0 is the centre pixel.
  Screen dot = screen_in_mode(11);
  draw_circle(dot, 5, 6, 0, 15);
  ASSERT_EQ(lit(dot, 0).size(), 1u);
  EXPECT_EQ(at(dot, 5, 6), 15);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

TEST(GraphicsText, ACellLightsOnlyItsOwnPixelsInBothModes) {
  struct Case {
    int mode, row, col;
  } cases[] = {{9, 1, 1}, {9, 13, 40}, {9, 25, 80}, {11, 1, 1}, {11, 30, 80}, {11, 17, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " cell " << c.row << "," << c.col);
    Screen s = screen_in_mode(c.mode, 14, 1);
    const uint8_t background = c.mode == 11 ? 0 : 1;
    const uint8_t foreground = c.mode == 11 ? 15 : 14;
    const int h = c.mode == 9 ? 14 : 16;
    s.put_char(c.row, c.col, 'W');
    const std::vector<Pixel> p = lit(s, background);
    EXPECT_GE(p.size(), 10u);
    for (Pixel q : p) {
      EXPECT_GE(q.x, 8 * (c.col - 1));
      EXPECT_LE(q.x, 8 * c.col - 1);
      EXPECT_GE(q.y, h * (c.row - 1));
      EXPECT_LE(q.y, h * c.row - 1);
      EXPECT_EQ(at(s, q.x, q.y), foreground);
    }
    // A blank written over it restores the background.
    s.put_char(c.row, c.col, ' ');
    EXPECT_TRUE(lit(s, background).empty());
  }
}

TEST(GraphicsText, GlyphsAreUprightAndDistinct) {
  for (int h : {14, 16}) {
    SCOPED_TRACE(h);
    auto count = [h](unsigned char ch) {
      int n = 0;
      for (int y = 0; y < h; ++y) n += __builtin_popcount(font_glyph(h, ch)[y]);
      return n;
    };
    EXPECT_EQ(count(' '), 0);
    for (unsigned char ch = 33; ch < 127; ++ch) EXPECT_GT(count(ch), 0) << int(ch);
    // The underscore lies in the lower half of the cell, the apostrophe in the
    // upper half: row 0 is the top.
    for (int y = 0; y < h / 2; ++y) EXPECT_EQ(font_glyph(h, '_')[y], 0) << y;
    for (int y = h / 2; y < h; ++y) EXPECT_EQ(font_glyph(h, '\'')[y], 0) << y;
    // 'L' has its upright at the left: bit 7 is the leftmost pixel.
    unsigned columns = 0;
    for (int y = 0; y < h / 2; ++y) columns |= font_glyph(h, 'L')[y];
    EXPECT_GE(columns, 0x20u);
    EXPECT_EQ(columns & 0x03u, 0u);
    EXPECT_NE(std::vector<uint8_t>(font_glyph(h, 'A'), font_glyph(h, 'A') + h),
              std::vector<uint8_t>(font_glyph(h, 'B'), font_glyph(h, 'B') + h));
  }
}

TEST(GraphicsText, ScrollingMovesPixelsUpOneRowAndClearsTheLast) {
  Screen s = screen_in_mode(9, 15, 1);
  s.put_char(2, 5, 'X');
  s.put_char(24, 5, 'Y');
  s.put_char(25, 5, 'Z');  // outside the scrolled rows
  const std::vector<Pixel> before = lit(s, 1);
  s.scroll_up(1, 24);
  for (Pixel q : lit(s, 1)) {
    const int row = q.y / 14 + 1;
    EXPECT_TRUE(row == 1 || row == 23 || row == 25) << q.x << "," << q.y;
  }
  // Row 2's picture is now row 1's, pixel for pixel.
  for (Pixel q : before) {
    if (q.y / 14 + 1 == 2) {
      EXPECT_EQ(at(s, q.x, q.y - 14), 15);
    }
  }
  s.clear();
  EXPECT_TRUE(lit(s, 1).empty());
}

TEST(Palette, StandardSixteenColours) {
  struct Case {
    int index;
    Rgb rgb;
  } cases[] = {{0, {0, 0, 0}},          {1, {0, 0, 0xAA}},       {6, {0xAA, 0x55, 0}},
               {7, {0xAA, 0xAA, 0xAA}}, {8, {0x55, 0x55, 0x55}}, {9, {0x55, 0x55, 0xFF}},
               {14, {0xFF, 0xFF, 0x55}}, {15, {0xFF, 0xFF, 0xFF}}};
  for (const Case& c : cases) {
    const Rgb got = palette_colour(c.index);
    EXPECT_EQ(got.r, c.rgb.r) << c.index;
    EXPECT_EQ(got.g, c.rgb.g) << c.index;
    EXPECT_EQ(got.b, c.rgb.b) << c.index;
  }
}

}  // namespace
}  // namespace dftlab
