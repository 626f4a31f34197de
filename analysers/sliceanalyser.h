// sliceanalyser: what appending zeros does to the spectrum of a 64-sample tone
// of 16 cycles, in arrays of 64 to 1024 points, as a dot graph of the
// magnitudes or as a table; Left and Right move the tone. Ends with the stop
// notice.
#pragma once

#include "analysers/analyser_common.h"
#include "console/console.h"

namespace dftlab::sliceanalyser {

// The record always holds 64 samples.
inline constexpr int RECORD_LENGTH = 64;

// The whole state of the program, with its start-up values.
struct State {
  explicit State(Console& console) : con(console) {}
  Console& con;
  PointCount points = make_point_count(12);  // N = 4096 until the first size choice
  int display_mode = 2;                       // 1 table, 2 dot graph
  Single tone_frequency = 0;                  // F, cycles per record
  Single array_cycles = 0;                    // W = F N / 64
  Single amplitude_scale = 300.0f * 4096 / RECORD_LENGTH;
  Single pixels_per_bin = 500.0f / 2048;
  Single elapsed_seconds = 0;
  int redo_flag = 0;  // 1: an arrow key changed the tone, analyse again
  std::string key;    // the last key (or pause line) read
  SpectrumArrays arrays;
  TwiddleTables tables;
};

// The program: start-up, then the main menu until key 9 and the stop notice.
void run(Console& con);

// Menu keys 1..5: N = 64 * 2^(k-1) around the 64-sample record, then recompute_for_size.
void set_array_size(State& st, int k);
// F = 16, W, the tables and the scales for N; then run_tone_analysis.
void recompute_for_size(State& st);
// Generate, transform, show; Left and Right move the tone and analyse again,
// any other key returns to the menu.
void run_tone_analysis(State& st);
void step_tone_by_arrow(State& st);
// Samples 0..63: a sine of W cycles per array; 64..N: zero.
void make_test_tone(State& st);
// The timed transform, then the table or the dot graph.
void transform_and_show(State& st);
void print_spectrum_table(State& st);
// The screen cleared, the axis, the base line at y = 301 and a dot for each bin
// 0..N/2 at its magnitude times amplitude_scale above y = 300.
void plot_magnitude_dots(State& st);
// Menu key 7: "USE GRAPHIC DISPLAY? (Y/N)"; only "y" or "Y" chooses the graph.
void choose_display_mode(State& st);

}  // namespace dftlab::sliceanalyser
