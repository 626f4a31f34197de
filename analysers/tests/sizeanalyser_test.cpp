// sizeanalyser on scripted keys: the levels of its spectra, the graph and the
// table as shown, the arrow keys, the menus and whole runs to the end.
#include "analysers/sizeanalyser.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysers/tests/analyser_runs.h"
#include "console/front_end.h"

namespace dftlab::sizeanalyser {
namespace {

using analyser_tests::ESCAPE;
using analyser_tests::level_db;
using analyser_tests::RIGHT;
using analyser_tests::run_program;

// A whole run of the program on `keys`.
analyser_tests::RecordedRun analyse(const std::string& keys) {
  return run_program("sizeanalyser", sizeanalyser::run, keys);
}

// The program's state as after start-up, on a console with `keys`.
struct Analyser {
  explicit Analyser(const std::string& keys)
      : clock("DFTLAB_CLOCK", "10:00:00"), con("sizeanalyser", make_headless_front_end(keys)),
        st(con) {
    screen_mode(con, 9, 1);
    analysers::allocate_analyser_arrays(st.arrays, st.tables, 2048);
  }
  analyser_tests::ScopedEnvironment clock;
  Console con;
  State st;
};

TEST(SizeAnalyser, Key7WithTheDefaultsPeaksAtZeroDecibelsInBin16) {
  Analyser a(ESCAPE);
  set_array_size(a.st, 12);
  EXPECT_EQ(a.st.points.n, 4096);
  EXPECT_EQ(Real(a.st.amplitude_scale), 2);
  EXPECT_NEAR(level_db(a.st.arrays, 16, a.st.amplitude_scale), 0, 1e-4);
  for (int k : {0, 1, 15, 17, 100, 2047}) EXPECT_LT(level_db(a.st.arrays, k, 2), -100) << k;
}

TEST(SizeAnalyser, WindowGainKeepsThePeakAtTheWindowsMean) {
  // sin^6 over 4095 sample steps, its gain 3.2: the peak reads 20 log10(4095/4096).
  Analyser a("2yn5" + ESCAPE);
  system_setup_menu(a.st);
  EXPECT_EQ(a.st.settings.weighting_gain.get(), 3.2f);
  set_array_size(a.st, 12);
  EXPECT_NEAR(level_db(a.st.arrays, 16, a.st.amplitude_scale), 20 * std::log10(4095.0 / 4096),
              2e-5);
}

TEST(SizeAnalyser, Minus80DecibelComponentStandsAtTheSecondHarmonic) {
  Analyser a("45" + ESCAPE);
  system_setup_menu(a.st);
  EXPECT_EQ(a.st.minus80db_flag, 1);
  set_array_size(a.st, 12);
  EXPECT_NEAR(level_db(a.st.arrays, 32, a.st.amplitude_scale), -80, 0.01);
  EXPECT_NEAR(level_db(a.st.arrays, 16, a.st.amplitude_scale), 0, 1e-4);
}

TEST(SizeAnalyser, RecordIsLSamplesOfToneAndZeroToN) {
  Analyser a("");
  a.st.settings.fraction_divisor = 2;
  a.st.points = make_point_count(6);
  a.st.record_length = 32;
  a.st.array_cycles = 32;  // F = 16 cycles per record of 32 in 64 points
  a.st.arrays.S[64] = 7;
  make_test_tone(a.st);
  EXPECT_NEAR(Real(a.st.arrays.S[31]), sine(32 * Real(a.st.points.angle_step) * 31), 1e-7);
  EXPECT_NE(Real(a.st.arrays.S[31]), 0);
  for (int i = 32; i <= 64; ++i) EXPECT_EQ(Real(a.st.arrays.S[i]), 0) << i;
  a.st.settings.weighting_flag = 2;
  make_test_tone(a.st);
  EXPECT_EQ(Real(a.st.arrays.S[0]), 0);
  EXPECT_LT(std::fabs(Real(a.st.arrays.S[31])), 1e-20);
}

TEST(SizeAnalyser, SixtyFourPointsPeakAtX300OnTheZeroDecibelLine) {
  const auto run = analyse("51" + ESCAPE);
  const int graph = run.find("RETURN TO EXIT");
  ASSERT_GE(graph, 0);
  const auto& shot = run.shots[std::size_t(graph)];
  EXPECT_TRUE(shot.colour(300, 10) == 15 || shot.colour(300, 9) == 15);
  EXPECT_GE(analyser_tests::lit_pixels(shot, 295, 305, 30, 30), 1);
  // Bins 15 and 17 lie far below: nothing stands above the 20 dB line at x = 290 or 310.
  EXPECT_EQ(analyser_tests::lit_pixels(shot, 290, 290, 0, 57), 1);  // the 0 dB line only
  EXPECT_EQ(analyser_tests::lit_pixels(shot, 310, 310, 0, 57), 1);
  EXPECT_NE(shot.text.find("F =  16.0"), std::string::npos);
  // The pen starts at bin 0's level: at x = 50 only the 0 dB and grid lines, and
  // at most bin 0's own dot, are lit; no stroke comes down from another level.
  int column = 0;
  for (int y = 0; y < 350; ++y)
    if (y != 11 && (y - 10) % 47 > 1) column += shot.colour(50, y) == 15 ? 1 : 0;
  EXPECT_LE(column, 1);
}

TEST(SizeAnalyser, RightThreeTimesShowsSixteenPointThree) {
  const auto run = analyse("57" + RIGHT + RIGHT + RIGHT + ESCAPE + "9");
  EXPECT_EQ(run.status, 0);
  int from = 0;
  for (const char* label : {"F =  16.0", "F =  16.1", "F =  16.2", "F =  16.3"}) {
    from = run.find(label, from);
    EXPECT_GE(from, 0) << label;
  }
  EXPECT_EQ(run.shots.back().text.find("ANALYZER SETUP MENU") != std::string::npos, true);
}

TEST(SizeAnalyser, KeysOtherThanLeftAndRightLeaveTheAnalysis) {
  for (const std::string& key : {analyser_tests::UP, analyser_tests::DOWN, analyser_tests::CENTRE,
                                 ESCAPE, std::string("q"), std::string("\r")}) {
    const auto run = analyse("51" + key + "9");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.count_with("RETURN TO EXIT"), 1);
  }
}

TEST(SizeAnalyser, SizeChoiceRestartsTheToneAtSixteen) {
  const auto run = analyse("52" + RIGHT + RIGHT + ESCAPE + "2" + ESCAPE);
  const int moved = run.find("F =  16.2");
  ASSERT_GE(moved, 0);
  EXPECT_GE(run.find("F =  16.0", moved), 0);
}

TEST(SizeAnalyser, TableOfSixtyFourPoints) {
  const auto run = analyse("1n51\r" + ESCAPE + "9");
  EXPECT_EQ(run.status, 0);
  const int table = run.find("ENTER TO CONTINUE?");
  ASSERT_GE(table, 0);
  const auto lines = analyser_tests::Shot(run.shots[std::size_t(table)]).rows();
  int rows = 0;
  for (const std::string& line : lines)
    if (line.size() == 61 && line.substr(0, 4) == "   " + std::to_string(rows % 10)) ++rows;
  EXPECT_GE(rows, 10);
  const std::string& text = run.shots[std::size_t(table)].text;
  EXPECT_NE(text.find("   0    -0.00000    +0.00000       16    +0.00000    +0.50000"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  15 "), std::string::npos);
  EXPECT_EQ(text.find("  16    "), text.find("  16    +0.00000    +0.50000"));
  EXPECT_NE(text.find("T =  0\nENTER TO CONTINUE?"), std::string::npos) << text;
  EXPECT_GE(run.find("RETURN TO EXIT", table), 0);
}

TEST(SizeAnalyser, MenuAnswersInvalidKeys) {
  const auto run = analyse("5" + std::string("0") + "x9");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.seen("MAKE SELECTION: 0 = INVALID KEY"));
  EXPECT_TRUE(run.seen("MAKE SELECTION: x = INVALID KEY"));
}

TEST(SizeAnalyser, SetupMenuRedrawsForOtherKeysAndStartsTheProgram) {
  const auto run = analyse("06a5" + std::string("9"));
  EXPECT_EQ(run.status, 0);
  ASSERT_FALSE(run.shots.empty());
  const std::string& first = run.shots.front().text;
  const auto rows = analyser_tests::Shot(run.shots.front()).rows();
  ASSERT_EQ(rows.size(), 6u) << first;
  EXPECT_EQ(rows[0], "                           SYSTEM SETUP MENU");
  EXPECT_EQ(rows[1], "1 = DISPLAY");
  EXPECT_EQ(rows[5], "5 = EXIT SETUP MENU");
  EXPECT_EQ(run.count_with("SYSTEM SETUP MENU"), 1);  // redrawn the same: one screen
  EXPECT_TRUE(run.seen("     9 = END"));
}

TEST(SizeAnalyser, FractionOfFourAtSixtyFourPointsSamplesWholeCycles) {
  // L = 16 and W = 64 cycles in 64 points: every sample lies at a whole cycle.
  Analyser a("335" + ESCAPE);
  system_setup_menu(a.st);
  set_array_size(a.st, 6);
  EXPECT_EQ(Real(a.st.record_length), 16);
  EXPECT_EQ(Real(a.st.array_cycles), 64);
  EXPECT_EQ(Real(a.st.amplitude_scale), 8);
  for (int k = 0; k <= 32; ++k) EXPECT_LT(level_db(a.st.arrays, k, 8), -100) << k;
}

TEST(SizeAnalyser, HeadlessRunsToTheEnd) {
  const struct {
    std::string keys;
    int status;
  } cases[] = {
      {"5" + std::string("9"), 0},
      {"1n2yy24531\r" + ESCAPE + "8" + std::string("1y5") + "7" + RIGHT + ESCAPE + "9", 0},
      {"5" + std::string("3"), 3},  // the key input ends during the analysis
  };
  for (const auto& c : cases) {
    const auto run = analyse(c.keys);
    EXPECT_EQ(run.status, c.status) << c.keys;
  }
}

}  // namespace
}  // namespace dftlab::sizeanalyser
