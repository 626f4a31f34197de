#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "illustrations/aliasdemo.h"
#include "illustrations/impulsesum.h"
#include "illustrations/squareseries.h"
#include "run_headless.h"

namespace {

using illustration_tests::lines_of;
using illustration_tests::run_headless;
using illustration_tests::seen;

// The table rows of a screen: the lines between the heading (and its empty
// line) and the closing "? " of the pause.
std::vector<std::string> table_rows(const std::string& text, const std::string& heading) {
  std::vector<std::string> rows;
  bool inside = false;
  for (const std::string& line : lines_of(text)) {
    if (line == heading) {
      inside = true;
      rows.clear();
      continue;
    }
    if (!inside) continue;
    if (line.rfind("?", 0) == 0 || line.find("AGAIN") != std::string::npos) break;
    if (!line.empty()) rows.push_back(line);
  }
  return rows;
}

// A number written by a mask, "%" and a trailing sign included.
double masked_value(std::string field) {
  bool negative = false;
  while (!field.empty() && field.back() == ' ') field.pop_back();
  if (!field.empty() && field.back() == '-') {
    negative = true;
    field.pop_back();
  }
  std::size_t start = field.find_first_not_of(" %");
  double value = std::stod(field.substr(start));
  return negative ? -value : value;
}

// ----------------------------------------------------------------- squareseries

const std::string series_heading = "TIME         AMPLITUDE";

TEST(SquareSeries, RowCountFollowsTheSinglePrecisionCounter) {
  const struct {
    const char* terms;
    std::size_t rows;
  } cases[] = {{"1", 16}, {"2", 16}, {"4", 16}, {"3", 17}, {"6", 17}, {"9", 17}};
  for (const auto& c : cases) {
    auto run = run_headless("squareseries", squareseries::run, std::string(c.terms) + "\r\r");
    EXPECT_EQ(run.status, 0);
    auto rows = table_rows(run.last.text, series_heading);
    EXPECT_EQ(rows.size(), c.rows) << "T = " << c.terms << "\n" << run.last.text;
  }
}

TEST(SquareSeries, OneTermShowsTheSineWithTheOverflowMark) {
  auto run = run_headless("squareseries", squareseries::run, "1\r\r");
  auto rows = table_rows(run.last.text, series_heading);
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(rows[0], "0.000000    0.000000");
  EXPECT_EQ(rows[4], "0.500000    1.273239");
  EXPECT_EQ(rows[12], "1.500000    %-1.273239");
  EXPECT_EQ(rows[15].substr(0, 8), "1.875000");
}

TEST(SquareSeries, ThreeTermsMatchTheSeries) {
  auto run = run_headless("squareseries", squareseries::run, "3\r\r");
  auto rows = table_rows(run.last.text, series_heading);
  ASSERT_EQ(rows.size(), 17u);
  for (const std::string& row : rows) {
    double t = masked_value(row.substr(0, 8)) * M_PI;
    double expected = 4 / M_PI * (std::sin(t) + std::sin(3 * t) / 3);
    EXPECT_NEAR(masked_value(row.substr(12)), expected, 2e-5) << row;
  }
}

TEST(SquareSeries, AsksAgainForCountsItCannotTabulate) {
  // 0 divides by zero, 16777216 terms cannot be counted, 1E-38 makes a period
  // beyond the single range.
  auto run = run_headless("squareseries", squareseries::run, "0\r16777216\r1E-38\r1\r\r");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(seen(run, "NUMBER OF TERMS MUST NOT BE 0"));
  EXPECT_TRUE(seen(run, "AT MOST 16777215 TERMS"));
  EXPECT_TRUE(seen(run, "NUMBER OF TERMS TOO SMALL"));
  EXPECT_EQ(table_rows(run.last.text, series_heading).size(), 16u);
  EXPECT_EQ(squareseries::terms_problem(16777215), "");
}

// ----------------------------------------------------------------- impulsesum

// True when the line holds one number written by the mask "#####.#####".
bool masked_number_line(const std::string& line) {
  std::size_t i = line.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  if (line[i] == '%') ++i;
  if (i < line.size() && line[i] == '-') ++i;
  std::size_t point = line.find('.', i);
  if (point == std::string::npos || point == i || line.size() != point + 6) return false;
  return line.find_first_not_of("0123456789", i) == point &&
         line.find_first_not_of("0123456789", point + 1) == std::string::npos;
}

// The impulsesum table: the lines that hold one masked number.
std::vector<std::string> impulse_rows(const std::string& text) {
  std::vector<std::string> rows;
  for (const std::string& line : lines_of(text))
    if (masked_number_line(line)) rows.push_back(line);
  return rows;
}

TEST(ImpulseSum, SixteenRowsWithTheImpulseFirst) {
  const struct {
    const char* exponent;
    const char* first;
    double rest, tolerance;  // the 15 other rows
  } cases[] = {
      {"0", "   16.00000", 0, 1e-4},  // rounding residues near 0
      {"-4", "    1.00000", 1, 0},    // one term: cos 0 at every t
      {"-5", "    0.00000", 0, 0},    // below one term nothing is summed
      {"13", "%131072.00000", 0, 1},
  };
  for (const auto& c : cases) {
    auto run = run_headless("impulsesum", impulsesum::run, std::string(c.exponent) + "\r\r");
    EXPECT_EQ(run.status, 0);
    auto rows = impulse_rows(run.last.text);
    ASSERT_EQ(rows.size(), 16u) << "N = " << c.exponent << "\n" << run.last.text;
    EXPECT_EQ(rows[0], c.first);
    for (std::size_t i = 1; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].size(), 11u) << "N = " << c.exponent << ": " << rows[i];
      EXPECT_NEAR(masked_value(rows[i]), c.rest, c.tolerance) << "N = " << c.exponent << ": " << rows[i];
    }
  }
}

TEST(ImpulseSum, AsksAgainAboveTwenty) {
  auto run = run_headless("impulsesum", impulsesum::run, "21\r0\r\r");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(seen(run, "N MUST NOT EXCEED 20"));
  EXPECT_EQ(impulse_rows(run.last.text).size(), 16u);
  EXPECT_EQ(impulsesum::exponent_problem(20), "");
}

// The plain sums: every cosine with 64-bit mantissas, each partial sum stored.
std::vector<float> plain_cosine_sums(const std::vector<float>& times, int32_t terms) {
  std::vector<float> sums;
  for (float t : times) {
    dftlab::Single sum = 0;
    for (int32_t k = 0; k < terms; ++k) sum = sum + dftlab::cosine(dftlab::Real(k) * t);
    sums.push_back(sum.get());
  }
  return sums;
}

std::vector<uint32_t> bits_of(const std::vector<float>& values) {
  std::vector<uint32_t> bits;
  for (float v : values) bits.push_back(std::bit_cast<uint32_t>(v));
  return bits;
}

// The program's sixteen times (the counter from 0 by PI/8 in single precision)
// and others of every size, in one block and in a block only partly used.
TEST(ImpulseSum, SumsAreTheSameBitsAsWithExtendedPrecision) {
  std::vector<float> times;
  dftlab::Single t;
  for (dftlab::CountedLoop<dftlab::Single> rows(t, 0, dftlab::SINGLE_TWO_PI, dftlab::Real(dftlab::SINGLE_PI) / 8);
       rows.more(); rows.next())
    times.push_back(t.get());
  ASSERT_EQ(times.size(), 16u);
  const std::vector<float> others = {1e-7f, 0.001f, 0.1f, 1.5707964f, 3.1415927f, 100.5f, -2.25f, 12345.678f, 1e6f};
  for (int32_t terms : {0, 1, 2, 3, 16, 17, 1000, 4096, 65536, 70001}) {
    EXPECT_EQ(bits_of(impulsesum::cosine_sums(times, terms)), bits_of(plain_cosine_sums(times, terms)))
        << terms << " terms";
    EXPECT_EQ(bits_of(impulsesum::cosine_sums(others, terms)), bits_of(plain_cosine_sums(others, terms)))
        << terms << " terms";
  }
}

// N = 20: 2^24 terms, the table as the plain 64-bit-mantissa sums print it.
TEST(ImpulseSum, TheLargestSizePrintsThePlainSums) {
  auto run = run_headless("impulsesum", impulsesum::run, "20\r\r");
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> expected = {
      "%16777216.00000", "    0.46676", "    0.46614", "    0.03787", "    0.44863", "    0.75340",
      "    0.01544",     "    0.23339", "    0.91900", "    0.81498", "    0.09475", "    1.09987",
      "   -0.17879",     "    0.79250", "    0.91559", "   -1.62621"};
  EXPECT_EQ(impulse_rows(run.last.text), expected) << run.last.text;
}

// ----------------------------------------------------------------- aliasdemo

// The rows of an aliasdemo table (its heading has scrolled away by the time
// "AGAIN (Y/N)?" waits for its key).
std::vector<std::string> alias_rows(const std::string& text) {
  std::vector<std::string> rows;
  for (const std::string& line : lines_of(text))
    if (line.size() >= 35 && line[0] == ' ' && std::isdigit(static_cast<unsigned char>(line[1])) &&
        line[16] == '.' && line[29] == '.')
      rows.push_back(line);
  return rows;
}

// Checks one aliasdemo table for F1: the row layout and both columns.
void expect_alias_table(const std::string& text, double f1) {
  auto rows = alias_rows(text);
  ASSERT_EQ(rows.size(), 21u) << text;
  for (int n = 0; n <= 20; ++n) {
    const std::string& row = rows[std::size_t(n)];
    // The index in free form, then the next 14-column zone.
    std::string index = " " + std::to_string(n) + " ";
    EXPECT_EQ(row.substr(0, index.size()), index);
    EXPECT_EQ(row.find_first_not_of(' ', index.size()), 15u) << row;
    ASSERT_GE(row.size(), 27u) << row;
    double first = masked_value(row.substr(14, 13)), second = masked_value(row.substr(27));
    EXPECT_NEAR(first, std::cos(n * M_PI * f1) / 2, 2e-5) << row;
    EXPECT_NEAR(second, first, 2e-5) << row;  // the alias at 2 - F1 has the same samples
    if (std::fabs(first) > 1e-5) {
      EXPECT_EQ(row[22] == '-', first < 0) << row;
    }
  }
}

TEST(AliasDemo, TablesTheFrequencyBesideItsAliasUntilN) {
  auto run = run_headless("aliasdemo", aliasdemo::run, "0.9\rY0.5\r\r0.25\rx1\rN");
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> tables;
  for (const auto& screen : run.waits) {
    auto rows = screen.rows();
    if (!rows.empty() && rows.back() == "AGAIN (Y/N)?") tables.push_back(screen.text);
  }
  ASSERT_EQ(tables.size(), 4u);
  expect_alias_table(tables[0], 0.9);
  expect_alias_table(tables[1], 0.5);
  expect_alias_table(tables[2], 0.25);
  expect_alias_table(tables[3], 1.0);
  EXPECT_EQ(alias_rows(tables[0])[0], " 0             0.50000      0.50000");
  EXPECT_EQ(alias_rows(tables[0])[1], " 1             0.47553-     0.47553-");
}

TEST(AliasDemo, AsksAgainForAFrequencyBeyondTheRange) {
  auto run = run_headless("aliasdemo", aliasdemo::run, "1E37\r0.9\rn");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(seen(run, "F1 TOO LARGE"));
  EXPECT_EQ(aliasdemo::frequency_problem(1e36L), "");
}

}  // namespace
