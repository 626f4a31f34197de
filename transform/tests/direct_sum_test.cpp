// The direct sums store, bit for bit, the singles of the plain 64-bit-mantissa
// sums on many random signals and frequencies, and the double cosine and sine
// they rest on stay within their bound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "transform/direct_sum.h"
#include "transform/real_fft.h"

namespace dftlab {
namespace {

// The sums as the fine-line spectrum describes them: each term with its own
// cosine and sine, each partial sum stored in a single.
DirectSums reference_sums(const std::vector<float>& x, float angle) {
  Single c = 0, s = 0;
  for (int i = 0; i < int(x.size()); ++i) {
    const Real sample = x[std::size_t(i)];
    c = c + cosine(Real(angle) * i) * sample;
    s = s + sine(Real(angle) * i) * sample;
  }
  return {c, s};
}

uint32_t bits(Single v) {
  const float f = v.get();
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

TEST(DirectSum, DoubleCosineAndSineStayWithinTheirBound) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> angle(-30.0f, 30.0f);
  std::uniform_int_distribution<int> index(0, 1 << 16);
  const auto check = [](double x) {
    const DoublePair w = double_cos_sin(x);
    ASSERT_LE(std::fabs(w.c - std::cos(Real(x))), 0x1p-51L) << x;
    ASSERT_LE(std::fabs(w.s - std::sin(Real(x))), 0x1p-51L) << x;
  };
  // The arguments of the sums: a single angle times a whole number.
  for (int k = 0; k < 300000; ++k) check(double(angle(rng)) * index(rng));
  // Near multiples of pi/2 up to the limit, where the quadrants change.
  for (int k = 0; k < 300000; ++k) {
    const double m = std::floor(std::ldexp(std::uniform_real_distribution<double>(0, 1)(rng), 20) / 1.5708);
    const double x = m * 1.5707963267948966 + std::uniform_real_distribution<double>(-1e-3, 1e-3)(rng);
    check(k % 2 ? x : -x);
  }
}

// Kinds of signal, each a sample from its index I, the size N and the generator.
using Sample = std::function<float(int, int, std::mt19937&)>;

float unit(std::mt19937& rng) { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng); }
int eighth(std::mt19937& rng) { return std::uniform_int_distribution<int>(0, 7)(rng); }

const std::pair<const char*, Sample> signal_kinds[] = {
    {"uniform", [](int, int, std::mt19937& rng) { return 3000 * unit(rng); }},
    {"tone", [](int i, int n, std::mt19937&) { return float(std::round(3000 * std::sin(2 * M_PI * 37.3 * i / n))); }},
    {"wide range", [](int, int, std::mt19937& rng) { return unit(rng) * std::ldexp(1.0f, eighth(rng) * 10 - 40); }},
    {"whole numbers", [](int, int, std::mt19937& rng) { return float(eighth(rng) - 4); }},
    {"sparse", [](int, int, std::mt19937& rng) { return eighth(rng) == 0 ? 1000 * unit(rng) : 0.0f; }},
    // Partial sums near the single range.
    {"huge", [](int, int n, std::mt19937& rng) { return unit(rng) * 1e38f / float(n); }},
    // Partial sums that round to -0, then zero samples that keep them there.
    {"denormal and zeros", [](int, int, std::mt19937& rng) {
       const float values[8] = {0.0f, -0.0f, 0x1p-149f, -0x1p-149f, 0.0f, -0x1p-148f, 0.0f, -0.0f};
       return values[eighth(rng)];
     }}};

std::vector<float> make_signal(const Sample& sample, int n, std::mt19937& rng) {
  std::vector<float> x;
  for (int i = 0; i < n; ++i) x.push_back(sample(i, n, rng));
  return x;
}

// Angles as the fine-line spectrum makes them, TWO_PI F / N for F anywhere in
// the 16-bit range, and a few that come back to whole turns or none.
std::vector<float> make_angles(int n, int count, std::mt19937& rng) {
  std::uniform_real_distribution<float> bins(-32768.0f, 32767.0f);
  std::vector<float> angles;
  for (int k = 0; k < count; ++k) {
    const Single f = k % 5 == 0 ? Real(int(bins(rng))) : Real(bins(rng));
    angles.push_back(Single(Real(TWO_PI) * f / n).get());
  }
  angles.push_back(0);
  angles.push_back(Single(Real(TWO_PI) * (n / 2) / n).get());
  return angles;
}

void expect_reference_bits(const std::vector<float>& x, const std::vector<float>& angles,
                           const std::string& what) {
  const std::vector<DirectSums> sums = direct_sums(x.data(), int(x.size()), angles);
  ASSERT_EQ(sums.size(), angles.size());
  for (std::size_t k = 0; k < angles.size(); ++k) {
    const DirectSums want = reference_sums(x, angles[k]);
    ASSERT_EQ(bits(sums[k].c), bits(want.c)) << what << " angle " << angles[k];
    ASSERT_EQ(bits(sums[k].s), bits(want.s)) << what << " angle " << angles[k];
  }
}

TEST(DirectSum, StoresTheSameBitsAsTheExtendedPrecisionSums) {
  std::mt19937 rng(17);
  struct Size {
    int n, angle_count, repeats;
  } sizes[] = {{1, 9, 4}, {2, 9, 4}, {7, 21, 4}, {64, 30, 4}, {1000, 13, 2}, {4096, 7, 1}, {16384, 5, 1}};
  for (const Size& size : sizes)
    for (int repeat = 0; repeat < size.repeats; ++repeat)
      for (const auto& [kind, sample] : signal_kinds)
        expect_reference_bits(make_signal(sample, size.n, rng), make_angles(size.n, size.angle_count, rng),
                              "N=" + std::to_string(size.n) + " " + kind);
}

// A signal made for one angle so that every partial sum of the cosine (or the
// sine) part lands close to a rounding boundary of the singles: a first sample
// of 1000, then terms of half a unit in the last place of the sum, where the
// double sums alone would often round the other way.
std::vector<float> boundary_signal(float angle, int n, bool sine_part) {
  std::vector<float> x;
  Single sum = 0;
  for (int i = 0; i < n; ++i) {
    const Real w = sine_part ? sine(Real(angle) * i) : cosine(Real(angle) * i);
    const float now = std::fabs(sum.get());
    const Real half_unit = Real(std::nextafter(now, INFINITY) - now) / 2;
    const float v = i == 0 ? 1000.0f : std::fabs(w) < 0.01L ? 0.0f : float(half_unit / w);
    x.push_back(v);
    sum = sum + w * Real(v);
  }
  return x;
}

TEST(DirectSum, SumsCloseToRoundingBoundaries) {
  std::mt19937 rng(29);
  for (int n : {1000, 4096})
    for (const float angle : make_angles(n, 6, rng))
      for (bool sine_part : {false, true})
        expect_reference_bits(boundary_signal(angle, n, sine_part), {angle},
                              "N=" + std::to_string(n) + (sine_part ? " sine" : " cosine"));
}

// Angles too large for the double cosine take the plain sums; so does a signal
// whose sums may leave the single range, which then overflows where they do.
TEST(DirectSum, LargeAnglesAndSignalsNearTheRange) {
  std::mt19937 rng(3);
  expect_reference_bits(make_signal(signal_kinds[0].second, 8, rng), {1e6f, -3e7f, 0.5f}, "large angles");
  // Just within the double form's reach, and beyond it but within the range.
  expect_reference_bits(std::vector<float>(64, 1.3e36f), {0.001f, 1.0f}, "loud");
  expect_reference_bits(std::vector<float>(64, 5e36f), {0.001f, 1.0f}, "louder, in range");
  std::vector<float> louder(64, 3e37f * 2);
  for (float angle : {0.0f, 0.01f}) {
    std::string message = "none";
    try {
      direct_sums(louder.data(), int(louder.size()), {angle});
    } catch (const FatalError& e) {
      message = e.message;
    }
    EXPECT_EQ(message, "Overflow");
  }
}

}  // namespace
}  // namespace dftlab
