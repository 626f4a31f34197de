// soundbench: start-up, the main menu, the display and file handler menus, the
// transform entries and the small prompts.
#include "audio/soundbench.h"

namespace dftlab::soundbench {

namespace {

void menu_line(State& st, int blanks, const std::string& text) {
  console_print(st.con, console_spaces(blanks), text);
}

// A menu without a selection prompt: the title after 30 blanks, two empty lines,
// then the entries after 5 blanks.
void show_plain_menu(State& st, const char* title, std::initializer_list<const char*> entries) {
  console_clear(st.con);
  menu_line(st, 30, title);
  console_print(st.con);
  console_print(st.con);
  for (const char* entry : entries) menu_line(st, 5, entry);
}

bool is_digit_key(const std::string& key) {
  const int code = char_code(key);
  return code >= 49 && code <= 57;
}

void show_main_menu(State& st) {
  console_clear(st.con);
  menu_line(st, 30, "MAIN MENU");
  const char* entries[] = {"1 = FFT",          "2 = INV FFT", "3 = SETUP SYNTHESIZER",
                           "4 = SYNTHESIZER",  "5 = FILE UTILITY", "6 = FILTER",
                           "7 = DISPLAY",      "8 = FINE LINE SPECTRUM", "9 = EXIT"};
  for (const char* entry : entries) {
    console_print(st.con);
    menu_line(st, 5, entry);
  }
  console_print(st.con);
  console_print(st.con, console_spaces(10), "MAKE SELECTION :", semicolon);
}

// One pass of the main menu; key 9 ends the program.
void main_menu_pass(State& st) {
  show_main_menu(st);
  if (!is_digit_key(wait_menu_key(st))) return;
  st.menu_choice = string_value(st.menu_key);
  select_by_number(round_to_int(st.menu_choice),
                   {[&] { transform_to_spectrum(st); }, [&] { transform_to_time(st); },
                    [&] { capture_instrument_harmonics(st); }, [&] { ask_song_input(st); },
                    [&] { show_file_menu(st); }, [&] { filter_spectrum(st); },
                    [&] { show_display_menu(st); }, [&] { show_fine_line_spectrum(st); }});
  if (st.menu_choice == 9) program_end(st.con);
}

// Wait message of a transform entry; its row is blanked by `blanks` afterwards.
void show_wait_message(State& st, const char* text) {
  if (st.song_mode != 0) return;
  console_clear(st.con);
  console_locate(st.con, 12, 20);
  console_print(st.con, text);
}

void clear_wait_message(State& st, int blanks) {
  console_locate(st.con, 12, 20);
  console_print(st.con, std::string(std::size_t(blanks), ' '));
}

// The typed path, asked again while it is empty.
std::string ask_path(State& st) {
  std::string path;
  while (path.empty()) input_line(st.con, "NEW PATH", {path});
  return path;
}

}  // namespace

const std::string& wait_menu_key(State& st) {
  st.menu_key = wait_key(st.con);
  return st.menu_key;
}

void pause_with_message(State& st, const std::string& text) {
  console_print(st.con, text);
  input_line(st.con, "C/R TO CONTINUE", {st.menu_key});
}

void run(Console& con) {
  State st(con);
  console_clear(con);
  st.output_gain = 1;
  st.points = make_point_count(10);
  st.load_path = "C:\\";
  st.save_path = st.load_path;
  array_dim(st.arrays.C, 0, st.points.n);
  array_dim(st.arrays.S, 0, st.points.n);
  read_header_template(st);
  console_clear(con);
  load_wave_file(st);
  for (;;) main_menu_pass(st);
}

void transform_to_spectrum(State& st) {
  show_wait_message(st, "PLEASE WAIT - TRANSFORMING DATA");
  real_fft_forward(st.con, st.arrays, st.points, st.elapsed_seconds);
  clear_wait_message(st, 36);
  show_spectrum_graph(st);
}

void transform_to_time(State& st) {
  show_wait_message(st, "PLEASE WAIT - XFORMING DATA.");
  real_fft_inverse(st.con, st.arrays, st.points, st.elapsed_seconds);
  clear_wait_message(st, 35);
  show_time_graph(st);
}

void show_display_menu(State& st) {
  do {
    show_plain_menu(st, "DISPLAY MENU ",
                    {"1 = DISPLAY TIME (GRAPHIC)", "2 = DISPLAY FREQ (GRAPHIC)", "9 = EXIT"});
  } while (!is_digit_key(wait_menu_key(st)));
  const auto none = [&] { menu_no_op(st.con); };
  select_by_number(round_to_int(string_value(st.menu_key)),
                   {[&] { show_time_graph(st); }, [&] { show_spectrum_graph(st); }, none, none,
                    none, none, none, none, none});
}

void show_file_menu(State& st) {
  show_plain_menu(st, "FILE HANDLER MENU ",
                  {"1 = RELOAD FILE           2 = SAVE FILE",
                   "3 = CHANGE NAME & LOAD    4 = SUM IN 2ND FILE",
                   "5 = CHANGE SAMPLE RATE    6 = LOAD INSTRUMENT HARMONICS",
                   "7 = WEIGHTING FUNCTION", "9 = EXIT"});
  wait_menu_key(st);
  const auto none = [&] { menu_no_op(st.con); };
  select_by_number(round_to_int(string_value(st.menu_key)),
                   {[&] { reload_wave_file(st); }, [&] { save_wave_file(st); },
                    [&] { load_wave_file(st); }, [&] { sum_second_wave_file(st); },
                    [&] { ask_sample_rate(st); }, [&] { load_instrument_harmonics(st); },
                    [&] { ask_weighting(st); }, none, none});
}

void ask_load_path(State& st) { st.load_path = ask_path(st); }

void ask_save_path(State& st) { st.save_path = ask_path(st); }

void ask_sample_rate(State& st) {
  // A rate of 0 or below would give a record length of 0 or negative seconds,
  // which every later conversion from hertz to bins divides by or indexes with.
  Single value = 0;
  do {
    input_line(st.con, "NEW SAMPLE RATE", {value});
  } while (value <= 0 || value > MAX_SAMPLE_RATE);
  st.sample_rate = value;
  st.record_seconds = Real(st.points.n) / st.sample_rate;
}

void ask_weighting(State& st) {
  for (;;) {
    console_print(st.con, "WEIGHTING ON (Y/N)?", semicolon);
    const std::string& key = wait_menu_key(st);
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
