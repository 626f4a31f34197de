// The synthesizer of soundbench: the table of harmonic bands and the note
// builder, and the state of the song writer and of the fine-line spectrum.
#pragma once

#include <memory>
#include <string>

#include "console/console.h"

namespace dftlab::soundbench {

struct State;

inline constexpr int HARMONIC_ELEMENTS = 11;
inline constexpr int HARMONIC_LAST_SLOT = 1600;
// The capture writes slots up to 22 b: b = 72 is the widest band that fits.
inline constexpr int MAX_SYNTH_BANDWIDTH = 72;
inline constexpr double SEMITONE_RATIO = 1.0594631;
inline constexpr const char* HARMONICS_FILE_NAME = "C:\\PIANO00.HAR";
inline constexpr int HARMONICS_FILE_SLOTS = 671;  // slots 0..670, a CD and an SD value each
inline constexpr int HARMONICS_FILE_BANDWIDTH = 30;
inline constexpr int REST_SAMPLE_VALUE = 1024;
inline constexpr int SONG_FIRST_SAMPLE_RECORD = 23;  // records 1..22 hold the header

// Bands around the eleven elements of an instrument, for a bandwidth of b bins:
// slot 2 E b of CD holds element E's centre bin cf, slots 2 E b + 1 .. 2 E b + 2 b - 1
// hold the cosine (CD) and sine (SD) parts of bins cf - b + 1 .. cf + b - 1.
// Slots 0..1600, all 0 at start; never re-dimensioned.
struct HarmonicTable {
  HarmonicTable() {
    array_dim(CD, 0, HARMONIC_LAST_SLOT);
    array_dim(SD, 0, HARMONIC_LAST_SLOT);
  }
  Array1<Single> CD, SD;
};

struct SongState {
  std::string song_name;  // as typed; shown in the screen header
  long next_song_record = SONG_FIRST_SAMPLE_RECORD;  // 2-byte records, counted whole
  Single note_number = 1;
  std::string note_text;
  Single note_duration = 0;  // the divisor of the note length
  Single note_length = 0;    // N / note_duration
  Single rest_length = 0;    // the part of the note length above N
  int octave_down_mark = 0;  // -1 after a line starting with o; survives a song
  // The file being written, beside its target until the song ends: header
  // records, then the samples as they are made.
  std::unique_ptr<WholeFileWriter> song_file;
  long clipped_samples = 0;  // samples beyond 16 bits in this song
};

struct FineLineState {
  Single fine_centre_bin = 0;
  Single fine_bandwidth = 0;  // half-width of the band in bins (its own, not the synthesizer's)
  Single fine_step = 0;       // spacing of the evaluated frequencies in bins
  Single fine_x_scale = 0;
  Real fine_y_scale = 0;  // single precision where it fits (see height_scale)
  Single fine_ymax = 0;
  Single fine_f_at_max = 0;
};

struct Synthesizer {
  HarmonicTable harmonics;
  Single synth_bandwidth = 0;  // b, bins on each side of an element's centre
  Single note_semitones = 0;   // n, the offset of the note being built
  SongState song;
  FineLineState fine;
};

// Clears C and S (bins 0..N) and places the eleven bands of the table there,
// each moved by round(cf (SEMITONE_RATIO^n - 1)) bins; a later element replaces an
// earlier one where they overlap. Bins moved outside 0..N are left out. Reads the
// table, synth_bandwidth and note_semitones; prints nothing.
void build_note_spectrum(State& st);

// Steps of the song writer. open_song_file: save_file_name from the save path and
// the song name, and a new song of the 22 header records. list_song_note: the
// note and its duration at the cursor. write_rest_samples: floor(rest_length) + 1
// records of REST_SAMPLE_VALUE. finish_song_file: the header sizes of the records
// written, the rate, and the file written whole; song_mode back to 0.
void open_song_file(State& st);
void list_song_note(State& st);
void write_rest_samples(State& st);
void finish_song_file(State& st);

// The semitone offset of a typed note from its first and last character (A is 0,
// F G A B C D E run -4 -2 0 2 3 5 7, # raises and b lowers by one). A set octave
// mark lowers A to E by twelve, is consumed there and by F and G.
int note_semitone_offset(const std::string& note_text, int& octave_down_mark);

// The direct Fourier sum of S(0..N-1) at `bins` (may be fractional): its cosine
// and sine components divided by N, and their magnitude.
struct DirectSum {
  Real cos_component, sin_component, magnitude;
};
DirectSum direct_sum_at(const State& st, Real bins);

}  // namespace dftlab::soundbench
