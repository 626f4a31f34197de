/*
 * Holds the shared parts of the oversampling programs: set-up, main menu, timed transforms, zero
 * extension, table and plots. They all work on a Bench, whose points and twiddle tables must
 * agree, so a change of size goes through set_point_exponent. The arrays are dimensioned for the
 * grown size at the start, and extend_spectrum later raises the exponent within them. Callers pass
 * in their own plots, which run after the transform or the extension.
 */
#include "sampling/oversampling.h"

#include <string>

#include "console/menus.h"
#include "sampling/sampling_common.h"

namespace dftlab::oversampling {

namespace {

// A dot: a line whose two ends are equal. A value so large that its
// coordinate leaves the single range lies far off the screen, where nothing
// would be drawn: such a dot is left out rather than ending the program.
void dot(Console& con, Real x, Real y) {
  if (fits_single(x) && fits_single(y)) graphics_line(con, x, y, x, y);
}

}  // namespace

void show_intro(Console& con, std::initializer_list<const char*> lines) {
  screen_mode(con, 9, 1);
  console_color(con, 15, 1);
  console_clear(con);
  for (const char* line : lines) console_print(con, line);
  console_print(con);
  sampling::pause_for_enter(con, "ENTER TO CONTINUE");
  console_clear(con);
}

// The base exponent must be set before the call. With exponent 5 and factor 16 the data arrays get
// indices 0..512 and the tables 0..256. The tables are dimensioned before the last step fills them
// for the base size.
void allocate_arrays(Bench& bench, int factor) {
  const int base_count = 1 << bench.base_exponent;
  array_dim(bench.arrays.C, 0, factor * base_count);
  array_dim(bench.arrays.S, 0, factor * base_count);
  array_dim(bench.tables.TC, 0, factor / 2 * base_count);
  array_dim(bench.tables.TS, 0, factor / 2 * base_count);
  set_point_exponent(bench, bench.base_exponent);
}

void set_point_exponent(Bench& bench, int q) {
  bench.points = make_point_count(q);
  build_twiddle_tables(bench.tables, bench.points, bench.points.half);
}

void run_main_menu(Console& con, const char* first_entry,
                   std::initializer_list<std::function<void()>> targets) {
  MenuKey menu;
  MainMenuLayout layout;
  layout.extra_empty_lines = 1;
  layout.exit_choice = 5;
  // The loop has no end of its own; the run ends through entry 5, the exit choice, which is why
  // four targets serve five entries.
  for (;;)
    main_menu_pass(con, menu, layout,
                   {first_entry, "2 = INVERSE TRANSFORM", "3 = SETUP DISPLAY",
                    "4 = OVERSAMPLE DATA", "5 = EXIT"},
                   targets);
}

void transform_and_show(Console& con, Bench& bench, const std::function<void()>& plot_magnitude) {
  sampling::time_transform(con, bench.elapsed_seconds,
                           [&] { real_fft_forward(bench.arrays, bench.points, bench.tables); });
  if (bench.display_mode == 1)
    print_spectrum_table(con, bench);
  else
    plot_magnitude();
}

void transform_back(Console& con, Bench& bench, const std::function<void()>& after_core,
                    const std::function<void()>& plot_time) {
  console_print(con);
  const bool done = sampling::transform_within_range(con, bench.arrays, bench.elapsed_seconds, [&] {
    sampling::time_transform(con, bench.elapsed_seconds,
                             [&] { real_fft_inverse(bench.arrays, bench.points, bench.tables); });
    // Checked after the timed part, so the check does not count in the elapsed time, but inside
    // the guarded function, so that a result out of range makes the whole step fail before
    // after_core or the plot sees it.
    sampling::check_transform_result(bench.arrays, bench.points.n);
    after_core();
  });
  if (!done) return;
  plot_time();
  sampling::pause_for_enter(con, "ENTER TO CONTINUE");
}

void extend_spectrum(Console& con, Bench& bench, int exponent_step, const char* refusal,
                     const std::function<void()>& plot_magnitude) {
  // The grown record fills the data arrays up to index N and the tables up to
  // N/2; a second extension of one size set-up would reach far beyond them.
  const int grown_exponent = bench.points.q + exponent_step;
  // From Q = 5 with step 4 the first extension gives 2^9 = 512, which just fits. A second would
  // give 2^13 = 8192 and is refused. The exponent test comes first, so the shifts are made with
  // small counts.
  if (grown_exponent > 14 || (1 << grown_exponent) > bench.arrays.C.upper() ||
      (1 << grown_exponent) / 2 > bench.tables.TC.upper()) {
    sampling::refuse_with_pause(con, refusal);
    return;
  }
  // Uses the old half and N, so it must come before the new exponent is set. The bin at N/2 is
  // cleared as well.
  for (int k = bench.points.half; k <= bench.points.n; ++k) {
    bench.arrays.C(k) = 0;
    bench.arrays.S(k) = 0;
  }
  set_point_exponent(bench, grown_exponent);
  plot_magnitude();
  sampling::pause_for_enter(con, "");
}

void ask_graphic_display(Console& con, Bench& bench,
                         std::initializer_list<const char*> graph_answers) {
  console_clear(con);
  std::string answer;
  input_line(con, "GRAPHIC DISPLAY (Y/N)", {answer});
  // The table is the default; an answer has to equal one of the given texts exactly to select the
  // graph.
  bench.display_mode = 1;
  for (const char* graph : graph_answers)
    if (answer == graph) bench.display_mode = 2;
}

void print_spectrum_row(Console& con, const Bench& bench, int k) {
  // The right half of the row is a quarter of the points further on. For N = 32 row 0 shows 0 and
  // 8, and row 8 shows 8 and 16, so bin 8 appears twice and bin N/2 is included.
  const int j = k + bench.points.n / 4;
  const SpectrumArrays& a = bench.arrays;
  // The false argument keeps the line open; the last call ends it.
  format_using(con, "###_    ", {k}, false);
  format_using(con, "+##.#####_    ", {a.C(k), a.S(k)}, false);
  format_using(con, "###_    ", {j}, false);
  format_using(con, "+##.#####_    ", {a.C(j), a.S(j)});
}

void print_spectrum_table(Console& con, const Bench& bench) {
  console_clear(con);
  console_print(con, "FREQ     F(COS)       F(SIN)       ");
  console_print(con);
  console_print(con);
  int rows_since_pause = 0;
  for (int k = 0; k <= bench.points.n / 4; ++k) {
    print_spectrum_row(con, bench, k);
    if (++rows_since_pause == 20) {
      rows_since_pause = 0;
      sampling::pause_for_enter(con, "");
    }
  }
  console_print(con);
  console_print(con, "TIME =", bench.elapsed_seconds);
}

void plot_magnitudes(Console& con, const Bench& bench, bool origin_dot) {
  console_clear(con);
  graphics_line(con, 49, 50, 49, 300);
  graphics_line(con, 550, 300, 50, 300);
  if (origin_dot) dot(con, 50, 300);
  const int half = bench.points.half;
  for (int k = 0; k <= half; ++k) {
    const Real m = square_root(power(bench.arrays.C(k), 2) + power(bench.arrays.S(k), 2));
    // Stored in single precision as the program holds it, where it fits.
    const Real shown = fits_single(m) ? Real(Single(m)) : m;
    // Bins 0..N/2 spread over columns 50..550. Magnitude 0 lies on row 300 and 0.5 on row 150.
    dot(con, 50 + Real(k) * 500 / half, 300 - 300 * shown);
  }
}

void plot_samples(Console& con, const Bench& bench, std::optional<Real> largest_shown) {
  console_clear(con);
  graphics_line(con, 49, 50, 49, 290);
  graphics_line(con, 50, 170, 550, 170);
  dot(con, 50, 170);
  const int n = bench.points.n;
  for (int i = 0; i <= n; ++i) {
    const Real v = bench.arrays.S(i);
    if (largest_shown && absolute(v) > *largest_shown) continue;
    // Zero lies on row 170, +1 on row 70 and -1 on row 270. Sample N lands on column 550, the
    // right end of the axis.
    dot(con, 50 + Real(i) * 500 / n, 170 - 100 * v);
  }
}

}  // namespace dftlab::oversampling
