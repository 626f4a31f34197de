// The transform pair on the worked cases: tiny sizes, single tones, round trips,
// the bins the inverse ignores and the spare element N.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/console.h"
#include "transform/real_fft.h"

namespace dftlab {
namespace {

// Arrays of N + 1 floats with the samples in S and a sentinel in element N.
struct Signal {
  // Must stay declared before C and S: members are initialized in declaration order, and both
  // vectors take their length from p.n.
  PointCount p;
  std::vector<float> C, S;
  explicit Signal(int q, float sentinel = 7.25f)
      : p(make_point_count(q)), C(p.n + 1, 99.0f), S(p.n + 1, 0.0f) {
    // Element N lies outside the transform, so a changed sentinel shows a write one past the last
    // sample.
    C[p.n] = S[p.n] = sentinel;
  }
  void forward() { real_fft_forward_untimed(C.data(), S.data(), p); }
  void inverse() { real_fft_inverse_untimed(C.data(), S.data(), p); }
};

TEST(RealFft, PointCountHoldsTheValuesKeptBesideN) {
  const PointCount p = make_point_count(10);
  EXPECT_EQ(p.n, 1024);
  EXPECT_EQ(p.half, 512);
  EXPECT_EQ(p.half_minus_one, 511);
  EXPECT_EQ(p.n_minus_one, 1023);
  EXPECT_EQ(p.q_minus_one, 9);
  // Exact equality holds because doubling a float and dividing it by 1024 change only its
  // exponent.
  EXPECT_EQ(p.angle_step.get(), float(2 * 3.1415927f) / 1024);
}

TEST(RealFft, BitReversalOverQMinusOneBits) {
  const PointCount p = make_point_count(4);  // 3 bits
  // Index 1 is 001 and reverses to 100, which is 4; index 3 is 011 and becomes 110, which is 6.
  const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bit_reverse_index(i, p.q_minus_one), expected[i]) << i;
  // With N = 2 there are no bits to reverse, and index 0 must map to itself.
  EXPECT_EQ(bit_reverse_index(0, make_point_count(1).q_minus_one), 0);
}

// Half the sum of 3 and -5 is -1 and half their difference is 4; the inverse adds and subtracts
// these to get 3 and -5 back. All of these values are exact in single precision, so the test
// compares without a tolerance.
TEST(RealFft, TwoPointsRunNoStage) {
  Signal x(1);
  x.S[0] = 3;
  x.S[1] = -5;
  x.forward();
  EXPECT_EQ(x.C[0], -1.0f);
  EXPECT_EQ(x.C[1], 4.0f);
  EXPECT_EQ(x.S[0], 0.0f);
  EXPECT_EQ(x.S[1], 0.0f);
  x.inverse();
  EXPECT_EQ(x.S[0], 3.0f);
  EXPECT_EQ(x.S[1], -5.0f);
  EXPECT_EQ(x.C[0], 0.0f);
  EXPECT_EQ(x.C[1], 0.0f);
}

TEST(RealFft, WorkedRampsOfFourAndEightPoints) {
  struct Case {
    int q;
    std::vector<double> c, s;
  };
  // The scale 1/N sits in the forward transform: for 1, 2, 3, 4 the mean 10/4 gives C(0) = 2.5,
  // and (1 - 2 + 3 - 4)/4 gives C(2) = -0.5. The sine part has a positive sign, so S(1) = (2 -
  // 4)/4 = -0.5.
  const Case cases[] = {
      {2, {2.5, -0.5, -0.5, 0}, {0, -0.5, 0, 0}},
      {3,
       {4.5, -0.5, -0.5, -0.5, -0.5, 0, 0, 0},
       {0, -1.207107, -0.5, -0.207107, 0, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    Signal x(k.q);
    for (int i = 0; i < x.p.n; ++i) x.S[i] = float(i + 1);
    x.forward();
    for (int i = 0; i < x.p.n; ++i) {
      EXPECT_NEAR(x.C[i], k.c[i], 1e-6) << "N=" << x.p.n << " C(" << i << ")";
      EXPECT_NEAR(x.S[i], k.s[i], 1e-6) << "N=" << x.p.n << " S(" << i << ")";
    }
    for (int i = x.p.half + 1; i < x.p.n; ++i) EXPECT_TRUE(x.C[i] == 0 && x.S[i] == 0) << i;
  }
}

TEST(RealFft, ToneAtBin37) {
  enum Shape { cosine_tone, sine_tone, constant };
  for (Shape shape : {cosine_tone, sine_tone, constant}) {
    Signal x(10);
    for (int n = 0; n < 1024; ++n) {
      const double a = 2 * M_PI * 37 * n / 1024;
      x.S[n] = float(shape == cosine_tone ? std::cos(a) : shape == sine_tone ? std::sin(a) : 0.75);
    }
    x.forward();
    for (int k = 0; k <= 512; ++k) {
      double c = 0, s = 0;
      // A unit tone divides evenly between bin 37 and its mirror 1024 - 37 = 987. The mirror is
      // cleared, not folded back, so bin 37 shows 0.5, while a constant has no mirror and appears
      // whole in bin 0.
      if (shape == cosine_tone && k == 37) c = 0.5;
      if (shape == sine_tone && k == 37) s = 0.5;
      if (shape == constant && k == 0) c = 0.75;
      EXPECT_NEAR(x.C[k], c, 2e-6) << shape << " C(" << k << ")";
      EXPECT_NEAR(x.S[k], s, 2e-6) << shape << " S(" << k << ")";
    }
    for (int k = 513; k < 1024; ++k) ASSERT_TRUE(x.C[k] == 0 && x.S[k] == 0) << k;
    EXPECT_EQ(x.C[1024], 7.25f);
    EXPECT_EQ(x.S[1024], 7.25f);
  }
}

// Bin N/2 is its own mirror, so the full amplitude of 1 lands there and is not halved as for a
// tone between the ends.
TEST(RealFft, AlternatingSignGivesTheHalfRateBin) {
  Signal x(6);
  for (int n = 0; n < 64; ++n) x.S[n] = n % 2 ? -1.0f : 1.0f;
  x.forward();
  EXPECT_NEAR(x.C[32], 1.0, 1e-6);
  for (int k = 0; k < 32; ++k) EXPECT_NEAR(x.C[k], 0.0, 1e-6) << k;
}

TEST(RealFft, RoundTripReturnsTheSamplesAndKeepsElementN) {
  for (int q = 1; q <= 14; ++q) {
    Signal x(q, -3.5f);
    unsigned state = 12345;
    std::vector<float> samples(x.p.n);
    for (float& v : samples) {
      // Unsigned arithmetic wraps by definition, so the sequence is the same on every run; the
      // next line maps its upper 16 bits to whole numbers from -1000 to 1000.
      state = state * 1103515245u + 12345u;
      v = float(int(state >> 16) % 2001 - 1000);
    }
    std::copy(samples.begin(), samples.end(), x.S.begin());
    x.forward();
    x.inverse();
    for (int i = 0; i < x.p.n; ++i) {
      ASSERT_NEAR(x.S[i], samples[i], 2e-3) << "N=" << x.p.n << " i=" << i;
      ASSERT_EQ(x.C[i], 0.0f);
    }
    EXPECT_EQ(x.C[x.p.n], -3.5f);
    EXPECT_EQ(x.S[x.p.n], -3.5f);
  }
}

TEST(RealFft, InverseIgnoresTheSineAtBinsZeroAndHalfAndEverythingAboveHalf) {
  Signal x(10);
  std::fill(x.C.begin(), x.C.end(), 0.0f);
  x.S[0] = 1;
  x.S[512] = 2;
  // If the inverse read any of these bins, or the two sine values set above, the samples would
  // move away from zero.
  for (int k = 513; k < 1024; ++k) x.C[k] = x.S[k] = 5;
  x.inverse();
  for (int i = 0; i < 1024; ++i) ASSERT_NEAR(x.S[i], 0.0, 1e-6) << i;
}

TEST(RealFft, InverseFormula) {
  Signal x(5);
  // Stops one short of the end so that the sentinel in element N stays in place.
  std::fill(x.C.begin(), x.C.end() - 1, 0.0f);
  x.C[0] = 0.25f;
  x.C[16] = 0.5f;
  x.C[3] = 0.125f;
  x.S[5] = -0.375f;
  x.inverse();
  for (int n = 0; n < 32; ++n) {
    // Bins 0 and 16 count once, the bins between them twice because each also stands for its
    // mirror. At n = 0 this gives 0.25 + 0.5 + 2 * 0.125 = 1.
    const double expected = 0.25 + 0.5 * (n % 2 ? -1 : 1) +
                            2 * (0.125 * std::cos(2 * M_PI * 3 * n / 32) -
                                 0.375 * std::sin(2 * M_PI * 5 * n / 32));
    EXPECT_NEAR(x.S[n], expected, 1e-6) << n;
  }
}

}  // namespace
}  // namespace dftlab

namespace dftlab {
namespace {

// The timed pair on a console: neither prints, both time themselves with the
// console clock, and arrays too small for N are refused.
TEST(RealFftTimed, OnTheConsole) {
  setenv("DFTLAB_CLOCK", "23:59:59", 1);
  int row = 0, column = 0;
  float elapsed = -1, sample = 0, spare = 0;
  const int status = run_program_on(
      "realfft",
      [&](Console& con) {
        SpectrumArrays a;
        const PointCount p = make_point_count(3);
        array_dim(a.C, 0, p.n);
        array_dim(a.S, 0, p.n);
        for (int i = 0; i < p.n; ++i) a.S[i] = i + 1;
        a.S[p.n] = 42;
        // Starts at a value other than the expected 0, so the check below also proves that the
        // time was written.
        Single seconds = 5;
        // The semicolon leaves the cursor after ABC at row 1, column 4; anything printed by the
        // transforms would move it.
        console_print(con, "ABC", semicolon);
        real_fft_forward(con, a, p, seconds);
        real_fft_inverse(con, a, p, seconds);
        // Results are copied out before the last call, since its error ends the program and the
        // arrays go with it.
        row = con.screen().cursor_row;
        column = con.screen().cursor_col;
        elapsed = seconds.get();
        sample = a.S[7].get();
        spare = a.S[p.n].get();
        // N is 8 here, so an upper bound of 4 leaves S too short for the samples.
        array_dim(a.S, 0, 4);
        real_fft_forward(con, a, p, seconds);
      },
      make_headless_front_end(""));
  // The environment belongs to the whole process, so the setting is removed before other tests
  // run.
  unsetenv("DFTLAB_CLOCK");
  EXPECT_EQ(status, 1);  // the last, too small array: "Subscript out of range"
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 4);
  EXPECT_EQ(elapsed, 0.0f);
  EXPECT_NEAR(sample, 8.0f, 1e-5);
  EXPECT_EQ(spare, 42.0f);
}

}  // namespace
}  // namespace dftlab
