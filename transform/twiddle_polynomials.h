// Cosine and sine of a butterfly angle in double precision, for the double-
// precision kernels of the real-input transform pair; each within 2^-50 of its
// size of the 64-bit-mantissa value (a test holds them to it).
#pragma once

#include "transform/vector_unit.h"

namespace dftlab {

// Cosine and sine of 0 <= theta <= pi/2 + 1e-6: Taylor polynomials on
// [-pi/4, pi/4] (truncation below 2^-54), the upper half reflected about pi/2.
struct DoublePair {
  double c, s;
};

inline __attribute__((always_inline)) double sine_polynomial(double x) {
  const double x2 = x * x;
  return x + x * x2 *
                 (-1.0 / 6 +
                  x2 * (1.0 / 120 +
                        x2 * (-1.0 / 5040 +
                              x2 * (1.0 / 362880 +
                                    x2 * (-1.0 / 39916800 +
                                          x2 * (1.0 / 6227020800 +
                                                x2 * (-1.0 / 1307674368000 +
                                                      x2 * (1.0 / 355687428096000))))))));
}

inline __attribute__((always_inline)) double cosine_polynomial(double x) {
  const double x2 = x * x;
  return 1 + x2 * (-0.5 +
                   x2 * (1.0 / 24 +
                         x2 * (-1.0 / 720 +
                               x2 * (1.0 / 40320 +
                                     x2 * (-1.0 / 3628800 +
                                           x2 * (1.0 / 479001600 +
                                                 x2 * (-1.0 / 87178291200 +
                                                       x2 * (1.0 / 20922789888000 +
                                                             x2 * (-1.0 / 6402373705728000)))))))));
}

inline __attribute__((always_inline)) DoublePair double_twiddle(int t, double angle_step) {
  const double theta = double(t) * angle_step;  // exact: t < 2^14, the step a single
  if (theta <= 0.78539816339744828) return {cosine_polynomial(theta), sine_polynomial(theta)};
  // pi/2 - theta: the first difference is exact, the second part of pi/2 follows.
  const double rest = (1.5707963267948966 - theta) + 6.123233995736766e-17;
  return {sine_polynomial(rest), cosine_polynomial(rest)};
}

#ifdef DFTLAB_VECTOR_UNIT
// The same polynomials on four angles, operation for operation, so that each lane
// holds the bits of double_twiddle.
struct DoublePair4 {
  __m256d c, s;
};

// a0 + x2 (a1 + x2 (a2 + ...)), as the scalar polynomials nest their terms.
DFTLAB_AVX2 inline __attribute__((always_inline)) __m256d nested4(__m256d, double a) {
  return _mm256_set1_pd(a);
}
template <typename... Rest>
DFTLAB_AVX2 inline __attribute__((always_inline)) __m256d nested4(__m256d x2, double a, Rest... rest) {
  return _mm256_add_pd(_mm256_set1_pd(a), _mm256_mul_pd(x2, nested4(x2, rest...)));
}

DFTLAB_AVX2 inline __attribute__((always_inline)) __m256d sine_polynomial4(__m256d x) {
  const __m256d x2 = _mm256_mul_pd(x, x);
  const __m256d p = nested4(x2, -1.0 / 6, 1.0 / 120, -1.0 / 5040, 1.0 / 362880, -1.0 / 39916800,
                            1.0 / 6227020800, -1.0 / 1307674368000, 1.0 / 355687428096000);
  return _mm256_add_pd(x, _mm256_mul_pd(_mm256_mul_pd(x, x2), p));
}

DFTLAB_AVX2 inline __attribute__((always_inline)) __m256d cosine_polynomial4(__m256d x) {
  return nested4(_mm256_mul_pd(x, x), 1, -0.5, 1.0 / 24, -1.0 / 720, 1.0 / 40320, -1.0 / 3628800,
                 1.0 / 479001600, -1.0 / 87178291200, 1.0 / 20922789888000,
                 -1.0 / 6402373705728000);
}

// The pairs of t0, t0 + dt, t0 + 2 dt and t0 + 3 dt.
DFTLAB_AVX2 inline __attribute__((always_inline)) DoublePair4 double_twiddle4(int t0, int dt,
                                                                             double angle_step) {
  const __m256d t = _mm256_setr_pd(t0, t0 + dt, t0 + 2 * dt, t0 + 3 * dt);
  const __m256d theta = _mm256_mul_pd(t, _mm256_set1_pd(angle_step));
  const __m256d upper = _mm256_cmp_pd(theta, _mm256_set1_pd(0.78539816339744828), _CMP_GT_OQ);
  const __m256d rest = _mm256_add_pd(_mm256_sub_pd(_mm256_set1_pd(1.5707963267948966), theta),
                                     _mm256_set1_pd(6.123233995736766e-17));
  const __m256d x = _mm256_blendv_pd(theta, rest, upper);
  const __m256d sine = sine_polynomial4(x), cosine = cosine_polynomial4(x);
  return {_mm256_blendv_pd(cosine, sine, upper), _mm256_blendv_pd(sine, cosine, upper)};
}
#endif

}  // namespace dftlab
