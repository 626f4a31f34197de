// The real-input transform pair written out plainly over bound-checked
// single-precision arrays with 64-bit-mantissa evaluation: the reference that
// the transforms must match bit for bit.
#pragma once

#include <cmath>

#include "transform/real_fft.h"

namespace dftlab::real_fft_reference {

inline int rev(int i, int q) {
  int r = 0;
  for (int j = 0; j <= q - 1; ++j)
    if (i & (1 << j)) r += int(std::ldexp(1.0, q - 2 - j));
  return r;
}

inline void reference_forward(Array1<Single>& C, Array1<Single>& S, int q) {
  const int n = 1 << q, half = n / 2;
  const Single two_pi = 2 * Real(3.1415927f);
  const Single angle_step = Real(two_pi) / n;
  for (int i = 0; i < half; ++i) {
    const int r = rev(i, q);
    C(2 * i) = (S(r) + S(r + half)) / 2;
    C(2 * i + 1) = (S(r) - S(r + half)) / 2;
  }
  for (int i = 0; i < n; ++i) S(i) = 0;
  for (int m = 1; m <= q - 1; ++m) {
    const int h = 1 << m;
    for (int k = 0; k <= (1 << (q - 1 - m)) - 1; ++k)
      for (int j = 0; j <= h / 2; ++j) {
        const int i1 = j + 2 * h * k, i2 = i1 + h, i3 = i2 - 2 * j;
        const Real theta = Real(j) * Real(1 << (q - 1 - m)) * angle_step;
        const Real c = std::cos(theta), s = std::sin(theta);
        const Single t1 = c * C(i2) - s * S(i2) + C(i1);
        const Single t2 = s * C(i2) + S(i1) + c * S(i2);
        const Single t3 = C(i1) - c * C(i2) + s * S(i2);
        S(i3) = (s * C(i2) + (c * S(i2) - S(i1))) / 2;
        C(i1) = t1 / 2;
        S(i1) = t2 / 2;
        C(i3) = t3 / 2;
      }
  }
  for (int i = half + 1; i <= n - 1; ++i) C(i) = S(i) = 0;
}

inline void reference_inverse(Array1<Single>& C, Array1<Single>& S, int q) {
  const int n = 1 << q, half = n / 2;
  const Single two_pi = 2 * Real(3.1415927f);
  const Single angle_step = Real(two_pi) / n;
  Real count = half;
  for (int m = q - 1; m >= 1; --m) {
    const int h = 1 << m;
    count = std::floor(count / 2);
    for (int k = 0; k <= n - h; k += 2 * h)
      for (int j = 0; j <= count; ++j) {
        const int i1 = k + j, i2 = i1 + h, i3 = k + h - j;
        const Real theta = Real(j) * Real(1 << (q - 1 - m)) * angle_step;
        const Real c = std::cos(theta), s = std::sin(theta);
        const Single dr = C(i1) - C(i3);
        const Single di = S(i1) + S(i3);
        const Single br = c * dr + s * di;
        const Single bi = c * di - s * dr;
        const Single ar = 2 * C(i1) - c * br + s * bi;
        S(i1) = 2 * S(i1) - s * br - c * bi;
        C(i2) = br;
        S(i2) = bi;
        C(i1) = ar;
      }
  }
  for (int i = 0; i < half; ++i) {
    const int r = rev(i, q);
    S(r) = C(2 * i) + C(2 * i + 1);
    S(r + half) = C(2 * i) - C(2 * i + 1);
  }
  for (int i = 0; i < n; ++i) C(i) = 0;
}

}  // namespace dftlab::real_fft_reference
