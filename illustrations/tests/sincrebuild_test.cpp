#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "illustrations/sincrebuild.h"
#include "run_headless.h"

namespace {

using illustration_tests::run_headless;
using illustration_tests::seen;

struct SincRun {
  illustration_tests::HeadlessRun run;
  sincrebuild::SincState state;
};

SincRun run_sincrebuild(const std::string& keys) {
  SincRun out;
  out.run = run_headless(
      "sincrebuild", [&](dftlab::Console& con) { sincrebuild::run(con, out.state); }, keys);
  return out;
}

// The samples as an outside model takes them: a float time counter in steps of
// 0.01, the cosine at 0.9 of the half-sampling rate, and a sample wherever the
// time rounds to the same whole number as its hundredths do.
std::map<int, double> model_samples() {
  std::map<int, double> samples;
  const float pi = 3.1415927f, factor = 0.9f;
  for (float t = 0; t <= 20.01f; t = float((long double)t + 0.01f)) {
    float y = float(std::cos((long double)t * factor * pi));
    long hundredths = std::lrint((long double)t * 100);
    if (hundredths % 100 == 0 && hundredths / 100 == std::lrint((long double)t)) samples[int(hundredths / 100)] = y;
  }
  return samples;
}

// sum over j of sample(t + j) sin(PI (j - d)) / (PI (j - d)), j = -20..20, the
// samples repeating with period 20.
double sinc_sum(const std::map<int, double>& samples, int t, double d) {
  double sum = 0;
  for (int j = -20; j <= 20; ++j) {
    double sample = samples.at((t + j) % 20);
    double x = M_PI * (j - d);
    sum += sample * (x == 0 ? 1 : std::sin(x) / x);
  }
  return sum;
}

TEST(SincRebuild, DrawsTheCurveTwentyOneSamplesAndEightyFourValues) {
  auto result = run_sincrebuild("\r\r");
  EXPECT_EQ(result.run.status, 0);
  const auto& s = result.state;
  EXPECT_EQ(s.curve_passes, 2001);
  ASSERT_EQ(s.marks.size(), 21u);
  for (int n = 0; n <= 20; ++n) EXPECT_EQ(std::lround(double(s.marks[std::size_t(n)].x)), 20 + 30 * n) << n;
  ASSERT_EQ(s.rebuilt.size(), 84u);

  // The first pause shows the curve and its samples on the two-colour screen.
  ASSERT_EQ(result.run.waits.size(), 2u);
  const auto& curve = result.run.waits[0];
  EXPECT_EQ(curve.mode, 11);
  EXPECT_EQ(curve.width, 640);
  EXPECT_EQ(curve.height, 480);
  EXPECT_TRUE(curve.lit(20, 70));    // the curve starts at y = 1
  EXPECT_TRUE(curve.lit(620, 220));  // the time axis
  EXPECT_TRUE(curve.lit(20, 320));   // the amplitude axis
  auto samples = model_samples();
  ASSERT_EQ(samples.size(), 21u);
  for (const auto& [n, y] : samples) {
    if (std::fabs(y) < 0.2) continue;
    // Half-way up each stem, and the circle of radius 4 around its top.
    EXPECT_TRUE(curve.lit(20 + 30 * n, int(std::lround(220 - 75 * y)))) << "stem " << n;
    EXPECT_TRUE(curve.lit(20 + 30 * n, int(std::lround(220 - 150 * y)) - 4)) << "circle " << n;
  }
  EXPECT_TRUE(seen(result.run, "STOP in module SINCREBUILD at address "));
}

TEST(SincRebuild, RebuiltValuesAreTheSincSumOfTheSamples) {
  auto result = run_sincrebuild("\r\r");
  auto samples = model_samples();
  ASSERT_EQ(samples.size(), 21u);
  for (int n = 0; n < 20; ++n) EXPECT_EQ(double(result.state.sample_values(n)), samples[n]) << n;
  double worst = 0;
  for (const auto& value : result.state.rebuilt) {
    int t = int(value.t);
    double expected = sinc_sum(samples, t, double(value.d));
    EXPECT_NEAR(double(value.value), expected, 2e-5) << "t = " << t << ", d = " << double(value.d);
    if (value.d == 0) {
      EXPECT_NEAR(double(value.value), samples[t % 20], 1e-5);
    }
    worst = std::max(worst, std::fabs(double(value.value) - std::cos(0.9 * M_PI * (t + double(value.d)))));
  }
  // 41 terms of a cosine this close to the half-sampling rate come within a
  // few hundredths of it.
  EXPECT_LT(worst, 0.1);
}

}  // namespace
