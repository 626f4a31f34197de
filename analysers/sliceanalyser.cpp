// sliceanalyser: start-up, the menu of array sizes, the analysis loop, the
// 64-sample tone and the dot graph.
#include "analysers/sliceanalyser.h"

#include "console/menus.h"

namespace dftlab::sliceanalyser {

namespace {

using namespace analysers;

// Bin 0 is drawn at x = X0, and a magnitude of 0 at y = Y0.
constexpr int X0 = 50, Y0 = 300;

// One pass of the menu: every key is echoed after the prompt, then the menu is
// drawn anew; a key that is no entry does nothing else.
void main_menu(State& st) {
  // The labels skip 6 and 8. The list of actions below fills those two places with `none`, so that
  // "7" and "9" still reach the seventh and ninth action.
  static const std::vector<std::string> entries = {
      "1 = ANALYZE FULL DATA ARRAY", "2 = ANALYZE 1/2 DATA ARRAY",  "3 = ANALYZE 1/4 DATA ARRAY",
      "4 = ANALYZE 1/8 DATA ARRAY",  "5 = ANALYZE 1/16 DATA ARRAY", "7 = CHANGE SYSTEM SETUP",
      "9 = END"};
  print_analyser_menu_title(st.con);
  print_analyser_menu_entries(st.con, entries);
  // The echo ends the line; the next pass clears the screen and draws everything again, unlike
  // analyser_menu_choice, which redraws over the old text.
  console_print(st.con, wait_menu_key(st.con, st.key));
  const auto size = [&](int k) { return [&st, k] { set_array_size(st, k); }; };
  const auto none = [&] { menu_no_op(st.con); };
  select_by_number(string_value(st.key),
                   {size(1), size(2), size(3), size(4), size(5), none,
                    [&] { choose_display_mode(st); }, none, [&] { program_stop(st.con); }});
}

}  // namespace

void run(Console& con) {
  State st(con);
  start_analyser(con, st.arrays, st.tables, st.points);
  // Only key 9, through program_stop, leads out of this loop.
  for (;;) main_menu(st);
}

void set_array_size(State& st, int k) {
  // k = 1 gives 2^6 = 64 points and k = 5 gives 2^10 = 1024.
  st.points = make_point_count(5 + k);
  recompute_for_size(st);
}

void recompute_for_size(State& st) {
  st.tone_frequency = 16;
  // For 1024 points W = 16 * 1024 / 64 = 256. At the starting tone the peak is in bin N/4 for
  // every size, so it keeps its place on the screen.
  st.array_cycles = st.tone_frequency * st.points.n / RECORD_LENGTH;
  build_analyser_tables(st.tables, st.points);
  st.pixels_per_bin = 500 / Real(st.points.half);
  // At N = 64 a unit tone reads 0.5 in its bin, and its dot stands 150 pixels up, at y = 150. The
  // factor N / 64 keeps that height when appended zeros lower the bin values.
  st.amplitude_scale = Real(300) * st.points.n / RECORD_LENGTH;
  run_tone_analysis(st);
}

void run_tone_analysis(State& st) {
  show_preparing_data(st.con);
  make_test_tone(st);
  run_analysis_loop(
      st.con, st.key, st.redo_flag, [&] { transform_and_show(st); },
      [&] {
        // Moves the prompt one row down; after the graph, which clears the screen, it stands on
        // row 2.
        console_print(st.con);
        console_print(st.con, "ANY KEY TO CONTINUE", semicolon);
      },
      [&] { step_tone_by_arrow(st); });
}

void step_tone_by_arrow(State& st) {
  if (!step_tone_frequency(st.key, st.tone_frequency)) return;
  st.array_cycles = st.tone_frequency * st.points.n / RECORD_LENGTH;
  // The record must be rebuilt before redo_flag asks for another pass, because the arrays now hold
  // the spectrum of the last one.
  make_test_tone(st);
  st.redo_flag = 1;
}

void make_test_tone(State& st) {
  // The record length is the same for every N; a larger array only adds zeros behind it.
  make_sine_record(st.arrays, RECORD_LENGTH, st.array_cycles, st.points);
}

void transform_and_show(State& st) {
  timed_forward_transform(st.con, st.arrays, st.points, st.tables, st.elapsed_seconds);
  select_by_number(st.display_mode,
                   {[&] { print_spectrum_table(st); }, [&] { plot_magnitude_dots(st); }});
}

void print_spectrum_table(State& st) {
  print_half_spectrum_table(st.con, st.arrays, st.points, st.elapsed_seconds, st.key);
}

void plot_magnitude_dots(State& st) {
  console_clear(st.con);
  graphics_line(st.con, X0 - 1, 50, X0 - 1, Y0 + 1);
  graphics_line(st.con, X0 + 500, Y0 + 1, X0, Y0 + 1);
  // Bin N/2 is included, unlike in the table. Its dot falls at x = 550, the end of the base line.
  for (int i = 0; i <= st.points.half; ++i) {
    const Real x = X0 + st.pixels_per_bin * i;
    const Real y = Y0 - square_root(Real(st.arrays.C[i]) * st.arrays.C[i] +
                                    Real(st.arrays.S[i]) * st.arrays.S[i]) *
                            st.amplitude_scale;
    // A line from a point to itself draws a single dot, so neighbouring bins are not joined.
    graphics_line(st.con, x, y, x, y);
  }
}

void choose_display_mode(State& st) {
  console_clear(st.con);
  console_print(st.con, "SYSTEM SETUP MENU");
  console_print(st.con, "USE GRAPHIC DISPLAY? (Y/N)", semicolon);
  const std::string& key = wait_menu_key(st.con, st.key);
  // Only "y" or "Y" selects the graph; Enter or any other key gives the table. sizeanalyser's
  // question works the other way round.
  st.display_mode = key == "y" || key == "Y" ? 2 : 1;
}

}  // namespace dftlab::sliceanalyser
