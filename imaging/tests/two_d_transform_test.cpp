// The two-dimensional transform in its three forms: worked grids, round trips,
// the border, bit for bit against the plain algorithm with 64-bit mantissas,
// FFTW's two-dimensional transform, the progress numbers and the stopwatch.
#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "console/console_impl.h"
#include "imaging/tests/two_d_fixture.h"

namespace dftlab::imaging {
namespace {

using test::fill;
using test::transform_on_console;
using test::workspace;

// Pairs a program with the transform form expected of it, so that one program can stand for each
// form.
struct FormCase {
  TwoDProgram program;
  TransformForm form;
};
// The order matters: the test with the centred one takes the first two entries, swap and sign, by
// their index.
const FormCase form_cases[] = {{TwoDProgram::patternbench, TransformForm::swap},
                               {TwoDProgram::planebench, TransformForm::sign},
                               {TwoDProgram::sincbench, TransformForm::plain}};

Real zero(int, int) { return 0; }

TEST(TwoDTransform, EachProgramHasItsForm) {
  EXPECT_EQ(transform_form_of(TwoDProgram::picturebench), TransformForm::swap);
  EXPECT_EQ(transform_form_of(TwoDProgram::opticsbench), TransformForm::swap);
  EXPECT_EQ(transform_form_of(TwoDProgram::patternbench), TransformForm::swap);
  EXPECT_EQ(transform_form_of(TwoDProgram::planebench), TransformForm::sign);
  EXPECT_EQ(transform_form_of(TwoDProgram::sincbench), TransformForm::plain);
}

TEST(TwoDTransform, CentredOneGivesFlatOrCheckeredSpectrum) {
  for (int exponent : {1, 3, 6}) {
    // The plain form is left out because it does not centre the grid, so neither of the two
    // expected patterns is meant for it.
    for (const FormCase& c : {form_cases[0], form_cases[1]}) {
      TwoDWorkspace ws = workspace(c.program, exponent);
      const int m = ws.grid_size;
      ws.grid.real_grid(m / 2, m / 2) = 1;
      transform_on_console(ws, true);
      // Each forward stage halves the values, which gives 1 / m for a pass and 1 / m^2 for both:
      // 1/64 for a grid of 8.
      const Real height = Real(1) / (Real(m) * m);
      for (int u = 0; u < m; ++u)
        for (int v = 0; v < m; ++v) {
          // The swap form moves the centre to the origin, so the spectrum is flat. The sign form
          // leaves the one at m / 2, where it gives the factor (-1)^(u + v).
          const Real want = c.form == TransformForm::swap || (u + v) % 2 == 0 ? height : -height;
          // The tolerance scales with the height; a fixed 1E-6 would say little about the 64 x 64
          // grid, where the height is only 2.4E-4.
          ASSERT_NEAR(ws.grid.real_grid(u, v), want, height * 1e-6) << m << " " << u << "," << v;
          ASSERT_NEAR(ws.grid.imag_grid(u, v), 0, height * 1e-6);
        }
      transform_on_console(ws, false);
      for (int u = 0; u < m; ++u)
        for (int v = 0; v < m; ++v)
          ASSERT_NEAR(ws.grid.real_grid(u, v), u == m / 2 && v == m / 2 ? 1 : 0, 1e-6);
    }
  }
}

TEST(TwoDTransform, OneAtTheOriginThroughTheSignFormIsFlat) {
  TwoDWorkspace ws = workspace(TwoDProgram::planebench, 3);
  ws.grid.real_grid(0, 0) = 1;
  transform_on_console(ws, true);
  // The sign at (0, 0) is +1 and a one at the origin has no phase, so here the sign form gives no
  // checkered pattern.
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v) ASSERT_NEAR(ws.grid.real_grid(u, v), 1.0 / 64, 1e-9);
}

TEST(TwoDTransform, AllOnesGiveOneAtTheZeroFrequency) {
  for (int exponent : {1, 3, 6}) {
    for (const FormCase& c : form_cases) {
      TwoDWorkspace ws = workspace(c.program, exponent);
      const int m = ws.grid_size;
      fill(
          ws, [](int, int) { return 1; }, zero);
      transform_on_console(ws, true);
      // The swap and sign forms bring the zero frequency to the centre, while the plain form
      // leaves it at (0, 0). The value is 1 because the m^2 ones are divided by m^2.
      const int at = c.form == TransformForm::plain ? 0 : m / 2;
      for (int u = 0; u < m; ++u)
        for (int v = 0; v < m; ++v) {
          ASSERT_NEAR(ws.grid.real_grid(u, v), u == at && v == at ? 1 : 0, 1e-6) << m;
          ASSERT_NEAR(ws.grid.imag_grid(u, v), 0, 1e-6);
        }
    }
  }
}

TEST(TwoDTransform, SwapFormOfTwoByTwoPutsTheMeanAtTheCentre) {
  TwoDWorkspace ws = workspace(TwoDProgram::picturebench, 1);
  fill(
      ws, [](int i, int j) { return 1 + 2 * i + j; }, zero);  // 1 2 / 3 4
  // Quadrants change places across the diagonals, so 1 2 / 3 4 becomes 4 3 / 2 1.
  swap_quadrants(ws);
  EXPECT_EQ(ws.grid.real_grid(0, 0), 4);
  EXPECT_EQ(ws.grid.real_grid(0, 1), 3);
  EXPECT_EQ(ws.grid.real_grid(1, 0), 2);
  EXPECT_EQ(ws.grid.real_grid(1, 1), 1);
  // A second swap undoes the first, and the transform starts again from 1 2 / 3 4.
  swap_quadrants(ws);
  transform_on_console(ws, true);
  // The zero frequency is the mean, (1 + 2 + 3 + 4) / 4 = 2.5. Sums and halvings of such small
  // numbers are exact, so equality can be asked for.
  EXPECT_EQ(ws.grid.real_grid(1, 1), 2.5);
}

TEST(TwoDTransform, OddElementsOfOneLineAreNegated) {
  TwoDWorkspace ws = test::workspace(TwoDProgram::planebench, 2);
  // The values are all different and none is 0, so that a sign changed on the wrong element cannot
  // go unnoticed.
  fill(ws, [](int i, int j) { return 1 + 4 * i + j; }, [](int i, int j) { return -1 - 4 * i - j; });
  // This call changes the elements (2, 1) and (2, 3); the next one changes (1, 1) and (3, 1). No
  // element is changed twice.
  negate_odd_along_second_index(ws, 2);
  negate_odd_along_first_index(ws, 1);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const int flips = (i == 2 && j % 2 == 1) + (j == 1 && i % 2 == 1);
      const Real want = (flips % 2 ? -1 : 1) * (1 + 4 * i + j);
      EXPECT_EQ(ws.grid.real_grid(i, j), want) << i << "," << j;
      EXPECT_EQ(ws.grid.imag_grid(i, j), -want);
    }
}

// Border values that no transform may touch.
void mark_border(TwoDWorkspace& ws) {
  // The arrays have grid_size + 1 elements along each index, and the last one is the border. The
  // loop includes grid_size itself to reach the corner.
  for (int n = 0; n <= ws.grid_size; ++n) {
    ws.grid.real_grid(ws.grid_size, n) = 7 + n;
    ws.grid.imag_grid(n, ws.grid_size) = -3 - n;
  }
}
// The border row was marked in the real part and the border column in the imaginary part. The
// unmarked column and row must still be 0, except at the corner, which belongs to both.
void expect_border(const TwoDWorkspace& ws) {
  for (int n = 0; n <= ws.grid_size; ++n) {
    ASSERT_EQ(ws.grid.real_grid(ws.grid_size, n), 7 + n);
    ASSERT_EQ(ws.grid.imag_grid(n, ws.grid_size), -3 - n);
    ASSERT_EQ(ws.grid.real_grid(n, ws.grid_size), n == ws.grid_size ? 7 + n : 0);
    ASSERT_EQ(ws.grid.imag_grid(ws.grid_size, n), n == ws.grid_size ? -3 - n : 0);
  }
}

TEST(TwoDTransform, ForwardThenInverseRestoresEachFormAndLeavesTheBorder) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> unit(-1, 1);
  for (int exponent : {1, 3, 6}) {
    for (const FormCase& c : form_cases) {
      TwoDWorkspace ws = workspace(c.program, exponent);
      fill(
          ws, [&](int, int) { return unit(rng); }, [&](int, int) { return unit(rng); });
      mark_border(ws);
      // The copy takes in the whole array, border included, so the comparison at the end covers (m
      // + 1)^2 values.
      const std::vector<Single> before_re(
          ws.grid.real_grid.data(),
          ws.grid.real_grid.data() + (ws.grid_size + 1) * (ws.grid_size + 1));
      transform_on_console(ws, true);
      // The border is checked after each direction separately, as an inverse transform could
      // otherwise hide what the forward one did.
      expect_border(ws);
      transform_on_console(ws, false);
      expect_border(ws);
      for (std::size_t k = 0; k < before_re.size(); ++k)
        ASSERT_NEAR(ws.grid.real_grid.data()[k], before_re[k], 2e-6) << exponent;
    }
  }
}

// ---------------------------------------------------------------------------
// The plain algorithm: every line through the butterflies over bound-checked
// single-precision arrays, evaluated with 64-bit mantissas.

void reference_line(Array1<Single>& re, Array1<Single>& im, int exponent,
                    const BitReversedTwiddles& t, int sign, int divisor) {
  const int np = 1 << exponent;
  for (int stage = 0; stage < exponent; ++stage) {
    // The span halves from stage to stage: for 8 points it is 8, 4 and 2, with 1, 2 and 4 blocks.
    const int span = np >> stage, half = span / 2;
    // The twiddles are stored in bit-reversed order, so each block needs just one pair: k for its
    // upper half and k + 1 for its lower half.
    for (int block = 0, k = 0; block < np; block += span, k += 2)
      for (int a = block; a < block + half; ++a) {
        const int b = a + half;
        // All four values are read before the first is written, because re(a) and im(a) are
        // overwritten while the lower half still needs them.
        const Real ra = re(a), ia = im(a), rb = re(b), ib = im(b);
        // The expression is evaluated in Real and rounded once, when it is stored as Single.
        // Regrouping it could change the last bit and break the exact comparison.
        re(a) = (ra + rb * t.cos_table(k) - ib * t.sin_table(k) * sign) / divisor;
        im(a) = (ia + rb * t.sin_table(k) * sign + ib * t.cos_table(k)) / divisor;
        re(b) = (ra + rb * t.cos_table(k + 1) - ib * t.sin_table(k + 1) * sign) / divisor;
        im(b) = (ia + rb * t.sin_table(k + 1) * sign + ib * t.cos_table(k + 1)) / divisor;
      }
  }
  // The butterflies leave the results in bit-reversed order: with 8 points the elements 1 (001)
  // and 4 (100) change places. Swapping only when j > i handles each pair once; a second swap
  // would undo it.
  for (int i = 1; i < np; ++i) {
    const int j = bit_reverse_index(i, exponent);
    if (j > i) {
      swap_values(re(i), re(j));
      swap_values(im(i), im(j));
    }
  }
}

// One pass of the reference: along the second index (rows) or the first.
void reference_pass(TwoDWorkspace& ws, bool along_rows, int sign) {
  const int m = ws.grid_size;
  const bool negate = ws.form() == TransformForm::sign;
  Array1<Single> re, im;
  array_dim(re, 0, m);
  array_dim(im, 0, m);
  // Returns a reference to the element in either direction, so that one loop can read and write
  // both rows and columns. Without the explicit return type it would yield a copy and the results
  // would be lost.
  const auto at = [&](Array2<Single>& g, int line, int n) -> Single& {
    return along_rows ? g(line, n) : g(n, line);
  };
  for (int line = 0; line < m; ++line) {
    for (int n = 0; n < m; ++n) {
      // Forward, the signs go on before the butterflies and move the zero frequency to the centre.
      // The row and column passes together give (-1)^(p + q).
      const int flip = negate && sign == forward_sign && n % 2 == 1 ? -1 : 1;
      re(n) = at(ws.grid.real_grid, line, n) * flip;
      im(n) = at(ws.grid.imag_grid, line, n) * flip;
    }
    // Halving in each forward stage divides by 2^exponent = m per pass. The inverse does not
    // scale, so the round trip returns the original size.
    reference_line(re, im, ws.size_exponent, ws.twiddles, sign, sign == forward_sign ? 2 : 1);
    for (int n = 0; n < m; ++n) {
      // For the inverse the signs come off after the butterflies, which mirrors the forward order
      // and so undoes it.
      const int flip = negate && sign == inverse_sign && n % 2 == 1 ? -1 : 1;
      at(ws.grid.real_grid, line, n) = re(n) * flip;
      at(ws.grid.imag_grid, line, n) = im(n) * flip;
    }
  }
}

void reference_shift(TwoDWorkspace& ws) {
  const int m = ws.grid_size;
  // The source must be a separate copy, since the loop overwrites elements that it has yet to
  // read.
  TwoDWorkspace copy = ws;
  for (int p = 0; p < m; ++p)
    for (int q = 0; q < m; ++q) {
      // Moves each element by half the grid around the edge: with m = 8, (1, 6) goes to (5, 2). As
      // m is even, a second shift restores the grid.
      ws.grid.real_grid((p + m / 2) % m, (q + m / 2) % m) = copy.grid.real_grid(p, q);
      ws.grid.imag_grid((p + m / 2) % m, (q + m / 2) % m) = copy.grid.imag_grid(p, q);
    }
}

void reference_transform(TwoDWorkspace& ws, int sign) {
  const bool swap = ws.form() == TransformForm::swap;
  if (swap) reference_shift(ws);
  // Forward goes along the rows first, and the inverse along the columns first. The order must
  // match the tested code, because values are rounded to single between the passes and the last
  // bits depend on it.
  reference_pass(ws, sign == forward_sign, sign);
  reference_pass(ws, sign != forward_sign, sign);
  if (swap) reference_shift(ws);
}

// Comparing bit patterns is stricter than comparing values: it also tells +0 from -0. The copy
// through memcpy avoids reading a float through a pointer of another type.
uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// FFTW's double-precision two-dimensional transform of the same grid, in the
// layout and scaling of the form.
std::vector<std::complex<double>> fftw_of(const TwoDWorkspace& ws, int sign) {
  const int m = ws.grid_size, c = m / 2;
  const TransformForm form = ws.form();
  std::vector<std::complex<double>> data(std::size_t(m) * m);
  // For an even m the shift by half the grid is its own inverse, so the same index serves to place
  // the input and to fetch the result.
  const auto index = [&](int p, int q) {
    return form == TransformForm::swap ? std::size_t((p + c) % m) * m + (q + c) % m
                                       : std::size_t(p) * m + q;
  };
  for (int p = 0; p < m; ++p)
    for (int q = 0; q < m; ++q) {
      std::complex<double> v(ws.grid.real_grid(p, q), ws.grid.imag_grid(p, q));
      if (form == TransformForm::sign && sign == forward_sign && (p + q) % 2 == 1) v = -v;
      data[index(p, q)] = v;
    }
  // std::complex<double> is laid out as a real and an imaginary double, just as FFTW expects, so
  // the transform can run in place on the vector.
  auto* values = reinterpret_cast<fftw_complex*>(data.data());
  // The data is already filled in, so planning must not disturb it. FFTW_ESTIMATE leaves the
  // arrays alone, whereas FFTW_MEASURE would overwrite them.
  fftw_plan plan = fftw_plan_dft_2d(
      m, m, values, values, sign == forward_sign ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  std::vector<std::complex<double>> result(data.size());
  for (int u = 0; u < m; ++u)
    for (int v = 0; v < m; ++v) {
      std::complex<double> x = data[index(u, v)];
      // FFTW does not scale in either direction, so the forward result is divided by m^2 here to
      // match the grids.
      if (sign == forward_sign) x /= double(m) * m;
      if (form == TransformForm::sign && sign == inverse_sign && (u + v) % 2 == 1) x = -x;
      result[std::size_t(u) * m + v] = x;
    }
  return result;
}

TEST(TwoDTransform, RandomGridsBitForBitAgainstThePlainAlgorithmAndNearFftw) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(-1, 1);
  for (int exponent : {1, 2, 4, 7}) {
    for (const FormCase& c : form_cases) {
      for (int sign : {forward_sign, inverse_sign}) {
        TwoDWorkspace ws = workspace(c.program, exponent);
        fill(
            ws, [&](int, int) { return unit(rng); }, [&](int, int) { return unit(rng); });
        // The reference and the FFTW result must both be taken before the tested transform runs,
        // as it works in place on `ws`.
        TwoDWorkspace reference = ws;
        const std::vector<std::complex<double>> library = fftw_of(ws, sign);
        reference_transform(reference, sign);
        transform_on_console(ws, sign == forward_sign);
        const int m = ws.grid_size;
        double largest = 0, error = 0;
        for (int u = 0; u < m; ++u)
          for (int v = 0; v < m; ++v) {
            // No tolerance here: the tested transform must round at the same places as the
            // reference, not merely come close.
            ASSERT_EQ(bits(ws.grid.real_grid(u, v).get()),
                      bits(reference.grid.real_grid(u, v).get()))
                << m << " " << sign << " " << u << "," << v;
            ASSERT_EQ(bits(ws.grid.imag_grid(u, v).get()),
                      bits(reference.grid.imag_grid(u, v).get()));
            const std::complex<double> got(ws.grid.real_grid(u, v), ws.grid.imag_grid(u, v));
            largest = std::max(largest, std::abs(library[std::size_t(u) * m + v]));
            error = std::max(error, std::abs(got - library[std::size_t(u) * m + v]));
          }
        // The error is measured against the largest element, because single rounding errors follow
        // the size of the values and not that of the smallest ones.
        EXPECT_LT(error, largest * 2e-6) << m << " " << sign;
      }
    }
  }
}

// ---------------------------------------------------------------------------

TEST(TwoDTransform, ProgressNumbersStandTwentyToALine) {
  const testing::RecordedRun run = test::run_with_keys("k", [](Console& con) {
    PassProgress progress;
    // 64 numbers at 20 to a line make three full lines and a fourth with 60 to 63.
    for (int line = 0; line < 64; ++line) progress.show(con, line);
    wait_key(con);
    exit_program(con);
  });
  // The numbers themselves do not wait for a key, so the single wait after the loop gives the only
  // screen.
  ASSERT_EQ(run.shots.size(), 1u);
  const std::vector<std::string> rows = run.shots[0].rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].substr(0, 10), "  0   1   ");
  EXPECT_EQ(rows[0].size(), 79u);  // 20 numbers of 4 columns, the last blank trimmed
  EXPECT_EQ(rows[1].substr(0, 4), " 20 ");
  EXPECT_EQ(rows[2].substr(0, 4), " 40 ");
  EXPECT_EQ(rows[3], " 60  61  62  63");
}

// A clock that stands still while the program computes and moves on by 100
// seconds in every key wait: a stopwatch that counted a wait would show it.
class WaitingClockFrontEnd : public FrontEnd {
 public:
  // The list of screens is held by reference and belongs to the test, as it is read after the run
  // has taken over the front end.
  WaitingClockFrontEnd(std::string keys, std::vector<std::string>& waited_screens)
      : waited_screens(waited_screens), inner_(make_headless_front_end(std::move(keys))) {}
  // Not owned, and null until the program body sets it. That must happen before the first key
  // wait, which follows this pointer to move the clock.
  Console* console = nullptr;
  std::vector<std::string>& waited_screens;  // the text of every screen a key was waited on
  std::string poll_key(const Screen& s) override { return inner_->poll_key(s); }
  std::string wait_key(const Screen& s) override {
    // The screen is noted before the clock moves, so it shows the time as it stood when the wait
    // began.
    waited_screens.push_back(s.text());
    *console->impl().frozen_seconds += 100;
    return inner_->wait_key(s);
  }
  void present(const Screen& s, bool now) override { inner_->present(s, now); }
  bool interactive() const override { return false; }

 private:
  std::unique_ptr<FrontEnd> inner_;
};

TEST(TwoDTransform, StopwatchCountsNeitherPlotsNorKeyWaits) {
  for (const FormCase& c : form_cases) {
    TwoDWorkspace ws = workspace(c.program, 4);
    ws.grid.real_grid(3, 5) = 1;
    std::vector<std::string> waited_screens;
    // Two sets of keys, one for the forward and one for the inverse transform.
    auto front = std::make_unique<WaitingClockFrontEnd>(
        test::transform_keys(c.form) + test::transform_keys(c.form), waited_screens);
    // The plain pointer is taken before the front end is moved into the run; inside the body it is
    // the only way to reach it.
    WaitingClockFrontEnd* clock = front.get();
    const int status = run_program_on(
        "planebench",
        [&](Console& con) {
          clock->console = &con;
          con.impl().frozen_seconds = 36000;
          screen_mode(con, 9, 1, 1);
          transform_forward_2d(con, ws);
          transform_inverse_2d(con, ws);
          exit_program(con);
        },
        std::move(front));
    ASSERT_EQ(status, 0);
    // Each transform waits once after each of its two passes, and the swap form once more at its
    // final pause: 2 x 3 = 6 waits, otherwise 2 x 2 = 4.
    const std::size_t waits = c.form == TransformForm::swap ? 6 : 4;
    ASSERT_EQ(waited_screens.size(), waits);
    // If a wait were counted, the second screen would already show 100 seconds.
    for (const std::string& screen : waited_screens)
      EXPECT_EQ(screen.substr(0, screen.find('\n')), "TIME =  0");
    EXPECT_EQ(ws.stopwatch.elapsed_seconds, 0);
  }
}

// The computing between the passes, set on the clock from outside: each plot
// shows the seconds computed so far, and the key waits (100 s each) add none.
TEST(TwoDTransform, TimeGrowsFromPassToPassWithoutTheWaits) {
  TwoDWorkspace ws = workspace(TwoDProgram::planebench, 3);
  std::vector<std::string> waited_screens;
  auto front = std::make_unique<WaitingClockFrontEnd>("kk", waited_screens);
  WaitingClockFrontEnd* clock = front.get();
  const int status = run_program_on(
      "planebench",
      [&](Console& con) {
        clock->console = &con;
        // A reference to the console's own frozen clock, so the additions below and the 100
        // seconds of each key wait move the same number.
        int& seconds = *(con.impl().frozen_seconds = 1000);
        screen_mode(con, 9, 1, 1);
        // The passes are called directly here and not through the transform driver, which leaves
        // room to move the clock between them. The stopwatch must therefore be started and stopped
        // by hand.
        start_stopwatch(con, ws.stopwatch);
        seconds += 5;
        fft_pass_second_index(con, ws);
        seconds += 3;
        fft_pass_first_index(con, ws);
        stop_stopwatch(con, ws.stopwatch);
        exit_program(con);
      },
      std::move(front));
  ASSERT_EQ(status, 0);
  ASSERT_EQ(waited_screens.size(), 2u);
  EXPECT_EQ(waited_screens[0].substr(0, waited_screens[0].find('\n')), "TIME =  5");
  EXPECT_EQ(waited_screens[1].substr(0, waited_screens[1].find('\n')), "TIME =  8");
  // The clock itself has gone from 1000 to 1208: 5 + 3 seconds of computing and two waits of 100.
  // Only the 8 may be counted.
  EXPECT_EQ(ws.stopwatch.elapsed_seconds, 8);
}

// The watch adds up its running segments: 1 second, then 3, then 3 across midnight. What passes
// between a stop and the next restart must not count.
TEST(Stopwatch, AddsItsRunningSegmentsAcrossMidnight) {
  const testing::RecordedRun run = test::run_with_keys("", [](Console& con) {
    Stopwatch watch;
    con.impl().frozen_seconds = 86398;
    start_stopwatch(con, watch);
    con.impl().frozen_seconds = 86399;
    stop_stopwatch(con, watch);
    EXPECT_EQ(watch.elapsed_seconds, 1);
    con.impl().frozen_seconds = 500;  // paused over midnight: not counted
    // The restart opens a new segment on top of the second already counted, so 503 - 500 gives 1 +
    // 3 = 4.
    restart_stopwatch(con, watch);
    con.impl().frozen_seconds = 503;
    stop_stopwatch(con, watch);
    EXPECT_EQ(watch.elapsed_seconds, 4);
    con.impl().frozen_seconds = 86399;
    restart_stopwatch(con, watch);
    // The clock falls from 86399 to 2 at midnight. The difference -86397 is made good by the 86400
    // seconds of a day and gives 3, so the total is 7.
    con.impl().frozen_seconds = 2;
    stop_stopwatch(con, watch);
    EXPECT_EQ(watch.elapsed_seconds, 7);
    exit_program(con);
  });
  EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace dftlab::imaging
