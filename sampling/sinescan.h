// sinescan: a sine of a chosen number of cycles through the table-driven
// transform and back, printed as a titled two-group table scaled so that a sine
// of amplitude 1 shows as 1 in its bin. Text screen only; the menu echoes its
// key; ends with the stop notice.
#pragma once

#include <string>

#include "console/console.h"
#include "transform/real_fft.h"

namespace dftlab::sinescan {

// Exponents whose arrays (N + 1 values) 16-bit subscripts reach.
inline constexpr int lowest_exponent = 2;
inline constexpr int highest_exponent = 14;

struct State {
  PointCount points;
  SpectrumArrays arrays;  // C and S, indices 0..N
  TwiddleTables tables;   // indices 0..N/2, filled for 0..N/2-1
  Single tone_frequency = 0;
  Single elapsed_seconds = 0;  // seconds of the last transform, 0 until the first
  Single print_scale = 0;      // 2 after a forward transform, 1 after an inverse one
  std::string table_title;     // what the last transform left in the arrays
};

// Start-up, then the main menu until entry 4 (the stop notice).
void run(Console& con);

// Entry 1: the frequency, the test sine, the forward transform and the table.
void analyse_sine(Console& con, State& st);

// The timed forward transform; sets the scale 2 and the title. Shows nothing.
void real_fft_forward(Console& con, State& st);

// Entry 2: an empty line, the timed inverse transform, the scale 1 and the
// title. Shows nothing. A result beyond the single range is refused: the
// arrays, the time, the scale and the title stay as they were, and one line
// with a pause says so.
void real_fft_inverse(Console& con, State& st);

// Entry 3: the title line, the column header, rows k = 0..N/4 with bins k and
// k + N/4 times print_scale, a pause after the rows of index 21, 41, 61, ...,
// then "T = " with the time and the pause "ENTER TO CONTINUE".
void print_spectrum_table(Console& con, const State& st);

}  // namespace dftlab::sinescan
