// overcosine: 16:1 oversampling of an unweighted cosine near half the sampling
// rate. The cosine goes through the table-driven transform and back; after the
// one zero extension of a run to sixteen times the points, every later
// analysis and transform works at the grown size.
#pragma once

#include "console/console.h"
#include "sampling/oversampling.h"

namespace dftlab::overcosine {

// Exponents whose arrays (16 * 2^Q + 1 values) 16-bit subscripts reach.
inline constexpr int lowest_exponent = 2;
inline constexpr int highest_exponent = 10;
inline constexpr int oversampling_factor = 16;
inline constexpr int oversampling_exponent_step = 4;

using State = oversampling::Bench;

// Start-up (intro, size, arrays once for the run), then the main menu until entry 5.
void run(Console& con);

// Entry 1: the frequency, the test cosine at the current size, the forward transform.
void start_cosine_analysis(Console& con, State& st);
// S(i) = cos(F K1 i), C = 0, for i = 0..N (the spare element too).
void make_test_cosine(State& st);
// The timed forward core, the table or the graph, and the pause at row 23.
void real_fft_forward(Console& con, State& st);
// Entry 2: the timed inverse core (a result beyond the single range refused),
// the time plot and the pause.
void real_fft_inverse(Console& con, State& st);
// Entry 3: "GRAPHIC DISPLAY (Y/N)" read as a line; only Y gives the graph.
void choose_display_mode(Console& con, State& st);
// Entry 4: the zero extension to sixteen times the points and the magnitude
// plot; any second extension in the run is refused with a pause.
void oversample_spectrum(Console& con, State& st);

// The displays: magnitudes 0..N/2 with a dot at the origin; every sample 0..N.
void plot_magnitude_dots(Console& con, const State& st);
void plot_time_dots(Console& con, const State& st);

}  // namespace dftlab::overcosine
