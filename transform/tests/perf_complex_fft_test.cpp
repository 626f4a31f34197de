// The complex transform stores, bit for bit, what the butterflies give when
// evaluated with 64-bit mantissas: the algorithm written out plainly over
// bound-checked single-precision arrays is the reference, on many lines of
// random and of structured values (sums on rounding boundaries, zeros, tiny and
// huge values, and the cases the quick rounding check must leave to its second
// look), both directions, contiguous, strided and interleaved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "transform/complex_fft.h"

namespace dftlab {
namespace {

void reference_complex_fft(Array1<Single>& re, Array1<Single>& im, int exponent,
                           const BitReversedTwiddles& t, int sign, int divisor) {
  const int32_t np = int32_t(1) << exponent;
  for (int stage = 0; stage < exponent; ++stage) {
    const int32_t span = np >> stage, half = span / 2;
    int32_t k = 0;
    for (int32_t block = 0; block <= np - 1; block += span) {
      for (int32_t i = 0; i < half; ++i) {
        const int32_t a = block + i, b = a + half;
        const Real ra = re(a), ia = im(a), rb = re(b), ib = im(b);
        re(a) = (ra + rb * t.cos_table(k) - ib * t.sin_table(k) * sign) / divisor;
        im(a) = (ia + rb * t.sin_table(k) * sign + ib * t.cos_table(k)) / divisor;
        re(b) = (ra + rb * t.cos_table(k + 1) - ib * t.sin_table(k + 1) * sign) / divisor;
        im(b) = (ia + rb * t.sin_table(k + 1) * sign + ib * t.cos_table(k + 1)) / divisor;
      }
      k += 2;
    }
  }
  for (int32_t i = 1; i <= np - 1; ++i) {
    const int32_t j = bit_reverse_index(i, exponent);
    if (j > i) {
      swap_values(re(i), re(j));
      swap_values(im(i), im(j));
    }
  }
}

BitReversedTwiddles twiddles_for(int exponent) {
  BitReversedTwiddles t;
  array_dim(t.cos_table, 0, int32_t(1) << exponent);
  array_dim(t.sin_table, 0, int32_t(1) << exponent);
  build_bit_reversed_twiddles(t, exponent);
  return t;
}

uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Kinds of line contents.
enum class Fill { uniform, wide_range, few_values, real_only, sparse, tiny, huge, tone };

// Value m of a line of NP values.
float value_of(Fill fill, std::mt19937& rng, int32_t np, int32_t m = 0) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<int> pick(0, 7);
  switch (fill) {
    case Fill::uniform: return unit(rng);
    case Fill::wide_range: return unit(rng) * std::ldexp(1.0f, pick(rng) * 8 - 30);
    case Fill::few_values: {  // steps and powers of two: sums land on rounding boundaries
      const float values[8] = {0.0f, 1.0f, -1.0f, 0.5f, -0.25f, 2.0f / float(np), 3.0f, -0.0f};
      return values[pick(rng)];
    }
    case Fill::real_only: return unit(rng);
    case Fill::sparse: return pick(rng) == 0 ? unit(rng) : 0.0f;
    case Fill::tiny: return unit(rng) * 1e-38f;
    case Fill::huge: return unit(rng) * 3e38f / float(np);  // the inverse sums up to NP values
    case Fill::tone:  // its stages cancel to values far below the line's largest
      return std::cos(2 * float(M_PI) * float(37 % np) * float(m) / float(np));
  }
  return 0;
}

TEST(PerfComplexFft, StoresTheSameBitsAsTheExtendedPrecisionAlgorithm) {
  std::mt19937 rng(11);
  const Fill fills[] = {Fill::uniform, Fill::wide_range, Fill::few_values, Fill::real_only,
                        Fill::sparse,  Fill::tiny,       Fill::huge,       Fill::tone};
  for (int n = 1; n <= 14; ++n) {
    const int32_t np = int32_t(1) << n;
    const BitReversedTwiddles t = twiddles_for(n);
    const int repeats = n <= 8 ? 6 : n <= 12 ? 2 : 1;
    for (int repeat = 0; repeat < repeats; ++repeat) {
      for (Fill fill : fills) {
        for (int sign : {forward_sign, inverse_sign}) {
          Array1<Single> re, im, want_re, want_im;
          for (auto* a : {&re, &im, &want_re, &want_im}) array_dim(*a, 0, np);
          for (int32_t m = 0; m < np; ++m) {
            re(m) = value_of(fill, rng, np, m);
            im(m) = fill == Fill::real_only || fill == Fill::tone ? 0.0f : value_of(fill, rng, np);
            want_re(m) = re(m);
            want_im(m) = im(m);
          }
          const int divisor = stage_divisor_for(sign);
          reference_complex_fft(want_re, want_im, n, t, sign, divisor);
          complex_fft_line(raw_floats(re), raw_floats(im), 1, n, t, sign, divisor);
          for (int32_t m = 0; m < np; ++m) {
            ASSERT_EQ(bits(re(m).get()), bits(want_re(m).get()))
                << "N=" << n << " fill " << int(fill) << " sign " << sign << " re " << m;
            ASSERT_EQ(bits(im(m).get()), bits(want_im(m).get()))
                << "N=" << n << " fill " << int(fill) << " sign " << sign << " im " << m;
          }
        }
      }
    }
  }
}

// A column of a grid (stride 33) and the same values as a contiguous line.
TEST(PerfComplexFft, StridedLinesStoreTheSameBits) {
  std::mt19937 rng(12);
  for (int n : {3, 5, 9}) {
    const int32_t np = int32_t(1) << n, columns = 33;
    const BitReversedTwiddles t = twiddles_for(n);
    for (Fill fill : {Fill::uniform, Fill::few_values}) {
      std::vector<float> grid_re(std::size_t(np * columns)), grid_im(grid_re.size());
      Array1<Single> want_re, want_im;
      array_dim(want_re, 0, np);
      array_dim(want_im, 0, np);
      for (int32_t m = 0; m < np; ++m) {
        want_re(m) = grid_re[std::size_t(m * columns + 4)] = value_of(fill, rng, np);
        want_im(m) = grid_im[std::size_t(m * columns + 4)] = value_of(fill, rng, np);
      }
      reference_complex_fft(want_re, want_im, n, t, forward_sign, 2);
      complex_fft_line(grid_re.data() + 4, grid_im.data() + 4, columns, n, t, forward_sign, 2);
      for (int32_t m = 0; m < np; ++m) {
        ASSERT_EQ(bits(grid_re[std::size_t(m * columns + 4)]), bits(want_re(m).get())) << n << " " << m;
        ASSERT_EQ(bits(grid_im[std::size_t(m * columns + 4)]), bits(want_im(m).get())) << n << " " << m;
      }
    }
  }
}

// Eight interleaved lines, each of another kind, store what each line's own
// transform stores.
TEST(PerfComplexFft, InterleavedLinesStoreTheSameBitsAsEachLine) {
  std::mt19937 rng(13);
  const Fill fills[] = {Fill::uniform, Fill::wide_range, Fill::few_values, Fill::real_only,
                        Fill::sparse,  Fill::tiny,       Fill::huge,       Fill::uniform};
  constexpr int lanes = interleaved_lines;
  for (int n = 0; n <= 10; ++n) {
    const int32_t np = int32_t(1) << n;
    const BitReversedTwiddles t = twiddles_for(n);
    for (int repeat = 0; repeat < 3; ++repeat) {
      for (int sign : {forward_sign, inverse_sign}) {
        std::vector<float> re(std::size_t(np * lanes)), im(re.size());
        std::vector<Array1<Single>> want_re(lanes), want_im(lanes);
        for (int l = 0; l < lanes; ++l) {
          const Fill fill = fills[(l + repeat) % lanes];
          array_dim(want_re[l], 0, np);
          array_dim(want_im[l], 0, np);
          for (int32_t m = 0; m < np; ++m) {
            want_re[l](m) = re[std::size_t(m * lanes + l)] = value_of(fill, rng, np);
            want_im[l](m) = im[std::size_t(m * lanes + l)] =
                fill == Fill::real_only ? 0.0f : value_of(fill, rng, np);
          }
          reference_complex_fft(want_re[l], want_im[l], n, t, sign, stage_divisor_for(sign));
        }
        complex_fft_interleaved_lines(re.data(), im.data(), n, t, sign, stage_divisor_for(sign));
        for (int l = 0; l < lanes; ++l)
          for (int32_t m = 0; m < np; ++m) {
            ASSERT_EQ(bits(re[std::size_t(m * lanes + l)]), bits(want_re[l](m).get()))
                << "N=" << n << " line " << l << " sign " << sign << " re " << m;
            ASSERT_EQ(bits(im[std::size_t(m * lanes + l)]), bits(want_im[l](m).get()))
                << "N=" << n << " line " << l << " sign " << sign << " im " << m;
          }
      }
    }
  }
}

// Lines of a grid into the interleaved block and back: eight lines, and fewer.
TEST(PerfComplexFft, LinesInterleaveAndComeBack) {
  const int32_t np = 32;
  const std::ptrdiff_t pitch = np + 3;
  for (int count : {8, 3}) {
    std::vector<float> grid(std::size_t(pitch * count)), back(grid.size(), -1.0f);
    for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = float(i);
    std::vector<float> block(std::size_t(np * interleaved_lines), -1.0f);
    interleave_lines(grid.data(), pitch, count, np, block.data());
    for (int l = 0; l < interleaved_lines; ++l)
      for (int32_t n = 0; n < np; ++n)
        ASSERT_EQ(block[std::size_t(n * interleaved_lines + l)],
                  l < count ? grid[std::size_t(l * pitch + n)] : -1.0f)
            << count << " " << l << " " << n;
    deinterleave_lines(block.data(), back.data(), pitch, count, np);
    for (int l = 0; l < count; ++l)
      for (std::ptrdiff_t i = 0; i < pitch; ++i)
        EXPECT_EQ(back[std::size_t(l * pitch + i)],
                  i < np ? grid[std::size_t(l * pitch + i)] : -1.0f);
  }
}

// Where the quick rounding check must not pass and quads are taken again:
// outputs reaching below the smallest normal single or crossing zero, outputs
// far smaller than the line's largest values (the margin then spans several of
// their rounding steps), and sums on the halfway points between singles; in a
// line, a strided line and eight interleaved lines.
enum class HardKind { near_smallest_normal, far_below_largest, halfway_sums };

float hard_value(HardKind kind, std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(0.5f, 1.0f);
  std::uniform_int_distribution<int> pick(0, 15);
  const float sign = pick(rng) % 2 ? -1.0f : 1.0f;
  switch (kind) {
    case HardKind::near_smallest_normal:  // magnitudes 2^-135 .. 2^-110, and zeros
      if (pick(rng) == 0) return 0.0f;
      return sign * std::ldexp(unit(rng), -110 - pick(rng) - pick(rng) % 10);
    case HardKind::far_below_largest:  // a few values near 1, the rest near 2^-40
      return sign * std::ldexp(unit(rng), pick(rng) == 0 ? 0 : -40);
    case HardKind::halfway_sums: {  // odd singles near 1 and halves of their last place
      const float odd = 1.0f + std::ldexp(float(2 * pick(rng) + 1), -23);
      return sign * (pick(rng) < 8 ? odd : std::ldexp(1.0f, -24 - pick(rng) % 3));
    }
  }
  return 0;
}

TEST(PerfComplexFft, HardRoundingCasesStoreTheSameBits) {
  std::mt19937 rng(29);
  constexpr int lanes = interleaved_lines;
  for (int n : {3, 5, 6, 10, 12}) {
    const int32_t np = int32_t(1) << n;
    const BitReversedTwiddles t = twiddles_for(n);
    for (HardKind kind :
         {HardKind::near_smallest_normal, HardKind::far_below_largest, HardKind::halfway_sums}) {
      for (int sign : {forward_sign, inverse_sign}) {
        const int divisor = stage_divisor_for(sign);
        std::vector<float> block_re(std::size_t(np * lanes)), block_im(block_re.size());
        std::vector<Array1<Single>> want_re(lanes), want_im(lanes);
        for (int l = 0; l < lanes; ++l) {
          array_dim(want_re[l], 0, np);
          array_dim(want_im[l], 0, np);
          // The line contiguous, along a column of stride 3, and in the block.
          std::vector<float> re(static_cast<std::size_t>(np)), im(re.size());
          std::vector<float> column_re(static_cast<std::size_t>(3 * np), -9.0f);
          std::vector<float> column_im(column_re);
          for (int32_t m = 0; m < np; ++m) {
            const std::size_t i = std::size_t(m);
            const std::size_t at = i * lanes + std::size_t(l);
            want_re[l](m) = re[i] = column_re[3 * i] = block_re[at] = hard_value(kind, rng);
            want_im[l](m) = im[i] = column_im[3 * i] = block_im[at] = hard_value(kind, rng);
          }
          reference_complex_fft(want_re[l], want_im[l], n, t, sign, divisor);
          complex_fft_line(re.data(), im.data(), 1, n, t, sign, divisor);
          complex_fft_line(column_re.data(), column_im.data(), 3, n, t, sign, divisor);
          for (int32_t m = 0; m < np; ++m) {
            const std::size_t i = std::size_t(m);
            const uint32_t want_r = bits(want_re[l](m).get()), want_i = bits(want_im[l](m).get());
            ASSERT_EQ(bits(re[i]), want_r) << n << " kind " << int(kind) << " re " << m;
            ASSERT_EQ(bits(im[i]), want_i) << n << " kind " << int(kind) << " im " << m;
            ASSERT_EQ(bits(column_re[3 * i]), want_r) << n << " column re " << m;
            ASSERT_EQ(bits(column_im[3 * i]), want_i) << n << " column im " << m;
            if (m + 1 < np) {
              ASSERT_EQ(column_re[3 * i + 1], -9.0f);
            }
          }
        }
        complex_fft_interleaved_lines(block_re.data(), block_im.data(), n, t, sign, divisor);
        for (int l = 0; l < lanes; ++l)
          for (int32_t m = 0; m < np; ++m) {
            const std::size_t i = std::size_t(m) * lanes + std::size_t(l);
            ASSERT_EQ(bits(block_re[i]), bits(want_re[l](m).get()))
                << n << " kind " << int(kind) << " line " << l << " re " << m;
            ASSERT_EQ(bits(block_im[i]), bits(want_im[l](m).get()))
                << n << " kind " << int(kind) << " line " << l << " im " << m;
          }
      }
    }
  }
}

// Sums beyond single range end with "Overflow", as the stores of the reference do.
TEST(PerfComplexFft, ResultsBeyondSingleRangeRaiseOverflow) {
  for (int n : {2, 6}) {
    const int32_t np = int32_t(1) << n;
    const BitReversedTwiddles t = twiddles_for(n);
    std::vector<float> re(std::size_t(np), 3e38f), im(std::size_t(np), 0.0f);
    try {
      complex_fft_line(re.data(), im.data(), 1, n, t, inverse_sign, 1);
      FAIL() << "no error for N=" << n;
    } catch (const FatalError& e) {
      EXPECT_EQ(e.message, "Overflow");
    }
    std::vector<float> lines_re(std::size_t(np * interleaved_lines), 3e38f);
    std::vector<float> lines_im(lines_re.size(), 0.0f);
    try {
      complex_fft_interleaved_lines(lines_re.data(), lines_im.data(), n, t, inverse_sign, 1);
      FAIL() << "no error on interleaved lines for N=" << n;
    } catch (const FatalError& e) {
      EXPECT_EQ(e.message, "Overflow");
    }
  }
}

}  // namespace
}  // namespace dftlab
