#include "imaging/pattern_generators.h"

namespace dftlab::imaging {

void print_progress_star(Console& con) { console_print(con, "*", semicolon); }

namespace {

// The angle per grid step of a sinc pattern of width W: 2 pi / W.
struct SincScale {
  Single k;
};

// Reads "WIDTH" (0 taken as 1) and, when asked, "SEPARATION", until every
// offset times 2 pi / W, and the distance made of two of them, stays within the
// single range: a width too close to 0 would otherwise end the program.
SincScale read_sinc_width(Console& con, const TwoDWorkspace& ws, Single* separation) {
  for (;;) {
    Single width;
    input_line(con, "WIDTH", {width});
    if (width == 0) width = 1;
    if (separation) input_line(con, "SEPARATION", {*separation});
    const Real k = ws.two_pi / width;
    const Real along_second = (Real(ws.half_size) + (separation ? absolute(*separation) : 0)) * k;
    const Real along_first = Real(ws.half_size) * k;
    if (fits_single(k) &&
        fits_single(square_root(along_second * along_second + along_first * along_first)))
      return {Single(k)};
    console_print(con, "WIDTH TOO SMALL");
  }
}

// Rows 0..M-1 of a sinc pattern of height a about (M/2, M/2 + shift), each row
// after its star: sin r / r (or its square) times a, a itself at the centre.
// The first pattern of a grid replaces the values and clears the imaginary
// part; a further one is added to the real part.
void sinc_rows(Console& con, TwoDWorkspace& ws, SincScale scale, Real shift, bool squared,
               bool add) {
  const int m = ws.grid_size;
  const Single a = m;
  for (int row = 0; row < m; ++row) {
    const Single y = (row - ws.half_size) * scale.k;
    print_progress_star(con);
    for (int column = 0; column < m; ++column) {
      const Single x = (column - ws.half_size - shift) * scale.k;
      Real value = a;
      if (!(x == 0 && y == 0)) {
        const Single r = square_root(x * x + y * y);
        const Real ratio = sine(r) / r;
        value = squared ? ratio * ratio * a : sine(r) * a / r;
      }
      Single& target = ws.grid.real_grid(row, column);
      target = add ? target + value : value;
      if (!add) ws.grid.imag_grid(row, column) = 0;
    }
  }
}

}  // namespace

void generate_sinc_squared(Console& con, TwoDWorkspace& ws) {
  console_clear(con);
  const SincScale scale = read_sinc_width(con, ws, nullptr);
  sinc_rows(con, ws, scale, 0, true, false);
  ws.plot_scale = Single(Real(-130) / ws.grid_size);
  draw_stick_plot(con, ws);
  pause_with_empty_prompt(con);
}

void generate_sinc(Console& con, TwoDWorkspace& ws) {
  console_clear(con);
  const SincScale scale = read_sinc_width(con, ws, nullptr);
  sinc_rows(con, ws, scale, 0, false, false);
  display_with_time(con, ws);
  pause_with_empty_prompt(con);
}

void generate_double_star(Console& con, TwoDWorkspace& ws) {
  console_clear(con);
  Single separation;
  const SincScale scale = read_sinc_width(con, ws, &separation);
  sinc_rows(con, ws, scale, 0, true, false);
  sinc_rows(con, ws, scale, separation, true, true);
  display_with_time(con, ws);
  pause_with_empty_prompt(con);
}

namespace {

// The grid index nearest to `index` (halves to even) when it lies in 0..M-1.
bool grid_index(Real index, int m, int& at) {
  if (!(index > -1 && index < m)) return false;
  at = round_to_int(index);
  return at >= 0 && at < m;
}

void clear_grid_area(TwoDWorkspace& ws) {
  for (int row = 0; row < ws.grid_size; ++row)
    for (int column = 0; column < ws.grid_size; ++column) {
      ws.grid.real_grid(row, column) = 0;
      ws.grid.imag_grid(row, column) = 0;
    }
}

}  // namespace

void generate_star(Console& con, TwoDWorkspace& ws) {
  screen_mode(con, 9, 1, 1);
  console_clear(con);
  const int m = ws.grid_size;
  int row = 0, column = 0;
  for (;;) {
    Single p, q;
    input_line(con, "INPUT LOCATION (REL. TO 0,0)", {p, q});
    // The border row and column M belong to no pattern, and a point beyond the
    // grid would end the program.
    if (grid_index(ws.half_size - p, m, row) && grid_index(ws.half_size + q, m, column)) break;
    console_print(con, "LOCATION OUTSIDE THE GRID");
  }
  const Single a = Real(m) * m;
  clear_grid_area(ws);
  ws.grid.real_grid(row, column) = a;
  display_with_time(con, ws);
  pause_to_continue(con);
}

void generate_circ(Console& con, TwoDWorkspace& ws, CircCentre centre) {
  console_clear(con);
  const int m = ws.grid_size;
  const Single a = m;
  Single diameter;
  for (;;) {
    input_line(con, "DIAMETER", {diameter});
    if (diameter >= 0) break;
    // A negative radius holds no point: the pattern would be empty.
    console_print(con, "DIAMETER BELOW 0");
  }
  Single x_centre, y_centre;
  input_line(con, "CENTERED ON (X,Y)", {x_centre, y_centre});
  if (centre == CircCentre::relative_to_grid_centre) {
    x_centre = x_centre + ws.half_size;
    y_centre = y_centre + ws.half_size;
  }
  for (int row = 0; row < m; ++row) {
    const Single y = row - y_centre;
    print_progress_star(con);
    for (int column = 0; column < m; ++column) {
      const Single x = column - x_centre;
      ws.grid.real_grid(row, column) = square_root(x * x + y * y) <= diameter ? Real(a) : 0;
      ws.grid.imag_grid(row, column) = 0;
    }
  }
  display_with_time(con, ws);
  pause_with_empty_prompt(con);
}

}  // namespace dftlab::imaging
