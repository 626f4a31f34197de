// The table-driven pair: its tables, the worked cases, FFTW on random signals,
// tables filled only as far as the transforms read, and the spare element N.
#include <gtest/gtest.h>
#include <fftw3.h>

#include <cmath>
#include <random>
#include <vector>

#include "transform/real_fft.h"
#include "transform/tests/real_fft_reference.h"

namespace dftlab {
namespace {

using real_fft_reference::bits;

// Arrays 0..N with a sentinel in element N, tables built to `last` (default N/2 - 1).
struct TableSignal {
  PointCount p;
  SpectrumArrays a;
  TwiddleTables tables;
  explicit TableSignal(int q, int last = -1) : p(make_point_count(q)) {
    array_dim(a.C, 0, p.n);
    array_dim(a.S, 0, p.n);
    a.C(p.n) = a.S(p.n) = 7.25;
    // The bounds cover N up to 4096 whatever q is, so a transform that reads past the filled part
    // finds an element there and raises no subscript error. Tests that care must put a telling
    // value in that part.
    array_dim(tables.TC, 0, 4096);
    array_dim(tables.TS, 0, 4096);
    // A negative `last` asks for the default. For q = 1 that is element 0 alone.
    build_twiddle_tables(tables, p, last >= 0 ? last : std::max(p.half_minus_one, 0));
  }
  void forward() { real_fft_forward(a, p, tables); }
  void inverse() { real_fft_inverse(a, p, tables); }
};

TEST(TwiddleTables, HoldTheRoundedCosineAndSineOfEachMultipleOfTheAngleStep) {
  const PointCount p = make_point_count(12);
  TwiddleTables t;
  array_dim(t.TC, 0, 2048);
  array_dim(t.TS, 0, 2048);
  // Marks the element just past `last`, to show that the build stops at 2047.
  t.TC(2048) = t.TS(2048) = 5;
  build_twiddle_tables(t, p, 2047);
  EXPECT_EQ(t.TC(0).get(), 1.0f);
  EXPECT_EQ(t.TS(0).get(), 0.0f);
  for (int k : {1, 511, 1024, 1500, 2047}) {
    // Multiplies the stored single-precision step, as the tables do, instead of working out 2 pi k
    // / N afresh; the fresh angle would differ by the rounding of the step and could miss the
    // exact comparison.
    const Real angle = Real(p.angle_step) * k;
    EXPECT_EQ(t.TC(k).get(), float(std::cos(angle))) << k;
    EXPECT_EQ(t.TS(k).get(), float(std::sin(angle))) << k;
  }
  // The quarter turn is near but not exactly 0: the angle step is rounded.
  EXPECT_NE(t.TC(1024).get(), 0.0f);
  EXPECT_LT(std::fabs(t.TC(1024).get()), 1e-6f);
  EXPECT_EQ(t.TC(2048).get(), 5.0f);  // beyond `last`: untouched
}

TEST(TableFft, FourPointRampAndBack) {
  TableSignal x(2);
  for (int i = 0; i < 4; ++i) x.a.S(i) = i + 1;
  x.forward();
  // The ramp 1 to 4 has mean 2.5, and its alternating sum -2 divided by 4 gives C(2) = -0.5.
  // Element 3 lies above N/2 and must be cleared to exactly zero.
  const float c[4] = {2.5f, -0.5f, -0.5f, 0}, s[4] = {0, -0.5f, 0, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(x.a.C(i).get(), c[i]) << i;
    EXPECT_EQ(x.a.S(i).get(), s[i]) << i;
  }
  x.inverse();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(x.a.S(i).get(), float(i + 1)) << i;
    EXPECT_EQ(x.a.C(i).get(), 0.0f) << i;
  }
  EXPECT_EQ(x.a.C(4).get(), 7.25f);
  EXPECT_EQ(x.a.S(4).get(), 7.25f);
}

TEST(TableFft, TonesConstantAndAlternatingSign) {
  struct Case {
    const char* name;
    double (*sample)(int i);
    bool cosine_part;
    int bin;
    float value;
  };
  // The tones expect 0.5 because half of their amplitude belongs to the mirror bin 64 - 16 = 48,
  // which is cleared. Bins 0 and 32 have no separate mirror, so the constant and the alternating
  // signal keep their full 1.
  const Case cases[] = {
      {"sine of 16 cycles", [](int i) { return std::sin(2 * M_PI * 16 * i / 64); }, false, 16, 0.5f},
      {"cosine of 16 cycles", [](int i) { return std::cos(2 * M_PI * 16 * i / 64); }, true, 16, 0.5f},
      {"constant", [](int) { return 1.0; }, true, 0, 1.0f},
      {"alternating", [](int i) { return i % 2 ? -1.0 : 1.0; }, true, 32, 1.0f},
  };
  for (const Case& k : cases) {
    TableSignal x(6);
    for (int i = 0; i < 64; ++i) {
      x.a.C(i) = 123;  // ignored by the forward transform
      x.a.S(i) = k.sample(i);
    }
    x.forward();
    for (int bin = 0; bin <= 32; ++bin) {
      const float want_c = k.cosine_part && bin == k.bin ? k.value : 0;
      const float want_s = !k.cosine_part && bin == k.bin ? k.value : 0;
      EXPECT_NEAR(x.a.C(bin), want_c, 1e-6) << k.name << " bin " << bin;
      EXPECT_NEAR(x.a.S(bin), want_s, 1e-6) << k.name << " bin " << bin;
    }
    for (int bin = 33; bin < 64; ++bin) {
      EXPECT_EQ(x.a.C(bin).get(), 0.0f) << k.name;
      EXPECT_EQ(x.a.S(bin).get(), 0.0f) << k.name;
    }
  }
}

// FFTW has the negative exponent: C = Re X / N and S = -Im X / N.
TEST(TableFft, AgreesWithFftwForwardAndInverse) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int q = 1; q <= 12; ++q) {
    TableSignal x(q);
    const int n = x.p.n;
    std::vector<double> in(n);
    // The double holds the single-precision sample exactly, so both transforms start from the same
    // values.
    for (int i = 0; i < n; ++i) x.a.S(i) = in[i] = unit(rng);
    x.forward();
    std::vector<fftw_complex> spectrum(n / 2 + 1);
    // FFTW_ESTIMATE plans without touching the arrays, which is why the input may be filled before
    // the plan is made.
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), spectrum.data(), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    const double tolerance = 1e-7 * q / std::sqrt(double(n)) + 1e-9;
    for (int k = 0; k <= n / 2; ++k) {
      ASSERT_NEAR(x.a.C(k), spectrum[k][0] / n, tolerance) << "N=" << n << " C " << k;
      ASSERT_NEAR(x.a.S(k), -spectrum[k][1] / n, tolerance) << "N=" << n << " S " << k;
    }

    // The inverse of our spectrum against FFTW's inverse of the same values.
    for (int k = 0; k <= n / 2; ++k) {
      const bool real_bin = k == 0 || k == n / 2;
      spectrum[k][0] = x.a.C(k);
      // The sign is turned back to FFTW's convention, and the imaginary part at bins 0 and N/2 is
      // set to zero because a real signal has none there.
      spectrum[k][1] = real_bin ? 0.0 : -double(x.a.S(k));
    }
    // FFTW's inverse does not scale, and the spectrum already carries the 1/N, so `back` compares
    // with the samples directly.
    std::vector<double> back(n);
    plan = fftw_plan_dft_c2r_1d(n, spectrum.data(), back.data(), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    x.inverse();
    for (int i = 0; i < n; ++i) {
      ASSERT_NEAR(x.a.S(i), back[i], 1e-7 * q + 1e-7) << "N=" << n << " sample " << i;
      ASSERT_NEAR(x.a.S(i), in[i], 1e-6 * q) << "N=" << n << " round trip " << i;
    }
  }
}

TEST(TableFft, TablesFilledOnlyToAQuarterGiveTheSameBits) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int q = 2; q <= 12; ++q) {
    // The plain reference reads index J * 2^(Q-1-M) with J up to half of 2^M, which never passes
    // N/4. For N = 16 the widest stage has J up to 4 and a factor of 1, so index 4 is the last one
    // read.
    TableSignal full(q), quarter(q, (1 << q) / 4);
    // What lies beyond N/4 in the quarter tables must not be read.
    for (int t = (1 << q) / 4 + 1; t <= 4096; ++t) quarter.tables.TC(t) = quarter.tables.TS(t) = 1e30;
    for (int i = 0; i < full.p.n; ++i) full.a.S(i) = quarter.a.S(i) = unit(rng);
    // The forward pass must come first: its spectrum is left in the arrays as the input of the
    // inverse.
    for (bool inverse : {false, true}) {
      if (inverse) {
        full.inverse();
        quarter.inverse();
      } else {
        full.forward();
        quarter.forward();
      }
      // Runs to N inclusive, so the spare element is compared as well; comparing bits also tells
      // -0 from 0.
      for (int i = 0; i <= full.p.n; ++i) {
        ASSERT_EQ(bits(full.a.C(i).get()), bits(quarter.a.C(i).get())) << "N=" << full.p.n << " C " << i;
        ASSERT_EQ(bits(full.a.S(i).get()), bits(quarter.a.S(i).get())) << "N=" << full.p.n << " S " << i;
      }
    }
  }
}

// Each call takes its loop bounds from its own size: a small inverse between two
// large ones changes nothing in the second.
TEST(TableFft, InverseAtAnySizeAfterAnother) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  // The sizes go down, up and down again, and q = 1 has no butterfly stage at all.
  for (int q : {12, 6, 12, 1, 9}) {
    TableSignal x(q);
    Array1<Single> C, S;
    array_dim(C, 0, x.p.n);
    array_dim(S, 0, x.p.n);
    for (int i = 0; i < x.p.n; ++i) {
      x.a.C(i) = C(i) = unit(rng);
      x.a.S(i) = S(i) = unit(rng);
    }
    x.inverse();
    // The reference reads the same tables, so their rounding affects both sides alike and the
    // samples can be compared bit for bit.
    real_fft_reference::reference_inverse(C, S, q, real_fft_reference::table_twiddles(x.tables));
    for (int i = 0; i < x.p.n; ++i) {
      ASSERT_EQ(bits(x.a.S(i).get()), bits(S(i).get())) << "N=" << x.p.n << " " << i;
      ASSERT_EQ(x.a.C(i).get(), 0.0f);
    }
  }
}

// The pointer type selects the overload that takes tables, as the transform names are also used
// for the timed versions on a console. The function returns void because FAIL() leaves it with a
// plain return.
void expect_subscript_error(void (*transform)(SpectrumArrays&, const PointCount&,
                                               const TwiddleTables&),
                            SpectrumArrays& a, const PointCount& p, const TwiddleTables& t) {
  try {
    transform(a, p, t);
    FAIL() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.message, "Subscript out of range");
  }
}

TEST(TableFft, ArraysOrTablesTooShortAreRefused) {
  const PointCount p = make_point_count(8);
  SpectrumArrays a;
  TwiddleTables t;
  array_dim(a.C, 0, 256);
  array_dim(a.S, 0, 256);
  // The arrays are long enough for N = 256 here, so the refusal can come only from the tables.
  array_dim(t.TC, 0, 63);  // N/4 = 64 is missing
  array_dim(t.TS, 0, 63);
  expect_subscript_error(real_fft_forward, a, p, t);
  // The tables now reach N/4, which leaves the shortened S as the only cause of the second error.
  array_dim(t.TC, 0, 64);
  array_dim(t.TS, 0, 64);
  build_twiddle_tables(t, p, 64);
  // The last sample is element 255, so this bound is one short.
  array_dim(a.S, 0, 254);
  expect_subscript_error(real_fft_inverse, a, p, t);
}

}  // namespace
}  // namespace dftlab
