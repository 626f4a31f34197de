// The relief plot: base points and stick heights of each program's variant,
// the scale of display_with_time, the grids it once could not draw, and
// opticsbench's bound and row order.
#include <gtest/gtest.h>

#include <cmath>

#include "imaging/tests/two_d_fixture.h"

namespace dftlab::imaging {
namespace {

// Where a variant puts the base point of element (I, J), as pixels.
struct Variant {
  TwoDProgram program;
  double column_span, row_span, base_line, offset_span, offset_shift, shear;
  bool depth;
};
const Variant variants[] = {
    {TwoDProgram::picturebench, 320, 120, 150, 288, 0, 0.3, false},
    {TwoDProgram::planebench, 320, 120, 150, 288, 15, 0.3, false},
    {TwoDProgram::opticsbench, 300, 150, 120, 250, 20, 0.2, true},
};

float single(long double v) { return float(v); }

long base_x(const Variant& v, int m, int i, int j) {
  const float sx = single((long double)v.column_span / m);
  const float g = single((long double)i / (2 * m));
  const float xo = single((long double)v.offset_span * (m - i) / m + v.offset_shift);
  return std::lrint(single(((long double)sx + g) * j + xo));
}
long base_y(const Variant& v, int m, int i) {
  const float sy = single((long double)v.row_span / m);
  const float g = single((long double)i / (2 * m));
  return std::lrint(single(((long double)float(v.shear) * g + sy) * i + v.base_line));
}

// The foreground colour (white) at a pixel; the background is blue.
bool white(const testing::Shot& shot, long x, long y) { return shot.colour(int(x), int(y)) == 15; }

// Runs `draw` on the graphics screen and returns the screen it left.
testing::Shot plot_of(const std::function<void(Console&)>& draw) {
  const testing::RecordedRun run = test::run_with_keys("k", [&](Console& con) {
    screen_mode(con, 9, 1, 1);
    console_color(con, 15, 1);
    draw(con);
    wait_key(con);
    exit_program(con);
  });
  EXPECT_EQ(run.status, 0);
  return run.shots.empty() ? testing::Shot{} : run.shots.back();
}

TEST(ReliefPlot, OneStickOfAKnownHeightAmongBasePoints) {
  for (const Variant& v : variants) {
    TwoDWorkspace ws = test::workspace(v.program, 3);
    const int m = 8, row = 3, column = 5;
    ws.grid.real_grid(row, column) = 2;
    const testing::Shot shot = plot_of([&](Console& con) { display_with_time(con, ws); });
    EXPECT_EQ(ws.plot_scale, Real(Single(-65)));
    // opticsbench draws the real part of row I in row M-1-I, the back row three
    // quarters as tall as the front row.
    const int drawn = v.depth ? m - 1 - row : row;
    const long x = base_x(v, m, drawn, column), y = base_y(v, m, drawn);
    const long height = v.depth ? std::lrint(130.0 * (3 * m + drawn) / (4 * m)) : 130;
    EXPECT_TRUE(white(shot, x, y - height)) << int(v.program);
    for (long py = y - height + 2; py <= y; ++py) EXPECT_TRUE(white(shot, x, py)) << py;
    EXPECT_EQ(white(shot, x, y - height + 1), v.depth) << "the dot on top";
    EXPECT_FALSE(white(shot, x, y - height - 1));
    // Every other element is a point at its base.
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j) EXPECT_TRUE(white(shot, base_x(v, m, i, j), base_y(v, m, i)));
  }
}

TEST(ReliefPlot, TimeOfTheLastTransformStandsOnTheTopRow) {
  TwoDWorkspace ws = test::workspace(TwoDProgram::sincbench, 2);
  ws.grid.real_grid(1, 1) = 1;
  ws.stopwatch.elapsed_seconds = 1.5L;
  const testing::Shot shot = plot_of([&](Console& con) { display_with_time(con, ws); });
  EXPECT_EQ(shot.rows().at(0), "TIME =  1.5");
}

// Faults of the old plot: a grid with no positive value divided by zero.
TEST(ReliefPlot, AllZeroGridIsFlatAndANegativeOnlyGridHangsByItsLargestMagnitude) {
  const Variant& v = variants[1];
  TwoDWorkspace ws = test::workspace(v.program, 3);
  testing::Shot shot = plot_of([&](Console& con) { display_with_time(con, ws); });
  EXPECT_EQ(ws.plot_scale, 0);
  int lit = 0;
  for (int y = 20; y < shot.height; ++y)  // below the TIME line
    for (int x = 0; x < shot.width; ++x) lit += white(shot, x, y);
  EXPECT_EQ(lit, 64);

  ws.grid.real_grid(2, 6) = -4;
  ws.grid.real_grid(4, 1) = -1;
  shot = plot_of([&](Console& con) { display_with_time(con, ws); });
  EXPECT_EQ(ws.plot_scale, Real(Single(-32.5)));
  const long x = base_x(v, 8, 2, 6), y = base_y(v, 8, 2);
  EXPECT_TRUE(white(shot, x, y + 130));
  EXPECT_FALSE(white(shot, x, y + 131));
}

TEST(ReliefPlot, MagnitudeOfAGridAndOfItsNegativeLookTheSame) {
  TwoDWorkspace ws = test::workspace(TwoDProgram::patternbench, 4);
  test::fill(
      ws, [](int i, int j) { return std::sin(i + 2.0 * j); },
      [](int i, int j) { return std::cos(3.0 * i - j); });
  ws.show_magnitude = 1;
  const testing::Shot plus = plot_of([&](Console& con) { display_with_time(con, ws); });
  test::fill(
      ws, [](int i, int j) { return -std::sin(i + 2.0 * j); },
      [](int i, int j) { return -std::cos(3.0 * i - j); });
  const testing::Shot minus = plot_of([&](Console& con) { display_with_time(con, ws); });
  EXPECT_EQ(plus.pixels, minus.pixels);
}

TEST(ReliefPlot, OpticsbenchKeepsTheSignOfAStickItBounds) {
  const Variant& v = variants[2];
  TwoDWorkspace ws = test::workspace(v.program, 3);
  ws.grid.real_grid(7, 4) = 1;   // drawn in the back row: the real part's rows are reversed
  ws.grid.real_grid(0, 2) = -1;  // drawn in the front row
  ws.plot_scale = -1E6;
  const testing::Shot shot = plot_of([&](Console& con) { draw_stick_plot(con, ws); });
  const long x_up = base_x(v, 8, 0, 4), y_up = base_y(v, 8, 0);
  for (long py = 0; py <= y_up; ++py) ASSERT_TRUE(white(shot, x_up, py)) << py;
  const long x_down = base_x(v, 8, 7, 2), y_down = base_y(v, 8, 7);
  for (long py = y_down; py < shot.height; ++py) ASSERT_TRUE(white(shot, x_down, py)) << py;
  EXPECT_FALSE(white(shot, x_down, y_down - 1));
}

TEST(ReliefPlot, OpticsbenchDrawsTheRealPartFromTheLastRowButTheMagnitudeInOrder) {
  const Variant& v = variants[2];
  TwoDWorkspace ws = test::workspace(v.program, 3);
  for (int j = 0; j < 8; ++j) ws.grid.real_grid(0, j) = 1;
  for (Single shown : {0, 1}) {
    ws.show_magnitude = shown;
    const testing::Shot shot = plot_of([&](Console& con) { display_with_time(con, ws); });
    const int drawn_row = shown == 0 ? 7 : 0, flat_row = 7 - drawn_row;
    for (int j = 0; j < 8; ++j) {
      EXPECT_TRUE(white(shot, base_x(v, 8, drawn_row, j), base_y(v, 8, drawn_row) - 50));
      EXPECT_FALSE(white(shot, base_x(v, 8, flat_row, j), base_y(v, 8, flat_row) - 1));
    }
  }
}

}  // namespace
}  // namespace dftlab::imaging
