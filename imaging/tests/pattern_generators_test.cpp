// The sinc family, the star and the disc: worked values, each program's disc
// centre, and the values that once ended the program, now asked again.
#include "imaging/pattern_generators.h"

#include <gtest/gtest.h>

#include <cmath>

#include "imaging/tests/two_d_fixture.h"

namespace dftlab::imaging {
namespace {

// Runs one generator on its typed lines; the pause that ends it included.
testing::RecordedRun generate(TwoDWorkspace& ws, const std::string& keys,
                              const std::function<void(Console&, TwoDWorkspace&)>& generator) {
  // A status of 0 means the typed lines were enough for the generator to return and exit_program
  // to be reached. A script that runs out of keys ends with status 3, so the status checks also
  // catch an unexpected extra question.
  return test::run_with_keys(
      keys,
      [&](Console& con) {
        screen_mode(con, 9, 1, 1);
        generator(con, ws);
        exit_program(con);
      },
      false);
}

// Covers indices 0 to M-1. The extra row and column at index M are not looked at.
bool imaginary_part_zero(const TwoDWorkspace& ws) {
  for (int i = 0; i < ws.grid_size; ++i)
    for (int j = 0; j < ws.grid_size; ++j)
      if (ws.grid.imag_grid(i, j) != 0) return false;
  return true;
}

// Runs up to and including index M, so the border row and column must agree too. Both grids must
// have the same size, because the bounds come from a alone.
bool same_real_part(const TwoDWorkspace& a, const TwoDWorkspace& b) {
  for (int i = 0; i <= a.grid_size; ++i)
    for (int j = 0; j <= a.grid_size; ++j)
      if (a.grid.real_grid(i, j) != b.grid.real_grid(i, j)) return false;
  return true;
}

TEST(SincPatterns, SincSquaredCentreFirstZeroAndProgressStars) {
  TwoDWorkspace ws = test::workspace(TwoDProgram::planebench, 6);
  // A leftover imaginary value, so that the zero check below shows the generator clears that part.
  ws.grid.imag_grid(3, 3) = 5;
  const testing::RecordedRun run = generate(ws, "8\r\r", generate_sinc_squared);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(ws.grid.real_grid(32, 32), 64);
  EXPECT_LT(std::fabs(ws.grid.real_grid(32, 36)), 1e-10);  // W / 2 from the centre
  EXPECT_LT(std::fabs(ws.grid.real_grid(36, 32)), 1e-10);
  // Two columns out the argument is 2 pi / 8 * 2 = pi / 2, which gives 64 * (2 / pi)^2, about
  // 25.9.
  EXPECT_GT(ws.grid.real_grid(32, 34), 20);
  EXPECT_TRUE(imaginary_part_zero(ws));
  // The generator also plots its result: the peak of 64 is scaled to a stick of 130 pixels,
  // negative because screen rows count downwards.
  EXPECT_EQ(ws.plot_scale, Real(Single(-130.0L / 64)));
}

TEST(SincPatterns, WidthZeroIsWidthOneInEveryPattern) {
  const std::function<void(Console&, TwoDWorkspace&)> generators[] = {
      generate_sinc_squared, generate_sinc, generate_double_star};
  for (int g = 0; g < 3; ++g) {
    const auto& generator = generators[g];
    // The double star asks for a separation after the width, so its script needs one more line.
    const bool double_star = g == 2;
    TwoDWorkspace zero = test::workspace(TwoDProgram::opticsbench, 4);
    TwoDWorkspace one = test::workspace(TwoDProgram::opticsbench, 4);
    ASSERT_EQ(generate(zero, double_star ? "0\r3\r\r" : "0\r\r", generator).status, 0);
    ASSERT_EQ(generate(one, double_star ? "1\r3\r\r" : "1\r\r", generator).status, 0);
    EXPECT_TRUE(same_real_part(zero, one)) << g;
    // Not an equality, since the second star may add a tiny remainder to the first star's height
    // of 16.
    EXPECT_GE(zero.grid.real_grid(8, 8), 16);
  }
}

TEST(SincPatterns, SincHasItsHeightAtTheCentreAndFallsAsSinROverR) {
  TwoDWorkspace ws = test::workspace(TwoDProgram::sincbench, 5);
  ASSERT_EQ(generate(ws, "16\r\r", generate_sinc).status, 0);
  // sin(r) / r cannot be computed at r = 0, so the centre has to receive the height M directly.
  EXPECT_EQ(ws.grid.real_grid(16, 16), 32);
  // The comparison below is exact, so the expected value must round to single at the same points:
  // first k, then r, then the finished quotient.
  const Single k = Real(SINGLE_TWO_PI) / 16;
  const Single r = std::sqrt((long double)(Real(k) * 4) * (Real(k) * 4));
  EXPECT_EQ(ws.grid.real_grid(16, 20), Single(std::sin((long double)Real(r)) * 32 / Real(r)));
  EXPECT_TRUE(imaginary_part_zero(ws));
}

TEST(SincPatterns, DoubleStarAddsTheHeightAtTheSecondCentre) {
  TwoDWorkspace ws = test::workspace(TwoDProgram::opticsbench, 6);
  ASSERT_EQ(generate(ws, "8\r10\r\r", generate_double_star).status, 0);
  TwoDWorkspace single_star = test::workspace(TwoDProgram::opticsbench, 6);
  ASSERT_EQ(generate(single_star, "8\r\r", generate_sinc_squared).status, 0);
  // Column 42 is the second centre, 32 + 10. It holds its own height of 64 plus the first star's
  // tail ten columns out.
  EXPECT_EQ(ws.grid.real_grid(32, 42), Single(Real(single_star.grid.real_grid(32, 42)) + 64));
  // The mirrored case: the second star's tail ten columns to its left equals the single star's
  // value at column 22.
  EXPECT_EQ(ws.grid.real_grid(32, 32), Single(64 + Real(single_star.grid.real_grid(32, 22))));
}

TEST(SincPatterns, AWidthWhoseScaleLeavesTheSingleRangeIsAskedAgain) {
  TwoDWorkspace ws = test::workspace(TwoDProgram::opticsbench, 4);
  // 2 pi / 1E-37 is about 6.3E37, which a single can hold, but eight steps from the centre the
  // product is about 5E38, beyond the single maximum of about 3.4E38.
  const testing::RecordedRun run = generate(ws, "1E-37\r8\r\r", generate_sinc);
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(run.seen("WIDTH TOO SMALL"));
  EXPECT_EQ(ws.grid.real_grid(8, 8), 16);
  // A separation that carries the second centre beyond the range, the same way.
  TwoDWorkspace stars = test::workspace(TwoDProgram::opticsbench, 4);
  // After the refusal both questions return, so the script gives a new width of 8 and a new
  // separation of 2.
  const testing::RecordedRun far = generate(stars, "1\r1E38\r8\r2\r\r", generate_double_star);
  ASSERT_EQ(far.status, 0);
  EXPECT_TRUE(far.seen("WIDTH TOO SMALL"));
  // The excess over 16 is the first star's tail, about 6.5 at width 8. At the refused entry's
  // width of 1 it would practically vanish, so this also shows that the new width is used.
  EXPECT_GT(stars.grid.real_grid(8, 10), 16);  // the second centre, 2 along
}

TEST(Star, HeightMSquaredAtItsLocationAndNothingElse) {
  struct Case {
    const char* keys;
    int row, column;
  } cases[] = {
      {"0,0\r\r", 32, 32}, {"11.5,-4\r\r", 20, 28}, {"32,31\r\r", 0, 63}, {"-31,-32\r\r", 63, 0}};
  // The row is 32 minus the first number and the column 32 plus the second: 32,31 lands on row 0,
  // column 63. The half in 11.5 ends on row 20.
  for (const Case& c : cases) {
    TwoDWorkspace ws = test::workspace(TwoDProgram::patternbench, 6);
    // Leftovers in both parts, which must be gone once the star is drawn.
    ws.grid.real_grid(1, 1) = 9;
    ws.grid.imag_grid(2, 2) = 9;
    ASSERT_EQ(generate(ws, c.keys, generate_star).status, 0) << c.keys;
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 64; ++j)
        ASSERT_EQ(ws.grid.real_grid(i, j), i == c.row && j == c.column ? 4096 : 0) << c.keys;
    EXPECT_TRUE(imaginary_part_zero(ws));
  }
}

TEST(Star, ALocationOutsideTheGridOrOnItsBorderIsAskedAgain) {
  // In turn these would give row 64, column 64, row -1, column -1, and a row far beyond the range
  // of an int.
  for (const char* outside : {"-32,0", "0,32", "33,0", "0,-33", "1E30,0"}) {
    TwoDWorkspace ws = test::workspace(TwoDProgram::opticsbench, 6);
    const testing::RecordedRun run =
        generate(ws, std::string(outside) + "\r0,0\r\r", generate_star);
    ASSERT_EQ(run.status, 0) << outside;
    EXPECT_TRUE(run.seen("LOCATION OUTSIDE THE GRID")) << outside;
    EXPECT_EQ(ws.grid.real_grid(32, 32), 4096);
    // Index 64 exists in the grid as a border, so a star wrongly accepted there would leave a
    // trace instead of going unnoticed.
    for (int n = 0; n <= 64; ++n) {
      ASSERT_EQ(ws.grid.real_grid(64, n), 0);
      ASSERT_EQ(ws.grid.real_grid(n, 64), 0);
    }
  }
}

// Counts the points of height M and returns -1 as soon as another nonzero value appears, so
// comparing the count also checks the heights.
int disc_points(const TwoDWorkspace& ws) {
  int count = 0;
  for (int i = 0; i < ws.grid_size; ++i)
    for (int j = 0; j < ws.grid_size; ++j)
      if (ws.grid.real_grid(i, j) == ws.grid_size)
        ++count;
      else if (ws.grid.real_grid(i, j) != 0)
        return -1;
  return count;
}

TEST(Circ, EachProgramsCentreRule) {
  TwoDWorkspace optics = test::workspace(TwoDProgram::opticsbench, 5);
  ASSERT_EQ(generate(optics, "1\r0,0\r\r",
                     [](Console& con, TwoDWorkspace& ws) {
                       generate_circ(con, ws, CircCentre::relative_to_grid_centre);
                     })
                .status,
            0);
  // The typed 1 acts as the reach from the centre to each side, and points exactly at that
  // distance belong to the disc.
  EXPECT_EQ(disc_points(optics), 5);  // the centre and its four neighbours
  EXPECT_EQ(optics.grid.real_grid(16, 16), 32);
  EXPECT_EQ(optics.grid.real_grid(17, 16), 32);

  TwoDWorkspace pattern = test::workspace(TwoDProgram::patternbench, 5);
  ASSERT_EQ(generate(pattern, "2\r3,0\r\r",
                     [](Console& con, TwoDWorkspace& ws) {
                       generate_circ(con, ws, CircCentre::absolute);
                     })
                .status,
            0);
  // About row 0, column 3: X belongs to the second index.
  EXPECT_EQ(pattern.grid.real_grid(0, 3), 32);
  EXPECT_EQ(pattern.grid.real_grid(2, 3), 32);
  EXPECT_EQ(pattern.grid.real_grid(0, 5), 32);
  // With the two coordinates swapped, the centre would be here and the value 32.
  EXPECT_EQ(pattern.grid.real_grid(3, 0), 0);
  EXPECT_EQ(disc_points(pattern), 9);  // 5 + 3 + 1 in rows 0..2 of the disc of radius 2
  EXPECT_TRUE(imaginary_part_zero(pattern));
}

TEST(Circ, DiameterZeroOnAndOffAGridPointAndANegativeOneAskedAgain) {
  TwoDWorkspace on = test::workspace(TwoDProgram::patternbench, 4);
  ASSERT_EQ(generate(on, "0\r5,6\r\r",
                     [](Console& con, TwoDWorkspace& ws) {
                       generate_circ(con, ws, CircCentre::absolute);
                     })
                .status,
            0);
  EXPECT_EQ(disc_points(on), 1);
  // The typed 5,6 is column 5, row 6.
  EXPECT_EQ(on.grid.real_grid(6, 5), 16);

  TwoDWorkspace off = test::workspace(TwoDProgram::patternbench, 4);
  // The negative diameter is refused before the centre is asked for. With diameter 0 a point must
  // coincide with the centre, and no grid point lies at column 5.5.
  const testing::RecordedRun run = generate(
      off, "-1\r0\r5.5,6\r\r",
      [](Console& con, TwoDWorkspace& ws) { generate_circ(con, ws, CircCentre::absolute); });
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(run.seen("DIAMETER BELOW 0"));
  EXPECT_EQ(disc_points(off), 0);  // drawn flat, the program goes on
}

}  // namespace
}  // namespace dftlab::imaging
