// Direct Fourier sums of a time signal at any frequencies: for each angle a,
// c = sum cos(a x I) x S(I) and s = sum sin(a x I) x S(I) over I = 0 .. N - 1,
// each added up in a single-precision variable in increasing I, each term with
// its own cosine and sine evaluated with 64-bit mantissas. The sums are those
// singles, bit for bit, however they are computed here.
#pragma once

#include <vector>

#include "console/numeric.h"
#include "transform/twiddle_polynomials.h"

namespace dftlab {

struct DirectSums {
  Single c, s;
};

// The sums of samples[0 .. n - 1] at each angle, in the order of the angles.
// "Overflow" when a partial sum leaves the single range, as the plain sums give it.
std::vector<DirectSums> direct_sums(const float* samples, int n, const std::vector<float>& angles);

// Arguments below this size keep the cosine and sine of double_cos_sin within
// its bound.
inline constexpr double double_cos_sin_limit = 0x1p20;

// Cosine and sine of x (|x| < double_cos_sin_limit), each within 2^-51 of the
// value: x less the nearest multiple of pi/2 (pi/2 in three parts, so the first
// two products are exact), then the polynomials of the twiddles.
DoublePair double_cos_sin(double x);

}  // namespace dftlab
