// Space-domain operations of picturebench: grey levels and contrast.
#include "imaging/picture_operations.h"

namespace dftlab::imaging {

namespace {

// NB until it is whole and from 1 to 15: beyond 15 the levels outgrow the
// prompt's limit, and 2^NB soon leaves the single range.
Single read_grey_scale_bits(Console& con) {
  for (;;) {
    Single bits;
    input_line(con, "NUMBER OF BITS GREY SCALE (LESS THAN 16)", {bits});
    if (bits == floor_value(bits) && bits >= 1 && bits <= 15) return bits;
    console_print(con, "THE NUMBER OF BITS MUST BE WHOLE, FROM 1 TO 15");
  }
}

// The contrast's new value of `value`.
Real stretched(Real value, Real factor, bool hold_white, Real amax, Real amin) {
  // The held end maps to itself and the result is not clamped. With AMIN = 10, AMAX = 200 and
  // factor 2, the value 60 becomes (60 - 10) * 2 + 10 = 110 with black held, but 200 - (200 - 60)
  // * 2 = -80 with white held.
  return hold_white ? amax - (amax - value) * factor : (value - amin) * factor + amin;
}

}  // namespace

void choose_space_domain_operation(Console& con, TwoDWorkspace& ws) {
  console_clear(con);
  console_print(con);
  console_print(con, console_spaces(15), "MENU");
  console_print(con);
  console_print(con, "1 = CHANGE GREY SCALE RANGE");
  console_print(con);
  console_print(con, "2 = MODIFY CONTRAST");
  console_print(con);
  console_print(con, "3 = EXIT");
  const Real choice = string_value(wait_key(con));
  if (choice == 1) quantise_grey_scale(con, ws);
  if (choice == 2) modify_contrast(con, ws);
}

void quantise_grey_scale(Console& con, TwoDWorkspace& ws) {
  console_clear(con);
  const int m = ws.grid_size;
  Array2<Single>& a = ws.grid.real_grid;
  // Starting from 1 and 0 keeps the range at least 1 wide, so the step stays above 0 and even an
  // all-zero picture is divided without trouble.
  Single maximum = 1, minimum = 0;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      if (a(i, j) > maximum) maximum = a(i, j);
      if (a(i, j) < minimum) minimum = a(i, j);
    }
  const Single bits = read_grey_scale_bits(con);
  const Single levels = power(2, bits);
  // For values from 0 to 255 and NB = 3 the step is 255 / 8 = 31.875, and the value 100 gets level
  // floor(3.137) = 3. Step and minimum are fixed before the picture is overwritten in place, and
  // they are what relates a level number to its old value.
  const Single step = (maximum - minimum) / levels;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) a(i, j) = floor_value((a(i, j) - minimum) / step);
  console_print(con, step, comma, minimum);
}

void modify_contrast(Console& con, TwoDWorkspace& ws) {
  const int m = ws.grid_size;
  Array2<Single>& a = ws.grid.real_grid;
  // These starting values bound the result: AMAX is never below 0 and AMIN never above 256,
  // whatever the picture holds.
  Single amax = 0, amin = 256;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      if (a(i, j) > amax) amax = a(i, j);
      if (a(i, j) < amin) amin = a(i, j);
    }
  console_print(con, "AMAX =", amax, " AND AMIN =", amin);
  console_print(con, "HOLD BLACK OR WHITE CONSTANT (B/W)?");
  std::string key;
  do key = wait_key(con);
  while (key != "B" && key != "b" && key != "W" && key != "w");
  const bool hold_white = key == "W" || key == "w";
  console_print(con);
  Single factor;
  for (;;) {
    input_line(con, "INPUT MULTIPLICATION FACTOR", {factor});
    // The extremes of the picture give the extremes of the result.
    Real low = a(0, 0), high = a(0, 0);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j) {
        if (a(i, j) < low) low = a(i, j);
        if (a(i, j) > high) high = a(i, j);
      }
    // The formula is linear in the value, so testing both ends covers everything between, also for
    // a negative factor, where the ends change places. Nothing is written until a factor passes.
    if (fits_single(stretched(low, factor, hold_white, amax, amin)) &&
        fits_single(stretched(high, factor, hold_white, amax, amin)))
      break;
    console_print(con, "THAT FACTOR TAKES THE PICTURE BEYOND THE SINGLE RANGE");
  }
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) a(i, j) = stretched(a(i, j), factor, hold_white, amax, amin);
  draw_stick_plot(con, ws);
  pause_with_empty_prompt(con);
}

}  // namespace dftlab::imaging
