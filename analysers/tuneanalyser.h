// tuneanalyser: a live spectrum analyser of a quantised test tone given in
// hertz. Pass after pass it makes the tone, transforms it and draws the decibel
// graph, and looks at the keyboard once: Left and Right move the tone by a
// semitone, Up and Down change its amplitude tenfold, Escape opens the setup menu.
#pragma once

#include <string>

#include "analysers/analyser_common.h"
#include "console/console.h"
#include "console/live_frames.h"
#include "transform/real_fft.h"

namespace tuneanalyser {

using dftlab::Console;
using dftlab::Real;
using dftlab::Single;

// Steps of a 16-bit converter: the tone is quantised to 1/QUANT_SCALE.
inline constexpr float QUANT_SCALE = 32768;
// 2^(1/12) in single precision: one equal-tempered semitone.
inline constexpr float SEMITONE_RATIO = 1.0594631f;
inline constexpr float HIGHEST_AMPLITUDE = 1;
inline constexpr float LOWEST_AMPLITUDE = 0.00001f;
// Every size set-up starts the tone here.
inline constexpr float SIZE_START_FREQUENCY = 440;

struct TuneState {
  TuneState();

  dftlab::analysers::AnalyserSettings settings;  // fraction 1/4, window on: sin^6
  dftlab::PointCount points;                     // N = 2^Q, Q = 6..12
  Single record_length = 64;                     // L = N / fraction_divisor
  Single sample_rate = 44100;
  Single half_rate = 22050;
  Single tone_frequency = 0;  // F in hertz
  Single tone_amplitude = 1;  // 0.00001 to 1 in factors of 10
  Single array_cycles = 0;    // W: cycles of the tone in the N-point array
  Single amplitude_scale = 0;
  Single pixels_per_bin = 0;
  Single pixels_per_db = 0;
  int redo_flag = 0;  // 1: transform and draw again without making the tone anew
  dftlab::SpectrumArrays arrays;  // C and S, indices 0..MAX_POINTS
  dftlab::TwiddleTables tables;   // indices 0..4096
  dftlab::LiveFrames frames;
};

// The whole program: the setup menu, the start prompt, then the live display
// until the setup menu's "9 = TERMINATE PROGRAM".
void run(Console& con);
void run(Console& con, TuneState& state);

// Q, N = 2^Q and this program's recompute: the record length, the tables and the
// scales, the tone back at 440 Hz. Nothing is analysed or shown.
void set_array_size(TuneState& state, int q);
void recompute_for_size(TuneState& state);

// W = F * fraction_divisor * (N/2) / (sample_rate/2), evaluated, not stored.
Real cycles_per_array(const TuneState& state, Real frequency);

// What keeps a typed tone frequency from being used ("" when it can be): 0 or
// below, or so large that W or the next semitone up leaves the single range.
std::string frequency_problem(const TuneState& state, Real frequency);
// What keeps a typed sampling rate from being used: one so small that W leaves
// the single range, at the present tone in the present array or at 440 Hz in
// any array size and fraction.
std::string sampling_rate_problem(const TuneState& state, Real rate);

// The quantised tone of W cycles in the first L samples, windowed when the
// window is on; the rest up to N is zero.
void make_quantised_tone(TuneState& state);

// One extended key of the live display (character 0 and the scan code).
void handle_arrow_keys(Console& con, TuneState& state, const std::string& key);

// The setup menu, shown until its exit entry (or keys 8 and 9 of the array-size menu).
void system_setup_menu(Console& con, TuneState& state);

}  // namespace tuneanalyser
