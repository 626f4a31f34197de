// The complex in-place transform against a direct sum and against FFTW, its
// twiddle table and its exact small cases.
#include "transform/complex_fft.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

namespace dftlab {
namespace {

// Builds lines of 2^n complex samples, transforms them in place and compares the results with
// known values, with FFTW or with a sum worked out in extended precision. A line carries its own
// twiddle table, so building it prepares both the data and the table before a transform runs.
// Since the transform overwrites its input, the tests that need a reference copy the samples
// first. Forward results carry a factor 1/NP and inverse results carry none, so the unscaled
// references are rescaled to match. Tolerances for random data scale with single-precision
// rounding and the number of stages.
constexpr long double two_pi_exact = 6.283185307179586476925286766559L;

struct Line {
  int exponent = 0;
  int32_t point_count = 0;
  Array1<Single> re, im;
  BitReversedTwiddles twiddles;

  // The arrays run from 0 to NP inclusive, one element more than the transform uses. The table is
  // built for the same n, so exponent, arrays and twiddles agree from construction on.
  explicit Line(int n) : exponent(n), point_count(int32_t(1) << n) {
    array_dim(re, 0, point_count);
    array_dim(im, 0, point_count);
    array_dim(twiddles.cos_table, 0, point_count);
    array_dim(twiddles.sin_table, 0, point_count);
    build_bit_reversed_twiddles(twiddles, n);
  }
  // The divisor must follow the sign: forward divides by 2 in each of the n stages, which yields
  // 1/NP overall, while the inverse leaves its sums undivided.
  void transform(int sign) {
    complex_fft_line(raw_floats(re), raw_floats(im), 1, exponent, twiddles, sign,
                     stage_divisor_for(sign));
  }
  // Widening from single precision is exact, so a comparison through this value adds no rounding
  // of its own.
  std::complex<long double> at(int32_t m) const { return {Real(re(m)), Real(im(m))}; }
};

// Random values in -1..1, and a sentinel in the spare element NP.
void fill_random(Line& line, std::mt19937& rng) {
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  for (int32_t m = 0; m < line.point_count; ++m) {
    line.re(m) = value(rng);
    line.im(m) = value(rng);
  }
  // Both values lie outside the random range and are exactly representable in single precision, so
  // a later equality check detects a stray write to the spare element.
  line.re(line.point_count) = 123.25f;
  line.im(line.point_count) = -77.5f;
}

// The double-precision reference transform, unscaled, in place.
void run_fftw(std::vector<std::complex<double>>& data, int sign) {
  auto* values = reinterpret_cast<fftw_complex*>(data.data());
  // FFTW_ESTIMATE plans without touching the arrays. A measuring plan would overwrite the samples
  // already stored in them.
  fftw_plan plan =
      fftw_plan_dft_1d(int(data.size()), values, values,
                       sign == forward_sign ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
}

constexpr float single_epsilon = 5.96e-8f;  // half an ulp of 1

TEST(BitReverseIndex, ReversesTheLowBits) {
  struct Case {
    int32_t i;
    int exponent;
    int32_t expected;
  };
  // The exponent sets how many bits take part: 3 is 011 in three bits and becomes 110, or 6, while
  // 1 in fourteen bits moves to bit 13, or 8192. With exponent 0 there are no bits to reverse and
  // the result is 0.
  for (const Case& c : {Case{0, 0, 0}, Case{0, 1, 0}, Case{1, 1, 1}, Case{1, 3, 4}, Case{3, 3, 6},
                        Case{6, 3, 3}, Case{5, 3, 5}, Case{1, 14, 8192}, Case{8192, 14, 1},
                        Case{0x1234, 14, 0xb12}, Case{16383, 14, 16383}}) {
    EXPECT_EQ(bit_reverse_index(c.i, c.exponent), c.expected) << c.i << " of " << c.exponent;
  }
  // Reversal is its own inverse on every index of the largest line.
  for (int32_t i = 0; i < 16384; ++i) ASSERT_EQ(bit_reverse_index(bit_reverse_index(i, 14), 14), i);
}

TEST(BitReversedTwiddles, EightPointTableHoldsTheAnglesInReversedOrder) {
  Line line(3);
  const long double quarter = two_pi_exact / 8;
  // Entry k holds the angle whose index is k with its three bits reversed. For k = 3, 011 becomes
  // 110, so the angle is 6 eighths of a turn, with cosine 0 and sine -1.
  const int angle_eighths[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(line.twiddles.cos_table(k), std::cos(quarter * angle_eighths[k]), 2e-7) << k;
    EXPECT_NEAR(line.twiddles.sin_table(k), std::sin(quarter * angle_eighths[k]), 2e-7) << k;
  }
  // Evaluating the cosine or sine at a rounded multiple of pi/2 generally leaves a tiny residue,
  // so these exact comparisons require the table to hold true zeros.
  EXPECT_EQ(line.twiddles.cos_table(2).get(), 0.0f);
  EXPECT_EQ(line.twiddles.cos_table(3).get(), 0.0f);
  EXPECT_EQ(line.twiddles.sin_table(1).get(), 0.0f);
  EXPECT_EQ(line.twiddles.sin_table(0).get(), 0.0f);
  EXPECT_EQ(line.twiddles.cos_table(8).get(), 1.0f);
  EXPECT_EQ(line.twiddles.sin_table(8).get(), 0.0f);
}

TEST(BitReversedTwiddles, EveryTableHoldsOppositePairsAndNoTinyValues) {
  for (int n = 1; n <= 14; ++n) {
    Line line(n);
    const BitReversedTwiddles& t = line.twiddles;
    for (int32_t k = 0; k <= line.point_count; ++k) {
      // Entry NP lies outside the reversed range and stands for the full turn, so it is not
      // reversed.
      const int32_t r = k == line.point_count ? k : bit_reverse_index(k, n);
      const long double angle = two_pi_exact * r / line.point_count;
      for (float v : {t.cos_table(k).get(), t.sin_table(k).get()}) {
        // The smallest genuine nonzero magnitude, at n = 14, is sin(2 pi / 16384), about 3.8e-4.
        // The threshold therefore separates real table values from rounding residue.
        ASSERT_TRUE(v == 0.0f || std::fabs(v) >= 5E-7f) << "N=" << n << " k=" << k;
      }
      ASSERT_NEAR(t.cos_table(k), std::cos(angle), 1.5e-6) << "N=" << n << " k=" << k;
      ASSERT_NEAR(t.sin_table(k), std::sin(angle), 1.5e-6) << "N=" << n << " k=" << k;
    }
    // Indices 2g and 2g+1 differ in the low bit, which reversal moves to the top. Their angles are
    // thus half a turn apart and both cosine and sine change sign. The loop condition keeps the
    // spare entry out of the pairs.
    for (int32_t g = 0; 2 * g + 1 < line.point_count; ++g) {
      ASSERT_NEAR(t.cos_table(2 * g), -t.cos_table(2 * g + 1), 1.5e-6) << "N=" << n << " g=" << g;
      ASSERT_NEAR(t.sin_table(2 * g), -t.sin_table(2 * g + 1), 1.5e-6) << "N=" << n << " g=" << g;
    }
    EXPECT_EQ(t.cos_table(line.point_count).get(), 1.0f);
    EXPECT_EQ(t.sin_table(line.point_count).get(), 0.0f) << "N=" << n;
  }
}

TEST(ComplexFft, TwoPointsGiveHalfSumAndHalfDifference) {
  Line line(1);
  line.re(0) = 3.0f;
  line.im(0) = -1.0f;
  line.re(1) = 0.5f;
  line.im(1) = 2.0f;
  // The inputs are short binary fractions, so no rounding occurs and equality can be exact: (3 +
  // 0.5) / 2 = 1.75 and (3 - 0.5) / 2 = 1.25. The inverse then gives 1.75 + 1.25 = 3 without
  // halving.
  line.transform(forward_sign);
  EXPECT_EQ(line.re(0).get(), 1.75f);
  EXPECT_EQ(line.im(0).get(), 0.5f);
  EXPECT_EQ(line.re(1).get(), 1.25f);
  EXPECT_EQ(line.im(1).get(), -1.5f);
  line.transform(inverse_sign);
  EXPECT_EQ(line.re(0).get(), 3.0f);
  EXPECT_EQ(line.im(0).get(), -1.0f);
  EXPECT_EQ(line.re(1).get(), 0.5f);
  EXPECT_EQ(line.im(1).get(), 2.0f);
}

TEST(ComplexFft, ConstantGivesExactlyOneInBinZero) {
  for (int n : {1, 3, 8, 13, 14}) {
    Line line(n);
    // The imaginary part is never assigned, so the expected zeros rely on array_dim leaving new
    // elements at zero. In the real part each stage forms (1 + 1) / 2 = 1 and 1 - 1 = 0, which is
    // exact at every length.
    for (int32_t m = 0; m < line.point_count; ++m) line.re(m) = 1.0f;
    line.transform(forward_sign);
    EXPECT_EQ(line.re(0).get(), 1.0f) << n;
    for (int32_t f = 0; f < line.point_count; ++f) {
      if (f != 0) {
        ASSERT_EQ(line.re(f).get(), 0.0f) << "N=" << n << " bin " << f;
      }
      ASSERT_EQ(line.im(f).get(), 0.0f) << "N=" << n << " bin " << f;
    }
  }
}

TEST(ComplexFft, StepGivesMinusTwoOverNpInOddBins) {
  for (int n : {2, 4, 6, 10, 13}) {
    Line line(n);
    const int32_t np = line.point_count;
    // For NP = 4 the samples are -1, -1, 1, 1 and bin 1 is (-2 + 2j) / 4 = -0.5 + 0.5j, which
    // agrees with -2/NP and (2/NP) cot(pi/4).
    for (int32_t m = 0; m < np; ++m) line.re(m) = m < np / 2 ? -1.0f : 1.0f;
    line.transform(forward_sign);
    EXPECT_EQ(line.re(0).get(), 0.0f) << n;
    EXPECT_EQ(line.im(0).get(), 0.0f) << n;
    for (int32_t f = 1; f < np; ++f) {
      if (f % 2 == 0) {
        ASSERT_NEAR(line.re(f), 0.0, 1e-6) << "N=" << n << " bin " << f;
        ASSERT_NEAR(line.im(f), 0.0, 1e-6) << "N=" << n << " bin " << f;
      } else {
        ASSERT_NEAR(line.re(f), -2.0 / np, 1e-6) << "N=" << n << " bin " << f;
        // The step is -1 + 2u(m - NP/2): its odd bins are -2/NP (1 - j cot(pi f/NP)).
        const long double expected_im = 2.0L / np / std::tan(two_pi_exact / 2 * f / np);
        ASSERT_NEAR(line.im(f), expected_im, 2e-6) << "N=" << n << " bin " << f;
      }
      // Real input gives conjugate bins at f and NP - f. Starting at f = 1 keeps NP - f below the
      // spare element.
      ASSERT_NEAR(line.im(f), -line.im(np - f), 1e-6) << "N=" << n << " bin " << f;
    }
  }
}

// Largest deviation of the line from `reference`, relative to the largest reference magnitude.
template <typename Reference>
double relative_error(const Line& line, const Reference& reference) {
  // Dividing by the peak magnitude rather than bin by bin keeps nearly empty bins from dominating
  // the result. The reference must be nonzero somewhere, or the final division is by zero.
  double largest = 0, error = 0;
  for (int32_t f = 0; f < line.point_count; ++f) {
    const std::complex<double> want(reference(f));
    largest = std::max(largest, std::abs(want));
    error = std::max(error, std::abs(std::complex<double>(line.at(f)) - want));
  }
  return error / largest;
}

// Random lines of 2 to 16384 points in both directions, against FFTW and, up
// to 1024 points, against a direct sum in extended precision.
TEST(ComplexFft, MatchesFftwAndTheDirectSumForwardAndInverse) {
  std::mt19937 rng(5);
  for (int n = 1; n <= 14; ++n) {
    for (int sign : {forward_sign, inverse_sign}) {
      Line line(n);
      fill_random(line, rng);
      const int32_t np = line.point_count;
      std::vector<std::complex<long double>> input;
      std::vector<std::complex<double>> library;
      for (int32_t m = 0; m < np; ++m) {
        // Both references take the same single-precision samples as the kernel, so the measured
        // difference comes from the transform and not from the input.
        input.push_back(line.at(m));
        library.emplace_back(line.re(m), line.im(m));
      }
      run_fftw(library, sign);
      line.transform(sign);
      const long double scale = sign == forward_sign ? 1.0L / np : 1.0L;
      const auto oracle = [&](int32_t f) { return library[std::size_t(f)] * double(scale); };
      // The bound grows with the stage count: about 4.8e-7 for n = 1 and 3.6e-6 for n = 14.
      const double bound = 4 * single_epsilon * (n + 1);
      EXPECT_LT(relative_error(line, oracle), bound) << "N=" << n << " sign " << sign;
      // The direct sum costs NP squared terms, about a million at 1024 points but 268 million at
      // 16384.
      if (n <= 10) {
        std::vector<std::complex<long double>> unit;
        for (int32_t m = 0; m < np; ++m)
          unit.push_back(std::polar(1.0L, sign * two_pi_exact * m / np));
        // The unit roots repeat every NP steps, so f * m is reduced modulo NP to find its entry:
        // with NP = 8, f = 3 and m = 5, 15 becomes 7. One table of NP roots then serves every bin.
        const auto direct = [&](int32_t f) {
          std::complex<long double> sum = 0;
          for (int32_t m = 0; m < np; ++m)
            sum += input[std::size_t(m)] * unit[std::size_t(int64_t(f) * m % np)];
          return std::complex<double>(sum * scale);
        };
        EXPECT_LT(relative_error(line, direct), bound) << "N=" << n << " sign " << sign;
      }
      EXPECT_EQ(line.re(np).get(), 123.25f) << n;
      EXPECT_EQ(line.im(np).get(), -77.5f) << n;
    }
  }
}

// The single-precision reference library on the same inputs: the kernel's
// error stays within a small multiple of it.
TEST(ComplexFft, ErrorStaysNearTheSinglePrecisionLibrary) {
  std::mt19937 rng(9);
  for (int n : {4, 9, 12, 14}) {
    Line line(n);
    fill_random(line, rng);
    const int32_t np = line.point_count;
    std::vector<std::complex<double>> exact;
    std::vector<std::complex<float>> single;
    for (int32_t m = 0; m < np; ++m) {
      exact.emplace_back(line.re(m), line.im(m));
      single.emplace_back(line.re(m).get(), line.im(m).get());
    }
    run_fftw(exact, forward_sign);
    fftwf_plan plan = fftwf_plan_dft_1d(np, reinterpret_cast<fftwf_complex*>(single.data()),
                                        reinterpret_cast<fftwf_complex*>(single.data()),
                                        FFTW_FORWARD, FFTW_ESTIMATE);
    fftwf_execute(plan);
    fftwf_destroy_plan(plan);
    line.transform(forward_sign);
    const auto exact_at = [&](int32_t f) { return exact[std::size_t(f)] / double(np); };
    // This line serves as a container for the library's result, so that relative_error can measure
    // both results in the same way.
    Line library(n);
    for (int32_t f = 0; f < np; ++f) {
      library.re(f) = single[std::size_t(f)].real() / float(np);
      library.im(f) = single[std::size_t(f)].imag() / float(np);
    }
    // The added epsilon keeps the limit above zero even where the library's own error happens to
    // be tiny.
    EXPECT_LT(relative_error(line, exact_at),
              8 * relative_error(library, exact_at) + single_epsilon)
        << n;
  }
}

TEST(ComplexFft, ForwardThenInverseReturnsTheInput) {
  std::mt19937 rng(3);
  for (int n : {1, 2, 5, 11, 14}) {
    Line line(n);
    fill_random(line, rng);
    std::vector<std::complex<long double>> input;
    for (int32_t m = 0; m < line.point_count; ++m) input.push_back(line.at(m));
    line.transform(forward_sign);
    line.transform(inverse_sign);
    const auto original = [&](int32_t m) { return std::complex<double>(input[m]); };
    // The allowance is twice that of a single transform because the errors of two passes add up.
    EXPECT_LT(relative_error(line, original), 8 * single_epsilon * (n + 1)) << n;
  }
}

// A line along a column of a row-major grid: the same values as the
// contiguous line, and no other element of the grid changes.
TEST(ComplexFft, StridedLineTransformsOnlyItsColumn) {
  const int n = 5;
  // The grid has NP + 1 = 33 elements per row, and this row length is the stride between
  // neighbouring points of a column.
  const int32_t np = 32, columns = np + 1;
  std::mt19937 rng(21);
  Line line(n);
  fill_random(line, rng);
  Array2<Single> grid_re, grid_im;
  array_dim(grid_re, 0, np, 0, np);
  array_dim(grid_im, 0, np, 0, np);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  for (int32_t r = 0; r <= np; ++r) {
    for (int32_t c = 0; c <= np; ++c) {
      grid_re(r, c) = value(rng);
      grid_im(r, c) = value(rng);
    }
  }
  const int32_t column = 7;
  for (int32_t r = 0; r < np; ++r) {
    grid_re(r, column) = line.re(r);
    grid_im(r, column) = line.im(r);
  }
  // The snapshot has to follow the column copy and precede the transform. It covers all 33 * 33 =
  // 1089 real elements in row-major order.
  std::vector<float> before_re(reinterpret_cast<float*>(grid_re.data()),
                               reinterpret_cast<float*>(grid_re.data()) + columns * columns);
  // Point r of the line sits at offset 7 + 33r. The divisor 2 has to equal the one Line::transform
  // uses for the forward sign, or the exact comparison below fails.
  complex_fft_line(reinterpret_cast<float*>(grid_re.data()) + column,
                   reinterpret_cast<float*>(grid_im.data()) + column, columns, n, line.twiddles,
                   forward_sign, 2);
  line.transform(forward_sign);
  for (int32_t r = 0; r <= np; ++r) {
    for (int32_t c = 0; c <= np; ++c) {
      // Row NP of the column is the spare element, so it belongs with the elements that must stay
      // unchanged.
      if (c == column && r < np) {
        ASSERT_EQ(grid_re(r, c).get(), line.re(r).get()) << r;
        ASSERT_EQ(grid_im(r, c).get(), line.im(r).get()) << r;
      } else {
        ASSERT_EQ(grid_re(r, c).get(), before_re[std::size_t(r * columns + c)]) << r << "," << c;
      }
    }
  }
}

TEST(ComplexFft, TablesTooShortForTheLineAreRefused) {
  Line line(4);
  BitReversedTwiddles short_tables;
  // The data arrays fit all 16 points and only the tables, built for 8, are too short, so the
  // expected error can be put down to the tables.
  array_dim(short_tables.cos_table, 0, 8);
  array_dim(short_tables.sin_table, 0, 8);
  build_bit_reversed_twiddles(short_tables, 3);
  try {
    complex_fft_line(raw_floats(line.re), raw_floats(line.im), 1, 4, short_tables, forward_sign, 2);
    // Reaching this line means the call returned normally, which must count as a failure.
    FAIL() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.message, "Subscript out of range");
  }
}

}  // namespace
}  // namespace dftlab
