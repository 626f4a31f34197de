// Spectrum shaping of the step workbenches: truncation, the Butterworth and
// Gaussian weights with their dialogues, and the stepresponse menu.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "networks/spectrum_shaping.h"
#include "networks/tests/shaping_fixture.h"

namespace dftlab::step_workbench {
namespace {

using shaping_test::fill_spectrum;
using shaping_test::run_operation;
using step_test::ProgramRun;
using step_test::lines_of;

using Operation = void (*)(Console&, StepWorkbench&);

int count_lines(const std::string& screen, const std::string& line) {
  int count = 0;
  for (const std::string& text : lines_of(screen)) count += text == line;
  return count;
}

// Runs a dialogue on the fixture spectrum of NP = 16 and returns the screen of
// its last key wait ("" when the program did not end by itself).
std::string dialogue_screen(StepWorkbench& wb, Operation operation, const std::string& keys) {
  fill_spectrum(wb, 4);
  const ProgramRun run = run_operation(wb, operation, keys);
  EXPECT_EQ(run.status, 0) << run.last_screen;
  return run.status == 0 && !run.screens.empty() ? run.screens.back() : "";
}

// Harmonic of bin i: i itself in the lower half, NP - i in the upper.
int harmonic_of(const StepWorkbench& wb, int i) {
  return i <= wb.half_count ? i : wb.point_count - i;
}

long double reference_butterworth(long double x) { return 1 / std::sqrt(1 + std::pow(x, 14.0L)); }
long double reference_gaussian(long double x) { return 1 / std::sqrt(std::exp(0.3L * x * x)); }

TEST(ShapingWeights, MatchTheirFormulasAtAndAroundTheCutoff) {
  EXPECT_EQ(store_single(butterworth_weight(7, 7)), store_single(1 / std::sqrt(2.0L)));
  EXPECT_EQ(store_single(butterworth_weight(1, 1)), store_single(1 / std::sqrt(2.0L)));
  EXPECT_EQ(store_single(gaussian_weight(2, 1)), store_single(std::exp(-0.6L)));
  EXPECT_EQ(store_single(gaussian_weight(7, 7)), store_single(std::exp(-0.15L)));
  for (auto [harmonic, cutoff] : std::vector<std::pair<int, Real>>{
           {1, 7}, {3, 7}, {6, 7}, {8, 7}, {15, 7}, {20, 2.5L}, {100, 1}, {4096, 40}}) {
    const long double x = harmonic / cutoff;
    EXPECT_NEAR(double(butterworth_weight(harmonic, cutoff) / reference_butterworth(x)), 1, 1e-15)
        << harmonic << " / " << double(cutoff);
    EXPECT_NEAR(double(gaussian_weight(harmonic, cutoff) / reference_gaussian(x)), 1, 1e-15)
        << harmonic << " / " << double(cutoff);
    // A negative cutoff weights like its magnitude.
    EXPECT_EQ(butterworth_weight(harmonic, -cutoff), butterworth_weight(harmonic, cutoff));
    EXPECT_EQ(gaussian_weight(harmonic, -cutoff), gaussian_weight(harmonic, cutoff));
  }
}

// Far beyond the cutoff the formulas as written overflow: (I/FC)^14 past the
// single range, exp(0.3 (I/FC)^2) past every range. The weights are 0 there.
TEST(ShapingWeights, FarBeyondTheCutoffAreZeroWithoutOverflow) {
  const Real smallest_cutoff = std::numeric_limits<float>::denorm_min();
  EXPECT_EQ(store_single(butterworth_weight(4096, smallest_cutoff)), 0.0f);
  EXPECT_EQ(store_single(gaussian_weight(4096, smallest_cutoff)), 0.0f);
  EXPECT_EQ(store_single(gaussian_weight(4096, 1)), 0.0f);
  EXPECT_GT(butterworth_weight(4096, 1), 0);
  EXPECT_NEAR(double(butterworth_weight(4096, 1) * std::pow(4096.0L, 7.0L)), 1, 1e-15);
}

struct WeightingCase {
  const char* what;
  Operation operation;
  const char* keys;
  Real cutoff;
  Real (*weight)(Real, Real);
  bool weights_half_rate_imaginary;
};

const WeightingCase weighting_cases[] = {
    {"Butterworth at the top harmonic", butterworth_response, "7\r", 7, butterworth_weight, false},
    {"Butterworth at 2.5", butterworth_response, "2.5\r", 2.5L, butterworth_weight, false},
    {"Butterworth at -3", butterworth_response, "-3\r", 3, butterworth_weight, false},
    {"Gaussian at 1", gaussian_response, "1\r", 1, gaussian_weight, true},
    {"Gaussian at 7", gaussian_response, "7\r", 7, gaussian_weight, true},
};

TEST(ShapingResponse, WeightsEveryHarmonicWithItsMirrorAndLeavesBinZero) {
  for (const WeightingCase& c : weighting_cases) {
    StepWorkbench wb;
    fill_spectrum(wb, 4);
    StepWorkbench before;
    fill_spectrum(before, 4);
    const ProgramRun run = run_operation(wb, c.operation, c.keys);
    ASSERT_EQ(run.status, 0) << c.what << "\n" << run.last_screen;
    EXPECT_EQ(wb.leave_menu_flag, 1) << c.what;
    for (int i = 0; i <= wb.point_count; ++i) {
      const int k = harmonic_of(wb, i);
      const Single w = i == 0 || i == wb.point_count ? Real(1) : c.weight(k, c.cutoff);
      EXPECT_EQ(Real(wb.data_re(i)), Real(Single(before.data_re(i) * w))) << c.what << " bin " << i;
      const bool imaginary_weighted = i != wb.half_count || c.weights_half_rate_imaginary;
      const Single expected_im = imaginary_weighted ? before.data_im(i) * w : Real(before.data_im(i));
      EXPECT_EQ(Real(wb.data_im(i)), Real(expected_im)) << c.what << " bin " << i;
    }
  }
  // The values the weights are known by, at their bins.
  StepWorkbench wb;
  fill_spectrum(wb, 4);
  run_operation(wb, butterworth_response, "7\r");
  EXPECT_FLOAT_EQ(float(wb.data_re(7)), float(0.125L / std::sqrt(2.0L)));
  EXPECT_FLOAT_EQ(float(wb.data_im(9)), float(-0.7L / std::sqrt(2.0L)));
  EXPECT_EQ(Real(wb.data_im(8)), Real(Single(0.25L)));
  fill_spectrum(wb, 4);
  run_operation(wb, gaussian_response, "1\r");
  EXPECT_FLOAT_EQ(float(wb.data_re(2)), float(std::exp(-0.6L) / 3));
  EXPECT_FLOAT_EQ(float(wb.data_re(14)), float(std::exp(-0.6L) / 3));
}

TEST(ShapingResponse, CutoffIsAskedAgainUntilItIsNotZeroAndAtMostTheTopHarmonic) {
  StepWorkbench wb;
  // 0, above 7, no number, beyond the single range and beyond the 64-bit-mantissa
  // range, rounding to 0 in single.
  const std::string last =
      dialogue_screen(wb, gaussian_response, "0\r8\rX\r-1E50\r1E5000\r1E-50\r7.5\r5\r");
  ASSERT_FALSE(last.empty());
  const std::vector<std::string> lines = lines_of(last);
  // Each answer is typed on the line of its prompt.
  const std::string prompt = "ENTER THE 3db CUTOFF HARMONIC NUMBER (1 TO  7 )? ";
  const std::vector<std::string> answers = {"0", "8", "X", "-1E50", "1E5000", "1E-50", "7.5", "5"};
  for (std::size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(lines.at(2 + i), prompt + answers[i]) << last;
  }
  EXPECT_EQ(Real(wb.data_re(5)), Real(Single(Real(Single(1.0L / 6)) * Single(gaussian_weight(5, 5)))));
}

// With NP = 8192 harmonics run up to 4096 times the smallest cutoff a menu
// takes, and a denormal cutoff up to about 1E48 times it.
TEST(ShapingResponse, LargestSizeAndSmallestCutoffsComputeWithoutOverflow) {
  struct Case {
    Operation operation;
    const char* keys;
  };
  for (const Case& c : {Case{gaussian_response, "1\r"}, Case{gaussian_response, "1E-40\r"},
                        Case{butterworth_response, "1\r"}, Case{butterworth_response, "1E-40\r"},
                        Case{butterworth_response, "-1E-40\r"}}) {
    StepWorkbench wb;
    fill_spectrum(wb, 13);
    const ProgramRun run = run_operation(wb, c.operation, c.keys);
    ASSERT_EQ(run.status, 0) << c.keys << "\n" << run.last_screen;
    EXPECT_EQ(Real(wb.data_re(0)), 1.0L) << c.keys;
    EXPECT_EQ(Real(wb.data_re(4095)), Real(wb.data_re(4097))) << c.keys;
    EXPECT_LT(absolute(wb.data_re(4095)), 1e-20L) << c.keys;
    EXPECT_LT(absolute(wb.data_re(4096)), 1e-20L) << c.keys;
  }
}

struct TruncationCase {
  const char* keys;
  std::set<int> zeroed;
};

std::set<int> bins(int first, int last, int step = 1) {
  std::set<int> result;
  for (int i = first; i <= last; i += step) result.insert(i);
  return result;
}

TEST(ShapingTruncate, ZeroesFromTheCutoffToItsMirror) {
  const TruncationCase cases[] = {
      {"1\r", bins(1, 15)},      // only the mean value stays
      {"3\r", bins(3, 13)},
      {"7\r", bins(7, 9)},
      {"2.5\r", bins(2, 14, 2)},  // 2.5, 3.5, 4.5, ... round to 2, 4, 4, 6, ...
  };
  for (const TruncationCase& c : cases) {
    StepWorkbench wb;
    fill_spectrum(wb, 4);
    StepWorkbench before;
    fill_spectrum(before, 4);
    const ProgramRun run = run_operation(wb, truncate_harmonics, c.keys);
    ASSERT_EQ(run.status, 0) << c.keys << run.last_screen;
    EXPECT_EQ(wb.leave_menu_flag, 1);
    for (int i = 0; i <= wb.point_count; ++i) {
      const bool zeroed = c.zeroed.count(i) > 0;
      EXPECT_EQ(Real(wb.data_re(i)), zeroed ? 0 : Real(before.data_re(i))) << c.keys << " bin " << i;
      EXPECT_EQ(Real(wb.data_im(i)), zeroed ? 0 : Real(before.data_im(i))) << c.keys << " bin " << i;
    }
  }
}

// A negative cutoff would zero from below bin 0 to beyond bin NP; it is asked
// again like 0 and values above the top harmonic.
TEST(ShapingTruncate, NegativeZeroAndTooLargeCutoffsAreAskedAgain) {
  StepWorkbench wb;
  const std::string last = dialogue_screen(wb, truncate_harmonics, "-3\r0\r8\r-0.4\r\r3\r");
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(count_lines(last, "CUTOFF MUST NOT BE NEGATIVE"), 2) << last;
  EXPECT_EQ(lines_of(last)[2], "ENTER CUTOFF FREQUENCY? -3") << last;
  EXPECT_EQ(lines_of(last)[3], "CUTOFF MUST NOT BE NEGATIVE") << last;
  EXPECT_EQ(count_lines(last, "ENTER CUTOFF FREQUENCY?"), 1) << last;
  for (int i = 0; i < wb.point_count; ++i) {
    EXPECT_EQ(Real(wb.data_re(i)) == 0, i >= 3 && i <= 13) << i;
  }
}

// The kinds of screen a run waited on, in order, repeats counted once: D data
// display, M main menu, S spectrum menu, t truncation and w weighting dialogue.
std::string screen_kinds(const ProgramRun& run) {
  std::string kinds;
  for (const std::string& screen : run.screens) {
    char kind = '.';
    for (auto [text, k] : {std::pair{"TIME =", 'D'}, {"MAIN MENU", 'M'},
                           {"MODIFY SPECTRUM MENU", 'S'}, {"ENTER CUTOFF FREQUENCY", 't'},
                           {"ENTER THE 3db CUTOFF", 'w'}}) {
      if (screen.find(text) != std::string::npos) {
        kind = k;
        break;
      }
    }
    if (kinds.empty() || kinds.back() != kind) kinds += kind;
  }
  return kinds;
}

TEST(ShapingMenu, StepresponseOffersTheShapingsAndLeavesOnFourFiveAndSix) {
  const std::string keys =
      "3\r5n\r1\r"  // N = 3, tables, the step spectrum
      "34\r35\r36\r"  // each leaves after one display
      "39\r"          // selects nothing: one display, then the menu again
      "1" "1\r\r"      // truncation, back to the main menu
      "32" "3\r\r33" "3\r\r"
      "6";
  const ProgramRun run = step_test::run_on_keys("stepresponse", stepresponse::run, keys);
  ASSERT_EQ(run.status, 0) << run.last_screen;
  EXPECT_EQ(screen_kinds(run), ".M.MDMSDMSDMSDMSDStDMSwDMSwDM");
  const int menu = run.find("MODIFY SPECTRUM MENU");
  ASSERT_GE(menu, 0);
  const std::vector<std::string> lines = lines_of(run.screen(menu));
  const std::vector<std::string> expected = {
      "                              MODIFY SPECTRUM MENU", "", "",
      "     1 = TRUNCATE SPECTRUM", "",
      "     2 = BUTTERWORTH RESPONSE", "",
      "     3 = GAUSSIAN RESPONSE", "",
      "     6 = EXIT", "",
      "          MAKE SELECTION :"};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 12), expected);
  // After the truncation with F = 1 the table holds zeros only.
  const int truncated = run.find("TIME =", run.find("ENTER CUTOFF FREQUENCY"));
  ASSERT_GE(truncated, 0);
  EXPECT_NE(run.screen(truncated).find(
                "  1    +0.00000     +0.00000        5    +0.00000     +0.00000"),
            std::string::npos)
      << run.screen(truncated);
}

// At N = 1 the only harmonic is the half-rate bin: the truncation says so and
// the menu returns with the spectrum unchanged.
TEST(ShapingTruncate, TwoPointsHoldNothingToTruncate) {
  const std::string keys = "1\r" "5n\r" "1\r" "31" "\r" "\r" "6" "\r" "6";
  const ProgramRun run = step_test::run_on_keys("stepresponse", stepresponse::run, keys);
  ASSERT_EQ(run.status, 0) << run.last_screen;
  const int refusal = run.find("NOTHING TO TRUNCATE: 2 POINTS HOLD NO HARMONIC BELOW THE HALF RATE");
  ASSERT_GE(refusal, 0);
  EXPECT_EQ(run.find("ENTER CUTOFF FREQUENCY"), -1);
  const int shown = run.find("TIME =", refusal);
  ASSERT_GE(shown, 0);
  EXPECT_NE(run.screen(shown).find("  0    +0.00000     +0.00000        1    -1.00000     +0.00000"),
            std::string::npos)
      << run.screen(shown);
  EXPECT_GE(run.find("MODIFY SPECTRUM MENU", shown), 0);
}

}  // namespace
}  // namespace dftlab::step_workbench
