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

#ifdef DFTLAB_VECTOR_UNIT
DFTLAB_AVX2 void four_pairs(int t, int dt, double step, double* c, double* s) {
  const DoublePair4 w = double_twiddle4(t, dt, step);
  _mm256_storeu_pd(c, w.c);
  _mm256_storeu_pd(s, w.s);
}

// Four pairs at once (as the vector stages take them) stay within the same bound.
TEST(PerfRealFft, FourTwiddlePairsAtOnceStayWithinTheirBound) {
  if (!vector_unit::available()) GTEST_SKIP() << "no vector unit";
  for (int q = 3; q <= 14; ++q) {
    const PointCount p = make_point_count(q);
    for (int dt : {1, 2, 8}) {
      for (int t = 0; t + 3 * dt <= p.n / 4; ++t) {
        double c[4], s[4];
        four_pairs(t, dt, p.angle_step.get(), c, s);
        for (int l = 0; l < 4; ++l) {
          const Real theta = Real(t + l * dt) * Real(p.angle_step);
          const Real exact_c = std::cos(theta), exact_s = std::sin(theta);
          ASSERT_LE(std::fabs(c[l] - exact_c), 0x1p-50L * std::fabs(exact_c)) << "N=" << p.n << " t=" << t + l * dt;
          ASSERT_LE(std::fabs(s[l] - exact_s), 0x1p-50L * std::fabs(exact_s)) << "N=" << p.n << " t=" << t + l * dt;
        }
      }
    }
  }
}
#endif

// The table-free pair or the table-driven pair (with_tables) against the
// plain algorithm with the same twiddles: forward, then the inverse of that
// spectrum, and the inverse of any spectrum.
void expect_reference_bits(bool with_tables) {
  std::mt19937 rng(21);
  for (int q = 1; q <= 14; ++q) {
    const PointCount p = make_point_count(q);
    const int repeats = q <= 8 ? 6 : q <= 12 ? 2 : 1;
    TwiddleTables own;
    if (with_tables) {
      array_dim(own.TC, 0, p.n / 2);
      array_dim(own.TS, 0, p.n / 2);
      build_twiddle_tables(own, p, p.n / 2);
    }
    const auto forward = [&](float* c, float* s) {
      if (with_tables)
        real_fft_forward_untimed(c, s, p, raw_floats(own.TC), raw_floats(own.TS));
      else
        real_fft_forward_untimed(c, s, p);
    };
    const auto inverse = [&](float* c, float* s) {
      if (with_tables)
        real_fft_inverse_untimed(c, s, p, raw_floats(own.TC), raw_floats(own.TS));
      else
        real_fft_inverse_untimed(c, s, p);
    };
    for (int repeat = 0; repeat < repeats; ++repeat) {
      for (Signal kind : all_signals) {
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
            if (with_tables)
              reference_forward(C, S, q, table_twiddles(own));
            else
              reference_forward(C, S, q);
            forward(c.data(), s.data());
            for (int i = 0; i < p.n; ++i) {
              ASSERT_EQ(bits(c[std::size_t(i)]), bits(C(i).get())) << "forward N=" << p.n << " C " << i;
              ASSERT_EQ(bits(s[std::size_t(i)]), bits(S(i).get())) << "forward N=" << p.n << " S " << i;
            }
          }
          if (with_tables)
            reference_inverse(C, S, q, table_twiddles(own));
          else
            reference_inverse(C, S, q);
          inverse(c.data(), s.data());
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

TEST(PerfRealFft, StoresTheSameBitsAsTheExtendedPrecisionAlgorithm) { expect_reference_bits(false); }

TEST(PerfRealFft, TableFormStoresTheSameBitsAsTheExtendedPrecisionAlgorithm) {
  expect_reference_bits(true);
}

}  // namespace
}  // namespace dftlab
