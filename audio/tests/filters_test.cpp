// The filters and the window with N = 1024 at rate 1024, so that hertz are bins.
#include <set>

#include "audio/tests/soundbench_harness.h"

namespace dftlab::soundbench {
namespace {

using namespace bench_test;

struct Filtered {
  int status = -1;
  std::vector<float> before, C, S;
  std::string screen;
};

// Every bin k of C holds k + 1 and of S -(k + 1), then the filter runs on `keys`.
Filtered run_filter(const std::string& keys) {
  Filtered f;
  f.status = run_on_state(keys, [&](State& st) {
    prepare_arrays(st, 10, 1024);
    for (int k = 0; k <= 1024; ++k) {
      st.arrays.C[k] = k + 1;
      st.arrays.S[k] = -(k + 1);
    }
    filter_spectrum(st);
    for (int k = 0; k <= 1024; ++k) {
      f.C.push_back(st.arrays.C[k].get());
      f.S.push_back(st.arrays.S[k].get());
    }
    f.screen = st.con.screen().text();
  });
  return f;
}

std::set<int> bins(std::initializer_list<std::pair<int, int>> ranges) {
  std::set<int> s;
  for (auto [first, last] : ranges)
    for (int k = first; k <= last; ++k) s.insert(k);
  return s;
}

TEST(Filters, ClearTheirBinsAndKeepTheRest) {
  struct Case {
    const char* keys;
    std::set<int> cleared;
  };
  const Case cases[] = {
      {"n" "100,5\r", bins({{95, 105}})},
      {"B" "100,10\r", bins({{0, 90}, {110, 914}, {934, 1024}})},
      {"l" "t" "100\r", bins({{100, 924}})},
      // Fractional edges: 9.5 rounds to 10; the counters 10.5 .. 14.5 round to 10, 12, 14.
      {"n" "12,2.5\r", {10, 12, 14}},
      {"n" "12.5,2\r", {10, 12, 14}},
      // A notch or band reaching beyond the arrays is cut to bins 0..N.
      {"n" "2,10\r", bins({{0, 12}})},
      {"n" "1020,10\r", bins({{1010, 1024}})},
      {"b" "2000,10\r", bins({{0, 1024}})},
      {"b" "-100,10\r", bins({{0, 512}, {512, 1024}})},
      // Frequencies far beyond the single-precision range of bins.
      {"n" "1E38,1E38\r", bins({{0, 1024}})},
      {"b" "1E38,1\r", bins({{0, 1024}})},
      {"l" "t" "3E38\r", {}},
      // A truncation cutoff above N/2 clears nothing; below 0 it is asked again.
      {"L" "T" "600\r", {}},
      {"L" "T" "-3\r" "0\r", bins({{0, 1024}})},
      // Key X at the first question asks it again.
      {"X" "n" "100,5\r", bins({{95, 105}})},
  };
  for (const Case& c : cases) {
    const Filtered f = run_filter(c.keys);
    ASSERT_EQ(f.status, 0) << c.keys << "\n" << f.screen;
    for (int k = 0; k <= 1024; ++k) {
      const float kept = float(k + 1);
      const bool cleared = c.cleared.count(k) > 0;
      ASSERT_EQ(f.C[k], cleared ? 0.0f : kept) << c.keys << " C(" << k << ")";
      ASSERT_EQ(f.S[k], cleared ? 0.0f : -kept) << c.keys << " S(" << k << ")";
    }
  }
}

TEST(Filters, RefusalsSayWhatIsWrongAndAskAgain) {
  const Filtered truncation = run_filter("l" "t" "-3\r" "100\r");
  EXPECT_NE(truncation.screen.find("CUTOFF BELOW 0 HZ"), std::string::npos) << truncation.screen;
  // The Gaussian's weights divide by the square of the cutoff in single
  // precision: each refusal names the side of the range the value left.
  const Filtered gaussian =
      run_filter("l" "g" "0\r" "-5\r" "1E30\r" "2E19\r" "1E-30\r" "1.2E-19\r");
  EXPECT_EQ(gaussian.status, 0) << gaussian.screen;
  EXPECT_NE(gaussian.screen.find("GAUSSIAN LOW PASS FILTER ROUTINE\n"
                                 "INPUT CUTOFF FREQUENCY? 0\nCUTOFF MUST BE ABOVE 0 HZ\n"
                                 "INPUT CUTOFF FREQUENCY? -5\nCUTOFF MUST BE ABOVE 0 HZ\n"
                                 "INPUT CUTOFF FREQUENCY? 1E30\nCUTOFF MUST BE BELOW 1.8E+19 HZ\n"
                                 "INPUT CUTOFF FREQUENCY? 2E19\nCUTOFF MUST BE BELOW 1.8E+19 HZ\n"
                                 "INPUT CUTOFF FREQUENCY? 1E-30\nCUTOFF MUST BE ABOVE 1.1E-19 HZ\n"
                                 "INPUT CUTOFF FREQUENCY? 1.2E-19\n"),
            std::string::npos)
      << gaussian.screen;
  EXPECT_EQ(gaussian.C[0], 1.0f);  // bin 0 keeps its weight of 1
}

TEST(Filters, GaussianLowPassWeights) {
  for (const char* keys : {"l" "g" "100\r", "L" "X" "100\r"}) {  // X at the second question
    const Filtered f = run_filter(keys);
    ASSERT_EQ(f.status, 0) << f.screen;
    const auto factor = [&](int k) { return f.C[k] / float(k + 1); };
    EXPECT_EQ(factor(0), 1.0f);
    EXPECT_EQ(factor(1024), 1.0f);  // element N, the mirror of bin 0
    EXPECT_NEAR(factor(100), 0.7079458, 1e-6);
    EXPECT_NEAR(factor(200), 0.2511886, 1e-6);
    EXPECT_NEAR(factor(924), 0.7079458, 1e-6);  // mirror of bin 100
    const double w512 = std::exp(-0.3453878 * 512 * 512 / 10000);
    EXPECT_NEAR(factor(512), w512 * w512, 1e-9);  // its own mirror, weighted twice
    EXPECT_NEAR(f.S[100] / -101.0f, 0.7079458, 1e-6);
  }
}

TEST(Filters, SinePowerWindow) {
  std::vector<float> S, C;
  run_on_state("", [&](State& st) {
    prepare_arrays(st, 10, 1024);
    for (int k = 0; k <= 1024; ++k) st.arrays.S[k] = st.arrays.C[k] = 8;
    apply_sine_power_weighting(st);
    for (int k = 0; k <= 1024; ++k) {
      S.push_back(st.arrays.S[k].get());
      C.push_back(st.arrays.C[k].get());
    }
  });
  ASSERT_EQ(S.size(), 1025u);
  EXPECT_EQ(S[0], 0.0f);
  EXPECT_NEAR(S[512], 8.0, 1e-6);
  EXPECT_NEAR(S[256], 1.0, 1e-6);  // 8 x sin(pi/4)^6 = 8 x 0.125
  EXPECT_NEAR(S[100], S[924], 1e-5);
  EXPECT_EQ(S[1024], 8.0f);  // element N is not weighted
  for (float c : C) ASSERT_EQ(c, 8.0f);
}

}  // namespace
}  // namespace dftlab::soundbench
