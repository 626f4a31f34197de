/*
 * Shows a short alternating function and its spectrum, then the same function with its points
 * spread twice as far apart, from a menu that repeats. StretchState carries everything between the
 * steps: row 1 of the tables holds the time function and row 2 its spectrum. Each analysis clears
 * row 2, transforms row 1 into it, turns it into magnitude and phase while printing, and then
 * plots both rows. The point count must be set through set_point_count, and rows must be cleared
 * before they are refilled.
 */
#include "illustrations/stretchdemo.h"

#include "illustrations/illustration_common.h"

namespace stretchdemo {

using namespace dftlab;
using illustrations::pause_for_enter;

namespace {

constexpr const char* continue_prompt = "C/R TO CONTINUE";

// last_point is included, so a caller clearing N points passes N - 1.
void clear_row(StretchState& s, int row, int last_point) {
  for (int i = 0; i <= last_point; ++i) {
    s.re_table(row, i) = 0;
    s.im_table(row, i) = 0;
  }
}

void show_explanation(Console& con) {
  static const char* const lines[] = {
      "                STRETCHING THEOREM TEST",
      " ",
      "In this illustration we generate a very simple function which has ",
      "two primary characteristics: it's easy to generate and it has a   ",
      "a distinctive spectrum.  In this illustration our DFT extracts only",
      "positive frequencies.  First we generate the unstretched function ",
      "16 data points and 9 frequency components).  Then we stretch and",
      "analyze the function a second time (now we have 32 data points",
      "and 17 frequency components).  The results well illustrate the",
      "stretching Theorem for positive frequencies only.",
      " ",
  };
  console_clear(con);
  screen_mode(con, 9, 1, 1);
  console_color(con, 15, 1);
  for (const char* line : lines) console_print(con, line);
  pause_for_enter(con, continue_prompt);
  screen_mode(con, 0, 0, 0);
}

void print_time_title(Console& con) {
  console_print(con, " T                              T");
  console_print(con, "");
}

// Rows r of points 0..N/2-1 beside N/2..N-1, one line per pair.
void print_point_table(Console& con, StretchState& s) {
  int r = s.dft_target_row;
  // Printing has a side effect: row 2 is converted in place, so printing it again without a new
  // transform would treat magnitude and phase as real and imaginary parts.
  if (s.display_form == "P" && r == 2) convert_to_polar(s);
  Real half = s.point_count / 2;
  // With N = 32 the first line pairs points 0 and 16, the last 15 and 31. In row 2 the entries
  // above N/2 are the zeros left by clear_row, since the transform stops at N/2.
  for (int i = 0; i < half; ++i) {
    format_using(con, "##_     ", {Real(i)}, false);
    format_using(con, "+###.#####_    ", {s.re_table(r, i), s.im_table(r, i)}, false);
    format_using(con, "##_    ", {half + i}, false);
    format_using(con, "+###.#####_    ", {s.re_table(r, half + i), s.im_table(r, half + i)});
  }
}

void print_table_header(Console& con) {
  console_print(con, "");
  console_print(con, "");
  console_print(con, "FREQ      F(MAG)       F(THETA)    FREQ       F(MAG)     F(THETA)");
  console_print(con, "");
}

void analyse_forward(Console& con, StretchState& s) {
  console_clear(con);
  s.dft_source_row = 1;
  s.dft_target_row = 2;
  s.dft_divisor = s.half_count;
  s.dft_sign = -1;
  print_table_header(con);
  // direct_dft adds onto whatever the target row holds, so without this the previous spectrum
  // would leak into the new one.
  clear_row(s, 2, int(s.point_count));
  direct_dft(s);
  print_point_table(con, s);
  console_print(con, "");
  pause_for_enter(con, continue_prompt);
}

void plot_panels(Console& con, StretchState& s) {
  screen_mode(con, 9, 1, 1, 1);
  console_color(con, 9, 1);
  console_clear(con);
  graphics_line(con, 0, 5, 0, 155);
  graphics_line(con, 0, 160, 0, 310);
  graphics_line(con, 0, 155, 600, 155);
  graphics_line(con, 0, 235, 600, 235);
  for (int y : {5, 80, 160, 235}) graphics_line(con, 0, y, 5, y);
  console_locate(con, 1, 2);
  console_print(con, s.full_mag);
  console_locate(con, 6, 2);
  console_print(con, Single(s.full_mag / 2));
  console_locate(con, 12, 2);
  console_print(con, "+", Single(s.full_time / 2));
  console_locate(con, 23, 2);
  console_print(con, "-", Single(s.full_time / 2));
  console_color(con, 15, 1);
  for (int u = 0; u < s.point_count; ++u) {
    Single x = u * 600 / s.point_count;
    // A magnitude equal to full_mag reaches y = 5, the top of the panel, and 0 lies on the axis at
    // 155.
    Single mag_y = 155 - s.re_table(2, u) * 150 / s.full_mag;
    // Time values are signed around y = 235: half of full_time rises 75 pixels to 160, the top of
    // this panel.
    Single time_y = 235 - s.re_table(1, u) * 150 / s.full_time;
    // Start and end coincide, so each value appears as a dot.
    graphics_line(con, x, mag_y, x, mag_y);
    graphics_line(con, x, time_y, x, time_y);
  }
  console_locate(con, 2, 10);
  console_print(con, "FREQUENCY DOMAIN (MAG)");
  console_locate(con, 20, 15);
  console_print(con, "TIME DOMAIN");
  console_locate(con, 24, 1);
  pause_for_enter(con, continue_prompt);
  screen_mode(con, 0, 0, 0);
}

// Shows row 1 as a table, then its spectrum and the graph.
void show_and_analyse(Console& con, StretchState& s) {
  print_time_title(con);
  // The target row also selects what print_point_table shows; 1 prints the time function and keeps
  // the polar conversion away from it.
  s.dft_target_row = 1;
  print_point_table(con, s);
  console_print(con, "");
  pause_for_enter(con, continue_prompt);
  analyse_forward(con, s);
  // The plot reads row 2 as magnitudes, so it has to follow the printing inside analyse_forward
  // that converts them.
  plot_panels(con, s);
}

// Four alternating samples of 8 every `spacing` points, from point 0.
void set_alternating_function(StretchState& s, int spacing) {
  // Spacing 1 fills points 0, 1, 2, 3 with 8, -8, 8, -8; spacing 2 puts the same values at 0, 2,
  // 4, 6.
  for (int n = 0; n < 4; ++n) s.re_table(1, n * spacing) = n % 2 == 0 ? 8 : -8;
}

void run_stretching_test(Console& con, StretchState& s) {
  console_clear(con);
  // Runs before the count drops to 16, while it is still 32, so points 16..31 are cleared too; the
  // stretched function later relies on those zeros.
  clear_row(s, 1, int(s.point_count) - 1);
  s.display_form.assign(1, 'P');
  set_point_count(s, 16);
  show_explanation(con);
  console_print(con, "");
  console_print(con, console_spaces(18), " - Z1 - FUNCTION");
  console_print(con, "");
  set_alternating_function(s, 1);
  show_and_analyse(con, s);
  // The stretched function does not overwrite points 1 and 3, so their old values of -8 would
  // otherwise stay in it.
  clear_row(s, 1, 15);
  set_point_count(s, 32);
  set_alternating_function(s, 2);
  show_and_analyse(con, s);
}

void show_menu(Console& con) {
  console_clear(con);
  for (const char* line : {"", "", "         MAIN MENU", "", " 1 = STRETCHING THEOREM", "",
                           " 2 = EXIT", "", ""})
    console_print(con, line);
  console_print(con, console_spaces(10), "MAKE SELECTION", semicolon);
}

}  // namespace

// Keeps the three dependent values in step; changing point_count alone would leave the transform
// with the old angle and frequency limit. For N = 16 the step is about 0.3927 and the half count
// 8.
void set_point_count(StretchState& s, Real n) {
  s.point_count = n;
  s.angle_step = Real(SINGLE_TWO_PI) / s.point_count;
  s.half_count = s.point_count / 2;
}

// Sums every source point for each frequency 0..N/2. Source and target rows must differ, because
// the target is written while the source is still being read.
void direct_dft(StretchState& s) {
  int src = s.dft_source_row, dst = s.dft_target_row;
  for (int k = 0; k <= s.half_count; ++k) {
    for (int i = 0; i < s.point_count; ++i) {
      Real theta = Real(i) * k * s.angle_step;
      Real c = cosine(theta), sn = sine(theta);
      s.re_table(dst, k) = c * s.re_table(src, i) + s.re_table(dst, k) + sn * s.im_table(src, i) * s.dft_sign;
      s.im_table(dst, k) = s.im_table(dst, k) - sn * s.re_table(src, i) * s.dft_sign + c * s.im_table(src, i);
    }
    // Scaling waits until the sum is complete. The 16-point function at k = 8 has cosines 1, -1,
    // 1, -1, so its sum is 32 and the result 32 / 8 = 4; the stretched one gives 32 / 16 = 2 at
    // the same k.
    s.re_table(dst, k) = s.re_table(dst, k) / s.dft_divisor;
    s.im_table(dst, k) = s.im_table(dst, k) / s.dft_divisor;
  }
}

Real polar_phase(Real re, Real im) {
  // Handles the vertical axis apart, since im / re would divide by zero; the origin gets phase 0.
  if (re == 0) return im > 0 ? 90 : im < 0 ? -90 : 0;
  // In degrees: re = -1, im = 1 gives -45 here and 135 after the shift below, while re = -1, im =
  // -1 gives 45 and then -135.
  Single a = arc_tangent(im / re) * 180 / SINGLE_PI;
  if (re > 0) return a;
  // Left half-plane: the arc tangent answers for the opposite quadrant.
  return im < 0 ? a - 180 : a + 180;
}

void convert_to_polar(StretchState& s) {
  for (int i = 0; i < s.point_count; ++i) {
    // Both parts are copied first because the phase overwrites im and the magnitude overwrites re.
    Real re = s.re_table(2, i), im = s.im_table(2, i);
    Real mag = square_root(power(re, 2) + power(im, 2));
    s.im_table(2, i) = polar_phase(re, im);
    s.re_table(2, i) = mag;
  }
}

void run(Console& con, StretchState& s) {
  set_point_count(s, 32);
  // Column 32 is one past the last point of the longer function; analyse_forward clears through
  // index N, so it must exist.
  array_dim(s.re_table, 0, 2, 0, 32);
  array_dim(s.im_table, 0, 2, 0, 32);
  clear_row(s, 1, 32);
  clear_row(s, 2, 32);
  // The loop has no break, so it is left only when a call inside it does not return here.
  for (;;) {
    show_menu(con);
    std::string key = wait_key(con);
    select_by_number(round_to_int(string_value(key)),
                     {[&] { run_stretching_test(con, s); }, [&] { program_end(con); }});
  }
}

void run(Console& con) {
  StretchState state;
  run(con, state);
}

}  // namespace stretchdemo
