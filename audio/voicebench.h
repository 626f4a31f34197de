// voicebench: the voice workbench. Load a recording, transform it, stretch its
// spectrum around a centre frequency, transform back and save it faster or slower.
#pragma once

#include "audio/soundbench.h"

namespace dftlab::voicebench {

// N = 2048 at the start; the arrays hold at most 8192 points; the spectrum cursor
// starts on a whole bin; the transform entries clear the screen after the transform.
inline constexpr soundbench::BenchProfile voicebench_profile{
    11, 13, true, true, "1 = DISPLAY TIME DOMAIN (GRAPHIC)", "2 = DISPLAY FREQ DOMAIN (GRAPHIC)"};

// The whole state of voicebench: that of a workbench, with no song, synthesizer
// or second-file state.
struct State : soundbench::Workbench {
  explicit State(Console& console) : Workbench(console, voicebench_profile) {}
};

// The program: the sample-rate question, the first load with N = 2048 as the
// start size, then the main menu until key 9.
void run(Console& con);

// File handler menu (main-menu key 5).
void show_file_menu(State& st);

// ---- speed-up operations (voice_speedup.cpp)
// Speed-up menu (main-menu key 4): key 1 or 2 runs a stretch, any other key
// returns; nothing is shown when a stretch ends.
void show_speedup_menu(State& st);
// Asks for a carrier frequency and moves every bin within 100 bins of it to twice
// its distance from the carrier, clearing the bins at odd distances up to 199.
// A carrier whose bins would lie outside the arrays is refused and asked again.
void stretch_sidebands(State& st);
// Asks for a centre frequency and a fraction, packs every stride-th bin around the
// centre into the bins around one eighth of it, clears the bins above them and
// divides the point count by 8 (recomputing every value derived from it). A centre
// whose bins would lie outside the arrays is refused and asked again; a point
// count that would fall below 2 is refused.
void stretch_fractional(State& st);

}  // namespace dftlab::voicebench
