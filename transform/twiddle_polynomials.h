// Cosine and sine of a butterfly angle in double precision, for the double-
// precision kernels of the real-input transform pair; each within 2^-50 of its
// size of the 64-bit-mantissa value (a test holds them to it).
#pragma once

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

}  // namespace dftlab
