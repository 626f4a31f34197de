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
    // Every sample of the smaller sizes, every 97th of the largest.
    const int every = exponent == 14 ? 97 : 1;
    for (int i = 0; i < np; i += every)
      ASSERT_EQ(bits(square_series_sum(i, half, angle_step).get()),
                bits(plain_sum(i, half, angle_step).get()))
          << "NP=" << np << " i=" << i;
  }
}

}  // namespace
}  // namespace dftlab::stepcalculus
