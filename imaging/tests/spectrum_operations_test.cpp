// picturebench's spectrum operations with the stored spectrum: products,
// quotients in magnitude and phase, the radial filter and truncation, and the
// MODIFY SPECTRUM MENU; the grey-scale and contrast operations on the picture;
// opticsbench's phase table.
#include "imaging/spectrum_operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "imaging/phase_table.h"
#include "imaging/picture_operations.h"
#include "imaging/tests/picture_fixture.h"

namespace dftlab::imaging {
namespace {

using test::fill;
using test::real_parts;

// Keeps the workspace and the spectrum store side by side, so that the steps of a run and the
// checks after it work on the same two objects. The stored values lie in the workspace
// (`stored_spectrum`), while the store tells whether there are any.
struct Bench {
  TwoDWorkspace ws;
  SpectrumStore store;
  // The exponent sets the grid: 2 gives 4 x 4 points, 3 gives 8 x 8 and 6 gives 64 x 64. The store
  // starts empty, which the refused division below relies on.
  explicit Bench(int exponent, TwoDProgram program = TwoDProgram::picturebench)
      : ws(test::workspace(program, exponent)) {}
};

// The call must stay qualified with `test::`, since the bare name would find this function again
// and recurse without end.
testing::RecordedRun run_on(Bench& bench, const std::string& keys,
                            const std::function<void(Console&, Bench&)>& steps) {
  return test::run_on(bench, keys, steps);
}

// Covers the indices 0 to grid_size - 1 only; the border row and column at index grid_size keep
// their values.
void fill_all(TwoDWorkspace& ws, Real re, Real im) {
  fill(
      ws, [=](int, int) { return re; }, [=](int, int) { return im; });
}

// With 1 + j everywhere the product is (1 - 1) + (1 + 1)j = 2j, so a mistake in either the real or
// the imaginary part of the product shows.
TEST(SpectrumOperations, ASpectrumTimesItselfIsSquared) {
  Bench b(2);
  fill_all(b.ws, 1, 1);
  const auto run = run_on(b, "\r", [](Console& con, Bench& b) {
    // Storing has to come first: the multiplication is handed the workspace alone and takes its
    // second factor from the copy kept there.
    store_current_spectrum(b.ws, b.store);
    multiply_by_stored_spectrum(con, b.ws);
  });
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(b.store.stored);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(b.ws.grid.real_grid(i, j), 0);
      EXPECT_EQ(b.ws.grid.imag_grid(i, j), 2);
    }
}

// 1E30 times 1E30 is 1E60, far above the single range of about 3.4E38. The check has to come
// before the first write, or part of the grid would already hold products when the refusal
// appears.
TEST(SpectrumOperations, AProductBeyondTheSingleRangeIsRefusedAndTheGridKept) {
  Bench b(2);
  fill_all(b.ws, 1e30, 0);
  // This element's own product, 1 x 1, would fit. The refusal still covers the whole grid, not
  // just the elements that overflow.
  b.ws.grid.real_grid(1, 1) = 1;
  const auto run = run_on(b, "\r", [](Console& con, Bench& b) {
    store_current_spectrum(b.ws, b.store);
    multiply_by_stored_spectrum(con, b.ws);
  });
  ASSERT_EQ(run.status, 0) << run.last.text;
  EXPECT_TRUE(run.seen("THE PRODUCT LEAVES THE SINGLE RANGE: NOTHING CHANGED"));
  // 1E30 has no exact single value, so the expected number is rounded through Single just as the
  // grid's element was.
  EXPECT_EQ(b.ws.grid.real_grid(0, 0), Single(1e30L));
  EXPECT_EQ(b.ws.grid.real_grid(1, 1), 1);
}

TEST(SpectrumOperations, ASpectrumDividedByItselfIsOneAndZeroDivisorsAreCounted) {
  Bench b(3);
  // The fixed seed gives the same grid in each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-100, 100);
  fill(
      b.ws, [&](int, int) { return value(random); }, [&](int, int) { return value(random); });
  // Both parts must be 0 to make the magnitude 0. This is the one element that the message counts.
  b.ws.grid.real_grid(2, 5) = 0;
  b.ws.grid.imag_grid(2, 5) = 0;
  b.ws.grid.real_grid(3, 3) = 0;  // on the imaginary axis
  // The x is not one of the choices and is passed over; c then divides the current spectrum by the
  // stored one.
  const auto run = run_on(b, "xc\r", [](Console& con, Bench& b) {
    store_current_spectrum(b.ws, b.store);
    divide_spectra(con, b.ws, b.store);
  });
  ASSERT_EQ(run.status, 0) << run.last.text;
  EXPECT_TRUE(run.seen(" 1 POINTS SET TO 0: A ZERO DIVISOR OR A QUOTIENT TOO LARGE"))
      << run.last.text;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      const bool zero = i == 2 && j == 5;
      // Equal magnitudes give exactly 1 and equal phases a difference of exactly 0, whose cosine
      // is 1 and sine 0, so no tolerance is needed. The element with the zero divisor is set to 0
      // instead of keeping its old value.
      EXPECT_EQ(b.ws.grid.real_grid(i, j), zero ? 0 : 1) << i << "," << j;
      EXPECT_EQ(b.ws.grid.imag_grid(i, j), 0) << i << "," << j;
    }
}

// On the imaginary axis the phase is that of the two-argument arc tangent:
// -j has the phase -PI/2, so -j / 1 stays -j (not +j).
TEST(SpectrumOperations, TheQuotientKeepsTheSignOfAnImaginaryValue) {
  // c divides current by stored and S stored by current. One key is lower case and the other upper
  // case, so the two runs also show that the case of the letter does not matter.
  for (const char* key : {"c", "S"}) {
    SCOPED_TRACE(key);
    Bench b(2);
    fill_all(b.ws, 1, 0);
    const auto run = run_on(b, std::string(key) + "\r", [](Console& con, Bench& b) {
      // The copy is taken while the grid is still 1 throughout; the elements changed afterwards
      // differ only in the current spectrum. Storing after the changes would make both quotients
      // 1.
      store_current_spectrum(b.ws, b.store);
      // Current over stored gives -j / 1 = -j, and stored over current gives 1 / -j = +j.
      b.ws.grid.real_grid(1, 2) = 0;
      b.ws.grid.imag_grid(1, 2) = -1;
      // Current over stored gives 4j / 1 = 4j, and stored over current gives 1 / 4j = -0.25j.
      b.ws.grid.real_grid(2, 1) = 0;
      b.ws.grid.imag_grid(2, 1) = 4;
      divide_spectra(con, b.ws, b.store);
    });
    ASSERT_EQ(run.status, 0);
    const bool current_over_stored = key[0] == 'c';
    // The real part is only near 0 because half of the single-precision PI misses the true right
    // angle by about 4.4E-8, and the cosine is off by as much.
    EXPECT_NEAR(float(b.ws.grid.real_grid(1, 2)), 0, 1e-7);
    EXPECT_EQ(b.ws.grid.imag_grid(1, 2), current_over_stored ? -1 : 1);
    // With the magnitude 4 the same error grows to about 1.7E-7, which is why the tolerance is
    // wider here than above.
    EXPECT_NEAR(float(b.ws.grid.real_grid(2, 1)), 0, 1e-6);
    EXPECT_EQ(b.ws.grid.imag_grid(2, 1), current_over_stored ? 4 : -0.25);
  }
  // Zero has no direction; its phase is fixed at 0, so that a spectrum with empty elements still
  // has a defined phase everywhere.
  EXPECT_EQ(spectrum_phase(0, 0), 0);
  EXPECT_EQ(spectrum_phase(0, -3), Single(-Real(SINGLE_PI) / 2));
  // The negative real axis belongs to +PI, not to -PI.
  EXPECT_EQ(spectrum_phase(-1, 0), Real(SINGLE_PI));
  // The arc tangent is stored before PI is added (one rounding would give 3.7832396).
  EXPECT_EQ(Single(spectrum_phase(-0.706488252f, -0.527822018f)), 3.78323936f);
}

TEST(SpectrumOperations, ADivisionWithNothingStoredIsRefusedAndQuotientsBeyondRangeGiveZero) {
  Bench b(2);
  fill_all(b.ws, 3, 4);
  const auto refused =
      run_on(b, "\r", [](Console& con, Bench& b) { divide_spectra(con, b.ws, b.store); });
  ASSERT_EQ(refused.status, 0);
  EXPECT_TRUE(refused.seen("NO SPECTRUM STORED: NOTHING DIVIDED"));
  // The refusal comes before the question which spectrum to divide by which, so the Enter is the
  // only key needed.
  EXPECT_FALSE(refused.seen("C = DIVIDE"));
  EXPECT_EQ(b.ws.grid.real_grid(1, 1), 3);

  // Stored 1E30 over a current 1E-30 and over 0.
  fill_all(b.ws, 1e30, 0);
  const auto run = run_on(b, "s\r", [](Console& con, Bench& b) {
    store_current_spectrum(b.ws, b.store);
    // Only the current spectrum is replaced; the copy stored one step earlier keeps 1E30 and
    // becomes the dividend under the key s.
    fill_all(b.ws, 1e-30, 0);
    b.ws.grid.real_grid(0, 0) = 0;
    b.ws.grid.real_grid(0, 1) = 2;
    divide_spectra(con, b.ws, b.store);
  });
  ASSERT_EQ(run.status, 0) << run.last.text;
  // Of the 16 elements, one has the divisor 0 and 14 would give 1E30 / 1E-30 = 1E60, together 15.
  // Only the element divided by 2 keeps a quotient. Both causes share one count.
  EXPECT_TRUE(run.seen(" 15 POINTS SET TO 0: A ZERO DIVISOR OR A QUOTIENT TOO LARGE"));
  EXPECT_EQ(b.ws.grid.real_grid(0, 0), 0);
  EXPECT_EQ(b.ws.grid.real_grid(0, 1), Single(1e30L / 2));
  EXPECT_EQ(b.ws.grid.real_grid(3, 3), 0);
}

// The gain is 10^(-0.15 (r / c)^3) at the distance r from the centre (32, 32) with the cutoff c.
// It multiplies the real and imaginary parts alike, so the phase stays as it was.
TEST(SpectrumOperations, TheRadialFilterGainsAtCutoffEight) {
  Bench b(6);
  fill_all(b.ws, 1, -1);
  // The cutoffs 0 and -1 are refused and asked again, since the filter divides by the cutoff; 8 is
  // taken.
  const auto run = run_on(b, "0\r-1\r8\r\r",
                          [](Console& con, Bench& b) { filter_spectrum_radially(con, b.ws); });
  ASSERT_EQ(run.status, 0) << run.last.text;
  EXPECT_EQ(
      testing::lines_with(run.last_with("CUTOFF FREQ.")->text, "THE CUTOFF MUST BE ABOVE 0").size(),
      2u);
  // At the centre r is 0 and the gain exactly 1, so the zero frequency passes unchanged.
  EXPECT_EQ(b.ws.grid.real_grid(32, 32), 1);
  // Both points lie 8 from the centre, one along each index and on opposite sides. There r equals
  // the cutoff and the gain is 10^-0.15 = 0.70795.
  for (const auto& [i, j] : {std::pair{40, 32}, std::pair{32, 24}}) {
    EXPECT_NEAR(float(b.ws.grid.real_grid(i, j)), 0.70795, 1e-5);
    EXPECT_NEAR(float(b.ws.grid.imag_grid(i, j)), -0.70795, 1e-5);
  }
  // At twice the cutoff the cube is 8 and the gain 10^-1.2 = 0.0631.
  EXPECT_NEAR(float(b.ws.grid.real_grid(48, 32)), 0.0631, 1e-4);
  // The offsets 6 and 8 give the distance 10, so this point off the axes shows that the filter is
  // round and not square.
  EXPECT_NEAR(float(b.ws.grid.real_grid(32 + 6, 32 + 8)),
              std::pow(10, -0.15 * std::pow(10.0 / 8, 3)), 1e-6);
  EXPECT_EQ(b.ws.grid.real_grid(64, 64), 0) << "the border stays 0";
}

TEST(SpectrumOperations, TruncationAtTenAndAtZero) {
  Bench b(6);
  fill_all(b.ws, 2, 3);
  ASSERT_EQ(
      run_on(b, "10\r\r", [](Console& con, Bench& b) { truncate_spectrum_radially(con, b.ws); })
          .status,
      0);
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) {
      // The comparison is strict: a point exactly at the cutoff, such as (38, 40) with the
      // distance 10, is set to 0.
      const bool near = std::hypot(i - 32, j - 32) < 10;
      ASSERT_EQ(b.ws.grid.real_grid(i, j), near ? 2 : 0) << i << "," << j;
      ASSERT_EQ(b.ws.grid.imag_grid(i, j), near ? 3 : 0) << i << "," << j;
    }
  // Unlike the filter, the truncation accepts 0. No distance is below 0, so even the centre is
  // cleared.
  ASSERT_EQ(
      run_on(b, "0\r\r", [](Console& con, Bench& b) { truncate_spectrum_radially(con, b.ws); })
          .status,
      0);
  for (float v : real_parts(b.ws)) ASSERT_EQ(v, 0);
}

// The runs share one bench and build on each other: the entry 1 at the end multiplies by the
// spectrum that the entry 5 stored before it.
TEST(SpectrumOperations, TheMenuRunsItsEntriesAndOtherKeysChangeNothing) {
  Bench b(3);
  fill_all(b.ws, 5, 1);
  // A letter shows the menu again; 7 and 9 return without a change.
  auto run = run_on(b, "x7",
                    [](Console& con, Bench& b) { choose_spectrum_operation(con, b.ws, b.store); });
  ASSERT_EQ(run.status, 0);
  for (float v : real_parts(b.ws)) ASSERT_EQ(v, 5);
  EXPECT_TRUE(run.seen(" 9 - EXIT\n\n\n   MAKE SELECTION"));
  run =
      run_on(b, "9", [](Console& con, Bench& b) { choose_spectrum_operation(con, b.ws, b.store); });
  for (float v : real_parts(b.ws)) ASSERT_EQ(v, 5);
  // Neither 7 nor 9 may store anything on the way out; otherwise the check after the entry 5 would
  // prove nothing.
  EXPECT_FALSE(b.store.stored);
  run =
      run_on(b, "5", [](Console& con, Bench& b) { choose_spectrum_operation(con, b.ws, b.store); });
  EXPECT_TRUE(b.store.stored);
  EXPECT_EQ(b.ws.stored_spectrum.real_grid(7, 7), 5);
  run = run_on(b, "1\r",
               [](Console& con, Bench& b) { choose_spectrum_operation(con, b.ws, b.store); });
  // (5 + j) squared is 25 - 1 + 10j, so 24 here and 10 in the imaginary part.
  EXPECT_EQ(b.ws.grid.real_grid(0, 0), 24);
  EXPECT_EQ(b.ws.grid.imag_grid(0, 0), 10);
}

// ---------------------------------------------------------------- picture

TEST(PictureOperations, GreyLevelsOfAPictureInZeroToOneAndOfPaletteIndices) {
  Bench b(2);
  // The four named values fill the first row and the other twelve are 0, so the range is exactly 0
  // to 1.
  const float values[16] = {0, 1, 0.5f, 0.25f};
  fill(
      b.ws, [&](int i, int j) { return values[i * 4 + j]; }, [](int, int) { return 9; });
  auto run = run_on(b, "8\r", [](Console& con, Bench& b) { quantise_grey_scale(con, b.ws); });
  ASSERT_EQ(run.status, 0) << run.last.text;
  EXPECT_EQ(real_parts(b.ws)[0], 0);
  // Eight bits cut the range into 256 steps of 1/256 = 3.90625E-03. The maximum lies a whole 256
  // steps up and gets the level 256, not 255.
  EXPECT_EQ(real_parts(b.ws)[1], 256);
  EXPECT_EQ(real_parts(b.ws)[2], 128);
  EXPECT_EQ(real_parts(b.ws)[3], 64);
  EXPECT_TRUE(run.seen(" 3.90625E-03   0")) << run.last.text;
  // The imaginary part is no part of the picture and must come through unchanged.
  EXPECT_EQ(b.ws.grid.imag_grid(0, 0), 9);

  Bench p(4);
  fill(
      p.ws, [](int i, int j) { return i * 16 + j; }, [](int, int) { return 0; });
  run = run_on(p, "1\r", [](Console& con, Bench& b) { quantise_grey_scale(con, b.ws); });
  // One bit gives two steps of 255 / 2 = 127.5, and the fraction is cut off, not rounded: 127
  // falls in the level 0, 128 to 254 in the level 1, and only the maximum 255 reaches 2.
  for (int v = 0; v < 256; ++v)
    ASSERT_EQ(real_parts(p.ws)[std::size_t(v)], v <= 127 ? 0 : v <= 254 ? 1 : 2) << v;
}

// The bit count is whole from 1 to 15: 16 and more, 0 and fractions are asked again.
TEST(PictureOperations, BitCountsOutsideOneToFifteenAreAskedAgain) {
  Bench b(2);
  fill(
      b.ws, [](int i, int j) { return i * 4 + j; }, [](int, int) { return 0; });
  // Five refused answers come before the 2 that is taken, which gives the five messages counted
  // below.
  const auto run = run_on(b, "16\r200\r0\r2.5\r-3\r2\r",
                          [](Console& con, Bench& b) { quantise_grey_scale(con, b.ws); });
  ASSERT_EQ(run.status, 0) << run.last.text;
  EXPECT_EQ(
      testing::lines_with(run.last.text, "THE NUMBER OF BITS MUST BE WHOLE, FROM 1 TO 15").size(),
      5u);
  // Two bits cut 0 to 15 into steps of 3.75: 15 gives 4, while 14 gives 3.73 and is cut to 3.
  EXPECT_EQ(real_parts(b.ws)[15], 4);
  EXPECT_EQ(real_parts(b.ws)[14], 3);
}

TEST(PictureOperations, ContrastHoldingBlackOrWhite) {
  // `in` is the value put into the picture and `out` the value expected after the keys have been
  // answered.
  struct Case {
    const char* keys;
    float in, out;
  };
  // b holds the minimum 10, so 100 becomes 10 + 90 x 2 = 190. w holds the maximum 200, so 10
  // becomes 200 - 190 x 0.5 = 105. The held value itself does not move, whatever the factor.
  const Case cases[] = {{"xb2\r\r", 10, 10},
                        {"B2\r\r", 100, 190},
                        {"b2\r\r", 200, 390},
                        {"w0.5\r\r", 200, 200},
                        {"W0.5\r\r", 10, 105}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Bench b(2);
    // The two corners pin the minimum to 10 and the maximum to 200, whatever `in` is; otherwise
    // the held value would change from case to case.
    fill(
        b.ws, [&](int i, int j) { return i == 0 && j == 0   ? 10
                                         : i == 3 && j == 3 ? 200
                                                            : c.in; },
        [](int, int) { return 0; });
    // An unusual value, so that a plot scale changed by the operation would be noticed.
    b.ws.plot_scale = -2;
    const auto run = run_on(b, c.keys, [](Console& con, Bench& b) { modify_contrast(con, b.ws); });
    ASSERT_EQ(run.status, 0) << run.last.text;
    EXPECT_TRUE(run.seen("AMAX = 200  AND AMIN = 10")) << run.last.text;
    EXPECT_EQ(b.ws.grid.real_grid(1, 2), c.out);
    EXPECT_EQ(b.ws.plot_scale, -2);
  }
  // A factor that takes the picture beyond the single range is asked again.
  Bench b(2);
  fill(
      b.ws, [](int i, int j) { return i * 4 + j; }, [](int, int) { return 0; });
  const auto run =
      run_on(b, "b1E38\r-1E38\r3\r\r", [](Console& con, Bench& b) { modify_contrast(con, b.ws); });
  ASSERT_EQ(run.status, 0) << run.last.text;
  EXPECT_EQ(testing::lines_with(run.last_with("INPUT MULTIPLICATION FACTOR")->text,
                                "THAT FACTOR TAKES THE PICTURE BEYOND THE SINGLE RANGE")
                .size(),
            2u);
  // The factor 3 with black held at 0 gives 15 x 3 = 45. Had a refused factor already been
  // applied, the result would be far larger.
  EXPECT_EQ(b.ws.grid.real_grid(3, 3), 45);
}

// One key is enough for each run to end, so this menu returns on keys without an entry too, unlike
// the spectrum menu, which is shown again after a letter.
TEST(PictureOperations, TheMenuKeysThreeZeroAndALetterChangeNothing) {
  for (const char* key : {"3", "0", "q"}) {
    Bench b(2);
    fill(
        b.ws, [](int i, int j) { return i + j; }, [](int, int) { return 0; });
    const auto before = real_parts(b.ws);
    const auto run =
        run_on(b, key, [](Console& con, Bench& b) { choose_space_domain_operation(con, b.ws); });
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(run.seen(
        "               MENU\n\n1 = CHANGE GREY SCALE RANGE\n\n2 = MODIFY CONTRAST\n\n3 = EXIT"));
    EXPECT_EQ(real_parts(b.ws), before);
  }
}

// ---------------------------------------------------------------- phase table

TEST(PhaseTable, QuadrantsAxesAndTheSmallestGrid) {
  Bench b(3, TwoDProgram::opticsbench);
  // (p, q) = first index, second index; each printed line is one q.
  const struct {
    int p, q;
    float re, im;
  } points[] = {{1, 1, 1, 1}, {2, 1, -1, 1}, {3, 1, -1, -1}, {4, 1, 1, -1},
                {1, 2, 0, 2}, {2, 2, 0, -2}, {3, 2, 0, 0},   {4, 2, -3, 0}};
  // The background 1 has the phase 0, which gives the zeros in the columns past the fourth.
  fill_all(b.ws, 1, 0);
  for (const auto& pt : points) {
    b.ws.grid.real_grid(pt.p, pt.q) = pt.re;
    b.ws.grid.imag_grid(pt.p, pt.q) = pt.im;
  }
  const auto run =
      run_on(b, "\r", [](Console& con, Bench& b) { opticsbench::print_phase_table(con, b.ws); });
  ASSERT_EQ(run.status, 0) << run.last.text;
  const std::vector<std::string> rows = run.last.rows();
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], "     ONLY THE PHASES OF THE HARMONICS ARE PRINTED");
  // A negative real part adds 180 degrees to the arc tangent, so -1 - j is printed as 225 and not
  // as -135, while 1 - j stays at -45. The seven columns are the first indices 1 to 7; the index 0
  // is not in the table.
  EXPECT_EQ(rows[1], " 45.000   135.000   225.000   -45.000     0.000     0.000     0.000");
  // The second line covers the axes: 2j gives 90, -2j gives -90, zero gives 0 and -3 gives 180.
  EXPECT_EQ(rows[2], " 90.000   -90.000     0.000   180.000     0.000     0.000     0.000");

  Bench small(2, TwoDProgram::opticsbench);
  const auto refused = run_on(
      small, "\r", [](Console& con, Bench& b) { opticsbench::print_phase_table(con, b.ws); });
  ASSERT_EQ(refused.status, 0);
  EXPECT_TRUE(refused.seen("THE PHASE TABLE NEEDS A GRID OF AT LEAST 8 POINTS"));
}

}  // namespace
}  // namespace dftlab::imaging
