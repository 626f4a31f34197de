// halfrate: the component of a real signal at half the sampling rate. A
// triangle wave of odd cosine harmonics or the alternating sequence +1, -1, ...
// is printed, transformed with angles formed per stage, and its spectrum printed
// with every value doubled. Text screen only, no timing; ends with the stop notice.
#pragma once

#include "console/console.h"
#include "transform/real_fft.h"

namespace dftlab::halfrate {

// Exponents whose arrays (N + 1 values) 16-bit subscripts reach.
inline constexpr int lowest_exponent = 1;
inline constexpr int highest_exponent = 14;

struct State {
  PointCount points;
  SpectrumArrays arrays;  // C and S, indices 0..N
  Single print_scale = 0;  // 1 for the samples, 2 for the spectrum
};

// Start-up, then the main menu until entry 2 (the stop notice).
void run(Console& con);

// Entry 1: the signal menu until key 1 or 2, the samples, the transform and the
// spectrum, each table ending with its pause.
void choose_signal(Console& con, State& st);

// S(i) = sum over odd k up to N/2 of cos(K1 k i) / k^2, C = 0, i = 0..N-1.
void make_triangle_wave(State& st);
// S(i) = +1, -1, +1, ..., C = 0, i = 0..N-1.
void make_nyquist_sequence(State& st);

// The forward transform (angles per stage), then the spectrum table at scale 2.
void real_fft_forward(Console& con, State& st);

// Every index 0..N/2-1 with its partner k + N/2, values times print_scale, no
// header and no paging; then an empty line and the pause "ENTER TO CONTINUE".
void print_spectrum_table(Console& con, const State& st);

}  // namespace dftlab::halfrate
