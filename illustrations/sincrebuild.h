// Sinc reconstruction: a cosine at 0.9 of the half-sampling rate on the
// 640 x 480 screen, its samples at whole times, their periodic extension, and
// values between the samples rebuilt by sums of sine-over-argument terms.
#pragma once

#include <vector>

#include "console/console.h"

namespace sincrebuild {

using dftlab::Console;
using dftlab::Real;
using dftlab::Single;

struct Mark {
  Real x, y;  // stem foot at (x, 220), circle centre (x, y)
};
struct Rebuilt {
  Real t, d, value;  // value of the sum at time t + d
};

struct SincState {
  dftlab::Array1<Single> sample_values;  // 0..20 measured, 21..80 periodic copies
  int curve_passes = 0;                  // passes of the curve loop
  std::vector<Mark> marks;               // the samples as drawn (stems, circles of radius 4)
  std::vector<Rebuilt> rebuilt;          // the quarter-step values (circles of radius 2)
};

// The whole program: curve and samples, a pause, the reconstruction, a pause
// and the stop notice.
void run(Console& con);
void run(Console& con, SincState& state);

// The sum of sample (t + j) x sin((j - d) PI) / ((j - d) PI) over j = -20..20,
// evaluated as the program stores it (sample t counts once; d = 0 gives the sample).
Real rebuild_value(const SincState& state, int t, Real d);

}  // namespace sincrebuild
