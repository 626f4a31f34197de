// The speed-up operations of voicebench on a spectrum of known values: where every
// bin goes, the point count after a fractional stretch, the transforms on the
// points that remain, and the frequencies that are refused.
#include "audio/tests/soundbench_harness.h"

namespace dftlab::voicebench {
namespace {

using namespace soundbench::bench_test;

// Every bin of C and S holds its own value, so each move can be traced.
Real cosine_part(int i) { return 1 + i; }
Real sine_part(int i) { return 0.5 - i; }

// What the arrays and the size state hold after a routine ran.
struct After {
  int status = -1;
  std::vector<float> C, S;
  PointCount points;
  float record_seconds = 0;
  int quarter_minus_one = 0;
  std::string screen;
};

// N = 2^q at a rate of 2^q, so that typed hertz are bins; `operation` runs with `keys`.
template <typename Operation>
After run_speedup(int q, const std::string& keys, Operation operation) {
  After after;
  after.status = run_on_state<State>(keys, [&](State& st) {
    prepare_arrays(st, q, Real(1 << q));
    for (int i = 0; i <= st.points.n; ++i) {
      st.arrays.C[i] = cosine_part(i);
      st.arrays.S[i] = sine_part(i);
    }
    operation(st);
    for (int i = 0; i <= st.arrays.C.upper(); ++i) {
      after.C.push_back(st.arrays.C[i].get());
      after.S.push_back(st.arrays.S[i].get());
    }
    after.points = st.points;
    after.record_seconds = st.record_seconds.get();
    after.quarter_minus_one = st.quarter_minus_one;
    after.screen = st.con.screen().text();
  });
  return after;
}

After sidebands(const std::string& keys) { return run_speedup(11, keys, stretch_sidebands); }
After fractional(const std::string& keys, int q = 11) { return run_speedup(q, keys, stretch_fractional); }

void expect_unchanged(const After& after, int n) {
  ASSERT_EQ(after.C.size(), std::size_t(n + 1));
  for (int i = 0; i <= n; ++i) {
    ASSERT_EQ(after.C[i], cosine_part(i)) << i;
    ASSERT_EQ(after.S[i], sine_part(i)) << i;
  }
}

TEST(SidebandStretch, DoublesTheDistanceOfEveryBinWithin100OfTheCarrier) {
  const After after = sidebands("500\r");
  ASSERT_EQ(after.status, 0);
  // The line at bin 510 moves to 520; 510 holds what 505 held; the odd offsets are 0.
  EXPECT_EQ(after.C[520], cosine_part(510));
  EXPECT_EQ(after.S[520], sine_part(510));
  EXPECT_EQ(after.C[510], cosine_part(505));
  for (int bin = 501; bin <= 699; bin += 2) ASSERT_EQ(after.C[bin], 0) << bin;
  for (int bin = 0; bin <= 2048; ++bin) {
    const int d = bin - 500;
    Real c = cosine_part(bin), s = sine_part(bin);  // more than 200 away: unchanged
    if (std::abs(d) <= 200 && d % 2 != 0) {
      c = s = 0;
    } else if (std::abs(d) <= 200) {
      c = cosine_part(500 + d / 2);
      s = sine_part(500 + d / 2);
    }
    ASSERT_EQ(after.C[bin], c) << bin;
    ASSERT_EQ(after.S[bin], s) << bin;
  }
}

TEST(SidebandStretch, CarriersWhoseBinsLieOutsideTheArraysAreAskedAgain) {
  // Bins 500 - 200 to 500 + 200 must lie within 0..2048: 199 and 1849 do not.
  const After refused = sidebands("199\r" "1849\r" "1E30\r" "-5\r" "500\r");
  ASSERT_EQ(refused.status, 0) << refused.screen;
  EXPECT_NE(refused.screen.find("CARRIER FREQUENCY IS? 199\n"
                                "CARRIER FREQUENCY MUST LIE FROM 200 TO 1848 HZ\n"
                                "CARRIER FREQUENCY IS? 1849\n"),
            std::string::npos)
      << refused.screen;
  // The refused values changed nothing: the result is that of 500 alone.
  const After direct = sidebands("500\r");
  EXPECT_EQ(refused.C, direct.C);
  EXPECT_EQ(refused.S, direct.S);
}

TEST(FractionalStretch, Key4AtBin400PacksEveryFourthBinAroundBin50) {
  const After after = fractional("400\r" "4");
  ASSERT_EQ(after.status, 0);
  for (int j = 0; j <= 50; ++j) {
    ASSERT_EQ(after.C[50 + j], cosine_part(400 + 4 * j)) << j;
    ASSERT_EQ(after.S[50 + j], sine_part(400 + 4 * j)) << j;
    ASSERT_EQ(after.C[50 - j], cosine_part(400 - 4 * j)) << j;
    ASSERT_EQ(after.S[50 - j], sine_part(400 - 4 * j)) << j;
  }
  for (int bin = 101; bin <= 2047; ++bin) {
    ASSERT_EQ(after.C[bin], 0) << bin;
    ASSERT_EQ(after.S[bin], 0) << bin;
  }
  EXPECT_EQ(after.C[2048], cosine_part(2048));  // the spare element stays
  // N = 256 and everything derived from it, the record length included.
  EXPECT_EQ(after.points.n, 256);
  EXPECT_EQ(after.points.q, 8);
  EXPECT_EQ(after.points.half, 128);
  EXPECT_EQ(after.points.half_minus_one, 127);
  EXPECT_EQ(after.points.n_minus_one, 255);
  EXPECT_EQ(after.points.q_minus_one, 7);
  EXPECT_EQ(after.points.angle_step.get(), float(Real(SINGLE_TWO_PI) / 256));
  EXPECT_EQ(after.quarter_minus_one, 63);
  EXPECT_EQ(after.record_seconds, 256.0f / 2048);
}

TEST(FractionalStretch, TheTransformsThenWorkOnThe256PointsThatRemain) {
  std::vector<float> stretched_c, stretched_s, samples, back_c, back_s;
  const int status = run_on_state<State>("400\r" "4", [&](State& st) {
    prepare_arrays(st, 11, 2048);
    for (int i = 0; i <= 1024; ++i) {
      st.arrays.C[i] = std::cos(0.1 * i) / (1 + i);
      st.arrays.S[i] = std::sin(0.3 * i) / (1 + i);
    }
    stretch_fractional(st);
    for (int i = 0; i <= 2048; ++i) {
      stretched_c.push_back(st.arrays.C[i].get());
      stretched_s.push_back(st.arrays.S[i].get());
    }
    real_fft_inverse(st.con, st.arrays, st.points, st.elapsed_seconds);
    for (int i = 0; i <= 2048; ++i) samples.push_back(st.arrays.S[i].get());
    real_fft_forward(st.con, st.arrays, st.points, st.elapsed_seconds);
    for (int i = 0; i <= 2048; ++i) {
      back_c.push_back(st.arrays.C[i].get());
      back_s.push_back(st.arrays.S[i].get());
    }
  });
  ASSERT_EQ(status, 0);
  // The inverse of the 256-point half spectrum, summed directly.
  const int n = 256;
  for (int t = 0; t < n; ++t) {
    double x = stretched_c[0] + stretched_c[n / 2] * (t % 2 ? -1 : 1);
    for (int k = 1; k < n / 2; ++k)
      x += 2 * (stretched_c[k] * std::cos(2 * M_PI * k * t / n) + stretched_s[k] * std::sin(2 * M_PI * k * t / n));
    ASSERT_NEAR(samples[t], x, 1e-4) << t;
  }
  // Beyond the 256 samples the arrays keep what the stretch left there.
  for (int i = n; i <= 2048; ++i) ASSERT_EQ(samples[i], stretched_s[i]) << i;
  // Forward again: the 256-point half spectrum comes back.
  for (int k = 0; k <= n / 2; ++k) {
    ASSERT_NEAR(back_c[k], stretched_c[k], 1e-5) << k;
    if (k > 0 && k < n / 2) {
      ASSERT_NEAR(back_s[k], stretched_s[k], 1e-5) << k;
    }
  }
  for (int k = n / 2 + 1; k < n; ++k) ASSERT_EQ(back_c[k], 0) << k;
}

TEST(FractionalStretch, KeysThatActAlikeOrChangeNothing) {
  const After seven = fractional("400\r" "7");
  const After eight = fractional("400\r" "8");
  ASSERT_EQ(seven.status, 0);
  EXPECT_EQ(seven.C, eight.C);  // key 8 acts as key 7: stride 1
  EXPECT_EQ(seven.S, eight.S);
  EXPECT_EQ(seven.C[50 + 50], cosine_part(450));
  EXPECT_EQ(eight.points.n, 256);

  const After nine = fractional("400\r" "9");
  ASSERT_EQ(nine.status, 0);
  expect_unchanged(nine, 2048);
  EXPECT_EQ(nine.points.n, 2048);
  EXPECT_EQ(nine.record_seconds, 1.0f);

  // A key that is not a digit asks for the centre frequency again.
  const After again = fractional("300\r" "x" "400\r" "4");
  EXPECT_EQ(again.C, fractional("400\r" "4").C);
  EXPECT_NE(again.screen.find("SELECT CENTER FREQUENCY? 400"), std::string::npos) << again.screen;
}

TEST(FractionalStretch, CentreBinZeroKeepsBinZeroOnly) {
  const After after = fractional("0\r" "4");
  ASSERT_EQ(after.status, 0);
  EXPECT_EQ(after.C[0], cosine_part(0));
  EXPECT_EQ(after.S[0], sine_part(0));
  for (int bin = 1; bin <= 2047; ++bin) ASSERT_EQ(after.C[bin], 0) << bin;
  EXPECT_EQ(after.points.n, 256);
}

TEST(FractionalStretch, CentresBeyondTheArraysAreAskedAgain) {
  // Key 1 (stride 7) reads up to bin k + 7k/8: the largest centre within bins
  // 0..2048 is 1092 (1092 + 955 = 2047; 1093 + 956 = 2049).
  const After after = fractional("1093\r" "1" "1E30\r" "4" "-1\r" "4" "1092\r" "1");
  ASSERT_EQ(after.status, 0) << after.screen;
  EXPECT_EQ(after.points.n, 256);
  EXPECT_EQ(after.C[136], cosine_part(1092));  // c = 1092 / 8 = 136.5, halves to even
  const After first = fractional("1093\r" "1" "0\r" "9");
  expect_unchanged(first, 2048);
  EXPECT_NE(first.screen.find("CENTER FREQUENCY MUST LIE FROM 0 TO 1092 HZ\nSELECT CENTER FREQUENCY? 0\n"),
            std::string::npos)
      << first.screen;
}

TEST(FractionalStretch, PointCountsBelow16AreRefused) {
  // 2048 -> 256 -> 32 -> 4; then N = 4 would become below 2.
  const After after = fractional("8\r" "4", 2);
  ASSERT_EQ(after.status, 0) << after.screen;
  EXPECT_NE(after.screen.find("ONLY 4 POINTS: A FRACTIONAL STRETCH NEEDS 16 OR MORE\nC/R TO CONTINUE?"),
            std::string::npos)
      << after.screen;
  EXPECT_EQ(after.points.n, 4);
  expect_unchanged(after, 4);
}

TEST(SpeedupMenu, LayoutAndKeys) {
  // Key 3 and a letter return at once; key 1 runs the sideband stretch.
  for (const char* key : {"3", "A", "9"}) {
    const After after = run_speedup(11, key, show_speedup_menu);
    ASSERT_EQ(after.status, 0) << key;
    expect_unchanged(after, 2048);
    const std::string menu = "\n\n" + std::string(20, ' ') + "VOICE SPEEDUP MENU\n\n\n"
                             "     1 = STRETCH SIDEBANDS     2 = FRACTIONAL STRETCH\n     9 = EXIT\n\n";
    EXPECT_EQ(after.screen.substr(0, menu.size()), menu) << key;
  }
  EXPECT_EQ(run_speedup(11, "1" "500\r", show_speedup_menu).C, sidebands("500\r").C);
  EXPECT_EQ(run_speedup(11, "2" "400\r" "4", show_speedup_menu).points.n, 256);
}

}  // namespace
}  // namespace dftlab::voicebench
