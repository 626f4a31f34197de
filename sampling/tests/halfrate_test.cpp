// halfrate: the spectra of the alternating sequence and of the triangle wave as
// numbers, the triangle wave's double evaluation against 64-bit mantissas, the
// two tables on the screen, the overflow mark of wide indices, the signal menu
// and the size prompt.
#include "sampling/halfrate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "sampling/tests/sampling_runs.h"
#include "transform/halfrate_fft.h"

namespace dftlab::halfrate {
namespace {

using namespace sampling_tests;

RecordedRun run_halfrate(const std::string& keys) { return run_keys("halfrate", run, keys); }

State state_of(int q) {
  State st;
  st.points = make_point_count(q);
  array_dim(st.arrays.C, 0, st.points.n);
  array_dim(st.arrays.S, 0, st.points.n);
  return st;
}

// A printed value at scale 2 shows as +-0.00000 below 5E-6.
constexpr double shown_as_zero = 5e-6;

TEST(Halfrate, AlternatingSequenceHasOnlyTheHalfRateBin) {
  State st = state_of(6);
  make_nyquist_sequence(st);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(st.arrays.S(i), i % 2 == 0 ? 1 : -1);
  halfrate_fft_forward(st.arrays, st.points);
  EXPECT_EQ(2 * Real(st.arrays.C(32)), 2);
  for (int k = 0; k < 64; ++k) {
    if (k != 32) {
      EXPECT_LT(std::fabs(2 * Real(st.arrays.C(k))), shown_as_zero) << k;
    }
    EXPECT_LT(std::fabs(2 * Real(st.arrays.S(k))), shown_as_zero) << k;
  }
}

TEST(Halfrate, TriangleWaveHasOneOverKSquaredAtOddK) {
  State st = state_of(6);
  make_triangle_wave(st);
  Real odd_sum = 0;
  for (int k = 1; k <= 31; k += 2) odd_sum += 1.0L / (k * k);
  EXPECT_NEAR(st.arrays.S(0), odd_sum, 1e-6);
  halfrate_fft_forward(st.arrays, st.points);
  for (int k = 0; k < 64; ++k) {
    const Real expected = k % 2 == 1 && k < 32 ? 1.0L / (k * k) : 0;
    EXPECT_NEAR(2 * Real(st.arrays.C(k)), expected, shown_as_zero) << k;
    EXPECT_LT(std::fabs(2 * Real(st.arrays.S(k))), shown_as_zero) << k;
  }
}

// The triangle's terms are added in double precision from angle-sum tables
// with a rounding check; every stored sum is the one 64-bit-mantissa
// evaluation gives: all samples up to N = 1024, every 37th at N = 4096.
TEST(Halfrate, TriangleWaveSamplesAsWith64BitMantissas) {
  for (int q = 1; q <= 12; ++q) {
    if (q == 11) continue;
    State st = state_of(q);
    make_triangle_wave(st);
    const Single k1 = Real(Single(2 * Real(3.1415927f))) / st.points.n;
    const int stride = q <= 10 ? 1 : 37;
    for (int i = 0; i < st.points.n; i += (i == 0 ? 1 : stride)) {
      Single sum = 0;
      for (int k = 1; k <= st.points.half; k += 2) sum = cosine(k1 * k * i) / (k * k) + sum;
      const float got = st.arrays.S(i).get(), want = sum.get();
      ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "q " << q << " i " << i;
      ASSERT_EQ(st.arrays.C(i), 0);
    }
  }
}

TEST(Halfrate, SamplesAndSpectrumTablesOnTheScreen) {
  const RecordedRun r = run_halfrate("3\n1" "2" "\n" "\n" "2");
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> samples = {
      "PREPARING DATA - PLEASE WAIT",
      "  0    +0.00000    +1.00000       4    +0.00000    +1.00000",
      "  1    +0.00000    -1.00000       5    +0.00000    -1.00000",
      "  2    +0.00000    +1.00000       6    +0.00000    +1.00000",
      "  3    +0.00000    -1.00000       7    +0.00000    -1.00000",
      "ENTER TO CONTINUE?"};
  const Shot& first = shot_with(r, "PREPARING DATA - PLEASE WAIT");
  const std::vector<std::string> rows = first.rows();
  ASSERT_GE(rows.size(), samples.size());
  EXPECT_EQ(std::vector<std::string>(rows.end() - 6, rows.end()), samples);
  const Shot& spectrum = shot_with(r, "ENTER TO CONTINUE?", r.find("PREPARING") + 1);
  const std::vector<std::string> spectrum_rows = spectrum.rows();
  ASSERT_GE(spectrum_rows.size(), 5u);
  EXPECT_EQ(spectrum_rows[spectrum_rows.size() - 5],
            "  0    +0.00000    +0.00000       4    +2.00000    +0.00000");
  EXPECT_EQ(r.count_with("ENTER TO CONTINUE?"), 2);
  EXPECT_NE(r.last.text.find("STOP in module HALFRATE"), std::string::npos);
}

TEST(Halfrate, WideIndicesGetTheOverflowMark) {
  const RecordedRun r = run_halfrate("10\n12\n\n2");
  EXPECT_EQ(r.status, 0);
  const Shot& samples = shot_with(r, "ENTER TO CONTINUE?");
  EXPECT_EQ(count_lines_with(samples.text, "511    +0.00000    -1.00000     %1023    +0.00000    -1.00000"),
            1)
      << samples.text;
}

TEST(Halfrate, SignalMenuAskedAgainForOtherKeys) {
  const RecordedRun r = run_halfrate("3\n1" "x3" "2" "\n\n2");
  EXPECT_EQ(r.status, 0);
  const int menu_at = r.find("NYQUEST COMPONENT");
  ASSERT_GE(menu_at, 0);
  // Redrawn the same for x and 3: the next screen that differs is the samples'.
  EXPECT_NE(r.shots.at(menu_at + 1).text.find("PREPARING DATA - PLEASE WAIT"), std::string::npos);
  EXPECT_EQ(r.count_with("ENTER TO CONTINUE?"), 2);
  const std::vector<std::string> menu = shot_with(r, "NYQUEST").rows();
  EXPECT_EQ(menu, (std::vector<std::string>{"          1 = TRIANGLE WAVE",
                                            "          2 = NYQUEST COMPONENT"}));
  EXPECT_EQ(shot_with(r, "NYQUEST").text.find("\n\n          1 = TRIANGLE WAVE\n"), 0u);
}

TEST(Halfrate, SizeExponentAskedAgainUnlessWholeAndInRange) {
  const RecordedRun r = run_halfrate("0\n15\n0.5\n1\n1" "1" "\n\n2");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.seen("N MUST BE A WHOLE NUMBER FROM 1 TO 14"));
  // N = 2: the single term k = 1 is the half-rate component.
  EXPECT_TRUE(r.seen("  0    +0.00000    +0.00000       1    +2.00000    +0.00000"));
}

}  // namespace
}  // namespace dftlab::halfrate
