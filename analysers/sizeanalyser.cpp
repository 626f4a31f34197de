// sizeanalyser: start-up, the main menu of sizes, the analysis loop, the test
// tone and the setup menu.
#include "analysers/sizeanalyser.h"

#include "console/menus.h"
#include "transform/window.h"

namespace dftlab::sizeanalyser {

namespace {

using namespace analysers;

// Where the graph of this program stands: 0 dB at y = 10, the axis from y = 11
// to 330, the label on text row 1 from column 70 with one decimal.
constexpr DbGraphLayout GRAPH_LAYOUT{10, 11, 330, 70, "###.#"};

void main_menu(State& st) {
  static const std::vector<std::string> entries = [] {
    std::vector<std::string> all = array_size_entries();
    all.push_back("8 = CHANGE SYSTEM SETUP");
    all.push_back("9 = END");
    return all;
  }();
  const int choice = analyser_menu_choice(st.con, st.settings.key, entries);
  // `q` is captured by value, because the returned action runs after this lambda has ended.
  const auto size = [&](int q) { return [&st, q] { set_array_size(st, q); }; };
  // The position in the list is the digit pressed, so the order must match the entries above: key
  // 1 gives q = 6 (64 points) and key 7 gives q = 12 (4096).
  select_by_number(choice, {size(6), size(7), size(8), size(9), size(10), size(11), size(12),
                            [&] { system_setup_menu(st); }, [&] { program_end(st.con); }});
}

}  // namespace

void run(Console& con) {
  State st(con);
  start_analyser(con, st.arrays, st.tables, st.points);
  // The setup dialogues only store settings; nothing is analysed until a size is chosen in the
  // main menu.
  system_setup_menu(st);
  // The loop has no exit of its own, so the program is left through key 9 and program_end.
  for (;;) main_menu(st);
}

void set_array_size(State& st, int q) {
  st.points = make_point_count(q);
  recompute_for_size(st);
}

void recompute_for_size(State& st) {
  // The order matters: array_cycles needs the record length and the tone, and run_tone_analysis
  // comes last because it uses all of these values and returns only when the user leaves the
  // display.
  const Real n = st.points.n;
  st.record_length = n / st.settings.fraction_divisor;
  // A new size choice starts at 16 again and drops earlier arrow steps.
  st.tone_frequency = 16;
  // With N = 4096 and a divisor of 4, L is 1024 and W = 16 * 4096 / 1024 = 64, the bin where the
  // peak stands.
  st.array_cycles = st.tone_frequency * n / st.record_length;
  build_analyser_tables(st.tables, st.points);
  st.pixels_per_bin = 500 / Real(st.points.half);
  // A unit sine that fills the array reads 0.5 in its bin, hence the 2. A shorter record and the
  // window lower the peak further, and the divisor and the gain make up for it, so the tone
  // reaches 0 dB.
  st.amplitude_scale = st.settings.weighting_gain * st.settings.fraction_divisor * 2;
  run_tone_analysis(st);
}

void run_tone_analysis(State& st) {
  show_preparing_data(st.con);
  make_test_tone(st);
  run_analysis_loop(
      st.con, st.settings.key, st.redo_flag, [&] { transform_and_show(st); },
      [&] {
        console_locate(st.con, 24, 65);
        console_print(st.con, "RETURN TO EXIT", semicolon);
      },
      [&] { step_tone_by_arrow(st); });
}

void step_tone_by_arrow(State& st) {
  // redo_flag stays 0 for any other extended key, which ends the loop and returns to the main
  // menu.
  if (!step_tone_frequency(st.settings.key, st.tone_frequency)) return;
  st.array_cycles = st.tone_frequency * st.points.n / st.record_length;
  // The samples have to be made anew, since the transform has written the spectrum over them.
  make_test_tone(st);
  st.redo_flag = 1;
}

void make_test_tone(State& st) {
  make_sine_record(st.arrays, int(st.record_length), st.array_cycles, st.points);
  // The component goes in before the window, so that both tones are weighted alike.
  if (st.minus80db_flag == 1) add_minus80db_component(st);
  if (st.settings.weighting_flag == 2) apply_sine_power_weighting(st);
}

void add_minus80db_component(State& st) {
  const int record = int(st.record_length);
  const Real step = st.points.angle_step;
  // Twice the tone's cycles at 0.0001 of its amplitude: 20 log10(0.0001) = -80 dB. Only the record
  // is touched, so the zeros behind it stay.
  for (int i = 0; i < record; ++i)
    st.arrays.S[i] = sine(2 * st.array_cycles * step * i) * Real(0.0001f) + st.arrays.S[i];
}

void apply_sine_power_weighting(State& st) {
  const int record = int(st.record_length);
  // Multiplies the samples in place, so it may run once for each record generated.
  apply_sine_power_window(st.arrays.S, record, record - 1, st.settings.weighting_exponent);
}

void transform_and_show(State& st) {
  timed_forward_transform(st.con, st.arrays, st.points, st.tables, st.elapsed_seconds);
  // Mode 1 picks the table and mode 2 the graph.
  select_by_number(st.settings.display_mode,
                   {[&] { print_spectrum_table(st); }, [&] { plot_db_spectrum(st); }});
}

void print_spectrum_table(State& st) {
  print_half_spectrum_table(st.con, st.arrays, st.points, st.elapsed_seconds, st.settings.key);
}

void plot_db_spectrum(State& st) {
  // The qualified name calls the shared graph rather than the function of the same name in this
  // namespace.
  analysers::plot_db_spectrum(st.con, st.arrays, st.points,
                              {st.amplitude_scale, st.pixels_per_bin, st.pixels_per_db},
                              GRAPH_LAYOUT, st.tone_frequency);
}

void system_setup_menu(State& st) {
  static const std::vector<std::string> entries = {"1 = DISPLAY ", "2 = WEIGHTING FUNCTION",
                                                   "3 = FRACTIONAL FREQUENCY",
                                                   "4 = -80 DB COMPONENT", "5 = EXIT SETUP MENU"};
  // Entries 1 to 4 leave setup_menu_flag at the 1 that setup_menu_choice set, so the menu comes
  // back; only entry 5 sets it to 2.
  do {
    const int choice = setup_menu_choice(st.con, st.settings, entries, 0, 5);
    select_by_number(choice,
                     {[&] { choose_display_mode(st); },
                      [&] { choose_weighting(st.con, st.settings, "WEIGHTING FUNCTION ON (Y/N)"); },
                      [&] { choose_fractional_frequency(st.con, st.settings); },
                      [&] { toggle_minus80db(st); }, [&] { leave_setup_menu(st.settings); }});
  } while (st.settings.setup_menu_flag == 1);
}

void choose_display_mode(State& st) {
  console_clear(st.con);
  console_print(st.con, "USE GRAPHIC DISPLAY (Y/N)", semicolon);
  const std::string& key = wait_menu_key(st.con, st.settings.key);
  // Any key but "N" or "n", Enter included, chooses the graph.
  st.settings.display_mode = key == "N" || key == "n" ? 1 : 2;
}

// Switches between 0 and 1. The new value is used when the next record is generated.
void toggle_minus80db(State& st) { st.minus80db_flag = 1 - st.minus80db_flag; }

}  // namespace dftlab::sizeanalyser
