// The sine-power window: sample i of a record weighted by sin(i * pi / span)^p,
// pi = 3.1415927 in single precision. span = N (the window over the whole array:
// 0 at i = 0, 1 at i = N/2) or L - 1 (over a record of L samples: 0 at both ends).
#pragma once

#include "console/arrays.h"
#include "console/numeric.h"

namespace dftlab {

// sin(i * pi / span)^exponent with 64-bit mantissas.
Real sine_power_weight(Real i, Real span, Real exponent = 6);

// x(i) = weight(i) * x(i) for i = 0..count-1.
void apply_sine_power_window(Array1<Single>& x, int count, Real span, Real exponent = 6);

// Divides the window out again: x(i) = x(i) / weight(i) for i = 1..count-1; x(0),
// where the window is 0, is kept.
void remove_sine_power_window(Array1<Single>& x, int count, Real span, Real exponent = 6);

}  // namespace dftlab
