// The oblique relief plot: one vertical stick for every grid element, on a
// sheared lattice that widens from the back row (top right) to the front row
// (bottom left), in each program's own proportions.
#include "imaging/two_d_workspace.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dftlab::imaging {

namespace {

struct ReliefVariant {
  Real column_span;       // SX = column_span / M
  Real row_span;          // SY = row_span / M
  Real base_line;         // Y0
  Real row_offset_span;   // XO = row_offset_span * (M - I) / M + row_offset_shift
  Real row_offset_shift;
  Single shear_in_y;      // Y = (shear_in_y * g + SY) * I + Y0
  bool depth_factor;      // H times (3M + I) / (4M): the back row three quarters tall
  bool clear_below_end;   // the pixel one below the stick's far end in the background colour
  bool real_part_reversed;  // the real part of row M-1-I drawn in row I
};

ReliefVariant variant_of(TwoDProgram program) {
  switch (program) {
    case TwoDProgram::picturebench:
      return {320, 120, 150, 288, 0, Single(0.3L), false, true, false};
    case TwoDProgram::opticsbench:
      return {300, 150, 120, 250, 20, Single(0.2L), true, false, true};
    default:
      return {320, 120, 150, 288, 15, Single(0.3L), false, true, false};
  }
}

// Sticks are held to this length. In opticsbench it is the plot's own bound;
// elsewhere it lies beyond the screen, so the pixels drawn are the same as for
// the full stick, and no coordinate leaves the single range.
constexpr Real longest_stick = 1000;

Real bounded_stick(Real height) {
  if (height > longest_stick) return longest_stick;
  if (height < -longest_stick) return -longest_stick;
  return height;
}

// -130 per unit of `largest`, in single precision where it fits.
Real scale_for(Real largest) {
  const Real scale = -130 / largest;
  return fits_single(scale) ? Real(Single(scale)) : scale;
}

// The value shown for every element, row by row: each value is a single, or a
// magnitude beyond the single range, and a double holds either.
std::vector<double> shown_values(TwoDWorkspace& ws) {
  const int m = ws.grid_size;
  const std::size_t pitch = std::size_t(m) + 1;
  const Single* re = ws.grid.real_grid.data();
  const Single* im = ws.grid.imag_grid.data();
  const bool magnitude = ws.show_magnitude != 0;
  std::vector<double> values(std::size_t(m) * std::size_t(m));
  for (int row = 0; row < m; ++row)
    for (int column = 0; column < m; ++column) {
      const std::size_t at = row * pitch + column;
      double& v = values[std::size_t(row) * m + column];
      if (!magnitude) {
        v = re[at].get();
        continue;
      }
      const Real r = re[at], i = im[at];
      const Real length = std::sqrt(r * r + i * i);
      // A magnitude beyond the single range is kept as it is.
      v = double(fits_single(length) ? Real(Single(length)) : length);
    }
  return values;
}

void draw_sticks(Console& con, const TwoDWorkspace& ws, const std::vector<double>& values) {
  console_clear(con);
  const ReliefVariant variant = variant_of(ws.program);
  const int m = ws.grid_size;
  const Single column_step = variant.column_span / m;
  const Single row_step = variant.row_span / m;
  const bool reversed = variant.real_part_reversed && ws.show_magnitude == 0;
  for (int row = 0; row < m; ++row) {
    const Single row_offset = variant.row_offset_span * (m - row) / m + variant.row_offset_shift;
    const Single shear = Real(row) / (2 * m);
    const Single y = (variant.shear_in_y * shear + row_step) * row + variant.base_line;
    const double* source = values.data() + std::size_t(reversed ? m - 1 - row : row) * m;
    // (SX + g) J + XO is exact in double (its terms span fewer than 53 bits),
    // so it rounds to the same single as with 64-bit mantissas.
    const double spacing = double(column_step.get()) + double(shear.get());
    for (int column = 0; column < m; ++column) {
      const Single x = Real(spacing * column + double(row_offset.get()));
      // H = plot_scale v (3M + I) / (4M), left to right, in opticsbench.
      Real stick = ws.plot_scale * Real(source[column]);
      if (variant.depth_factor) stick = stick * (3 * m + row) / (4 * m);
      const Single height = bounded_stick(stick);
      graphics_line(con, x, y + height, x, y);
      if (variant.clear_below_end) graphics_preset(con, x, y + height + 1);
    }
  }
}

}  // namespace

void draw_stick_plot(Console& con, TwoDWorkspace& ws) { draw_sticks(con, ws, shown_values(ws)); }

void display_with_time(Console& con, TwoDWorkspace& ws) {
  console_clear(con);
  const std::vector<double> values = shown_values(ws);
  double largest = 0, largest_magnitude = 0;
  for (double v : values) {
    largest = std::max(largest, v);
    largest_magnitude = std::max(largest_magnitude, std::fabs(v));
  }
  // Without a positive value the deepest stick is scaled to 130 pixels; an
  // all-zero grid has no scale and is drawn flat.
  if (largest > 0)
    ws.plot_scale = scale_for(largest);
  else if (largest_magnitude > 0)
    ws.plot_scale = scale_for(largest_magnitude);
  else
    ws.plot_scale = 0;
  draw_sticks(con, ws, values);
  console_locate(con, 1, 1);
  console_print(con, "TIME = ", ws.stopwatch.elapsed_seconds);
}

}  // namespace dftlab::imaging
