// soundbench: start-up, the main menu, the display and file handler menus, the
// transform entries and the small prompts.
#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/soundbench.h"
#include "transform/range_guard.h"

namespace dftlab::soundbench {

namespace {

// A menu without a selection prompt: the title after 30 blanks, two empty lines,
// then the entries after 5 blanks.
void show_plain_menu(Workbench& st, const char* title, MenuEntries entries) {
  console_clear(st.con);
  print_menu_lines(st.con, 30, title, entries);
}

// One pass of the main menu of soundbench.
void main_menu(State& st) {
  main_menu_pass(st.con, st.menu, {},
                 {"1 = FFT", "2 = INV FFT", "3 = SETUP SYNTHESIZER", "4 = SYNTHESIZER",
                  "5 = FILE UTILITY", "6 = FILTER", "7 = DISPLAY", "8 = FINE LINE SPECTRUM",
                  "9 = EXIT"},
                 {[&] { transform_to_spectrum(st); }, [&] { transform_to_time(st); },
                  [&] { capture_instrument_harmonics(st); }, [&] { ask_song_input(st); },
                  [&] { show_file_menu(st); }, [&] { filter_spectrum(st); },
                  [&] { show_display_menu(st); }, [&] { show_fine_line_spectrum(st); }});
}

// Wait message of a transform entry.
void show_wait_message(Workbench& st, const char* text) {
  if (st.song_mode != 0) return;
  console_clear(st.con);
  console_locate(st.con, 12, 20);
  console_print(st.con, text);
}

// After the transform: the screen cleared, or the message's row blanked by `blanks`.
void clear_wait_message(Workbench& st, int blanks) {
  if (st.profile.clear_after_transform) {
    console_clear(st.con);
    return;
  }
  console_locate(st.con, 12, 20);
  console_print(st.con, std::string(std::size_t(blanks), ' '));
}

// Runs `transform` on the arrays with the shared guard: a result beyond the
// single range puts the arrays and the elapsed time back and, outside song
// mode, says so with a pause. False when the result was refused.
template <typename Transform>
bool transform_within_range(Workbench& st, Transform transform) {
  return run_within_single_range(st.con, {float_span(st.arrays.C), float_span(st.arrays.S)},
                                 &st.elapsed_seconds,
                                 {.line = "VALUES TOO LARGE TO TRANSFORM: NOTHING CHANGED",
                                  .key = &st.menu.key,
                                  .clear_screen = true,
                                  .silent = st.song_mode != 0},
                                 transform);
}

// The typed path, asked again while it is empty.
std::string ask_path(Workbench& st) {
  std::string path;
  while (path.empty()) input_line(st.con, "NEW PATH", {path});
  return path;
}

}  // namespace

void start_workbench(Workbench& st) {
  console_clear(st.con);
  st.output_gain = 1;
  st.points = make_point_count(st.profile.start_exponent);
  st.load_path = "C:\\";
  st.save_path = st.load_path;
  array_dim(st.arrays.C, 0, st.points.n);
  array_dim(st.arrays.S, 0, st.points.n);
  read_header_template(st);
}

void run(Console& con) {
  State st(con);
  start_workbench(st);
  console_clear(con);
  load_wave_file(st);
  for (;;) main_menu(st);
}

bool transform_to_spectrum(Workbench& st) {
  show_wait_message(st, "PLEASE WAIT - TRANSFORMING DATA");
  if (!transform_within_range(st, [&] {
        real_fft_forward(st.con, st.arrays, st.points, st.elapsed_seconds);
      }))
    return false;
  clear_wait_message(st, 36);
  show_spectrum_graph(st);
  return true;
}

bool transform_to_time(Workbench& st) {
  show_wait_message(st, "PLEASE WAIT - XFORMING DATA.");
  if (!transform_within_range(st, [&] {
        console_print(st.con);  // the inverse starts on a new line
        real_fft_inverse(st.con, st.arrays, st.points, st.elapsed_seconds);
      }))
    return false;
  clear_wait_message(st, 35);
  show_time_graph(st);
  return true;
}

void show_display_menu(Workbench& st) {
  do {
    show_plain_menu(st, "DISPLAY MENU ",
                    {st.profile.time_display_entry, st.profile.freq_display_entry, "9 = EXIT"});
  } while (!is_digit_key(wait_menu_key(st.con, st.menu.key)));
  const auto none = [&] { menu_no_op(st.con); };
  select_by_number(round_to_int(string_value(st.menu.key)),
                   {[&] { show_time_graph(st); }, [&] { show_spectrum_graph(st); }, none, none,
                    none, none, none, none, none});
}

void show_file_menu(State& st) {
  const auto none = [&] { menu_no_op(st.con); };
  file_menu_pass(st.con, st.menu.key,
                 {"1 = RELOAD FILE           2 = SAVE FILE",
                  "3 = CHANGE NAME & LOAD    4 = SUM IN 2ND FILE",
                  "5 = CHANGE SAMPLE RATE    6 = LOAD INSTRUMENT HARMONICS",
                  "7 = WEIGHTING FUNCTION", "9 = EXIT"},
                 {[&] { reload_wave_file(st); }, [&] { save_wave_file(st); },
                  [&] { load_wave_file(st); }, [&] { sum_second_wave_file(st); },
                  [&] { ask_sample_rate(st); }, [&] { load_instrument_harmonics(st); },
                  [&] { ask_weighting(st); }, none, none});
}

void ask_load_path(Workbench& st) { st.load_path = ask_path(st); }

void ask_save_path(Workbench& st) { st.save_path = ask_path(st); }

void ask_sample_rate(Workbench& st) {
  // A rate of 0 or below would give a record length of 0 or negative seconds,
  // which every later conversion from hertz to bins divides by or indexes with;
  // a rate so small that the record's length lies beyond the single range
  // could not be stored.
  Single value = 0;
  do {
    input_line(st.con, "NEW SAMPLE RATE", {value});
  } while (value <= 0 || value > MAX_SAMPLE_RATE || !fits_single(Real(st.points.n) / value));
  st.sample_rate = value;
  st.record_seconds = Real(st.points.n) / st.sample_rate;
}

void ask_weighting(Workbench& st) {
  for (;;) {
    console_print(st.con, "WEIGHTING ON (Y/N)?", semicolon);
    const std::string& key = wait_menu_key(st.con, st.menu.key);
    if (key == "Y" || key == "y") {
      st.weighting_enabled = 1;
      return;
    }
    if (key == "N" || key == "n") {
      st.weighting_enabled = 0;
      return;
    }
  }
}

}  // namespace dftlab::soundbench
