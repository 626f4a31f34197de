// soundbench: the .WAV workbench. Load a recording, look at its time trace,
// transform it, look at the spectrum, filter it, transform back and save it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "audio/synthesizer.h"
#include "console/console.h"
#include "console/menus.h"
#include "transform/real_fft.h"
#include "transform/window.h"

namespace dftlab::soundbench {

inline constexpr float MAX_SAMPLE_RATE = 44100;
inline constexpr float GAIN_REFERENCE_PEAK = 4096;

// What sets one .WAV workbench apart from the other in the routines both use.
struct BenchProfile {
  int start_exponent;          // N = 2^start_exponent before the first load
  int largest_exponent;        // the arrays hold at most 2^largest_exponent points
  bool whole_cursor_bin;       // the spectrum cursor starts on a whole bin (cut down)
  bool clear_after_transform;  // a transform entry clears the screen after the transform,
                               // else it blanks its wait message
  const char* time_display_entry;  // the two entries of the display menu
  const char* freq_display_entry;
};

inline constexpr BenchProfile soundbench_profile{10, 14, false, false, "1 = DISPLAY TIME (GRAPHIC)",
                                                 "2 = DISPLAY FREQ (GRAPHIC)"};
// The arrays hold at most this many samples: N = 2^14.
inline constexpr int MAX_POINT_COUNT = 1 << soundbench_profile.largest_exponent;

// The state a .WAV workbench works on: the arrays, the loaded file, the paths and
// the displays. The routines that both workbenches use work on it.
struct Workbench {
  Workbench(Console& console, const BenchProfile& bench_profile)
      : con(console), profile(bench_profile) {}
  Console& con;
  const BenchProfile& profile;

  SpectrumArrays arrays;      // C and S, indices 0..N; the time signal lives in S
  PointCount points;          // N = point_count and the values kept beside it
  int quarter_minus_one = 0;  // N/4 - 1, the first spectrum cursor at zoom 1
  Single sample_rate = 0;
  Single record_seconds = 0;  // N / sample_rate: seconds of the record, bins per hertz
  Single output_gain = 1;
  int weighting_enabled = 0;
  int song_mode = 0;  // 1 while soundbench writes a song: wait messages and graphs are skipped
  Single elapsed_seconds = 0;
  std::string load_path = "C:\\";
  std::string save_path = "C:\\";
  std::string wave_file_name;  // full name of the file loaded last
  std::string save_file_name;  // full name of the last save
  MenuKey menu;                // every key wait stores its key in menu.key
  std::array<int, 44> header_template{};  // WaveHeaderTemplate, bytes 0..43

  // The file loaded last (or summed in last).
  Single sample_count = 0;
  int channel_count = 0;
  int bits_per_sample = 0;
  int proceed_pending = 0;
  bool data_loaded = false;  // a load has completed: the arrays hold its samples

  // Time trace.
  Single trace_expand = 1;
  Single trace_start_x = 10;
  // Spectrum display.
  Single plot_x_scale = 0;
  // Pixels per unit, rounded to single precision where it fits; a tiny peak's
  // scale lies beyond that range and is held with 64-bit mantissas.
  Real plot_y_scale = 0;
  Single spectrum_zoom = 1;
  Single spectrum_page = 0;
  Single page_first_bin = 0;
  Single cursor_bin = 0;
};

// The whole state of soundbench. Every routine of the program works on it.
struct State : Workbench {
  explicit State(Console& console) : Workbench(console, soundbench_profile) {}
  Synthesizer synth;  // harmonic table, song writer and fine-line spectrum
};

// The program: start-up with the first load, then the main menu until key 9.
void run(Console& con);

// The start-up before the first load: the screen cleared, gain 1, N =
// 2^start_exponent, both paths C:\, the arrays for N and the header template.
void start_workbench(Workbench& st);

// ---- menus and prompts (soundbench.cpp)
// A number as printing shows it, without the trailing blank (filters.cpp).
std::string number_text(Real value);
// The transform entries. A result beyond the single range changes nothing:
// the entry says so (outside song mode, with a pause) and returns false.
bool transform_to_spectrum(Workbench& st);
bool transform_to_time(Workbench& st);
void show_display_menu(Workbench& st);
void show_file_menu(State& st);
void ask_load_path(Workbench& st);
void ask_save_path(Workbench& st);
void ask_sample_rate(Workbench& st);
void ask_weighting(Workbench& st);

// ---- wave files (wave_file.cpp)
// Fills header_template from the two data lines of the header.
void read_header_template(Workbench& st);
// File-name prompt, then the load. At the first load it asks again until a file
// is loaded; later a failed or declined load keeps what was loaded. A file longer
// than the largest point count gives its first samples, with a line saying how
// many are left out.
void load_wave_file(Workbench& st);
// Reads wave_file_name again from its start, without the PROCEED question.
void reload_wave_file(Workbench& st);
void save_wave_file(Workbench& st);
void set_gain_from_peak(Workbench& st);
void sum_second_wave_file(State& st);
// The 44 header bytes for N samples at sample_rate, patched into header_template.
std::string patched_wave_header(Workbench& st);

// ---- displays (sound_displays.cpp)
void show_time_graph(Workbench& st);
void show_spectrum_graph(Workbench& st);
void plot_spectrum_page(Workbench& st);
void erase_spectrum_cursor(Workbench& st);
void show_spectrum_readout(Workbench& st);
// sqrt(C(k)^2 + S(k)^2).
Real magnitude(const Workbench& st, Real bin);

// ---- filters and weighting (filters.cpp)
void filter_spectrum(Workbench& st);
// The sine-power window (transform/window.h) over S(0..N-1), span N.
void apply_sine_power_weighting(Workbench& st);

// ---- synthesizer, song writer and fine-line spectrum
void capture_instrument_harmonics(State& st);
void load_instrument_harmonics(State& st);
void ask_song_input(State& st);
void write_song(State& st);
void show_fine_line_spectrum(State& st);

}  // namespace dftlab::soundbench
