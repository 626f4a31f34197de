// The real-input pair stores, bit for bit, what the plain 64-bit-mantissa
// algorithm stores, on many random and structured signals and spectra, and the
// double-precision twiddle polynomials stay within the bound that this rests on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "transform/real_fft.h"
#include "transform/tests/real_fft_reference.h"
#include "transform/twiddle_polynomials.h"

namespace dftlab {
namespace {

using namespace real_fft_reference;

uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Twiddles within 2^-50 of the size of the 64-bit-mantissa cosine and sine, for
// every butterfly angle of every size.
TEST(PerfRealFft, TwiddlePolynomialsStayWithinTheirBound) {
  for (int q = 1; q <= 14; ++q) {
    const PointCount p = make_point_count(q);
    for (int t = 0; t <= p.n / 4; ++t) {
      const DoublePair w = double_twiddle(t, p.angle_step.get());
      const Real theta = Real(t) * Real(p.angle_step);
      const Real c = std::cos(theta), s = std::sin(theta);
      ASSERT_LE(std::fabs(w.c - c), 0x1p-50L * std::fabs(c)) << "N=" << p.n << " t=" << t;
      ASSERT_LE(std::fabs(w.s - s), 0x1p-50L * std::fabs(s)) << "N=" << p.n << " t=" << t;
    }
  }
}

enum class Signal { uniform, wide_range, few_values, sparse, tone, tiny, huge };

std::vector<float> make_signal(Signal kind, int n, std::mt19937& rng) {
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

// Forward, then inverse of that spectrum, and the inverse of a random spectrum.
TEST(PerfRealFft, StoresTheSameBitsAsTheExtendedPrecisionAlgorithm) {
  std::mt19937 rng(21);
  const Signal kinds[] = {Signal::uniform, Signal::wide_range, Signal::few_values, Signal::sparse,
                          Signal::tone,    Signal::tiny,       Signal::huge};
  for (int q = 1; q <= 14; ++q) {
    const PointCount p = make_point_count(q);
    const int repeats = q <= 8 ? 6 : q <= 12 ? 2 : 1;
    for (int repeat = 0; repeat < repeats; ++repeat) {
      for (Signal kind : kinds) {
        for (bool spectrum_first : {false, true}) {
          const std::vector<float> x = make_signal(kind, p.n, rng);
          Array1<Single> C, S;
          array_dim(C, 0, p.n);
          array_dim(S, 0, p.n);
          std::vector<float> c(std::size_t(p.n + 1)), s(std::size_t(p.n + 1));
          for (int i = 0; i < p.n; ++i) {
            // A spectrum for the inverse: any values in C and S.
            if (spectrum_first) C(i) = c[std::size_t(i)] = x[std::size_t(p.n - 1 - i)];
            S(i) = s[std::size_t(i)] = x[std::size_t(i)];
          }
          if (!spectrum_first) {
            reference_forward(C, S, q);
            real_fft_forward_untimed(c.data(), s.data(), p);
            for (int i = 0; i < p.n; ++i) {
              ASSERT_EQ(bits(c[std::size_t(i)]), bits(C(i).get())) << "forward N=" << p.n << " C " << i;
              ASSERT_EQ(bits(s[std::size_t(i)]), bits(S(i).get())) << "forward N=" << p.n << " S " << i;
            }
          }
          reference_inverse(C, S, q);
          real_fft_inverse_untimed(c.data(), s.data(), p);
          for (int i = 0; i < p.n; ++i) {
            ASSERT_EQ(bits(c[std::size_t(i)]), bits(C(i).get()))
                << "inverse N=" << p.n << " kind " << int(kind) << " C " << i;
            ASSERT_EQ(bits(s[std::size_t(i)]), bits(S(i).get()))
                << "inverse N=" << p.n << " kind " << int(kind) << " S " << i;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace dftlab
