// oversine: 8:1 oversampling of a weighted test tone. A cosine of F cycles over
// 2^Q0 samples, weighted by a sixth-power sine window, goes through the
// table-driven transform; the half spectrum may be zero-extended to eight times
// the points before the inverse, so that the inverse interpolates; after every
// inverse the window is divided out and the samples are plotted.
#pragma once

#include "console/console.h"
#include "sampling/oversampling.h"

namespace dftlab::oversine {

// Exponents whose arrays (8 * 2^Q0 + 1 values) 16-bit subscripts reach.
inline constexpr int lowest_exponent = 2;
inline constexpr int highest_exponent = 11;
inline constexpr int oversampling_factor = 8;
inline constexpr int oversampling_exponent_step = 3;

using State = oversampling::Bench;

// Start-up (intro, size), then the main menu until entry 5.
void run(Console& con);

// Asks for Q0 (again until whole and within the exponents above), then setup_size.
void input_size(Console& con, State& st);
// Q = Q0, the arrays created anew for eight times 2^Q0 points, the tables.
void setup_size(State& st);

// Entry 1: setup_size, the frequency, the weighted test cosine with its plot and
// pause, then the forward transform.
void start_cosine_analysis(Console& con, State& st);
// S(i) = cos(F K1 i) times the window, C = 0, i = 0..N-1; the time plot and the
// caption "WEIGHTED SINUSOID WAVE" with an empty pause.
void make_test_cosine(Console& con, State& st);
// The timed forward core, the table or the graph, the caption and the pause.
void real_fft_forward(Console& con, State& st);
// Entry 2: the timed inverse core and the window divided out, as one step that
// a result beyond the single range refuses; then the time plot and the pause.
void real_fft_inverse(Console& con, State& st);
void remove_sine_power_weighting(State& st);
// Entry 3: "GRAPHIC DISPLAY (Y/N)" read as a line; Y or y the graph, else the table.
void choose_display_mode(Console& con, State& st);
// Entry 4: the zero extension to eight times the points and the magnitude plot;
// refused with a pause when the arrays hold no further extension (a second one
// without an analysis between).
void oversample_spectrum(Console& con, State& st);

// The displays: magnitudes 0..N/2; samples 0..N with those beyond 1000 in
// magnitude left out.
void plot_magnitude_dots(Console& con, const State& st);
void plot_time_dots(Console& con, const State& st);

}  // namespace dftlab::oversine
