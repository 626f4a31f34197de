#include <gtest/gtest.h>

#include "illustrations/average.h"
#include "run_headless.h"

namespace {

using illustration_tests::lines_with;
using illustration_tests::run_headless;

// The three result lines of one step, read off the final screen.
struct Means {
  std::string calculus, arithmetic, trapezoid;
};

std::vector<Means> means_shown(const std::string& text) {
  auto calculus = lines_with(text, "THE MEAN VALUE DETERMINED BY CALCULUS IS ");
  auto arithmetic = lines_with(text, "THE ARITHMETIC MEAN IS ");
  auto trapezoid = lines_with(text, "THE AVERAGE DETERMINED BY THE TRAPEZOIDAL RULE IS ");
  EXPECT_EQ(calculus.size(), arithmetic.size());
  EXPECT_EQ(calculus.size(), trapezoid.size());
  auto after = [](const std::string& line, const std::string& label) {
    return line.substr(line.find(label) + label.size());
  };
  std::vector<Means> out;
  for (std::size_t i = 0; i < calculus.size() && i < arithmetic.size() && i < trapezoid.size(); ++i)
    out.push_back({after(calculus[i], "CALCULUS IS "), after(arithmetic[i], "MEAN IS "),
                   after(trapezoid[i], "RULE IS ")});
  return out;
}

// The means of the latest step on a screen whose top may have scrolled away.
Means last_means(const std::string& text) {
  auto last = [&](const std::string& label) {
    auto lines = lines_with(text, label);
    return lines.empty() ? std::string("(none)") : lines.back().substr(lines.back().find(label) + label.size());
  };
  return {last("CALCULUS IS "), last("ARITHMETIC MEAN IS "), last("TRAPEZOIDAL RULE IS ")};
}

struct MeansCase {
  const char* p;
  const char* x_max;
  const char* h;
  Means expected;  // each value with its sign position
};

TEST(Average, PrintsTheThreeMeansInDoublePrecision) {
  const MeansCase cases[] = {
      {"2", "10", "0.5", {" 33.33333333333334", " 34.16666666666666", " 33.375"}},
      // 0^0 = 1: every sample is 1, the trapezoid adds h / (2X).
      {"0", "10", "0.5", {" 1", " 1", " 1.025"}},
      {"0", "4", "0.25", {" 1", " 1", " 1.03125"}},
      // A negative step with X > 0 takes no sample.
      {"2", "10", "-1", {" 33.33333333333334", " 0", " 5"}},
      // Double precision keeps 16 digits and writes its exponent with "D".
      {"1", "9.5367431640625D-07", "4.76837158203125D-07",
       {" 4.76837158203125D-07", " 4.76837158203125D-07", " 4.76837158203125D-07"}},
      // X^2 = 10^400 lies beyond the double range; the means near X / 2 do not.
      {"1", "1D200", "1D196", {" 5D+199", " 4.999999999999819D+199", " 4.999999999999819D+199"}},
  };
  for (const MeansCase& c : cases) {
    std::string keys = std::string(c.p) + "\r" + c.x_max + "\r" + c.h + "\rn";
    auto run = run_headless("average", average::run, keys);
    EXPECT_EQ(run.status, 0) << keys;
    auto shown = means_shown(run.last.text);
    ASSERT_EQ(shown.size(), 1u) << run.last.text;
    EXPECT_EQ(shown[0].calculus, c.expected.calculus) << keys;
    EXPECT_EQ(shown[0].arithmetic, c.expected.arithmetic) << keys;
    EXPECT_EQ(shown[0].trapezoid, c.expected.trapezoid) << keys;
  }
}

TEST(Average, RepeatsOnYAskingOnlyForTheStep) {
  auto run = run_headless("average", average::run, "2\r10\r0.5\ry1\rY0.5\r\r");
  EXPECT_EQ(run.status, 0);
  // The screen at each "MORE (Y/N)" holds the means of that step at its foot.
  std::vector<Means> steps;
  for (const auto& screen : run.waits) {
    auto rows = screen.rows();
    if (!rows.empty() && rows.back() == "MORE (Y/N)") steps.push_back(last_means(screen.text));
  }
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].trapezoid, " 33.375");
  EXPECT_EQ(steps[1].arithmetic, " 35");  // 0 + 1 + 4 + ... + 100 = 385 over 11 samples
  EXPECT_EQ(steps[1].trapezoid, " 33.5");
  EXPECT_EQ(steps[2].trapezoid, " 33.375");
  for (const auto& screen : run.waits)
    EXPECT_LE(lines_with(screen.text, "POWER TO RAISE").size(), 1u);
}

TEST(Average, AsksAgainForValuesThatCannotBeComputed) {
  auto run = run_headless("average", average::run,
                          "-1\r2\r"          // 0^-1 would divide by zero
                          "0\r10\r"          // so would X = 0
                          "0\r1D-20\r-10\r"  // h = 0, a step that cannot move the counter, X/h+1 = 0
                          "0.5\rn");
  EXPECT_EQ(run.status, 0);
  for (const char* message : {"POWER MUST NOT BE NEGATIVE", "X MAX MUST NOT BE 0",
                              "STEP MUST NOT BE 0", "STEP TOO SMALL: AT MOST 1000000000 SAMPLES",
                              "STEP MUST NOT BE -X MAX"})
    EXPECT_TRUE(illustration_tests::seen(run, message)) << message;
  auto shown = means_shown(run.last.text);
  ASSERT_EQ(shown.size(), 1u) << run.last.text;
  EXPECT_EQ(shown[0].trapezoid, " 33.375");
}

TEST(Average, RefusesWhatWouldFailOrNeverEnd) {
  EXPECT_NE(average::power_problem(-0.5), "");
  EXPECT_EQ(average::power_problem(0), "");
  EXPECT_NE(average::domain_problem(0.5, -4), "");
  EXPECT_EQ(average::domain_problem(2, -4), "");
  EXPECT_NE(average::domain_problem(400, 10), "");  // 10^401 / 4010 is beyond the double range
  // X^(p+1) beyond the double range, the mean X^p / (p + 1) within it.
  EXPECT_EQ(average::domain_problem(1, 1e200L), "");
  EXPECT_EQ(average::domain_problem(2, -1e150L), "");
  EXPECT_NE(average::domain_problem(1, 1e308L * 1e10L), "");
  EXPECT_NE(average::domain_problem(3000, 10), "");  // 10^3001 is beyond even 64-bit mantissas
  // One unit in the last place of 1E16 is 2: a step of 1 leaves the counter there.
  EXPECT_NE(average::step_problem(1, 1e16L, 1), "");
  // A loop that would end, but only after days: 10^12 passes.
  EXPECT_NE(average::step_problem(1, 1e12L, 1), "");
  EXPECT_NE(average::step_problem(1, 1, 1e-12L), "");
  EXPECT_EQ(average::step_problem(1, 1e6L, 1), "");
  // Up to 10^9 passes, about a minute and a half, may be asked for.
  EXPECT_EQ(average::step_problem(2, 10, 2e-8L), "");
  EXPECT_EQ(average::step_problem(1, 1e9L - 1, 1), "");
  EXPECT_EQ(average::step_problem(1, 1e9L, 1), "STEP TOO SMALL: AT MOST 1000000000 SAMPLES");
  EXPECT_EQ(average::step_problem(1, 1e6L, -1), "");  // no sample at all
  // With a negative X the samples run down to it.
  EXPECT_NE(average::step_problem(2, -1e16L, -1), "");
  EXPECT_EQ(average::step_problem(2, -4, -1), "");
  // A counter that would step past the double range.
  EXPECT_NE(average::step_problem(0, 1.7e308L, 1e308L), "");
}

TEST(Average, NegativeDomainWithWholePowerSamplesDownwards) {
  // x = 0, -1, ..., -4: S = 0 + 1 + 4 + 9 + 16 = 30.
  auto run = run_headless("average", average::run, "2\r-4\r-1\rn");
  EXPECT_EQ(run.status, 0);
  auto shown = means_shown(run.last.text);
  ASSERT_EQ(shown.size(), 1u) << run.last.text;
  EXPECT_EQ(shown[0].arithmetic, " 6");
  EXPECT_EQ(shown[0].trapezoid, " 5.5");  // -1 x (30 - 8) / -4
}

}  // namespace
