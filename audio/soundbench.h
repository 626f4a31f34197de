// soundbench: the .WAV workbench. Load a recording, look at its time trace,
// transform it, look at the spectrum, filter it, transform back and save it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "console/console.h"
#include "transform/real_fft.h"

namespace dftlab::soundbench {

inline constexpr float MAX_SAMPLE_RATE = 44100;
inline constexpr float GAIN_REFERENCE_PEAK = 4096;
// The arrays hold at most this many samples: N = 2^14.
inline constexpr int MAX_POINT_COUNT = 16384;

// The whole program state. Every routine of the program works on it.
struct State {
  explicit State(Console& console) : con(console) {}
  Console& con;

  SpectrumArrays arrays;      // C and S, indices 0..N; the time signal lives in S
  PointCount points;          // N = point_count and the values kept beside it
  int quarter_minus_one = 0;  // N/4 - 1, the first spectrum cursor at zoom 1
  Single sample_rate = 0;
  Single record_seconds = 0;  // N / sample_rate: seconds of the record, bins per hertz
  Single output_gain = 1;
  int weighting_enabled = 0;
  int song_mode = 0;  // 1 while a song is written: wait messages and graphs are skipped
  Single elapsed_seconds = 0;
  std::string load_path = "C:\\";
  std::string save_path = "C:\\";
  std::string wave_file_name;  // full name of the file loaded last
  std::string save_file_name;  // full name of the last save
  std::string menu_key;        // every key wait stores its key here
  Single menu_choice = 0;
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
  Single plot_y_scale = 0;
  Single spectrum_zoom = 1;
  Single spectrum_page = 0;
  Single page_first_bin = 0;
  Single cursor_bin = 0;
};

// The program: start-up with the first load, then the main menu until key 9.
void run(Console& con);

// Waits for a key and keeps it in menu_key.
const std::string& wait_menu_key(State& st);

// One problem line, then the "C/R TO CONTINUE" pause (for problems met after the
// first load, so that the line is read before the menu returns).
void pause_with_message(State& st, const std::string& text);

// ---- menus and prompts (soundbench.cpp)
void transform_to_spectrum(State& st);
void transform_to_time(State& st);
void show_display_menu(State& st);
void show_file_menu(State& st);
void ask_load_path(State& st);
void ask_save_path(State& st);
void ask_sample_rate(State& st);
void ask_weighting(State& st);

// ---- wave files (wave_file.cpp)
// Fills header_template from the two data lines of the header.
void read_header_template(State& st);
// File-name prompt, then the load. At the first load it asks again until a file
// is loaded; later a failed or declined load keeps what was loaded.
void load_wave_file(State& st);
// Reads wave_file_name again from its start, without the PROCEED question.
void reload_wave_file(State& st);
void save_wave_file(State& st);
void set_gain_from_peak(State& st);
void sum_second_wave_file(State& st);
// The 44 header bytes for N samples at sample_rate, patched into header_template.
std::string patched_wave_header(State& st);

// ---- displays (sound_displays.cpp)
void show_time_graph(State& st);
void show_spectrum_graph(State& st);
void plot_spectrum_page(State& st);
void erase_spectrum_cursor(State& st);
void show_spectrum_readout(State& st);
// sqrt(C(k)^2 + S(k)^2).
Real magnitude(const State& st, Real bin);

// ---- filters and weighting (filters.cpp)
void filter_spectrum(State& st);
void apply_sine_power_weighting(State& st);
// The window factor of sample I of N.
Real sine_power_weight(int i, int n);

// ---- synthesizer, song writer and fine-line spectrum
void capture_instrument_harmonics(State& st);
void load_instrument_harmonics(State& st);
void ask_song_input(State& st);
void write_song(State& st);
void show_fine_line_spectrum(State& st);

}  // namespace dftlab::soundbench
