// overcosine on scripted keys: the reconstructed cosine near half the sampling
// rate, its sixteen-fold oversampling, whole-bin spectra in the table, the one
// oversampling of a run, the display answer and the table's pages.
#include "sampling/overcosine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sampling/tests/sampling_runs.h"

namespace dftlab::overcosine {
namespace {

using namespace sampling_tests;

// Intro pause, N = 5; then entry 1 with F = 15 and its pause.
const std::string start = "\n5\n";
const std::string analysis = "1" "15\n" "\n";

RecordedRun run_overcosine(const std::string& keys) { return run_keys("overcosine", run, keys); }

const Shot& last_time_plot(const RecordedRun& run) {
  const Shot* shot = run.last_with("ENTER TO CONTINUE?");
  EXPECT_NE(shot, nullptr);
  static const Shot none;
  return shot ? *shot : none;
}

// The dots of cos(15 cycles per 32 samples) at n points a record, i = 0..last.
std::vector<Dot> cosine_dots(int n, int last) {
  std::vector<Dot> dots;
  for (int i = 0; i <= last; ++i)
    dots.push_back({50 + i * 500.0 / n, 170 - 100 * std::cos(15 * 2 * M_PI * i / 32 * 32 / n)});
  return dots;
}

TEST(Overcosine, ReconstructionAtThirtyTwoPointsHasThirtyThreeDots) {
  const RecordedRun r = run_overcosine(start + analysis + "2\n5");
  EXPECT_EQ(r.status, 0);
  const Shot& plot = last_time_plot(r);
  // The 32 samples and the spare element, which still holds its generated value;
  // samples 8 and 24 (cos 7.5 pi, cos 22.5 pi) lie on the axis.
  expect_dots(plot, cosine_dots(32, 32), 170);
  int dots = 0;
  for (auto [x, y] : pixels_off_axes(plot, 170))
    if (y >= 14) ++dots;
  EXPECT_EQ(dots, 33 - 2);
}

TEST(Overcosine, OversampledReconstructionHas513Dots) {
  const RecordedRun r = run_overcosine(start + analysis + "4\n" "2\n5");
  EXPECT_EQ(r.status, 0);
  // The kept spectrum in the left sixteenth: bin 15 of 256 at half height.
  const Shot* spectrum = nullptr;
  for (const Shot& shot : r.shots)
    if (shot.rows() == std::vector<std::string>{"?"}) spectrum = &shot;
  ASSERT_NE(spectrum, nullptr);
  expect_dots(*spectrum, {{50 + 15 * 500.0 / 256, 150}}, 300);
  std::vector<Dot> interpolated = cosine_dots(512, 511);
  interpolated.push_back({550, 170});  // the spare element, never written
  expect_dots(last_time_plot(r), interpolated, 170);
}

TEST(Overcosine, WholeFrequencyGivesOneBinOfOneHalf) {
  struct Case {
    const char* frequency;
    const char* row;  // the row of the table that holds the bin
  };
  for (const Case& c : {Case{"15", "  7     +0.00000     +0.00000     15     +0.50000     -0.00000"},
                        Case{"3", "  3     +0.50000     -0.00000     11     +0.00000     -0.00000"},
                        Case{"0", "  0     +1.00000     +0.00000      8     +0.00000     +0.00000"},
                        Case{"16", "  8     +0.00000     +0.00000     16     +1.00000     +0.00000"}}) {
    const RecordedRun r = run_overcosine(start + "3n\n" "1" + c.frequency + "\n\n5");
    EXPECT_EQ(r.status, 0);
    const Shot& table = shot_with(r, "TIME =");
    int halves = 0;
    for (const std::string& row : table.rows())
      if (row.find("+0.50000") != std::string::npos || row.find("+1.00000") != std::string::npos)
        ++halves;
    EXPECT_EQ(halves, 1) << c.frequency << "\n" << table.text;
    const std::vector<std::string> rows = table.rows();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), c.row), 1) << c.frequency << "\n" << table.text;
    EXPECT_EQ(rows.back(), "ENTER TO CONTINUE:?");
  }
}

TEST(Overcosine, SecondOversamplingOfTheRunRefusedWithNothingChanged) {
  const RecordedRun once = run_overcosine(start + analysis + "4\n" "2\n5");
  for (const std::string& between : {std::string("4\n"), std::string(analysis + "4\n")}) {
    const RecordedRun twice = run_overcosine(start + analysis + "4\n" + between + "2\n5");
    EXPECT_EQ(twice.status, 0);
    const Shot* refusal = twice.first_with("OVERSAMPLED ALREADY - ONE OVERSAMPLING A RUN");
    ASSERT_NE(refusal, nullptr) << between;
    if (between == "4\n") {
      EXPECT_EQ(last_time_plot(twice).pixels, last_time_plot(once).pixels);
    }
  }
}

TEST(Overcosine, AnalysisAfterOversamplingRunsAtTheGrownSize) {
  // Entries 4 then 1 in table mode: 513 points, so 129 rows paged every 20.
  const RecordedRun r = run_overcosine(start + "3n\n" "4\n" "1" "15\n" + std::string(6, '\n') +
                                       "\n" "5");
  EXPECT_EQ(r.status, 0);
  const Shot& last_page = shot_with(r, "TIME =");
  EXPECT_EQ(count_lines_with(last_page.text, "128     "), 1) << last_page.text;
  int pages = 0;
  for (const Shot& shot : r.shots)
    if (shot.rows().size() > 20 && shot.rows().back() == "?") ++pages;
  EXPECT_EQ(pages, 6);
}

TEST(Overcosine, RepeatedInversesRefusedOnceBeyondSingleRange) {
  std::string keys = start + analysis;
  for (int pass = 0; pass < 60; ++pass) keys += "2\n";
  const RecordedRun r = run_overcosine(keys + "5");
  EXPECT_EQ(r.status, 0);
  const Shot* refusal = r.first_with("VALUES TOO LARGE TO TRANSFORM - DATA KEPT");
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(refusal->rows().back(), "ENTER TO CONTINUE?");
  EXPECT_FALSE(r.seen("Overflow"));
}

TEST(Overcosine, OnlyCapitalYGivesTheGraph) {
  for (const char* answer : {"y", "n", ""}) {
    const RecordedRun r = run_overcosine(start + "3" + answer + "\n" + analysis + "5");
    EXPECT_TRUE(r.seen("TIME =")) << answer;
  }
  const RecordedRun graph = run_overcosine(start + "3Y\n" + analysis + "5");
  EXPECT_FALSE(graph.seen("TIME ="));
}

TEST(Overcosine, SizeExponentAskedAgainUnlessWholeAndInRange) {
  const RecordedRun r = run_overcosine("\n11\n2.5\n10\n5");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.seen("N MUST BE A WHOLE NUMBER FROM 2 TO 10"));
  EXPECT_TRUE(r.seen("MAIN MENU"));
}

}  // namespace
}  // namespace dftlab::overcosine
