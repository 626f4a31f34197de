// sinescan on scripted keys: the titled table of a whole-bin sine, the time
// samples after the inverse, the table before any transform, the pages at 256
// points, repeated inverse transforms up to the single range, the size prompt
// and the timing through midnight.
#include "sampling/sinescan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "console/console_impl.h"
#include "sampling/sampling_common.h"
#include "sampling/tests/sampling_runs.h"

namespace dftlab::sinescan {
namespace {

using namespace sampling_tests;

// Drives the sinescan menu with a string of keys and judges it by the screens recorded at its
// waits. Table screens go through table_rows, which turns printed text back into numbers, so the
// spectrum, the inverse's samples and the page breaks are checked as displayed, to five decimals.
// Menu digits act without Enter, while numbers and pauses take one, so a key too many or too few
// shifts everything after it. The last test leaves the menu out and times a callback on a clock it
// sets itself.
RecordedRun run_sinescan(const std::string& keys) { return run_keys("sinescan", run, keys); }

// One printed line holds two entries of the table, the right one a quarter of the record further
// on: at 64 points, row 3 shows 3 and 19.
struct TableRow {
  int index, right_index;
  double c, s, right_c, right_s;
};

// The rows of a table screen, read back as numbers.
std::vector<TableRow> table_rows(const Shot& shot) {
  // Groups 1 to 3 are the left index, cosine and sine, 4 to 6 the right ones. The whole line must
  // match, so titles, headers and prompts drop out, but so would a row whose layout changed;
  // callers therefore check the row count.
  static const std::regex row(
      R"(^ *(\d+)   ( *[+-]\d+\.\d{5})   ( *[+-]\d+\.\d{5})      *(\d+)   ( *[+-]\d+\.\d{5})   ( *[+-]\d+\.\d{5})$)");
  std::vector<TableRow> rows;
  for (const std::string& line : dftlab::testing::lines_of(shot.text)) {
    std::smatch m;
    if (std::regex_match(line, m, row))
      rows.push_back({std::stoi(m[1]), std::stoi(m[4]), std::stod(m[2]), std::stod(m[3]),
                      std::stod(m[5]), std::stod(m[6])});
  }
  return rows;
}

const std::string title_line = "                *****   TRANSFORMED FUNCTION   *****";
const std::string header =
    "  FREQ    F(COS)     F(SIN)         FREQ     F(COS)     F(SIN)";

TEST(Sinescan, WholeBinSineShowsOneInItsBin) {
  const RecordedRun r = run_sinescan("6\n1" "5\n" "\n4");
  EXPECT_EQ(r.status, 0);
  const Shot& table = shot_with(r, "TRANSFORMED FUNCTION");
  const std::vector<std::string> lines = table.rows();
  EXPECT_EQ(lines.at(0), title_line);
  EXPECT_EQ(lines.at(1), header);
  EXPECT_EQ(lines.at(2), "   0    -0.00000    +0.00000         16    -0.00000    -0.00000")
      << table.text;
  const std::vector<TableRow> rows = table_rows(table);
  ASSERT_EQ(rows.size(), 17u);
  for (int k = 0; k <= 16; ++k) {
    EXPECT_EQ(rows[k].index, k);
    EXPECT_EQ(rows[k].right_index, k + 16);
    // Exact comparison works because the values come from five-decimal text, and a printed
    // -0.00000 equals 0.0 too.
    EXPECT_EQ(rows[k].s, k == 5 ? 1.0 : 0.0) << k;
    EXPECT_EQ(rows[k].c, 0.0) << k;
    EXPECT_EQ(rows[k].right_c, 0.0) << k;
    EXPECT_EQ(rows[k].right_s, 0.0) << k;
  }
  EXPECT_EQ(lines.at(lines.size() - 2), "T =  0");
  EXPECT_EQ(lines.back(), "ENTER TO CONTINUE?");
  // The stop notice after entry 4.
  EXPECT_NE(r.last.text.find("STOP in module SINESCAN"), std::string::npos);
}

TEST(Sinescan, InverseThenTableShowsTheSamples) {
  // Entry 2 returns to the menu without a pause, so 3 follows it directly; the Enter after it
  // leaves the table.
  const RecordedRun r = run_sinescan("6\n1" "5\n" "\n" "2" "3" "\n4");
  EXPECT_EQ(r.status, 0);
  const Shot& table = shot_with(r, "TIME DOMAIN FUNCTION");
  EXPECT_EQ(table.rows().at(0), "                *****   TIME DOMAIN FUNCTION   *****");
  const std::vector<TableRow> rows = table_rows(table);
  ASSERT_EQ(rows.size(), 17u);
  for (const TableRow& row : rows) {
    // Rows 0 to 16 with their right halves cover samples 0 to 32 of 64. The tolerance leaves room
    // for the five-decimal print and single precision.
    EXPECT_NEAR(row.s, std::sin(5 * 2 * M_PI * row.index / 64), 2e-5) << row.index;
    EXPECT_NEAR(row.right_s, std::sin(5 * 2 * M_PI * row.right_index / 64), 2e-5) << row.index;
    EXPECT_EQ(row.c, 0);
  }
}

TEST(Sinescan, TableBeforeAnyTransform) {
  const RecordedRun r = run_sinescan("6\n3\n4");
  const Shot& table = shot_with(r, "*****");
  // The title is still empty, leaving only the three spaces on either side of it.
  EXPECT_EQ(table.rows().at(0), "                *****      *****");
  for (const TableRow& row : table_rows(table)) EXPECT_EQ(row.s, 0);
  EXPECT_NE(table.text.find("T =  0"), std::string::npos);
}

TEST(Sinescan, PagesAfterRows21And41And61At256Points) {
  // 256 points give rows 0 to 64: three Enters for the page breaks, a fourth for the closing
  // pause.
  const RecordedRun r = run_sinescan("8\n1" "5\n" "\n\n\n" "\n4");
  EXPECT_EQ(r.status, 0);
  std::vector<std::vector<TableRow>> pages;
  for (const Shot& shot : r.shots)
    if (!table_rows(shot).empty()) pages.push_back(table_rows(shot));
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].front().index, 0);
  EXPECT_EQ(pages[0].back().index, 21);
  EXPECT_EQ(pages[1].back().index, 41);
  EXPECT_EQ(pages[2].back().index, 61);
  EXPECT_EQ(pages[3].back().index, 64);
  EXPECT_EQ(pages[3].back().right_index, 128);
}

TEST(Sinescan, RepeatedInversesCarriedOutUntilBeyondSingleRange) {
  const RecordedRun twice = run_sinescan("6\n1" "5\n" "\n" "2" "2" "3" "\n4");
  EXPECT_EQ(twice.status, 0);
  EXPECT_TRUE(twice.seen("TIME DOMAIN FUNCTION"));
  EXPECT_FALSE(twice.seen("VALUES TOO LARGE"));
  // Every pass grows the values until an inverse would leave the single range:
  // that one and every later one are refused, the arrays, time and title kept.
  std::string keys = "6\n1" "5\n" "\n";
  // The Enter after each 2 answers the pause that a refused inverse shows.
  for (int pass = 0; pass < 200; ++pass) keys += "2\n";
  const RecordedRun r = run_sinescan(keys + "3\n" "2\n" "3\n" "4");
  EXPECT_EQ(r.status, 0);
  const int refused = r.find("VALUES TOO LARGE TO TRANSFORM - DATA KEPT");
  ASSERT_GT(refused, 0);
  EXPECT_EQ(r.shots[refused].rows(),
            (std::vector<std::string>{"VALUES TOO LARGE TO TRANSFORM - DATA KEPT", "ENTER TO CONTINUE?"}));
  const int before = r.find("TIME DOMAIN FUNCTION", refused);
  ASSERT_GT(before, refused);
  const int after = r.find("TIME DOMAIN FUNCTION", before + 1);
  ASSERT_GT(after, before);
  // A further refused inverse lies between the two tables, so equal text shows it altered neither
  // values, time nor title.
  EXPECT_EQ(r.shots[after].text, r.shots[before].text);
  EXPECT_FALSE(r.seen("Overflow"));
}

TEST(Sinescan, SizeExponentAskedAgainUnlessWholeAndInRange) {
  const RecordedRun r = run_sinescan("15\n1\n2.5\n6\n4");
  EXPECT_EQ(r.status, 0);
  const Shot* asked = r.first_with("N = ? 6");
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(count_lines_with(asked->text, "N MUST BE A WHOLE NUMBER FROM 2 TO 14"), 3);
}

TEST(Sinescan, TransformTimedThroughMidnight) {
  Console con("sinescan", make_headless_front_end(""));
  // One second before midnight; the callback moves the clock to 1, and 1 - 86399 + 86400 = 2.
  con.impl().frozen_seconds = 86399;
  Single elapsed = -1;
  sampling::time_transform(con, elapsed, [&] { con.impl().frozen_seconds = 1; });
  EXPECT_EQ(Real(elapsed), 2);
}

}  // namespace
}  // namespace dftlab::sinescan
