// voicebench: start-up, the main menu and the file handler menu. Everything else
// is the workbench that soundbench also runs.
#include "audio/voicebench.h"

namespace dftlab::voicebench {

using namespace soundbench;

namespace {

// One pass of the main menu of voicebench. Keys 7 and 8 close the (no) open files.
void main_menu(State& st) {
  const auto close_files = [&] { close_all_files(st.con); };
  main_menu_pass(st.con, st.menu, {.extra_empty_lines = 1},
                 {"1 = FFT", "2 = INV FFT", "3 = DISPLAY MENU", "4 = SPEEDUP ROUTINE",
                  "5 = FILE UTILITY", "6 = FILTER", "9 = EXIT"},
                 {[&] { transform_to_spectrum(st); }, [&] { transform_to_time(st); },
                  [&] { show_display_menu(st); }, [&] { show_speedup_menu(st); },
                  [&] { show_file_menu(st); }, [&] { filter_spectrum(st); }, close_files,
                  close_files, close_files});
}

}  // namespace

void run(Console& con) {
  State st(con);
  start_workbench(st);
  input_line(con, "INPUT DATA SAMPLE RATE", {st.sample_rate});
  console_clear(con);
  load_wave_file(st);
  for (;;) main_menu(st);
}

void show_file_menu(State& st) {
  const auto none = [&] { menu_no_op(st.con); };
  file_menu_pass(st.con, st.menu.key,
                 {"1 = RELOAD FILE           2 = SAVE FILE",
                  "3 = LOAD NEW FILE         4 = CHANGE SAMPLE RATE",
                  "5 = WEIGHTING FUNCTION", "9 = EXIT"},
                 {[&] { reload_wave_file(st); }, [&] { save_wave_file(st); },
                  [&] { load_wave_file(st); }, [&] { ask_sample_rate(st); },
                  [&] { ask_weighting(st); }, none, none, none, none});
}

}  // namespace dftlab::voicebench
