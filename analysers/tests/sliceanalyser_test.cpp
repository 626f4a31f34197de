// sliceanalyser on scripted keys: the dot graph of the 64-sample tone in arrays
// of 64 to 1024 points, the table, the arrows, the menu and the stop notice.
#include "analysers/sliceanalyser.h"

#include <gtest/gtest.h>

#include "analysers/tests/analyser_runs.h"
#include "console/front_end.h"

namespace dftlab::sliceanalyser {
namespace {

using analyser_tests::ESCAPE;
using analyser_tests::lit_pixels;
using analyser_tests::RIGHT;
using analyser_tests::run_program;
using analyser_tests::Shot;

analyser_tests::RecordedRun analyse(const std::string& keys, bool interactive = false) {
  return run_program("sliceanalyser", sliceanalyser::run, keys, interactive);
}

// The dot graph of the first analysis of `keys`.
Shot first_graph(const std::string& keys) {
  const auto run = analyse(keys);
  const int graph = run.find("ANY KEY TO CONTINUE");
  EXPECT_GE(graph, 0) << keys;
  return graph < 0 ? Shot{} : run.shots[std::size_t(graph)];
}

TEST(SliceAnalyser, Key1Shows33DotsWithThePeak150PixelsUpAtX300) {
  const Shot shot = first_graph("1" + ESCAPE);
  EXPECT_EQ(shot.text.substr(0, 21), "\nANY KEY TO CONTINUE\n");  // the prompt on row 2
  // Text rows 1 and 2 hold the prompt; the dots lie below them.
  EXPECT_EQ(lit_pixels(shot, 50, 550, 28, 300), 33);
  EXPECT_EQ(lit_pixels(shot, 50, 550, 300, 300), 32);  // every bin but 16 on y = 300
  EXPECT_EQ(shot.colour(300, 150), 15);
  // The axis from (49, 50) to (49, 301) and the base line at y = 301.
  EXPECT_EQ(lit_pixels(shot, 49, 49, 28, 349), 252);
  EXPECT_EQ(lit_pixels(shot, 50, 550, 301, 301), 501);
}

TEST(SliceAnalyser, Key5KeepsThePeakAndTracesTheSideLobes) {
  const Shot shot = first_graph("5" + ESCAPE);
  EXPECT_EQ(shot.colour(300, 150), 15);
  // 513 dots about 0.98 pixels apart: every column of the graph has one.
  int columns = 0;
  for (int x = 50; x <= 550; ++x) columns += lit_pixels(shot, x, x, 28, 300) > 0 ? 1 : 0;
  EXPECT_EQ(columns, 501);
  // Between the record's bins the side lobes stand above the base line.
  EXPECT_GT(lit_pixels(shot, 310, 330, 28, 290), 5);
}

TEST(SliceAnalyser, RecordIsSixtyFourSamplesThenZero) {
  analyser_tests::ScopedEnvironment clock("DFTLAB_CLOCK", "10:00:00");
  Console con("sliceanalyser", make_headless_front_end(RIGHT + RIGHT + ESCAPE));
  State st(con);
  screen_mode(con, 9, 1);
  analysers::allocate_analyser_arrays(st.arrays, st.tables, 2048);
  st.points = make_point_count(8);
  st.array_cycles = 64;
  st.arrays.S[200] = 3;
  make_test_tone(st);
  EXPECT_NEAR(Real(st.arrays.S[63]), sine(64 * Real(st.points.angle_step) * 63), 1e-7);
  EXPECT_NE(Real(st.arrays.S[63]), 0);
  for (int i = 64; i <= 256; ++i) EXPECT_EQ(Real(st.arrays.S[i]), 0) << i;
  // Right twice from key 3: F = 16.2, W = 16.2 * 256 / 64 = 64.8.
  set_array_size(st, 3);
  EXPECT_NEAR(Real(st.tone_frequency), 16.2, 1e-5);
  EXPECT_NEAR(Real(st.array_cycles), 64.8, 1e-4);
  EXPECT_EQ(st.points.n, 256);
}

TEST(SliceAnalyser, TableAfterAnswerN) {
  const auto run = analyse("7n1\r" + ESCAPE + "9");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.seen("USE GRAPHIC DISPLAY? (Y/N)"));
  const int table = run.find("ENTER TO CONTINUE?");
  ASSERT_GE(table, 0);
  const std::string& text = run.shots[std::size_t(table)].text;
  EXPECT_NE(text.find("   0    -0.00000    +0.00000       16    +0.00000    +0.50000"),
            std::string::npos)
      << text;
  int rows = 0;
  for (int i = 0; i < 16; ++i) {
    const std::string left = (i < 10 ? "   " : "  ") + std::to_string(i) + "    ";
    rows += text.find("\n" + left) != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(rows, 16);
  EXPECT_EQ(text.find("\n  16    "), std::string::npos);
  EXPECT_NE(text.find("T =  0\nENTER TO CONTINUE?"), std::string::npos);
  // After the pause's line end: an empty line, then the prompt.
  EXPECT_GE(run.find("ENTER TO CONTINUE?\n\nANY KEY TO CONTINUE", table), 0);
  // Any answer but y or Y is the table; y brings the graph back.
  const auto graph_again = analyse("7n7y1" + ESCAPE + "9");
  EXPECT_EQ(graph_again.find("ENTER TO CONTINUE?"), -1);
}

TEST(SliceAnalyser, MenuEchoesEveryKeyAndRedraws) {
  const auto run = analyse("x68" + ESCAPE + "0" + "9");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.count_with("ANALYZER SETUP MENU"), 1);  // each redraw looks the same
  const auto rows = run.shots.front().rows();
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], "                             ANALYZER SETUP MENU");
  EXPECT_EQ(rows[1], "     1 = ANALYZE FULL DATA ARRAY");
  EXPECT_EQ(rows[6], "     7 = CHANGE SYSTEM SETUP");
  EXPECT_EQ(rows[8], "          MAKE SELECTION:");
  EXPECT_EQ(run.shots.front().text.find("     9 = END"), run.shots.front().text.find("\n     9 = END") + 1);
  EXPECT_TRUE(run.last.text.find("MAKE SELECTION: 9") != std::string::npos);
}

TEST(SliceAnalyser, Key9EndsWithTheStopNotice) {
  const auto quiet = analyse("9");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_NE(quiet.last.text.find("STOP in module SLICEANALYSER at address"), std::string::npos)
      << quiet.last.text;
  // A person at the keyboard gets the notice until a key.
  const auto watched = analyse("9", true);
  EXPECT_EQ(watched.status, 0);
  ASSERT_FALSE(watched.shots.empty());
  EXPECT_NE(watched.shots.back().text.find("Hit any key to return to system"), std::string::npos);
}

TEST(SliceAnalyser, HeadlessRunsToTheEnd) {
  const auto run =
      analyse("1" + RIGHT + analyser_tests::LEFT + "q2" + analyser_tests::UP + "3" +
              analyser_tests::CENTRE + "4" + ESCAPE + "5" + RIGHT + ESCAPE + "7n2\r\r9");
  EXPECT_EQ(run.status, 0);
  EXPECT_GE(run.find("ENTER TO CONTINUE?"), 0);
  EXPECT_TRUE(run.last.text.find("STOP in module SLICEANALYSER at address") != std::string::npos);
}

}  // namespace
}  // namespace dftlab::sliceanalyser
