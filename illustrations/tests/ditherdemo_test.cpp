#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "illustrations/ditherdemo.h"
#include "run_headless.h"

namespace {

using illustration_tests::lines_of;
using illustration_tests::run_headless;
using illustration_tests::seen;

// An outside model of the measurement: the 24-bit random sequence, the segment
// table and the quantisation, with long double evaluation stored in float.
struct DitherModel {
  uint64_t state = 327680;
  float low[401] = {}, high[401] = {};

  float next() {
    state = (state * 16598013 + 12820163) % 16777216;
    return float(state) / 16777216.0f;
  }
  void pass(float step) {
    static const int rows[18][4] = {
        {100, 0, 0, 0},    {103, 0, -6, 6},   {114, 0, -1, 1},   {118, 0, -6, 6},  {148, 0, 0, 0},
        {152, 0, -6, 6},   {162, 0, -6, -5},  {172, 10, -1, 1},  {182, 20, 4, 6},  {213, 30, 0, 0},
        {216, 30, -6, 6},  {227, 30, 4, 6},   {267, 40, 0, 0},   {271, 40, -6, 6}, {277, 40, -6, -5},
        {283, 46, -1, 1},  {287, 46, -6, 1},  {400, 46, 0, 0}};
    auto quantised = [&](int level) {
      long double noise = (long double)next() * 141 - 70.5L;
      return std::floor((level + noise) / step) * step;
    };
    int first = 0;
    for (const auto& row : rows) {
      for (int j = first; j <= row[0]; ++j) {
        low[j] = float(low[j] + quantised(row[2]));
        high[j] = float(high[j] + quantised(row[3]));
      }
      first = row[0] + 1;
    }
  }
};

// Runs the program for `passes` passes with converter bits `bits`, then "G".
struct DitherRun {
  illustration_tests::HeadlessRun run;
  ditherdemo::DitherState state;
};
DitherRun run_passes(int passes, const std::string& keys,
                     illustration_tests::WatchedRun* watched = nullptr) {
  DitherRun out;
  out.state.pass_count = passes;
  out.run = run_headless(
      "ditherdemo", [&](dftlab::Console& con) { ditherdemo::run(con, out.state); }, keys, watched);
  return out;
}

TEST(DitherDemo, SumsFollowTheFixedRandomSequence) {
  DitherModel model;
  EXPECT_NEAR(DitherModel().next(), 0.7055475, 5e-8);

  auto result = run_passes(4, "8\rG");
  EXPECT_EQ(result.run.status, 0);
  ASSERT_EQ(result.state.passes_done, 4);
  float step = float(100 / std::pow(2.0L, 8));
  for (int pass = 0; pass < 4; ++pass) model.pass(step);
  for (int j = 0; j <= 400; ++j) {
    ASSERT_EQ(float(result.state.low_sum(j)), model.low[j]) << "column " << j;
    ASSERT_EQ(float(result.state.high_sum(j)), model.high[j]) << "column " << j;
  }
  // Shifted rows start at the x positions where the previous row ended.
  const int xpos[][2] = {{0, 0}, {162, 162}, {163, 153}, {172, 162}, {173, 153}, {277, 237}, {278, 232}, {400, 354}};
  for (const auto& [column, x] : xpos) EXPECT_EQ(result.state.xpos(column), x) << "column " << column;
}

TEST(DitherDemo, OneBitConverterKeepsEveryStrokeBetweenItsTwoLevels) {
  auto result = run_passes(3, "0\rG");
  EXPECT_EQ(result.run.status, 0);
  ASSERT_FALSE(result.run.waits.empty());
  const auto& screen = result.run.waits.back();  // the last pass, waiting for "G"
  EXPECT_EQ(screen.mode, 9);
  // With S = 100 every measurement is -100 or 0: strokes between y = 70 and 170.
  int lit_below_text = 0;
  for (int y = 14; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x)
      if (screen.colour(x, y) == 15) {
        ++lit_below_text;
        EXPECT_TRUE(y >= 70 && y <= 170 && x >= 100 && x <= 500) << x << ", " << y;
      }
  EXPECT_GT(lit_below_text, 400);
  for (int j = 0; j <= 400; ++j) {
    EXPECT_TRUE(result.state.low_sum(j) == 0 || std::fmod(double(result.state.low_sum(j)), 100) == 0);
    EXPECT_GE(result.state.low_sum(j), -300);
  }
}

TEST(DitherDemo, ShowsThePassCountAndStopsOnCapitalG) {
  auto result = run_passes(2, "12\rgxG");
  EXPECT_EQ(result.run.status, 0);
  auto rows = lines_of(result.run.waits.back().text);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], std::string(49, ' ') + " 2");
  EXPECT_TRUE(seen(result.run, "STOP in module DITHERDEMO at address "));
  // A lower-case g does not end the program: the keys run out first.
  auto waiting = run_passes(2, "12\rg");
  EXPECT_EQ(waiting.run.status, 3);
  EXPECT_FALSE(seen(waiting.run, "STOP"));
}

TEST(DitherDemo, AsksAgainForBitsItCannotComputeWith) {
  auto result = run_passes(1, "157\r-122\r8\rG");
  EXPECT_EQ(result.run.status, 0);
  EXPECT_TRUE(seen(result.run, "N MUST LIE BETWEEN -121.35 AND 156.64"));
  EXPECT_EQ(float(result.state.step), 0.390625f);
  // The edges: the step is still a non-zero single, still within the range.
  EXPECT_EQ(ditherdemo::bits_problem(156.6L), "");
  EXPECT_NE(ditherdemo::bits_problem(156.7L), "");
  EXPECT_EQ(ditherdemo::bits_problem(-121.3L), "");
  EXPECT_NE(ditherdemo::bits_problem(-121.4L), "");
}

TEST(DitherDemo, WatchedPassesArePacedByTimedPauses) {
  // Watched, each of the first thousand passes is followed by a pause (not a
  // loop of empty steps) that shrinks as the passes go on; unwatched there is none.
  illustration_tests::WatchedRun watched;
  auto result = run_passes(3, "8\rGx", &watched);
  EXPECT_EQ(result.run.status, 0);
  ASSERT_EQ(watched.pauses.size(), 3u);
  EXPECT_GT(watched.pauses[0], 0.01);
  EXPECT_LT(watched.pauses[0], 1);
  EXPECT_GT(watched.pauses[0], watched.pauses[1]);
  EXPECT_GT(watched.pauses[1], watched.pauses[2]);
  EXPECT_EQ(ditherdemo::pass_pause_seconds(1001), 0);
}

}  // namespace
