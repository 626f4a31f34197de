// Averaging of dithered measurements: a waveform of 400 columns with a low and
// a high level each, measured with uniform noise through a coarse converter,
// over and over; the running averages are drawn as strokes after every pass.
#pragma once

#include "console/console.h"

namespace ditherdemo {

using dftlab::Console;
using dftlab::Real;
using dftlab::Single;

struct DitherState {
  int pass_count = 60000;       // passes of the measurement
  Single bits;                  // N: the converter has 2^N levels over a range of 100
  Single step;                  // S = 100 / 2^N
  dftlab::Array1<Single> low_sum, high_sum;  // columns 0..400
  dftlab::Array1<int> xpos;
  int passes_done = 0;
};

// The whole program: the converter prompt, the passes, then "G" and the stop notice.
void run(Console& con);
void run(Console& con, DitherState& state);

// What keeps `bits` from being used ("" when it can be): a step S that rounds to
// 0 (a division by zero in every measurement) or exceeds the single range.
std::string bits_problem(Real bits);

// Seconds shown between passes `pass` and `pass + 1`: a pace that slows the
// first thousand passes for viewing and shrinks to nothing at pass 1001.
Real pass_pause_seconds(int pass);

}  // namespace ditherdemo
