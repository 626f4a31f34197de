#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>

#include "illustrations/stretchdemo.h"
#include "run_headless.h"

namespace {

using illustration_tests::HeadlessRun;
using illustration_tests::lines_of;
using illustration_tests::run_headless;

void stretchdemo_body(dftlab::Console& con) { stretchdemo::run(con); }

const std::string one_test = "1" + std::string(7, '\r');

struct TableRow {
  int index;
  double first, second;
};

// The rows of a point table: two entries (index and two numbers) per line.
std::vector<TableRow> point_table(const std::string& text) {
  std::vector<TableRow> left, right;
  for (const std::string& line : lines_of(text)) {
    if (line.size() < 60 || line.find_first_not_of(" 0123456789+-.") != std::string::npos) continue;
    std::istringstream in(line);
    TableRow a{}, b{};
    if (in >> a.index >> a.first >> a.second >> b.index >> b.first >> b.second) {
      left.push_back(a);
      right.push_back(b);
    }
  }
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

// (2/N) |sum of x(i) e^(2 PI i k i / N)| of the four alternating samples spaced `spacing` apart.
double expected_magnitude(int k, int n, int spacing) {
  if (k > n / 2) return 0;
  std::complex<double> sum = 0;
  for (int m = 0; m < 4; ++m) sum += (m % 2 == 0 ? 8.0 : -8.0) * std::polar(1.0, 2 * M_PI * k * m * spacing / n);
  return 2.0 / n * std::abs(sum);
}

TEST(StretchDemo, MenuRedrawsForOtherKeysAndEndsOnTwo) {
  auto run = run_headless("stretchdemo", stretchdemo_body, std::string("3x9\0H2", 6));
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.waits.size(), 1u);  // the same menu each time
  auto lines = lines_of(run.waits[0].text);
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[2], "         MAIN MENU");
  EXPECT_EQ(lines[4], " 1 = STRETCHING THEOREM");
  EXPECT_EQ(lines[6], " 2 = EXIT");
  EXPECT_EQ(lines[9], "          MAKE SELECTION");
  EXPECT_EQ(run.last.text, run.waits[0].text);  // no message at the end
}

TEST(StretchDemo, ShowsBothHalvesOfTheTestWithItsModes) {
  HeadlessRun run = run_headless("stretchdemo", stretchdemo_body, one_test + "2");
  EXPECT_EQ(run.status, 0);
  // menu, explanation, then for each half: function, spectrum, graph; menu.
  ASSERT_EQ(run.waits.size(), 9u);
  const int modes[] = {0, 9, 0, 0, 9, 0, 0, 9, 0};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(run.waits[i].mode, modes[i]) << "screen " << i;

  const struct {
    std::size_t screen, line;
    const char* text;
  } expected_lines[] = {
      {1, 0, "                STRETCHING THEOREM TEST"},
      {1, 6, "16 data points and 9 frequency components).  Then we stretch and"},
      {1, 11, "C/R TO CONTINUE?"},
      {2, 1, "                   - Z1 - FUNCTION"},
      {2, 3, " T                              T"},
      {2, 5, " 0       +8.00000      +0.00000     8      +0.00000      +0.00000"},
      {2, 6, " 1       -8.00000      +0.00000     9      +0.00000      +0.00000"},
      {2, 14, "C/R TO CONTINUE?"},
      {3, 2, "FREQ      F(MAG)       F(THETA)    FREQ       F(MAG)     F(THETA)"},
      {4, 0, "  4"},
      {4, 1, "         FREQUENCY DOMAIN (MAG)"},
      {4, 5, "  2"},
      {4, 11, " + 32"},
      {4, 19, "              TIME DOMAIN"},
      {4, 22, " - 32"},
      {4, 23, "C/R TO CONTINUE?"},
      {5, 0, " T                              T"},
      {5, 2, " 0       +8.00000      +0.00000    16      +0.00000      +0.00000"},
      {5, 4, " 2       -8.00000      +0.00000    18      +0.00000      +0.00000"},
  };
  for (const auto& e : expected_lines) {
    auto lines = lines_of(run.waits[e.screen].text);
    ASSERT_GT(lines.size(), e.line) << "screen " << e.screen;
    EXPECT_EQ(lines[e.line], e.text) << "screen " << e.screen << ", line " << e.line;
  }
  // The magnitude 4 at frequency 8 is a dot at the top of the upper panel.
  EXPECT_EQ(run.waits[4].colour(300, 5), 15);
  EXPECT_EQ(run.waits[4].colour(600, 155), 9);  // the frequency axis
  EXPECT_EQ(run.waits[4].colour(300, 100), 1);  // the background
}

TEST(StretchDemo, SpectraShowTheStretchingTheorem) {
  HeadlessRun run = run_headless("stretchdemo", stretchdemo_body, one_test + "2");
  ASSERT_EQ(run.waits.size(), 9u);
  auto first = point_table(run.waits[3].text);
  ASSERT_EQ(first.size(), 16u);
  for (const TableRow& row : first) {
    EXPECT_NEAR(row.first, expected_magnitude(row.index, 16, 1), 1.5e-5) << "frequency " << row.index;
    if (row.index > 8) {
      EXPECT_EQ(row.second, 0) << "frequency " << row.index;
    }
  }
  EXPECT_NEAR(first[8].first, 4, 1e-5);
  EXPECT_EQ(first[0].first, 0);
  EXPECT_EQ(first[0].second, 0);

  auto stretched = point_table(run.waits[6].text);
  ASSERT_EQ(stretched.size(), 32u);
  for (const TableRow& row : stretched) {
    EXPECT_NEAR(row.first, expected_magnitude(row.index, 32, 2), 1.5e-5) << "frequency " << row.index;
    // Stretching halves the magnitude and repeats the spectrum: bin k shows
    // half of bin k (or of 16 - k) of the short function.
    if (row.index <= 16) {
      int k = row.index <= 8 ? row.index : 16 - row.index;
      EXPECT_NEAR(row.first, first[std::size_t(k)].first / 2, 2e-5) << "frequency " << row.index;
    }
  }
}

TEST(StretchDemo, SecondTestRepeatsTheFirst) {
  HeadlessRun run = run_headless("stretchdemo", stretchdemo_body, one_test + one_test + "2");
  EXPECT_EQ(run.status, 0);
  // The menu screen repeats unchanged, so it is kept once between the tests.
  ASSERT_EQ(run.waits.size(), 17u);
  for (std::size_t i = 1; i < 8; ++i) EXPECT_EQ(run.waits[i].text, run.waits[i + 8].text) << "screen " << i;
}

TEST(StretchDemo, PhaseLiesInTheQuadrantOfThePoint) {
  const struct {
    double re, im, degrees;
  } cases[] = {
      {1, 0, 0},   {-1, 0, 180},  {0, 1, 90},      {0, -1, -90},  {0, 0, 0},
      {1, 1, 45},  {-1, 1, 135},  {-1, -1, -135},  {1, -1, -45},  {-2, 1e-30, 180},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(double(stretchdemo::polar_phase(c.re, c.im)), c.degrees, 1e-4) << c.re << ", " << c.im;
}

TEST(StretchDemo, LeftHalfPhaseTurnsTheStoredArcTangent) {
  // The arc tangent in degrees is stored in single precision before the half
  // turn is added or taken off; rounding only once would show another fifth
  // decimal (122.91698 instead of 122.91699).
  const struct {
    float re, im, phase;
  } cases[] = {
      {-2.20138526f, 3.40061259f, 122.916992f},
      {-1.6509397f, -2.19985628f, -126.88736f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(float(stretchdemo::polar_phase(c.re, c.im)), c.phase) << c.re << ", " << c.im;
    EXPECT_EQ(dftlab::format_using_text("+###.#####", {dftlab::Real(float(stretchdemo::polar_phase(c.re, c.im)))}),
              c.phase > 0 ? "+122.91699" : "-126.88736");
  }
}

}  // namespace
