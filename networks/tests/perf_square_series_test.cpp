// The square-wave series of stepcalculus adds its terms in double precision and
// must store, bit for bit, the sums of the plain 64-bit-mantissa evaluation.
#include <gtest/gtest.h>

#include <cstring>

#include "networks/stepcalculus.h"

namespace dftlab::stepcalculus {
namespace {

Single plain_sum(int i, int half_count, Single angle_step) {
  Single sum = 0;
  for (int k = 1; k <= half_count - 1; k += 2) sum = sum + sine(k * angle_step * i) / k;
  return sum;
}

uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

TEST(PerfSquareSeries, SumsAreTheSameBitsAsWithExtendedPrecision) {
  for (int exponent : {1, 4, 10, 14}) {
    const int np = 1 << exponent, half = np / 2;
    const Single angle_step = Real(SINGLE_TWO_PI) / np;
    const std::vector<float> sums = square_series_sums(0, np, half, angle_step);
    ASSERT_EQ(sums.size(), std::size_t(np));
    // Every sample of the smaller sizes, every 97th of the largest.
    const int every = exponent == 14 ? 97 : 1;
    for (int i = 0; i < np; i += every)
      ASSERT_EQ(bits(sums[std::size_t(i)]), bits(plain_sum(i, half, angle_step).get()))
          << "NP=" << np << " i=" << i;
  }
  // A range that starts inside the table and ends inside a block of points,
  // and single points.
  const Single angle_step = Real(SINGLE_TWO_PI) / 1024;
  const std::vector<float> part = square_series_sums(1000, 45, 512, angle_step);
  for (int i = 0; i < 45; ++i)
    ASSERT_EQ(bits(part[std::size_t(i)]), bits(plain_sum(1000 + i, 512, angle_step).get())) << i;
  for (int i : {0, 1, 511, 512, 1023})
    ASSERT_EQ(bits(square_series_sum(i, 512, angle_step).get()), bits(plain_sum(i, 512, angle_step).get())) << i;
}

// FNV-1a over the bits of the sums.
uint64_t digest(const std::vector<float>& sums) {
  uint64_t h = 0xcbf29ce484222325u;
  for (float f : sums) {
    h ^= bits(f);
    h *= 0x100000001b3u;
  }
  return h;
}

// Every point at NP = 16384, against the digest of the plain sums.
TEST(PerfSquareSeries, EveryPointAtTheLargestSizeMatchesThePlainSums) {
  const int np = 1 << 14, half = np / 2;
  const Single angle_step = Real(SINGLE_TWO_PI) / np;
  EXPECT_EQ(digest(square_series_sums(0, np, half, angle_step)), 0x681fd2189413cb4fu);
}

}  // namespace
}  // namespace dftlab::stepcalculus
