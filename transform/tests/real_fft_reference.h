// The real-input transform pair written out plainly over bound-checked
// single-precision arrays with 64-bit-mantissa evaluation: the reference that
// the transforms must match bit for bit, with the twiddle pair evaluated at the
// butterfly or read from single-precision tables.
#pragma once

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "transform/real_fft.h"

namespace dftlab::real_fft_reference {

inline int rev(int i, int q) {
  int r = 0;
  for (int j = 0; j <= q - 1; ++j)
    if (i & (1 << j)) r += int(std::ldexp(1.0, q - 2 - j));
  return r;
}

struct ReferencePair {
  Real c, s;
};

// The pair of table index t = J * 2^(Q-1-M), evaluated.
inline auto evaluated_twiddles(int q) {
  const Single two_pi = 2 * Real(3.1415927f);
  const Single angle_step = Real(two_pi) / (1 << q);
  return [angle_step](int t) {
    const Real theta = Real(t) * angle_step;
    return ReferencePair{std::cos(theta), std::sin(theta)};
  };
}

// The pair of table index t, read from the tables.
inline auto table_twiddles(const TwiddleTables& tables) {
  return [&tables](int t) { return ReferencePair{tables.TC(t), tables.TS(t)}; };
}

template <typename Twiddle>
void reference_forward(Array1<Single>& C, Array1<Single>& S, int q, Twiddle twiddle) {
  const int n = 1 << q, half = n / 2;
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
        const ReferencePair w = twiddle(j * (1 << (q - 1 - m)));
        const Real c = w.c, s = w.s;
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

template <typename Twiddle>
void reference_inverse(Array1<Single>& C, Array1<Single>& S, int q, Twiddle twiddle) {
  const int n = 1 << q, half = n / 2;
  for (int m = q - 1; m >= 1; --m) {
    const int h = 1 << m;
    for (int k = 0; k <= n - h; k += 2 * h)
      for (int j = 0; j <= h / 2; ++j) {
        const int i1 = k + j, i2 = i1 + h, i3 = k + h - j;
        const ReferencePair w = twiddle(j * (1 << (q - 1 - m)));
        const Real c = w.c, s = w.s;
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

inline void reference_forward(Array1<Single>& C, Array1<Single>& S, int q) {
  reference_forward(C, S, q, evaluated_twiddles(q));
}
inline void reference_inverse(Array1<Single>& C, Array1<Single>& S, int q) {
  reference_inverse(C, S, q, evaluated_twiddles(q));
}

inline uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Signals that reach the corners of the rounding checks: plain random values,
// a wide spread of exponents, a few exact values (sums on rounding boundaries),
// sparse spikes, a tone, and values near both ends of the single range.
enum class Signal { uniform, wide_range, few_values, sparse, tone, tiny, huge };
inline constexpr Signal all_signals[] = {Signal::uniform, Signal::wide_range, Signal::few_values,
                                         Signal::sparse,  Signal::tone,       Signal::tiny,
                                         Signal::huge};

inline std::vector<float> make_signal(Signal kind, int n, std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<int> pick(0, 7);
  std::vector<float> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    float v = 0;
    switch (kind) {
      case Signal::uniform: v = unit(rng); break;
      case Signal::wide_range: v = unit(rng) * std::ldexp(1.0f, pick(rng) * 8 - 30); break;
      case Signal::few_values: {
        const float values[8] = {0.0f, 1.0f, -1.0f, 0.5f, -0.25f, 1024.0f, 3.0f, -0.0f};
        v = values[pick(rng)];
        break;
      }
      case Signal::sparse: v = pick(rng) == 0 ? unit(rng) * 1000 : 0.0f; break;
      case Signal::tone: v = float(std::round(3000 * std::cos(2 * M_PI * 37.25 * i / n))); break;
      case Signal::tiny: v = unit(rng) * 1e-38f; break;
      case Signal::huge: v = unit(rng) * 3e38f / float(4 * n); break;  // sums of n stay in range
    }
    x[std::size_t(i)] = v;
  }
  return x;
}

}  // namespace dftlab::real_fft_reference
