// The aperture, bar, Bessel, Gaussian and disc generators: their worked values,
// the values asked again, the refusals below their smallest grid, and the
// series and the synthesis against plain references.
#include "imaging/optical_generators.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "imaging/tests/picture_fixture.h"

namespace dftlab::imaging {
namespace {

using test::real_parts;

struct Generated {
  testing::RecordedRun run;
  TwoDWorkspace ws;
};

// `generate` run on a fresh workspace of 2^exponent with `keys`; the grid
// starts as 7 everywhere (border included), so what a generator leaves shows.
Generated generate(void (*generator)(Console&, TwoDWorkspace&), int exponent,
                   const std::string& keys, TwoDProgram program = TwoDProgram::opticsbench) {
  Generated g{{}, test::workspace(program, exponent)};
  for (int i = 0; i <= g.ws.grid_size; ++i)
    for (int j = 0; j <= g.ws.grid_size; ++j) {
      g.ws.grid.real_grid(i, j) = 7;
      g.ws.grid.imag_grid(i, j) = 7;
    }
  g.run = test::run_with_keys(
      keys,
      [&](Console& con) {
        screen_mode(con, 9, 1, 1);
        generator(con, g.ws);
        exit_program(con);
      },
      false);
  return g;
}

// The first and the last column at `height` in row `row`, and their count
// (0 when none).
struct RowSpan {
  int first = -1, last = -1, count = 0;
};
RowSpan span(const TwoDWorkspace& ws, int row, float height) {
  RowSpan s;
  for (int j = 0; j < ws.grid_size; ++j)
    if (ws.grid.real_grid(row, j) == height) {
      if (s.first < 0) s.first = j;
      s.last = j;
      ++s.count;
    }
  return s;
}

// The lines holding `line` on the last screen that showed `prompt` (the
// dialogue before the plot cleared it).
int times_seen(const testing::RecordedRun& run, const std::string& prompt,
               const std::string& line) {
  const testing::Shot* shot = run.last_with(prompt);
  return shot ? int(testing::lines_with(shot->text, line).size()) : 0;
}

TEST(Apertures, TheSlitTwoByTwentyAtSixtyFourPoints) {
  const Generated g = generate(generate_diffraction_test, 6, "2,20\r\r");
  ASSERT_EQ(g.run.status, 0) << g.run.last.text;
  for (int i = 0; i <= 64; ++i)
    for (int j = 0; j <= 64; ++j) {
      const bool inside = i >= 31 && i <= 34 && j >= 12 && j <= 51;
      const bool border = i == 64 || j == 64;
      ASSERT_EQ(g.ws.grid.real_grid(i, j), border ? 7 : inside ? 4096 : 0) << i << "," << j;
      ASSERT_EQ(g.ws.grid.imag_grid(i, j), border ? 7 : 0) << i << "," << j;
    }
  EXPECT_TRUE(g.run.seen("C/R TO CONTINUE"));
}

// A fractional W combs the rows, W = M/2 writes the border row, and the sizes that would
// leave an empty grid (W or L beyond M/2, negative sizes) are asked again.
TEST(Apertures, SlitSizesThatAreNotWholeOrDoNotFitAreAskedAgain) {
  const Generated g =
      generate(generate_diffraction_test, 6, "2.5,20\r32,2\r2,33\r40,2\r-1,3\r2,0.5\r2,20\r\r");
  ASSERT_EQ(g.run.status, 0) << g.run.last.text;
  EXPECT_EQ(times_seen(g.run, "INPUT SLIT WIDTH",
                       "WIDTH AND LENGTH MUST BE WHOLE, WIDTH 1 TO 31 AND LENGTH 1 TO 32"),
            6)
      << g.run.last_with("INPUT SLIT WIDTH")->text;
  EXPECT_EQ(span(g.ws, 31, 4096).count, 40);
  EXPECT_EQ(g.ws.grid.real_grid(64, 32), 7) << "the border row is not written";
}

TEST(Apertures, HexagonAndOctagonRowWidths) {
  // W = 0 draws the hexagon whatever L is; L = 0 with W not 0 the octagon.
  for (const char* keys : {"0,5\r\r", "0,0\r\r"}) {
    const Generated g = generate(generate_diffraction_test, 6, keys);
    ASSERT_EQ(g.run.status, 0);
    const int half_widths[] = {7, 6, 6, 5, 4, 4, 3};
    for (int i = -6; i <= 6; ++i) {
      const int k = half_widths[std::abs(i)];
      const RowSpan s = span(g.ws, 32 - i, 4096);
      EXPECT_EQ(s.count, 2 * k + 2) << "row " << 32 - i;
      EXPECT_EQ(s.first, 32 - k - 1);
      EXPECT_EQ(s.last, 32 + k);
    }
    EXPECT_EQ(span(g.ws, 25, 4096).count, 0);
    EXPECT_EQ(span(g.ws, 39, 4096).count, 0);
  }
  const Generated g = generate(generate_diffraction_test, 6, "3,0\r\r");
  ASSERT_EQ(g.run.status, 0);
  const int half_widths[] = {4, 5, 6, 7, 8, 8, 8, 8, 8, 8, 8, 8, 7, 6, 5, 4};
  for (int r = 0; r < 16; ++r) {
    const RowSpan s = span(g.ws, 24 + r, 4096);
    EXPECT_EQ(s.first, 32 - half_widths[r]) << "row " << 24 + r;
    EXPECT_EQ(s.last, 32 + half_widths[r] - 1) << "row " << 24 + r;
    EXPECT_EQ(s.count, 2 * half_widths[r]);
  }
  EXPECT_EQ(span(g.ws, 23, 4096).count, 0);
  EXPECT_EQ(span(g.ws, 40, 4096).count, 0);
}

TEST(Apertures, ShapesThatDoNotFitTheGridAreRefusedWithNothingChanged) {
  const struct {
    int exponent;
    const char* keys;
    const char* refusal;
  } cases[] = {
      {3, "0,3\r\r", "THE HEXAGON AND THE OCTAGON NEED A GRID OF AT LEAST 16 POINTS"},
      {3, "2,0\r\r", "THE HEXAGON AND THE OCTAGON NEED A GRID OF AT LEAST 16 POINTS"},
      {1, "1,1\r\r", "NO SLIT FITS A GRID OF 2 POINTS"},
  };
  for (const auto& c : cases) {
    const Generated g = generate(generate_diffraction_test, c.exponent, c.keys);
    ASSERT_EQ(g.run.status, 0) << g.run.last.text;
    EXPECT_TRUE(g.run.seen(c.refusal)) << c.keys;
    for (float v : real_parts(g.ws)) ASSERT_EQ(v, 7);
  }
  // From 16 points on they fit exactly.
  const Generated g = generate(generate_diffraction_test, 4, "2,0\r\r");
  ASSERT_EQ(g.run.status, 0);
  EXPECT_EQ(span(g.ws, 0, 256).count, 8);
  EXPECT_EQ(span(g.ws, 15, 256).count, 8);
}

TEST(Bars, FrequenciesBeyondHalfTheGridAreAskedAgainAndZeroIsFlat) {
  const Generated g =
      generate(generate_sinusoidal_bars, 6, "40,1\r0,0\r\r", TwoDProgram::patternbench);
  ASSERT_EQ(g.run.status, 0) << g.run.last.text;
  const std::string prompt = "INPUT HORIZ, VERT FREQUENCIES (MUST BE BETWEEN 1 AND 32 )? ";
  EXPECT_TRUE(g.run.seen(prompt + "40,1\n" + prompt + "0,0")) << g.run.last.text;
  for (int i = 0; i <= 64; ++i)
    for (int j = 0; j <= 64; ++j) {
      const bool border = i == 64 || j == 64;
      ASSERT_EQ(g.ws.grid.real_grid(i, j), border ? 7 : 0);
      ASSERT_EQ(g.ws.grid.imag_grid(i, j), border ? 7 : 0);
    }
  EXPECT_EQ(g.ws.plot_scale, -100);

  // 0,1: sin^2(PI J / M), the same in every row.
  const Generated one = generate(generate_sinusoidal_bars, 6, "0,1\r\r", TwoDProgram::patternbench);
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) {
      const Real s = std::sin(Real(Single(Real(SINGLE_PI) / 64)) * j);
      ASSERT_EQ(one.ws.grid.real_grid(i, j), Single(s * s)) << i << "," << j;
    }
  // 1,0 runs along the first index from the last row up.
  const Generated up = generate(generate_sinusoidal_bars, 6, "1,0\r\r", TwoDProgram::patternbench);
  EXPECT_EQ(up.ws.grid.real_grid(63, 5), 0);
  EXPECT_GT(up.ws.grid.real_grid(62, 5), 0);
  EXPECT_EQ(up.ws.grid.real_grid(31, 0), 1);
}

// The series of 2 J1(z) / z as written: powers with 64-bit mantissas, every
// quantity stored in double precision.
Real series_reference(Real r, Real w) {
  double sum = 1, sign = 1, p1 = 1, p2 = 1;
  for (double k = 2; k <= 900; k += 2) {
    sign = -sign;
    p1 = double(Real(p1) * k);
    p2 = double(Real(p2) * (k + 2));
    const double term =
        double(std::pow(Real(r), Real(k)) * std::pow(w, Real(k) / 2) * sign / (Real(p1) * p2));
    if (std::fabs(Real(term)) < std::fabs(Real(sum)) * Real(1e-10f)) break;
    sum = double(Real(sum) + term);
  }
  return sum;
}

TEST(Bessel, CentreExactlyOneFirstRingAndEveryPointAsItsSeries) {
  const Generated g = generate(generate_bessel_series, 6, "0.5\r0\r1\r\r");
  ASSERT_EQ(g.run.status, 0) << g.run.last.text;
  EXPECT_TRUE(g.run.seen("WIDTH? 0.5\nWIDTH? 0\nWIDTH? 1")) << g.run.last.text;
  EXPECT_EQ(g.ws.grid.real_grid(32, 32), 1);
  // The first dark ring lies about 4.4 points from the centre.
  EXPECT_GT(g.ws.grid.real_grid(32, 36), 0);
  EXPECT_LT(g.ws.grid.real_grid(32, 37), 0);
  EXPECT_LT(g.ws.grid.real_grid(28, 32) - g.ws.grid.real_grid(32, 36), 1e-6);
  for (const char* width : {"1", "2.5"}) {
    const Generated h = generate(generate_bessel_series, 5, std::string(width) + "\r\r");
    const Real w = Single(std::stold(width));
    const Single scale = Real(SINGLE_PI) / (32 * w * Real(Single(3.6L))) * 64;
    for (int i = 0; i < 32; ++i)
      for (int j = 0; j < 32; ++j) {
        const Single x = scale * (j - 16), y = scale * (i - 16);
        const double r = double(std::sqrt(Real(x) * x + Real(y) * y));
        ASSERT_EQ(h.ws.grid.real_grid(i, j), Single(series_reference(r, w))) << i << "," << j;
        ASSERT_EQ(h.ws.grid.imag_grid(i, j), 0);
      }
    EXPECT_EQ(h.ws.show_magnitude, 0);
  }
}

TEST(Gaussian, DiameterFourAtSixtyFourPoints) {
  const Generated g = generate(generate_gaussian, 6, "4,0\r\r", TwoDProgram::picturebench);
  ASSERT_EQ(g.run.status, 0) << g.run.last.text;
  const Single height = Real(16) * 16 / Real(SINGLE_PI);
  EXPECT_NEAR(float(g.ws.grid.real_grid(32, 32)), 81.487f, 0.0005f);
  EXPECT_EQ(g.ws.grid.real_grid(32, 32), height);
  EXPECT_EQ(g.ws.grid.real_grid(32, 36), Single(height * std::exp(Real(-1))));
  EXPECT_EQ(g.ws.grid.real_grid(28, 32), g.ws.grid.real_grid(32, 36));
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(g.ws.grid.real_grid(0, k), 0);
    EXPECT_EQ(g.ws.grid.real_grid(k, 0), 0);
  }
  EXPECT_EQ(g.ws.show_magnitude, 1);

  const Generated spike = generate(generate_gaussian, 6, "4,10\r\r", TwoDProgram::picturebench);
  EXPECT_EQ(spike.ws.grid.real_grid(32, 32), Single(height + height * 10));
  EXPECT_NEAR(float(spike.ws.grid.real_grid(32, 32)) / float(height), 11, 1e-6);
  EXPECT_EQ(spike.ws.grid.real_grid(32, 33), g.ws.grid.real_grid(32, 33));
}

TEST(Gaussian, ADiameterOfZeroOrOneWhoseHeightOverflowsAndAnOverflowingConstantAreAskedAgain) {
  const Generated g =
      generate(generate_gaussian, 6, "0,1\r1E-20,0\r4,1E38\r4,1\r\r", TwoDProgram::picturebench);
  ASSERT_EQ(g.run.status, 0) << g.run.last.text;
  EXPECT_TRUE(g.run.seen("THE DIAMETER MUST NOT BE 0"));
  EXPECT_TRUE(g.run.seen("THAT DIAMETER TAKES THE SPOT BEYOND THE SINGLE RANGE"));
  EXPECT_TRUE(g.run.seen("THAT CONSTANT TAKES THE CENTRE BEYOND THE SINGLE RANGE"));
  const Single height = Real(16) * 16 / Real(SINGLE_PI);
  EXPECT_EQ(g.ws.grid.real_grid(32, 32), Single(height + height));
}

// The synthesis as written: every (K, L) term added to every point and stored.
std::vector<float> disc_reference(int m, Real radius) {
  const int c = m / 2;
  const double step = double(Real(SINGLE_TWO_PI) / m);
  std::vector<float> a(std::size_t(m) * std::size_t(m), 0.0f);
  for (float k = 0; k <= radius; ++k) {
    const Real g1 = k == 0 ? 0.5L : 1;
    const float last = float(std::sqrt(radius * radius - Real(k) * k));
    for (float l = 0; l <= last; ++l) {
      const Real g2 = l == 0 ? g1 / 2 : g1;
      for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
          const double u = double(Real(k) * (i - c)), v = double(Real(l) * (j - c));
          float& e = a[std::size_t(i * m + j)];
          e = float(e + g2 * (std::cos((Real(u) - v) * step) + std::cos((Real(u) + v) * step)));
        }
    }
  }
  return a;
}

TEST(DiscSynthesis, WidthZeroGivesOneHalfEverywhereAndWidthsOutsideTheGridAreAskedAgain) {
  const Generated g =
      generate(generate_bessel_disc_synthesis, 5, "-1\r17\r0\r\r", TwoDProgram::patternbench);
  ASSERT_EQ(g.run.status, 0) << g.run.last.text;
  EXPECT_EQ(times_seen(g.run, "WIDTH?", "THE WIDTH MUST BE FROM 0 TO 16"), 2) << g.run.last.text;
  for (int i = 0; i <= 32; ++i)
    for (int j = 0; j <= 32; ++j) {
      const bool border = i == 32 || j == 32;
      ASSERT_EQ(g.ws.grid.real_grid(i, j), border ? 0 : 0.5) << i << "," << j;
      ASSERT_EQ(g.ws.grid.imag_grid(i, j), 0);
    }
}

// Each row of frequencies is summed in double precision and added once; the
// values stay within single-precision rounding of the term-by-term sums.
TEST(DiscSynthesis, AgreesWithTheTermByTermSum) {
  for (const auto& [exponent, radius] :
       {std::pair{4, "5"}, std::pair{5, "7.5"}, std::pair{4, "8"}}) {
    SCOPED_TRACE(radius);
    const int m = 1 << exponent;
    const Generated g = generate(generate_bessel_disc_synthesis, exponent,
                                 std::string(radius) + "\r\r", TwoDProgram::patternbench);
    ASSERT_EQ(g.run.status, 0);
    const std::vector<float> reference = disc_reference(m, Single(std::stold(radius)));
    float largest = 0;
    for (float v : reference) largest = std::max(largest, std::fabs(v));
    const std::vector<float> values = real_parts(g.ws);
    for (std::size_t n = 0; n < values.size(); ++n)
      ASSERT_NEAR(values[n], reference[n], largest * 2e-6) << n;
  }
}

// The largest allowed sizes at M = 512 end in a few seconds (no key waits, no pixels kept).
TEST(DiscSynthesis, DISABLED_LargestAtFiveHundredTwelvePoints) {
  using Generator = void (*)(Console&, TwoDWorkspace&);
  for (auto [generator, keys] :
       {std::pair<Generator, const char*>{generate_bessel_disc_synthesis, "256\r\r"},
        std::pair<Generator, const char*>{generate_bessel_series, "1\r\r"}}) {
    const auto start = std::chrono::steady_clock::now();
    const Generated g = generate(generator, 9, keys, TwoDProgram::patternbench);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(g.run.status, 0);
    std::printf("%s: %.2f s\n", keys, seconds);
    EXPECT_LT(seconds, 10);
  }
}

}  // namespace
}  // namespace dftlab::imaging
