// The sine-power window over a whole array and over a record, and its removal.
#include <gtest/gtest.h>

#include <cmath>

#include "transform/window.h"

namespace dftlab {
namespace {

// Weights arrays with the sine-power window and checks its values, its extent and its removal.
// Starting from ones makes each element read as its own weight afterwards, and elements past the
// count must still be 1. The removal test windows a cosine instead and divides the weights out
// again.
Array1<Single> ones(int upper) {
  Array1<Single> x;
  array_dim(x, 0, upper);
  for (int i = 0; i <= upper; ++i) x(i) = 1;
  return x;
}

TEST(SinePowerWindow, OverTheWholeArray) {
  Array1<Single> x = ones(1024);
  apply_sine_power_window(x, 1024, 1024);
  EXPECT_EQ(x(0).get(), 0.0f);
  EXPECT_EQ(x(512).get(), 1.0f);
  EXPECT_NEAR(x(256), 0.125, 1e-7);  // sin(pi/4)^6
  EXPECT_NEAR(x(100), x(924), 1e-5 * x(100)) << "symmetric about N/2";
  EXPECT_EQ(x(1024).get(), 1.0f) << "element N is not weighted";
}

TEST(SinePowerWindow, OverARecordWithEachExponent) {
  for (int exponent : {2, 4, 6}) {
    Array1<Single> x = ones(128);
    // Weights 64 samples over a span of 63, so sample 63 falls on the closing zero of the sine.
    apply_sine_power_window(x, 64, 63, exponent);
    EXPECT_EQ(x(0).get(), 0.0f) << exponent;
    EXPECT_LT(std::fabs(x(63).get()), 1e-12f) << exponent;
    // The peak lies between samples 31 and 32, so the weight is asked for directly.
    EXPECT_NEAR(sine_power_weight(31.5, 63, exponent), 1, 1e-12) << exponent;
    EXPECT_NEAR(x(21), std::pow(std::sin(21 * M_PI / 63), exponent), 1e-6) << exponent;
    for (int i = 64; i <= 128; ++i) ASSERT_EQ(x(i).get(), 1.0f) << "the zero fill is untouched";
    // The mean of sin^p over the record is 1/2, 3/8, 5/16.
    double sum = 0;
    // Sample 63 is left out because it repeats the zero of sample 0; 63 samples make one full
    // period.
    for (int i = 0; i < 63; ++i) sum += x(i);
    EXPECT_NEAR(sum / 63, exponent == 2 ? 0.5 : exponent == 4 ? 0.375 : 0.3125, 1e-6);
  }
}

TEST(SinePowerWindow, RemovalDividesItOutAndKeepsTheFirstSample) {
  Array1<Single> x;
  array_dim(x, 0, 256);
  for (int i = 0; i <= 256; ++i) x(i) = std::cos(2 * M_PI * 4.5 * i / 256);
  Array1<Single> original = x;
  apply_sine_power_window(x, 256, 256);
  // The weight at sample 0 is zero and cannot be divided out.
  x(0) = 0.25;  // what lies at sample 0 stays there
  remove_sine_power_window(x, 256, 256);
  EXPECT_EQ(x(0).get(), 0.25f);
  for (int i = 32; i <= 224; ++i) ASSERT_NEAR(x(i), original(i), 1e-6) << i;
  EXPECT_EQ(x(256).get(), original(256).get());
}

}  // namespace
}  // namespace dftlab
