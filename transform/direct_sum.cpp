// Direct Fourier sums in double precision, eight frequencies at a time, with a
// rounding check on every partial sum stored and the 64-bit-mantissa step where
// the check cannot settle it.
//
// The cosine and sine of a x I come from two tables per frequency, I = B H + L:
// cos(a B H), sin(a B H) and cos(a L), sin(a L), each from double_cos_sin
// (within e = 2^-51; a B H and a L are exact doubles, a single times a number
// below 2^16), joined by the angle sum: cos = cH cL - sH sL, sin = sH cL + cH sL,
// within 4e + 2 2^-53 < 2^-48.8 of the value. With the rounding of the term and
// of the new sum, the double partial sum differs from the 64-bit-mantissa one by
// less than 2^-48 |S(I)| + 2^-52.9 |sum| (the 64-bit-mantissa cosine and sine are
// within 2^-64). Widened by 2^-47 (|S(I)| + |sum|) it rounds to the same single
// at both ends only where the 64-bit-mantissa sum does too; there, an exact 0 of
// that sum splits the ends into -0 and +0, so a check that passes also settles
// the sign of a zero. A sample of 0 adds nothing in either precision, except to
// a sum of -0, whose step is taken with 64-bit mantissas.
#include "transform/direct_sum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "transform/vector_unit.h"

namespace dftlab {

namespace {

// pi/2 in three parts: 33, 33 and 53 bits.
constexpr double half_pi_1 = 0x1.921fb544p+0;
constexpr double half_pi_2 = 0x1.0b4611a6p-34;
constexpr double half_pi_3 = 0x1.3198a2e037073p-69;

// The plain form: term by term with 64-bit mantissas, each partial sum stored.
DirectSums plain_sums(const float* samples, int n, float angle) {
  Single c = 0, s = 0;
  for (int i = 0; i < n; ++i) {
    const Real sample = samples[i];
    c = c + cosine(Real(angle) * i) * sample;
    s = s + sine(Real(angle) * i) * sample;
  }
  return {c, s};
}

}  // namespace

DoublePair double_cos_sin(double x) {
  // The nearest whole multiple of pi/2 (|k| < 2^20): k pi_1 and k pi_2 are exact,
  // x - k pi_1 is exact (the two lie within a factor of 2 of each other).
  const double k = (x * 0.63661977236758138 + 0x1.8p52) - 0x1.8p52;
  double r = x - k * half_pi_1;
  r = r - k * half_pi_2;
  r = r - k * half_pi_3;
  const double c = cosine_polynomial(r), s = sine_polynomial(r);
  switch (int64_t(k) & 3) {
    case 0: return {c, s};
    case 1: return {-s, c};
    case 2: return {-c, -s};
    default: return {s, -c};
  }
}

namespace {

#ifdef DFTLAB_VECTOR_UNIT
constexpr int group = 8;  // frequencies summed together: two vectors of four

// Cosines and sines of one table entry for the eight frequencies of a group.
struct alignas(32) Entry {
  double c[group], s[group];
};

// Bits of a -0 single.
bool negative_zero(float v) {
  uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  return u == 0x80000000u;
}

// Whether a lane of the sums holds -0.
DFTLAB_AVX2 inline bool any_negative_zero(const __m256d* c, const __m256d* s) {
  const __m256i minus_zero = _mm256_castpd_si256(_mm256_set1_pd(-0.0));
  __m256i found = _mm256_setzero_si256();
  for (int v = 0; v < 2; ++v) {
    found = _mm256_or_si256(found, _mm256_cmpeq_epi64(_mm256_castpd_si256(c[v]), minus_zero));
    found = _mm256_or_si256(found, _mm256_cmpeq_epi64(_mm256_castpd_si256(s[v]), minus_zero));
  }
  return !_mm256_testz_si256(found, found);
}

// One step of a frequency with 64-bit mantissas, as the plain form takes it.
void exact_step(float angle, int i, Real sample, float& c, float& s) {
  Single cs = c, ss = s;
  cs = cs + cosine(Real(angle) * i) * sample;
  ss = ss + sine(Real(angle) * i) * sample;
  c = cs.get();
  s = ss.get();
}

// The sums of one group of eight angles (all within the range of the tables).
DFTLAB_AVX2 void group_sums(const float* samples, int n, const float* angles, int low_count,
                            DirectSums* out, int used) {
  using namespace vector_unit;
  const int high_count = (n + low_count - 1) / low_count;
  std::vector<Entry> low(static_cast<std::size_t>(low_count)), high(static_cast<std::size_t>(high_count));
  for (int g = 0; g < group; ++g) {
    const double a = angles[g];
    for (int l = 0; l < low_count; ++l) {
      const DoublePair w = double_cos_sin(a * l);
      low[std::size_t(l)].c[g] = w.c;
      low[std::size_t(l)].s[g] = w.s;
    }
    for (int h = 0; h < high_count; ++h) {
      const DoublePair w = double_cos_sin(a * double(h * low_count));
      high[std::size_t(h)].c[g] = w.c;
      high[std::size_t(h)].s[g] = w.s;
    }
  }
  const __m256d bound = _mm256_set1_pd(0x1p-47);
  __m256d c[2] = {_mm256_setzero_pd(), _mm256_setzero_pd()};
  __m256d s[2] = {_mm256_setzero_pd(), _mm256_setzero_pd()};
  // The group's sums to and from single lanes, for the steps taken exactly.
  alignas(16) float lane_c[group], lane_s[group];
  const auto to_lanes = [&](const __m128* cv, const __m128* sv) DFTLAB_AVX2 {
    for (int v = 0; v < 2; ++v) {
      _mm_store_ps(lane_c + 4 * v, cv[v]);
      _mm_store_ps(lane_s + 4 * v, sv[v]);
    }
  };
  const auto from_lanes = [&]() DFTLAB_AVX2 {
    for (int v = 0; v < 2; ++v) {
      c[v] = _mm256_cvtps_pd(_mm_load_ps(lane_c + 4 * v));
      s[v] = _mm256_cvtps_pd(_mm_load_ps(lane_s + 4 * v));
    }
  };
  const auto current = [&](__m128* cv, __m128* sv) DFTLAB_AVX2 {
    for (int v = 0; v < 2; ++v) {
      cv[v] = _mm256_cvtpd_ps(c[v]);
      sv[v] = _mm256_cvtpd_ps(s[v]);
    }
  };
  for (int h = 0; h < high_count; ++h) {
    const Entry& top = high[std::size_t(h)];
    const __m256d ch[2] = {_mm256_load_pd(top.c), _mm256_load_pd(top.c + 4)};
    const __m256d sh[2] = {_mm256_load_pd(top.s), _mm256_load_pd(top.s + 4)};
    const int first = h * low_count, last = std::min(n, first + low_count);
    for (int i = first; i < last; ++i) {
      const float sample = samples[i];
      __m128 new_c[2], new_s[2];
      if (sample == 0) {
        if (!any_negative_zero(c, s)) continue;
        current(new_c, new_s);
        to_lanes(new_c, new_s);
        for (int g = 0; g < group; ++g)
          if (negative_zero(lane_c[g]) || negative_zero(lane_s[g]))
            exact_step(angles[g], i, sample, lane_c[g], lane_s[g]);
        from_lanes();
        continue;
      }
      const Entry& bottom = low[std::size_t(i - first)];
      const __m256d x = _mm256_set1_pd(sample);
      const __m256d x_margin = _mm256_set1_pd(std::fabs(double(sample)) * 0x1p-47);
      __m128i fits = _mm_set1_epi32(-1);
      for (int v = 0; v < 2; ++v) {
        const __m256d cl = _mm256_load_pd(bottom.c + 4 * v), sl = _mm256_load_pd(bottom.s + 4 * v);
        const __m256d cosines = _mm256_fmsub_pd(ch[v], cl, _mm256_mul_pd(sh[v], sl));
        const __m256d sines = _mm256_fmadd_pd(sh[v], cl, _mm256_mul_pd(ch[v], sl));
        const __m256d sum_c = _mm256_add_pd(c[v], _mm256_mul_pd(cosines, x));
        const __m256d sum_s = _mm256_add_pd(s[v], _mm256_mul_pd(sines, x));
        new_c[v] = checked(sum_c, _mm256_fmadd_pd(magnitude(c[v]), bound, x_margin), fits);
        new_s[v] = checked(sum_s, _mm256_fmadd_pd(magnitude(s[v]), bound, x_margin), fits);
      }
      if (!all_lanes(fits)) {
        // Lane l of the check covers frequencies l and l + 4: those steps are
        // taken again exactly from the sums before them.
        const int failed = ~_mm_movemask_ps(_mm_castsi128_ps(fits)) & 0xF;
        __m128 before_c[2], before_s[2];
        current(before_c, before_s);
        to_lanes(before_c, before_s);
        alignas(16) float old_c[group], old_s[group];
        std::memcpy(old_c, lane_c, sizeof old_c);
        std::memcpy(old_s, lane_s, sizeof old_s);
        to_lanes(new_c, new_s);
        for (int g = 0; g < group; ++g) {
          if (!(failed & (1 << (g % 4)))) continue;
          lane_c[g] = old_c[g];
          lane_s[g] = old_s[g];
          exact_step(angles[g], i, sample, lane_c[g], lane_s[g]);
        }
        from_lanes();
        continue;
      }
      for (int v = 0; v < 2; ++v) {
        c[v] = _mm256_cvtps_pd(new_c[v]);
        s[v] = _mm256_cvtps_pd(new_s[v]);
      }
    }
  }
  __m128 final_c[2], final_s[2];
  current(final_c, final_s);
  to_lanes(final_c, final_s);
  for (int g = 0; g < used; ++g) out[g] = {lane_c[g], lane_s[g]};
}
#endif

}  // namespace

std::vector<DirectSums> direct_sums(const float* samples, int n, const std::vector<float>& angles) {
  std::vector<DirectSums> sums(angles.size());
#ifdef DFTLAB_VECTOR_UNIT
  // No partial sum can leave the single range when the magnitudes add up to
  // less than 2^126; larger signals take the plain form, which reports it.
  Real total = 0;
  for (int i = 0; i < n; ++i) total += std::fabs(Real(samples[i]));
  if (vector_unit::available() && n > 0 && total < 0x1p126L) {
    int low_count = 1;  // B: a power of two with B^2 >= N
    while (low_count * low_count < n) low_count *= 2;
    const double reach = double(n) + low_count;  // above every I and every B H
    std::vector<std::size_t> batch;                // angles of the next group
    const auto run_batch = [&] {
      if (batch.empty()) return;
      float group_angles[group];
      for (int g = 0; g < group; ++g) group_angles[g] = angles[batch[std::size_t(g) < batch.size() ? g : 0]];
      DirectSums out[group];
      group_sums(samples, n, group_angles, low_count, out, int(batch.size()));
      for (std::size_t g = 0; g < batch.size(); ++g) sums[batch[g]] = out[g];
      batch.clear();
    };
    for (std::size_t k = 0; k < angles.size(); ++k) {
      if (std::fabs(double(angles[k])) * reach < double_cos_sin_limit) {
        batch.push_back(k);
        if (batch.size() == group) run_batch();
      } else {
        sums[k] = plain_sums(samples, n, angles[k]);
      }
    }
    run_batch();
    return sums;
  }
#endif
  for (std::size_t k = 0; k < angles.size(); ++k) sums[k] = plain_sums(samples, n, angles[k]);
  return sums;
}

}  // namespace dftlab
