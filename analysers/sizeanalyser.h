// sizeanalyser: a generated tone analysed at 64 to 4096 points, with a sine-power
// window, a record shorter than the array (zero padding) and a -80 dB second
// harmonic, shown as a decibel graph or a table; Left and Right move the tone.
#pragma once

#include "analysers/analyser_common.h"
#include "console/console.h"

namespace dftlab::sizeanalyser {

// The whole state of the program, with its start-up values.
struct State {
  explicit State(Console& console) : con(console) {}
  Console& con;
  analysers::AnalyserSettings settings;  // display, window, fraction; the shared key string
  PointCount points = make_point_count(12);  // N = 4096
  Single record_length = 64;    // L = N / fraction_divisor from the first size choice on
  int minus80db_flag = 0;       // 1: the second harmonic at -80 dB is added
  Single tone_frequency = 0;    // F, cycles per record
  Single array_cycles = 0;      // W = F N / L, cycles per array
  Single amplitude_scale = 1;   // 2 weighting_gain fraction_divisor
  Single pixels_per_bin = 500.0f / 2048;
  Single pixels_per_db = analysers::db_graph_pixels_per_db();
  Single elapsed_seconds = 0;
  int redo_flag = 0;            // 1: an arrow key changed the tone, analyse again
  SpectrumArrays arrays;
  TwiddleTables tables;
};

// The program: start-up, the setup menu once, then the main menu until key 9.
void run(Console& con);

// Main-menu keys 1..7 with q = 6..12: N = 2^q, then recompute_for_size.
void set_array_size(State& st, int q);
// L, F = 16, W, the tables and the graph scales for N; then run_tone_analysis.
void recompute_for_size(State& st);
// Generate, transform, show; Left and Right move the tone and analyse again, any
// other key returns to the main menu.
void run_tone_analysis(State& st);
void step_tone_by_arrow(State& st);
// The record: L samples of a sine of W cycles per array (with the -80 dB
// component and the window when they are on), zero from L to N.
void make_test_tone(State& st);
void add_minus80db_component(State& st);
// The record's samples 0..L-1 times sin(I pi / (L - 1))^weighting_exponent.
void apply_sine_power_weighting(State& st);
// The timed transform, then the table or the graph.
void transform_and_show(State& st);
void print_spectrum_table(State& st);
void plot_db_spectrum(State& st);
// The system setup menu: display, window, fraction, -80 dB component, exit.
void system_setup_menu(State& st);
void choose_display_mode(State& st);
void toggle_minus80db(State& st);

}  // namespace dftlab::sizeanalyser
