// The forward real-input transform that forms its butterfly angles per stage:
// the half spectrum of the table-free pair (same fused first stage, same stages,
// indices and halvings), with these differences in every butterfly of stage M:
// the angle is theta = u * J with the stage's unit u = 2^(Q-1-M) * angle_step
// held in single precision, theta itself held in single precision, and the two
// outputs at i3 come from a second angle theta3 = u * i3 instead of from theta.
// Since theta3 = (2K + 1) pi - theta, the result is the table-free pair's up to
// single-precision rounding of the angles.
#pragma once

#include "transform/real_fft.h"

namespace dftlab {

// Reads S(0..N-1); writes the half spectrum, scaled by 1/N, into C(k), S(k) for
// k = 0..N/2 and 0 into bins N/2+1..N-1. Untimed; element N is not touched.
void halfrate_fft_forward(SpectrumArrays& a, const PointCount& p);

// The same over raw storage of at least N floats each.
void halfrate_fft_forward_untimed(float* C, float* S, const PointCount& p);

}  // namespace dftlab
