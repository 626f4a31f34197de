// oversine on scripted keys: the weighted tone, the cosine returned by the
// inverse, the oversampled dots, the refused second oversampling, repeated
// inverse transforms, the display answers and the size prompt.
#include "sampling/oversine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sampling/tests/sampling_runs.h"

namespace dftlab::oversine {
namespace {

using namespace sampling_tests;

// Intro pause, N = 5, entry 1 with F = 4.5, its two pauses.
const std::string analysis = "\n5\n1" "4.5\n" "\n" "\n";

RecordedRun run_oversine(const std::string& keys) { return run_keys("oversine", run, keys); }

// Dots of cos(4.5 cycles) over n samples, for the samples first..last.
std::vector<Dot> cosine_dots(int n, int first, int last) {
  std::vector<Dot> dots;
  for (int i = first; i <= last; ++i)
    dots.push_back({50 + i * 500.0 / n, 170 - 100 * std::cos(4.5 * 2 * M_PI * i / n)});
  return dots;
}

// The last time plot of a run: the screen of its "ENTER TO CONTINUE" pause.
const Shot& last_time_plot(const RecordedRun& run) {
  const Shot* shot = run.last_with("ENTER TO CONTINUE?");
  EXPECT_NE(shot, nullptr);
  static const Shot none;
  return shot ? *shot : none;
}

TEST(Oversine, IntroSizePromptAndMenu) {
  const RecordedRun r = run_oversine("\n5\n5");
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> intro = r.shots.at(0).rows();
  ASSERT_EQ(intro.size(), 5u);
  EXPECT_EQ(intro[0], "THIS PROGRAM ILLUSTRATES 8:1 OVERSAMPLING W/ WEIGHTING.  USE");
  EXPECT_EQ(intro[3], "ON THIS FORM OF GIBBS PHENOMENON.");
  EXPECT_EQ(intro[4], "ENTER TO CONTINUE?");
  EXPECT_EQ(r.shots.at(1).rows(),
            (std::vector<std::string>{"INPUT NUMBER OF DATA POINTS AS 2^N.", "N = ?"}));
  const Shot& menu_screen = shot_with(r, "MAIN MENU");
  const std::vector<std::string> menu = menu_screen.rows();
  EXPECT_EQ(menu, (std::vector<std::string>{
                      "                              MAIN MENU", "     1 = ANALYZE SINE FUNCTION",
                      "     2 = INVERSE TRANSFORM", "     3 = SETUP DISPLAY",
                      "     4 = OVERSAMPLE DATA", "     5 = EXIT", "          MAKE SELECTION :"}));
  EXPECT_EQ(menu_screen.text.find("MAIN MENU\n\n\n     1 ="), 30u);
}

TEST(Oversine, SizeExponentAskedAgainUnlessWholeAndInRange) {
  const RecordedRun r = run_oversine("\n1.5\n1\n12\n-3\n11\n5");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.last.text.find("N MUST BE A WHOLE NUMBER FROM 2 TO 11"), std::string::npos);
  const Shot* asked = r.last_with("N = ? -3");
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(count_lines_with(asked->text, "N MUST BE A WHOLE NUMBER FROM 2 TO 11"), 4);
}

TEST(Oversine, AnalysisThenInverseReturnsTheCosine) {
  const RecordedRun r = run_oversine(analysis + "2\n5");
  EXPECT_EQ(r.status, 0);
  // The weighted samples: the window is 0 at both ends and 1 in the middle.
  const Shot& weighted = shot_with(r, "WEIGHTED SINUSOID WAVE");
  std::vector<Dot> window;
  for (int i = 0; i <= 32; ++i) {
    const double v = i == 32 ? 0 : std::cos(4.5 * 2 * M_PI * i / 32) * std::pow(std::sin(M_PI * i / 32), 6);
    window.push_back({50 + i * 500.0 / 32, 170 - 100 * v});
  }
  window.push_back({50, 170});
  expect_dots(weighted, window, 170, 1, {50, 380});
  // The spectrum: the magnitude spread around bin 4.5, with the caption.
  const Shot& spectrum = shot_with(r, "TRANSFORM OF WEIGHTED SINUSOID");
  EXPECT_NE(spectrum.text.find("                   ENTER TO CONTINUE:?"), std::string::npos);
  // Back: the cosine, with errors growing towards the ends where the window is small.
  expect_dots(last_time_plot(r), cosine_dots(32, 5, 27), 170, 1, {120, 480});
}

TEST(Oversine, OversampledInverseGivesEightTimesTheDots) {
  const RecordedRun r = run_oversine(analysis + "4\n" "2\n5");
  EXPECT_EQ(r.status, 0);
  expect_dots(last_time_plot(r), cosine_dots(256, 32, 224), 170, 1, {113, 487});
  const int dots = int(pixels_off_axes(last_time_plot(r), 170).size());
  EXPECT_GT(dots, 200);  // one a column where the record is 256 samples
}

TEST(Oversine, SecondOversamplingRefusedWithNothingChanged) {
  const RecordedRun once = run_oversine(analysis + "4\n" "2\n5");
  for (const std::string& between : {std::string("4\n"), std::string("2\n4\n")}) {
    const RecordedRun twice = run_oversine(analysis + "4\n" + between + "\n" + "2\n5");
    EXPECT_EQ(twice.status, 0);
    const Shot* refusal = twice.first_with("OVERSAMPLED ALREADY - ANALYZE AGAIN FIRST");
    ASSERT_NE(refusal, nullptr) << between;
    EXPECT_EQ(refusal->rows(), (std::vector<std::string>{"OVERSAMPLED ALREADY - ANALYZE AGAIN FIRST",
                                                         "ENTER TO CONTINUE?"}));
    if (between == "4\n") {
      EXPECT_EQ(last_time_plot(twice).pixels, last_time_plot(once).pixels);
    }
  }
  // A new analysis between two oversamplings allows the second.
  const RecordedRun again = run_oversine(analysis + "4\n" + "1" "4.5\n\n\n" + "4\n" + "2\n5");
  EXPECT_FALSE(again.seen("OVERSAMPLED ALREADY"));
  EXPECT_EQ(last_time_plot(again).pixels, last_time_plot(once).pixels);
}

TEST(Oversine, OversamplingBeforeAnyAnalysisWorksOnZeros) {
  const RecordedRun r = run_oversine("\n5\n" "4\n" "2\n" "5");
  EXPECT_EQ(r.status, 0);
  // Every magnitude and every de-weighted sample is 0: all dots on the baselines.
  const Shot* magnitudes = nullptr;
  for (const Shot& shot : r.shots)
    if (shot.rows() == std::vector<std::string>{"?"}) magnitudes = &shot;
  ASSERT_NE(magnitudes, nullptr);
  expect_dots(*magnitudes, {}, 300);
  expect_dots(last_time_plot(r), {}, 170);
}

TEST(Oversine, RepeatedInversesCarriedOutUntilBeyondSingleRange) {
  const RecordedRun twice = run_oversine(analysis + "2\n" "2\n5");
  EXPECT_EQ(twice.status, 0);
  EXPECT_EQ(twice.count_with("ENTER TO CONTINUE?"), 3);  // the intro's and two time plots

  EXPECT_FALSE(twice.seen("VALUES TOO LARGE"));
  // The de-weighting grows the values at every pass until they leave the
  // single range: that inverse is refused and the plot before it stays valid.
  std::string keys = analysis;
  for (int pass = 0; pass < 40; ++pass) keys += "2\n";
  const RecordedRun many = run_oversine(keys + "5");
  EXPECT_EQ(many.status, 0);
  const Shot* refusal = many.first_with("VALUES TOO LARGE TO TRANSFORM - DATA KEPT");
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(refusal->rows().back(), "ENTER TO CONTINUE?");
  EXPECT_FALSE(many.seen("Overflow"));
}

TEST(Oversine, DisplayAnswerYOrLowerYGivesTheGraph) {
  struct Case {
    const char* answer;
    bool table;
  };
  for (const Case& c : {Case{"y", false}, Case{"Y", false}, Case{"N", true}, Case{"", true},
                        Case{"yes", true}}) {
    const RecordedRun r = run_oversine("\n5\n3" + std::string(c.answer) + "\n1" "4.5\n\n\n5");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.seen("FREQ     F(COS)       F(SIN)"), c.table) << c.answer;
  }
}

TEST(Oversine, TableOfNineRowsUnderTheCaption) {
  const RecordedRun r = run_oversine("\n5\n3n\n1" "4.5\n\n\n5");
  const Shot& table = shot_with(r, "TRANSFORM OF WEIGHTED SINUSOID");
  // The weighted cosine is odd about N/2: its spectrum is all sine part, the
  // direct sums 0.00168, -0.02205, 0.08084, -0.14551 at bins 1 to 4.
  const std::vector<std::string> expected = {
      "FREQ     F(COS)       F(SIN)",
      "  0     -0.00000     +0.00000      8     -0.00000     -0.00170",
      "  1     +0.00000     +0.00168      9     -0.00000     -0.00011",
      "  2     -0.00000     -0.02205     10     -0.00000     -0.00002",
      "  3     +0.00000     +0.08084     11     +0.00000     -0.00001",
      "  4     -0.00000     -0.14551     12     +0.00000     -0.00000",
      "  5     +0.00000     +0.14551     13     -0.00000     -0.00000",
      "  6     -0.00000     -0.08084     14   TRANSFORM OF WEIGHTED SINUSOID",
      "  7     +0.00000     +0.02205     15     -0.00000     -0.00000",
      "  8     -0.00000     -0.00170     16     +0.00000     +0.00000",
      "TIME = 0",
      "                   ENTER TO CONTINUE:?"};
  EXPECT_EQ(table.rows(), expected);
  EXPECT_EQ(table.text.find("FREQ     F(COS)       F(SIN)\n\n\n  0 "), 0u);
}

}  // namespace
}  // namespace dftlab::oversine
