/*
 * Synthesises a quantised sine tone, transforms it in place and plots its spectrum in decibels,
 * pass after pass, until the program is terminated from the setup menu. TuneState carries the
 * settings, rate, tone and scales between passes, along with the arrays, which hold the tone
 * before the transform and its spectrum after it. The arrays must be allocated and a size set
 * before the first menu. Changing the size or fraction goes through set_array_size, which also
 * resets the tone frequency.
 */
#include "analysers/tuneanalyser.h"

#include <limits>
#include <vector>

#include "console/menus.h"
#include "transform/window.h"

namespace tuneanalyser {

using namespace dftlab;
namespace common = dftlab::analysers;

namespace {

constexpr int TABLE_UPPER = 4096;
// 2^12 = 4096 matches TABLE_UPPER, and half of it is the 2048 in LARGEST_CYCLES_FACTOR, so the
// three have to change together.
constexpr int LARGEST_EXPONENT = 12;
// The largest fraction_divisor * N/2 of any setting: 32 * 2048.
constexpr Real LARGEST_CYCLES_FACTOR = 32 * 2048;

const common::DbGraphLayout graph_layout{15, 15, 345, 66, "#####.###"};

// Asks `prompt` for a tone frequency until one can be used.
void ask_frequency(Console& con, TuneState& state, const char* prompt) {
  for (;;) {
    Single typed = 0;
    input_line(con, prompt, {typed});
    const std::string problem = frequency_problem(state, typed);
    if (problem.empty()) {
      state.tone_frequency = typed;
      return;
    }
    console_print(con, problem);
  }
}

// Makes the tone anew for the present frequency.
void regenerate(TuneState& state) {
  state.array_cycles = cycles_per_array(state, state.tone_frequency);
  make_quantised_tone(state);
}

// One frame: transform, graph and the Escape hint, shown whole.
void show_pass(Console& con, TuneState& state) {
  state.frames.begin(con);
  real_fft_forward(state.arrays, state.points, state.tables);
  common::plot_db_spectrum(con, state.arrays, state.points,
                           {state.amplitude_scale, state.pixels_per_bin, state.pixels_per_db},
                           graph_layout, state.tone_frequency);
  // The spectrum has replaced the tone, so the next pass must make the tone again unless an arrow
  // key does so first.
  state.redo_flag = 0;
  console_locate(con, 1, 40);
  console_print(con, "ESC TO CHANGE SYSTEM:", semicolon);
  state.frames.show(con);
}

void live_loop(Console& con, TuneState& state) {
  console_clear(con);
  console_print(con);
  console_print(con);
  ask_frequency(con, state, "PLEASE SPECIFY STARTING FREQUENCY");
  for (;;) {
    if (state.redo_flag != 1) regenerate(state);
    show_pass(con, state);
    std::string& key = state.settings.key;
    key = read_key(con);
    if (key.empty()) continue;
    const int code = char_code(key);
    if (code == 0) handle_arrow_keys(con, state, key);
    if (code == 27) system_setup_menu(con, state);
  }
}

void check_frequency_range(Console& con, TuneState& state) {
  const Real fraction = state.settings.fraction_divisor;
  // The limit is half_rate / fraction_divisor, where array_cycles reaches N/2, or two samples per
  // cycle. At 44100 samples a second and a fraction of 1/4 it is 2 / 8 * 22050 = 5512.5 Hz.
  if (state.tone_frequency < 2 / (fraction * 2) * state.half_rate) return;
  console_locate(con, 10, 10);
  std::string reply;
  input_line(con, "FREQ OUT OF RANGE - ENTER TO CONTINUE", {reply});
  ask_frequency(con, state, "PLEASE SELECT STARTING FREQ");
}

void show_system_summary(Console& con, TuneState& state) {
  const common::AnalyserSettings& s = state.settings;
  console_clear(con);
  console_print(con, console_spaces(20), "SYSTEM SUMMARY");
  console_print(con);
  console_print(con);
  console_print(con, "FRACTIONAL FREQUENCY = 1/", s.fraction_divisor);
  console_print(con, "WEIGHTING FUNCTION = SIN^", s.weighting_exponent, " - WEIGHTING IS ",
                s.weighting_flag == 1 ? "OFF" : "ON");
  console_print(con, "ARRAY SIZE IS ", Single(state.points.n));
  console_print(con);
  input_line(con, "ENTER TO CONTINUE ", {state.settings.key});
}

void array_size_menu(Console& con, TuneState& state) {
  std::vector<std::string> entries = common::array_size_entries();
  entries.push_back("9 = EXIT MENU");
  common::print_analyser_menu_title(con);
  common::print_analyser_menu_entries(con, entries);
  // An invalid key is echoed below the last and the next one awaited; the menu
  // stays as it is.
  std::string& key = state.settings.key;
  while (!is_digit_key(wait_menu_key(con, key))) console_print(con, key, " = INVALID KEY");
  const int choice = char_code(key) - 48;
  // Key 1 gives Q = 6 and 64 points, key 7 gives Q = 12 and 4096. Key 8 leaves the setup menu just
  // as 9 does.
  if (choice <= 7)
    set_array_size(state, 5 + choice);
  else
    common::leave_setup_menu(state.settings);
}

void set_sampling_rate(Console& con, TuneState& state) {
  for (;;) {
    Single typed = 0;
    input_line(con, "ENTER FREQUENCY OF SAMPLING RATE (IN SPS)", {typed});
    const std::string problem = sampling_rate_problem(state, typed);
    if (problem.empty()) {
      state.sample_rate = typed;
      state.half_rate = Real(state.sample_rate) / 2;
      return;
    }
    console_print(con, problem);
  }
}

[[noreturn]] void terminate(Console& con, TuneState& state) {
  console_clear(con);
  console_print(con, "ANY KEY TO CONTINUE");
  wait_menu_key(con, state.settings.key);
  exit_program(con);
}

}  // namespace

// record_length keeps its default of 64 here and does not yet match the points; set_array_size
// brings them into line.
TuneState::TuneState() {
  settings.fraction_divisor = 4;
  settings.weighting_flag = 2;
  settings.weighting_exponent = 6;
  settings.weighting_gain = 3.2f;
  points = make_point_count(LARGEST_EXPONENT);
  pixels_per_bin = Real(500) / points.half;
  pixels_per_db = common::db_graph_pixels_per_db();
}

void run(Console& con) {
  TuneState state;
  run(con, state);
}

void run(Console& con, TuneState& state) {
  common::open_analyser_screen(con);
  // set_array_size fills these tables, so they must be allocated first.
  common::allocate_analyser_arrays(state.arrays, state.tables, TABLE_UPPER);
  // Before the first setup menu, so that an array size chosen there is kept.
  set_array_size(state, LARGEST_EXPONENT);
  system_setup_menu(con, state);
  live_loop(con, state);
}

void set_array_size(TuneState& state, int q) {
  state.points = make_point_count(q);
  recompute_for_size(state);
}

void recompute_for_size(TuneState& state) {
  const Real fraction = state.settings.fraction_divisor;
  state.record_length = state.points.n / fraction;
  state.tone_frequency = SIZE_START_FREQUENCY;
  common::build_analyser_tables(state.tables, state.points);
  state.pixels_per_bin = Real(500) / (fraction * state.record_length) * 2;
  state.amplitude_scale = state.settings.weighting_gain * fraction * 2;
}

// For 440 Hz at 44100 samples a second, N = 4096 and a fraction of 1/4, this gives 440 * 4 * 2048
// / 22050 = 163.5 cycles, of which the 1024-sample record holds a quarter.
Real cycles_per_array(const TuneState& state, Real frequency) {
  if (state.sample_rate == 0) return std::numeric_limits<Real>::infinity();
  return frequency * state.settings.fraction_divisor * state.points.half /
         (Real(state.sample_rate) / 2);
}

std::string frequency_problem(const TuneState& state, Real frequency) {
  // The negated test refuses a NaN as well.
  if (!(frequency > 0)) return "FREQUENCY MUST BE ABOVE 0";
  if (!fits_single(frequency * SEMITONE_RATIO) || !fits_single(cycles_per_array(state, frequency)))
    return "FREQUENCY TOO LARGE";
  return "";
}

// Tests a rate before it is stored, so the cycles are worked out from the argument;
// cycles_per_array would use the rate still in state.
std::string sampling_rate_problem(const TuneState& state, Real rate) {
  if (rate == 0) return "SAMPLING RATE TOO SMALL";
  // The present tone in the present array, and the 440 Hz that every size
  // set-up brings back, in any array and fraction.
  const Real half_rate = rate / 2;
  const Real present = Real(state.tone_frequency) * state.settings.fraction_divisor *
                       state.points.half / half_rate;
  if (!fits_single(present) ||
      !fits_single(SIZE_START_FREQUENCY * LARGEST_CYCLES_FACTOR / half_rate))
    return "SAMPLING RATE TOO SMALL";
  return "";
}

void make_quantised_tone(TuneState& state) {
  SpectrumArrays& a = state.arrays;
  const int length = round_to_int(state.record_length);
  // Clears what the last transform left beyond the record, up to and including index N. Index
  // length - 1 is filled again below.
  for (int i = length - 1; i <= state.points.n; ++i) {
    a.C[i] = 0;
    a.S[i] = 0;
  }
  const Real step = Real(state.array_cycles) * state.points.angle_step;
  const Real levels = Real(QUANT_SCALE) * state.tone_amplitude;
  for (int i = 0; i < length; ++i) {
    a.C[i] = 0;
    // Rounds down, not to nearest. At the lowest amplitude, 0.00001, levels is about 0.33, so
    // positive samples become 0 and negative ones -1/32768.
    a.S[i] = floor_value(sine(step * i) * levels) / QUANT_SCALE;
  }
  // The window comes after the quantisation.
  if (state.settings.weighting_flag == 2)
    apply_sine_power_window(a.S, length, length - 1, state.settings.weighting_exponent);
}

void handle_arrow_keys(Console& con, TuneState& state, const std::string& key) {
  // Up is 72, Left 75, Right 77 and Down 80; other codes in that range only run the frequency
  // check.
  const int scan = char_code(right_part(key, 1));
  if (scan >= 72 && scan <= 80) {
    if (scan == 72) {
      state.tone_amplitude = state.tone_amplitude * 10;
      if (state.tone_amplitude > HIGHEST_AMPLITUDE) state.tone_amplitude = HIGHEST_AMPLITUDE;
    } else if (scan == 75) {
      state.tone_frequency = state.tone_frequency / SEMITONE_RATIO;
    } else if (scan == 77) {
      state.tone_frequency = state.tone_frequency * SEMITONE_RATIO;
    } else if (scan == 80) {
      state.tone_amplitude = state.tone_amplitude / 10;
      if (state.tone_amplitude < LOWEST_AMPLITUDE) state.tone_amplitude = LOWEST_AMPLITUDE;
    }
    check_frequency_range(con, state);
  }
  // Any extended key needs this, since the arrays hold the last spectrum. It follows the range
  // check, which may have asked for another frequency, and redo_flag then keeps live_loop from
  // making the same tone twice.
  regenerate(state);
  state.redo_flag = 1;
}

void system_setup_menu(Console& con, TuneState& state) {
  static const std::vector<std::string> entries = {
      "1 = SUMMARY               5 = ARRAY SIZE",
      "2 = WEIGHTING FUNCTION    6 = SET FREQUENCY",
      "3 = FRACTIONAL FREQUENCY",
      "4 = EXIT MENU             9 = TERMINATE PROGRAM",
  };
  common::AnalyserSettings& s = state.settings;
  do {
    switch (common::setup_menu_choice(con, s, entries, 2, 9)) {
      case 1: show_system_summary(con, state); break;
      case 2: common::choose_weighting(con, s, "WEIGHTING FUNCTION ON (Y/N)?"); break;
      case 3:
        common::choose_fractional_frequency(con, s);
        // Q stays the same, but the record length depends on the fraction.
        set_array_size(state, state.points.q);
        break;
      case 4: common::leave_setup_menu(s); break;
      case 5: array_size_menu(con, state); break;
      case 6: set_sampling_rate(con, state); break;
      case 9: terminate(con, state);
      default: menu_no_op(con); break;  // 7 and 8
    }
    // A weighting choice does not pass through recompute_for_size, so the scales are worked out
    // here too; a changed gain would otherwise not reach the graph.
    const Real fraction = s.fraction_divisor;
    state.pixels_per_bin = Real(500) / (fraction * state.record_length) * 2;
    state.amplitude_scale = 2 * s.weighting_gain * fraction;
  } while (s.setup_menu_flag != 2);
}

}  // namespace tuneanalyser
