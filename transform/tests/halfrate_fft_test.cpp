// The forward transform with per-stage angles: bit for bit against the plain
// algorithm written out with 64-bit-mantissa evaluation over single-precision
// angles, close to the table-free pair, and the worked values of small inputs.
#include "transform/halfrate_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "transform/tests/real_fft_reference.h"

namespace dftlab {
namespace {

// The plain algorithm over bound-checked arrays: every angle and every sum
// stored in a single-precision variable, every cosine and sine evaluated where
// a formula uses it.
void plain_halfrate_forward(Array1<Single>& C, Array1<Single>& S, int q) {
  const int n = 1 << q, half = n / 2;
  const Single k1 = Real(Single(2 * Real(3.1415927f))) / n;
  for (int i = 0; i < half; ++i) {
    const int r = real_fft_reference::rev(i, q);
    C(2 * i) = (S(r) + S(r + half)) / 2;
    C(2 * i + 1) = (S(r) - S(r + half)) / 2;
  }
  for (int i = 0; i < n; ++i) S(i) = 0;
  for (int m = 1; m <= q - 1; ++m) {
    const int h = 1 << m;
    const Single u = std::ldexp(Real(1), q - 1 - m) * k1;
    for (int k = 0; k <= (1 << (q - 1 - m)) - 1; ++k)
      for (int j = 0; j <= h / 2; ++j) {
        const int i1 = j + 2 * h * k, i2 = i1 + h, i3 = i2 - 2 * j;
        const Single theta = u * j, theta3 = u * i3;
        const Single t1 = std::cos(Real(theta)) * C(i2) - std::sin(Real(theta)) * S(i2) + C(i1);
        const Single t2 = std::sin(Real(theta)) * C(i2) + S(i1) + std::cos(Real(theta)) * S(i2);
        const Single t3 = std::cos(Real(theta3)) * C(i2) + C(i1) + std::sin(Real(theta3)) * S(i2);
        S(i3) = (std::sin(Real(theta3)) * C(i2) - std::cos(Real(theta3)) * S(i2) - S(i1)) / 2;
        C(i1) = t1 / 2;
        S(i1) = t2 / 2;
        C(i3) = t3 / 2;
      }
  }
  for (int i = half + 1; i <= n - 1; ++i) C(i) = S(i) = 0;
}

SpectrumArrays arrays_of(int n) {
  SpectrumArrays a;
  array_dim(a.C, 0, n);
  array_dim(a.S, 0, n);
  return a;
}

bool same_bits(float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; }

TEST(HalfrateFft, BitForBitWithThePlainAlgorithm) {
  std::mt19937 random(16);
  for (int q = 1; q <= 12; ++q) {
    const int n = 1 << q;
    for (int round = 0; round < (q < 9 ? 6 : 2); ++round) {
      SpectrumArrays a = arrays_of(n), b = arrays_of(n);
      std::uniform_real_distribution<float> sample(-1000, 1000);
      for (int i = 0; i <= n; ++i) {
        const float v = round == 1 ? float(std::ldexp(sample(random), -60)) : sample(random);
        a.S(i) = v;
        b.S(i) = v;
        a.C(i) = b.C(i) = sample(random);
      }
      halfrate_fft_forward(a, make_point_count(q));
      plain_halfrate_forward(b.C, b.S, q);
      for (int i = 0; i <= n; ++i) {
        ASSERT_TRUE(same_bits(a.C(i).get(), b.C(i).get())) << "q " << q << " C(" << i << ")";
        ASSERT_TRUE(same_bits(a.S(i).get(), b.S(i).get())) << "q " << q << " S(" << i << ")";
      }
    }
  }
}

// The angles differ from the table-free pair's only by their rounding to
// single precision. The second angle u * i3 grows with the index (up to
// 2^(Q-1-M) 2 pi in stage M), so its rounding, and the difference of the
// spectra, grow with N: for samples within +-1 about 1E-7 sqrt(N).
TEST(HalfrateFft, CloseToTheTableFreePair) {
  std::mt19937 random(3);
  for (int q : {2, 5, 8, 11, 14}) {
    const int n = 1 << q;
    std::vector<float> c1(n), s1(n), c2(n), s2(n);
    std::uniform_real_distribution<float> sample(-1, 1);
    for (int i = 0; i < n; ++i) s1[i] = s2[i] = sample(random);
    const PointCount p = make_point_count(q);
    halfrate_fft_forward_untimed(c1.data(), s1.data(), p);
    real_fft_forward_untimed(c2.data(), s2.data(), p);
    const double tolerance = 2e-7 * std::sqrt(double(n));
    for (int i = 0; i < n; ++i) {
      ASSERT_NEAR(c1[i], c2[i], tolerance) << "q " << q << " C(" << i << ")";
      ASSERT_NEAR(s1[i], s2[i], tolerance) << "q " << q << " S(" << i << ")";
    }
  }
}

TEST(HalfrateFft, WorkedSmallInputs) {
  SpectrumArrays two = arrays_of(2);
  two.S(0) = 3;
  two.S(1) = 1;
  halfrate_fft_forward(two, make_point_count(1));
  EXPECT_EQ(two.C(0), 2);
  EXPECT_EQ(two.C(1), 1);

  SpectrumArrays ramp = arrays_of(8);
  for (int i = 0; i < 8; ++i) ramp.S(i) = i + 1;
  ramp.S(8) = 42;
  ramp.C(8) = 43;
  halfrate_fft_forward(ramp, make_point_count(3));
  const float c[] = {4.5f, -0.5f, -0.5f, -0.5f, -0.5f, 0, 0, 0};
  const float s[] = {0, -1.207107f, -0.5f, -0.207107f, 0, 0, 0, 0};
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(ramp.C(k), c[k], 1e-6) << k;
    EXPECT_NEAR(ramp.S(k), s[k], 1e-6) << k;
  }
  EXPECT_EQ(ramp.S(8), 42);
  EXPECT_EQ(ramp.C(8), 43);
}

TEST(HalfrateFft, RefusesArraysTooShortForN) {
  SpectrumArrays a = arrays_of(4);
  EXPECT_THROW(halfrate_fft_forward(a, make_point_count(3)), FatalError);
}

}  // namespace
}  // namespace dftlab
