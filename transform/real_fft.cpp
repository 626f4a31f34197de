// The real-input half-spectrum transform pair, angles evaluated per butterfly.
#include "transform/real_fft.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "console/console.h"
#include "transform/bit_reversal.h"
#include "transform/twiddle_polynomials.h"
#include "transform/vector_unit.h"

#ifdef DFTLAB_VECTOR_UNIT
#define DFTLAB_VECTOR_FFT 1
#endif

namespace dftlab {

PointCount make_point_count(int q) {
  PointCount p;
  p.q = q;
  p.n = 1 << q;
  p.half = p.n / 2;
  p.half_minus_one = p.half - 1;
  p.n_minus_one = p.n - 1;
  p.q_minus_one = q - 1;
  p.angle_step = Real(TWO_PI) / p.n;
  return p;
}

// Each value of the first stage and of the unshuffle is the sum or difference
// of two singles (halved): evaluated in double it rounds to the same single as
// with 64-bit mantissas, since both carry more than 2 x 24 + 2 bits; and in
// single precision the sum rounded and then halved is the same value (halving
// is exact above the subnormals, and below them the sum itself is exact).
namespace {

#ifdef DFTLAB_VECTOR_FFT
// I (Q - 1 bits, Q - 1 >= 6) taken apart as its top 3 bits A, middle M and
// low 3 bits B: R = rev(I) is (rev B, rev M, rev A). For one M the 64 values
// S(R) are 8 rows (one per B) of 8 neighbours (rev A), turned so that each
// row holds the 8 neighbouring I of one A. Sums and differences of two singles,
// halved, are the same in single precision as in double (see above).
DFTLAB_AVX2 void first_stage_in_tiles(float* C, const float* S, const PointCount& p) {
  const int bits = p.q_minus_one, high = bits - 3, middles = 1 << (bits - 6);
  const __m256 half = _mm256_set1_ps(0.5f);
  for (int m = 0; m < middles; ++m) {
    const int middle = bit_reverse_index(m, bits - 6) << 3;
    __m256 x[8], y[8];
    for (int b = 0; b < 8; ++b) {
      const float* row = S + ((bit_reverse_index(b, 3) << high) | middle);
      x[b] = _mm256_loadu_ps(row);
      y[b] = _mm256_loadu_ps(row + p.half);
    }
    vector_unit::transpose_eight(x);
    vector_unit::transpose_eight(y);
    for (int o = 0; o < 8; ++o) {
      const __m256 sums = _mm256_mul_ps(_mm256_add_ps(x[o], y[o]), half);
      const __m256 differences = _mm256_mul_ps(_mm256_sub_ps(x[o], y[o]), half);
      const __m256 low = _mm256_unpacklo_ps(sums, differences);
      const __m256 upper = _mm256_unpackhi_ps(sums, differences);
      float* const out = C + 2 * ((bit_reverse_index(o, 3) << high) | (m << 3));
      _mm256_storeu_ps(out, _mm256_permute2f128_ps(low, upper, 0x20));
      _mm256_storeu_ps(out + 8, _mm256_permute2f128_ps(low, upper, 0x31));
    }
  }
}

// Its inverse, tile by tile the same way back.
DFTLAB_AVX2 void unshuffle_in_tiles(const float* C, float* S, const PointCount& p) {
  const int bits = p.q_minus_one, high = bits - 3, middles = 1 << (bits - 6);
  for (int m = 0; m < middles; ++m) {
    const int middle = bit_reverse_index(m, bits - 6) << 3;
    __m256 u[8], v[8];
    for (int o = 0; o < 8; ++o) {
      const float* in = C + 2 * ((bit_reverse_index(o, 3) << high) | (m << 3));
      const __m256 first = _mm256_loadu_ps(in), second = _mm256_loadu_ps(in + 8);
      const __m256 even = _mm256_castpd_ps(_mm256_permute4x64_pd(
          _mm256_castps_pd(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0))), 0xD8));
      const __m256 odd = _mm256_castpd_ps(_mm256_permute4x64_pd(
          _mm256_castps_pd(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1))), 0xD8));
      u[o] = _mm256_add_ps(even, odd);
      v[o] = _mm256_sub_ps(even, odd);
    }
    vector_unit::transpose_eight(u);
    vector_unit::transpose_eight(v);
    for (int b = 0; b < 8; ++b) {
      float* const row = S + ((bit_reverse_index(b, 3) << high) | middle);
      _mm256_storeu_ps(row, u[b]);
      _mm256_storeu_ps(row + p.half, v[b]);
    }
  }
}
#endif

}  // namespace

void real_fft_first_stage(float* C, const float* S, const PointCount& p) {
#ifdef DFTLAB_VECTOR_FFT
  if (p.q_minus_one >= 6 && vector_unit::available()) {
    first_stage_in_tiles(C, S, p);
    return;
  }
#endif
  for (int i = 0; i < p.half; ++i) {
    const int r = bit_reverse_index(i, p.q_minus_one);
    const double a = S[r], b = S[r + p.half];
    C[2 * i] = float((a + b) / 2);
    C[2 * i + 1] = float((a - b) / 2);
  }
}

void real_fft_unshuffle(const float* C, float* S, const PointCount& p) {
#ifdef DFTLAB_VECTOR_FFT
  if (p.q_minus_one >= 6 && vector_unit::available()) {
    unshuffle_in_tiles(C, S, p);
    return;
  }
#endif
  for (int i = 0; i < p.half; ++i) {
    const int r = bit_reverse_index(i, p.q_minus_one);
    const double even = C[2 * i], odd = C[2 * i + 1];
    S[r] = float(even + odd);
    S[r + p.half] = float(even - odd);
  }
}

namespace {

#ifdef DFTLAB_VECTOR_FFT
// The butterflies in double precision, four at a time, keeping every stored
// single. A twiddle pair (c, s) comes from polynomials within 2^-50 of the size
// of its 64-bit-mantissa value (or from single-precision tables, exact in both);
// so each double value differs from its 64-bit-mantissa value by less than
// 2^-49 times the sum A of the magnitudes of the terms it adds up. When the value
// widened by 2^-47 A rounds to the same single at both ends, so does the
// 64-bit-mantissa value, because rounding is monotonic; otherwise, and for an A
// near the single range, the four butterflies are redone with 64-bit mantissas. At J = 0 (c = 1, s = 0 in both
// precisions) every value is the sum of two singles, which rounds the same in
// both, and needs no check.
using vector_unit::all_lanes;
using vector_unit::checked;
using vector_unit::magnitude;
using vector_unit::rounding_margin;
using vector_unit::rounding_spread;
using vector_unit::rounding_told;
using vector_unit::two_sum_error;
using vector_unit::zero_lanes;

// Far enough below the single range that no value can round beyond it.
DFTLAB_AVX2 inline bool in_range(__m256d sum) {
  return _mm256_movemask_pd(_mm256_cmp_pd(sum, _mm256_set1_pd(0x1.fffff0p127), _CMP_LT_OQ)) == 0xF;
}

// x / 2 rounded to single: the single product is correctly rounded, as is the
// 64-bit-mantissa quotient, and both round the same exact value.
DFTLAB_AVX2 inline __m128 halved(__m128 x) { return _mm_mul_ps(x, _mm_set1_ps(0.5f)); }

DFTLAB_AVX2 inline __m128 round_single(__m256d v) { return _mm256_cvtpd_ps(v); }

// A bound B on every value a stage reads (the largest magnitude in both
// arrays), far enough below the single range that no value of the stage can
// round beyond it. Then every quad takes the stage's margins, from B: each sum
// of magnitudes that the quads bound is at most a fixed multiple of B. A quad
// that these margins cannot settle takes its own (smaller) ones next.
struct StageBound {
  bool bounded = false;
  double most = 0;       // B
  __m256d forward;       // 2^-47 2.5 B: |c| |x| + |s| |y| + |z| <= (sqrt 2 + 1) B
  __m256d forward_half;  // half that, for S(i3), halved in double
  __m256d inverse_b;     // 2^-47 2.9 B: |c| |Dr| + |s| |Di|, Dr and Di below 2 B
  __m256d inverse_a;     // 2^-47 6.2 B: 2 |x| + |c| |Br| + |s| |Bi|, Br and Bi below 2.83 B
};

// The stage bound of values whose largest magnitude is `most`; unbounded
// where a value is not a number or B comes within a factor 8 of the single
// range.
DFTLAB_AVX2 inline StageBound stage_bound_of(double most, bool numbers) {
  StageBound b;
  b.most = most;
  b.bounded = numbers && 8 * most < 0x1.fffff0p127;
  b.forward = rounding_margin(_mm256_set1_pd(0x1p-47 * 2.5 * most));
  b.forward_half = rounding_margin(_mm256_set1_pd(0x1p-48 * 2.5 * most));
  b.inverse_b = rounding_margin(_mm256_set1_pd(0x1p-47 * 2.9 * most));
  b.inverse_a = rounding_margin(_mm256_set1_pd(0x1p-47 * 6.2 * most));
  return b;
}

// The largest magnitude of the values it is shown, and whether all are numbers.
struct LargestValue {
  __m256 largest, unordered;
  double most = 0;
  bool numbers = true;

  DFTLAB_AVX2 LargestValue() : largest(_mm256_setzero_ps()), unordered(_mm256_setzero_ps()) {}

  // Eight values from `at` on, those outside `lanes` left out.
  DFTLAB_AVX2 void add8(const float* at, __m256 lanes) {
    const __m256 x = _mm256_and_ps(lanes, _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_loadu_ps(at)));
    largest = _mm256_max_ps(largest, x);
    unordered = _mm256_or_ps(unordered, _mm256_cmp_ps(x, x, _CMP_UNORD_Q));
  }
  void add(float v) {
    numbers = numbers && !std::isnan(v);
    most = std::max(most, double(std::fabs(v)));
  }
  DFTLAB_AVX2 StageBound bound() const {
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, largest);
    double m = most;
    for (float l : lanes) m = std::max(m, double(l));
    return stage_bound_of(m, numbers && _mm256_movemask_ps(unordered) == 0);
  }
};

// The bound of the values 0..n-1 of both arrays.
DFTLAB_AVX2 StageBound stage_bound(const float* C, const float* S, int n) {
  LargestValue v;
  const __m256 all = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    v.add8(C + i, all);
    v.add8(S + i, all);
  }
  for (; i < n; ++i) {
    v.add(C[i]);
    v.add(S[i]);
  }
  return v.bound();
}

// The bound of the values an inverse stage of half block h reads: positions
// 0..h of each block of 2h (the others can hold what the caller left above
// N/2, or values of earlier stages).
DFTLAB_AVX2 StageBound inverse_stage_bound(const float* C, const float* S, const PointCount& p,
                                           int h) {
  if (p.n < 8) return stage_bound(C, S, p.n);
  LargestValue v;
  const int span = 2 * h;
  if (span <= 32) {
    // Chunks of eight with the lanes each one reads, the same every span.
    alignas(32) int32_t lanes[32];
    for (int l = 0; l < 32; ++l) lanes[l] = l % span <= h ? -1 : 0;
    const int chunks = span <= 8 ? 1 : span / 8;
    for (int i = 0; i < p.n; i += 8 * chunks)
      for (int k = 0; k < chunks; ++k) {
        const __m256 read = _mm256_load_ps(reinterpret_cast<const float*>(lanes + 8 * k));
        v.add8(C + i + 8 * k, read);
        v.add8(S + i + 8 * k, read);
      }
    return v.bound();
  }
  const __m256 all = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
  for (int base = 0; base < p.n; base += span) {
    for (int i = base; i < base + h; i += 8) {
      v.add8(C + i, all);
      v.add8(S + i, all);
    }
    v.add(C[base + h]);
    v.add(S[base + h]);
  }
  return v.bound();
}

// The four values of four forward butterflies in double precision: t1, t2
// and t3 before their rounding, and S(i3).
struct ForwardValues {
  __m256d t1, t2, t3, s3;
};

DFTLAB_AVX2 __attribute__((always_inline)) inline ForwardValues forward_values(
    __m256d c1, __m256d s1, __m256d c2, __m256d s2, __m256d c, __m256d s) {
  const __m256d cc2 = _mm256_mul_pd(c, c2), ss2 = _mm256_mul_pd(s, s2);
  const __m256d sc2 = _mm256_mul_pd(s, c2), cs2 = _mm256_mul_pd(c, s2);
  return {_mm256_add_pd(_mm256_sub_pd(cc2, ss2), c1), _mm256_add_pd(_mm256_add_pd(sc2, s1), cs2),
          _mm256_add_pd(_mm256_sub_pd(c1, cc2), ss2),
          _mm256_mul_pd(_mm256_add_pd(sc2, _mm256_sub_pd(cs2, s1)), _mm256_set1_pd(0.5))};
}

// Four forward butterflies of a bounded stage with the stage's margins only;
// false where any value needs a closer look. out = S(i3), C(i1), S(i1), C(i3)
// in their order of storing.
DFTLAB_AVX2 __attribute__((always_inline)) inline bool forward_quad_bounded(
    __m256d c1, __m256d s1, __m256d c2, __m256d s2, __m256d c, __m256d s,
    const StageBound& stage, __m128* out) {
  const ForwardValues v = forward_values(c1, s1, c2, s2, c, s);
  out[0] = round_single(v.s3);
  out[1] = halved(round_single(v.t1));
  out[2] = halved(round_single(v.t2));
  out[3] = halved(round_single(v.t3));
  return rounding_told(_mm256_or_si256(
      _mm256_or_si256(rounding_spread(v.s3, stage.forward_half), rounding_spread(v.t1, stage.forward)),
      _mm256_or_si256(rounding_spread(v.t2, stage.forward), rounding_spread(v.t3, stage.forward))));
}

// Four butterflies of J = 0 (c = 1, s = 0) in a bounded stage, in single
// precision: every value is the sum of two singles (halved where the forward
// halves), which rounds alike in single precision, double and 64-bit
// mantissas; the products with 0 keep the signs of zero the twiddles give. The
// operations are those of the butterflies one by one.
DFTLAB_AVX2 inline void forward_sums(__m128 c1, __m128 s1, __m128 c2, __m128 s2, __m128* out) {
  const __m128 zero = _mm_setzero_ps(), half = _mm_set1_ps(0.5f);
  out[0] = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(zero, c2), _mm_sub_ps(s2, s1)), half);
  out[1] = _mm_mul_ps(_mm_add_ps(_mm_sub_ps(c2, _mm_mul_ps(zero, s2)), c1), half);
  out[2] = _mm_mul_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(zero, c2), s1), s2), half);
  out[3] = _mm_mul_ps(_mm_add_ps(_mm_sub_ps(c1, c2), _mm_mul_ps(zero, s2)), half);
}

DFTLAB_AVX2 inline void inverse_sums(__m128 c1, __m128 s1, __m128 c3, __m128 s3, __m128* out) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 dr = _mm_sub_ps(c1, c3), di = _mm_add_ps(s1, s3);
  const __m128 br = _mm_add_ps(dr, _mm_mul_ps(zero, di));
  const __m128 bi = _mm_sub_ps(di, _mm_mul_ps(zero, dr));
  out[0] = _mm_sub_ps(_mm_sub_ps(_mm_add_ps(s1, s1), _mm_mul_ps(zero, br)), bi);
  out[1] = br;
  out[2] = bi;
  out[3] = _mm_add_ps(_mm_sub_ps(_mm_add_ps(c1, c1), br), _mm_mul_ps(zero, bi));
}

// Four forward butterflies of J = h/2 in a bounded stage: there i3 = i1, so
// only S(i1) = t2 / 2 and C(i1) = t3 / 2 are kept (out[0] and out[1], which
// they overwrite, get the same values). False where the check cannot tell.
DFTLAB_AVX2 __attribute__((always_inline)) inline bool forward_half_quad(
    __m256d c1, __m256d s1, __m256d c2, __m256d s2, __m256d c, __m256d s,
    const StageBound& stage, __m128* out) {
  const __m256d t2 = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(s, c2), s1), _mm256_mul_pd(c, s2));
  const __m256d t3 = _mm256_add_pd(_mm256_sub_pd(c1, _mm256_mul_pd(c, c2)), _mm256_mul_pd(s, s2));
  out[0] = out[2] = halved(round_single(t2));
  out[1] = out[3] = halved(round_single(t3));
  return rounding_told(
      _mm256_or_si256(rounding_spread(t2, stage.forward), rounding_spread(t3, stage.forward)));
}

// Four forward butterflies, first with the stage's margins where it has them,
// then with the quad's own; false: redo them with 64-bit mantissas.
DFTLAB_AVX2 __attribute__((always_inline)) inline bool forward_quad(
    __m256d c1, __m256d s1, __m256d c2, __m256d s2, __m256d c, __m256d s, bool sums,
    const StageBound& stage, __m128* out) {
  if (stage.bounded && !sums && forward_quad_bounded(c1, s1, c2, s2, c, s, stage, out)) return true;
  const __m256d size_c1 = magnitude(c1), size_s1 = magnitude(s1);
  const __m256d size_c2 = magnitude(c2), size_s2 = magnitude(s2);
  const __m256d sum = _mm256_add_pd(_mm256_add_pd(size_c1, size_s1), _mm256_add_pd(size_c2, size_s2));
  if (!in_range(sum)) return false;
  const ForwardValues v = forward_values(c1, s1, c2, s2, c, s);
  const __m256d bound = _mm256_set1_pd(0x1p-47);
  __m128 t1, t2, t3;
  if (sums) {
    out[0] = round_single(v.s3);
    t1 = round_single(v.t1);
    t2 = round_single(v.t2);
    t3 = round_single(v.t3);
  } else {
    // bound (|c| |C(i2)| + |s| |S(i2)| + |C(i1)|) and bound (|s| |C(i2)| + |c| |S(i2)| + |S(i1)|),
    // rounded as they come: the bound has room for that.
    const __m256d bound_c = _mm256_mul_pd(bound, magnitude(c));
    const __m256d bound_s = _mm256_mul_pd(bound, magnitude(s));
    const __m256d margin13 = _mm256_fmadd_pd(
        bound_c, size_c2, _mm256_fmadd_pd(bound_s, size_s2, _mm256_mul_pd(bound, size_c1)));
    const __m256d margin24 = _mm256_fmadd_pd(
        bound_s, size_c2, _mm256_fmadd_pd(bound_c, size_s2, _mm256_mul_pd(bound, size_s1)));
    __m128i fits = _mm_set1_epi32(-1);
    out[0] = checked(v.s3, _mm256_mul_pd(margin24, _mm256_set1_pd(0.5)), fits);
    t1 = checked(v.t1, margin13, fits);
    t2 = checked(v.t2, margin24, fits);
    t3 = checked(v.t3, margin13, fits);
    if (!all_lanes(fits)) return false;
  }
  out[1] = halved(t1);
  out[2] = halved(t2);
  out[3] = halved(t3);
  return true;
}

// Lanes of an inverse quad that the check could not settle: S(i1) or C(i1)
// (any), and of those the lanes whose C(i1) is among them (cosines).
struct RedoLanes {
  int any = 0;
  int cosines = 0;
};

// Four inverse butterflies of a bounded stage with the stage's margins only;
// false where any value needs a closer look. out as for inverse_quad below.
// With `first_lane_sums` lane 0 is J = 0 (c = 1, s = 0): each of its values is
// the sum of two singles and is taken as it rounds, unchecked.
// The inputs come as singles: Dr and Di are their single-precision difference
// and sum, which round the exact values as the double ones do.
template <bool first_lane_sums = false>
DFTLAB_AVX2 __attribute__((always_inline)) inline bool inverse_quad_bounded(
    __m128 c1_single, __m128 s1_single, __m128 c3, __m128 s3, __m256d c, __m256d s,
    const StageBound& stage, __m128* out) {
  const __m256d c1 = _mm256_cvtps_pd(c1_single), s1 = _mm256_cvtps_pd(s1_single);
  const __m256d dr = _mm256_cvtps_pd(_mm_sub_ps(c1_single, c3));
  const __m256d di = _mm256_cvtps_pd(_mm_add_ps(s1_single, s3));
  const __m256d br_value = _mm256_add_pd(_mm256_mul_pd(c, dr), _mm256_mul_pd(s, di));
  const __m256d bi_value = _mm256_sub_pd(_mm256_mul_pd(c, di), _mm256_mul_pd(s, dr));
  const __m128 br = round_single(br_value), bi = round_single(bi_value);
  const __m256d brd = _mm256_cvtps_pd(br), bid = _mm256_cvtps_pd(bi);
  const __m256d two = _mm256_set1_pd(2.0);
  const __m256d two_c1 = _mm256_mul_pd(two, c1), two_s1 = _mm256_mul_pd(two, s1);
  const __m256d ar_value =
      _mm256_add_pd(_mm256_sub_pd(two_c1, _mm256_mul_pd(c, brd)), _mm256_mul_pd(s, bid));
  const __m256d s1_value =
      _mm256_sub_pd(_mm256_sub_pd(two_s1, _mm256_mul_pd(s, brd)), _mm256_mul_pd(c, bid));
  out[0] = round_single(s1_value);
  out[1] = br;
  out[2] = bi;
  out[3] = round_single(ar_value);
  __m256i spreads = _mm256_or_si256(
      _mm256_or_si256(rounding_spread(br_value, stage.inverse_b),
                      rounding_spread(bi_value, stage.inverse_b)),
      _mm256_or_si256(rounding_spread(s1_value, stage.inverse_a),
                      rounding_spread(ar_value, stage.inverse_a)));
  if (first_lane_sums) spreads = _mm256_and_si256(spreads, _mm256_setr_epi64x(0, -1, -1, -1));
  return rounding_told(spreads);
}

// Four inverse butterflies from C(i1), S(i1), C(i3), S(i3) with twiddles (c, s);
// out = S(i1), C(i2), S(i2), C(i1) in their order of storing. Lanes set in
// `redo` hold an S(i1) or C(i1) that the check could not settle, although Br
// and Bi are settled: these two are then evaluated with 64-bit mantissas from
// the settled Br and Bi (at J = h/2, S(i1) is 2 S(i1) (1 - s) and some more
// terms of the size of the rounding: only the 64-bit-mantissa twiddle gives it).
// With `exact_products` (twiddles from single tables, whose products with a
// single are exact in both precisions) a lane whose sums are exact in double is
// exact with 64-bit mantissas too, and is settled.
template <bool exact_products>
DFTLAB_AVX2 __attribute__((always_inline)) inline bool inverse_quad(__m256d c1, __m256d s1, __m256d c3, __m256d s3, __m256d c,
                                     __m256d s, bool sums, const StageBound& stage, __m128* out, RedoLanes& redo) {
  redo = {};
  if (stage.bounded && !sums &&
      inverse_quad_bounded(round_single(c1), round_single(s1), round_single(c3), round_single(s3),
                           c, s, stage, out))
    return true;
  const __m256d two = _mm256_set1_pd(2.0);
  const __m256d first_sum = _mm256_add_pd(_mm256_mul_pd(two, magnitude(c1)),
                                          _mm256_mul_pd(two, magnitude(s1)));
  const __m256d sum_in = _mm256_add_pd(first_sum, _mm256_add_pd(magnitude(c3), magnitude(s3)));
  if (!in_range(sum_in)) return false;
  const __m256d dr = _mm256_cvtps_pd(round_single(_mm256_sub_pd(c1, c3)));
  const __m256d di = _mm256_cvtps_pd(round_single(_mm256_add_pd(s1, s3)));
  const __m256d cdr = _mm256_mul_pd(c, dr), sdi = _mm256_mul_pd(s, di);
  const __m256d cdi = _mm256_mul_pd(c, di), sdr = _mm256_mul_pd(s, dr);
  const __m256d br_value = _mm256_add_pd(cdr, sdi);
  const __m256d bi_value = _mm256_sub_pd(cdi, sdr);
  const __m256d bound = _mm256_set1_pd(0x1p-47);
  __m128 br, bi;
  if (sums) {
    br = round_single(br_value);
    bi = round_single(bi_value);
  } else {
    __m128i fits = _mm_set1_epi32(-1);
    // As in the forward: bound (|c| |Dr| + |s| |Di|) and bound (|c| |Di| + |s| |Dr|).
    const __m256d bound_c = _mm256_mul_pd(bound, magnitude(c));
    const __m256d bound_s = _mm256_mul_pd(bound, magnitude(s));
    const __m256d size_dr = magnitude(dr), size_di = magnitude(di);
    br = checked(br_value, _mm256_fmadd_pd(bound_c, size_dr, _mm256_mul_pd(bound_s, size_di)), fits);
    bi = checked(bi_value, _mm256_fmadd_pd(bound_c, size_di, _mm256_mul_pd(bound_s, size_dr)), fits);
    if (exact_products && !all_lanes(fits)) {
      const __m256d error = _mm256_or_pd(
          two_sum_error(cdr, sdi, br_value),
          two_sum_error(cdi, _mm256_xor_pd(sdr, _mm256_set1_pd(-0.0)), bi_value));
      const __m128i exact = zero_lanes(error);
      br = _mm_blendv_ps(br, round_single(br_value), _mm_castsi128_ps(exact));
      bi = _mm_blendv_ps(bi, round_single(bi_value), _mm_castsi128_ps(exact));
      fits = _mm_or_si128(fits, exact);
    }
    if (!all_lanes(fits)) return false;
  }
  const __m256d brd = _mm256_cvtps_pd(br), bid = _mm256_cvtps_pd(bi);
  const __m256d two_c1 = _mm256_mul_pd(two, c1), two_s1 = _mm256_mul_pd(two, s1);
  const __m256d cbr = _mm256_mul_pd(c, brd), sbi = _mm256_mul_pd(s, bid);
  const __m256d sbr = _mm256_mul_pd(s, brd), cbi = _mm256_mul_pd(c, bid);
  const __m256d ar_value = _mm256_add_pd(_mm256_sub_pd(two_c1, cbr), sbi);
  const __m256d s1_value = _mm256_sub_pd(_mm256_sub_pd(two_s1, sbr), cbi);
  redo = {};
  if (sums) {
    out[0] = round_single(s1_value);
    out[3] = round_single(ar_value);
  } else {
    __m128i fits_s = _mm_set1_epi32(-1), fits_a = fits_s;
    const __m256d bound_c = _mm256_mul_pd(bound, magnitude(c));
    const __m256d bound_s = _mm256_mul_pd(bound, magnitude(s));
    const __m256d size_br = magnitude(brd), size_bi = magnitude(bid);
    out[0] = checked(s1_value,
                     _mm256_fmadd_pd(bound_s, size_br,
                                     _mm256_fmadd_pd(bound_c, size_bi,
                                                     _mm256_mul_pd(bound, magnitude(two_s1)))),
                     fits_s);
    out[3] = checked(ar_value,
                     _mm256_fmadd_pd(bound_c, size_br,
                                     _mm256_fmadd_pd(bound_s, size_bi,
                                                     _mm256_mul_pd(bound, magnitude(two_c1)))),
                     fits_a);
    if (exact_products && !all_lanes(_mm_and_si128(fits_s, fits_a))) {
      const __m256d minus = _mm256_set1_pd(-0.0);
      const __m256d minus_sbr = _mm256_xor_pd(sbr, minus), minus_cbr = _mm256_xor_pd(cbr, minus);
      const __m256d s_first = _mm256_add_pd(two_s1, minus_sbr);
      const __m256d c_first = _mm256_add_pd(two_c1, minus_cbr);
      const __m128i exact_s = zero_lanes(
          _mm256_or_pd(two_sum_error(two_s1, minus_sbr, s_first),
                       two_sum_error(s_first, _mm256_xor_pd(cbi, minus), s1_value)));
      const __m128i exact_a = zero_lanes(_mm256_or_pd(two_sum_error(two_c1, minus_cbr, c_first),
                                                      two_sum_error(c_first, sbi, ar_value)));
      out[0] = _mm_blendv_ps(out[0], round_single(s1_value), _mm_castsi128_ps(exact_s));
      out[3] = _mm_blendv_ps(out[3], round_single(ar_value), _mm_castsi128_ps(exact_a));
      fits_s = _mm_or_si128(fits_s, exact_s);
      fits_a = _mm_or_si128(fits_a, exact_a);
    }
    redo.any = ~_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(fits_s, fits_a))) & 0xF;
    redo.cosines = ~_mm_movemask_ps(_mm_castsi128_ps(fits_a)) & 0xF;
  }
  out[1] = br;
  out[2] = bi;
  return true;
}

// The 64-bit-mantissa twiddle pair of J = h/2 (the same in every stage of the
// table-free pair): c just below 0 and s = 1 - delta, delta exact in double.
// There i3 = i1, so Dr = 0, Di = 2 S(i1) and Br = Di, and the new S(i1) is
// (Di - s Di) - c Bi with each step rounded to 64 bits. The first difference
// is exact and comes from the rounding of s Di alone, which is worked out
// below in double precision; the rest is evaluated with its rounding errors
// and checked as everywhere else. This settles the lanes whose value is only
// a few roundings of s Di, which the plain check cannot tell.
struct QuarterTwiddle {
  bool usable = false;
  double delta = 0, c_high = 0, c_low = 0;
};

// From the pair of J = h/2 as the stage evaluates it. With single-precision
// tables the pair is c just below 0 and s = 1 exactly (then delta = 0).
inline QuarterTwiddle quarter_twiddle(EvaluatedTwiddle::Pair w) {
  QuarterTwiddle q;
  const Real delta = 1 - w.s;
  q.delta = double(delta);
  q.c_high = double(w.c);
  q.c_low = double(w.c - Real(q.c_high));
  q.usable = w.c < 0 && w.s > 0.5L && w.s <= 1 && Real(q.delta) == delta &&
             Real(q.c_high) + q.c_low == w.c;
  return q;
}

// The new S(i1) of four J = h/2 butterflies from S(i1) and the settled Br and
// Bi (out[1], out[2]); returns the lanes it settles, whose S(i1) it puts into
// out[0].
DFTLAB_AVX2 inline int settle_quarter_sines(__m256d s1, const QuarterTwiddle& q, __m128* out) {
  const __m256d sign_bit = _mm256_set1_pd(-0.0);
  const __m256d di = _mm256_add_pd(s1, s1);
  const __m256d br = _mm256_cvtps_pd(out[1]), bi = _mm256_cvtps_pd(out[2]);
  const __m256d size = _mm256_andnot_pd(sign_bit, di);
  // 2^e <= |Di| < 2^(e+1); s Di lies one binade lower when |Di| is 2^e.
  const __m256d power = _mm256_and_pd(size, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FF0000000000000)));
  const __m256d exact_power = _mm256_cmp_pd(size, power, _CMP_EQ_OQ);
  const __m256d unit = _mm256_mul_pd(
      power, _mm256_blendv_pd(_mm256_set1_pd(0x1p-63), _mm256_set1_pd(0x1p-64), exact_power));
  // |Di| - s |Di| rounded to 64 bits: |Di| is an even number of units, so the
  // rounding of delta |Di| to whole units, ties to even, gives it.
  const __m256d units = _mm256_round_pd(
      _mm256_div_pd(_mm256_mul_pd(_mm256_set1_pd(q.delta), size), unit),
      _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const __m256d zero = _mm256_cmp_pd(di, _mm256_setzero_pd(), _CMP_EQ_OQ);
  const __m256d first = _mm256_andnot_pd(
      zero, _mm256_or_pd(_mm256_and_pd(di, sign_bit), _mm256_mul_pd(units, unit)));
  // first - c Bi, c Bi = p + e + c_low Bi exactly.
  const __m256d c_high = _mm256_set1_pd(q.c_high);
  const __m256d p = _mm256_mul_pd(c_high, bi);
  const __m256d e = _mm256_fmsub_pd(c_high, bi, p);
  const __m256d value = _mm256_sub_pd(_mm256_sub_pd(first, p),
                                      _mm256_fmadd_pd(_mm256_set1_pd(q.c_low), bi, e));
  const __m256d margin = _mm256_mul_pd(
      _mm256_set1_pd(0x1p-49), _mm256_add_pd(_mm256_andnot_pd(sign_bit, first),
                                             _mm256_andnot_pd(sign_bit, p)));
  __m128i fits = _mm_set1_epi32(-1);
  const __m128 sine = checked(value, margin, fits);
  const __m256i same = _mm256_castpd_si256(_mm256_cmp_pd(br, di, _CMP_EQ_OQ));
  const __m128i settled = _mm_and_si128(
      fits, _mm256_castsi256_si128(
                _mm256_permutevar8x32_epi32(same, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7))));
  out[0] = _mm_blendv_ps(out[0], sine, _mm_castsi128_ps(settled));
  return _mm_movemask_ps(_mm_castsi128_ps(settled));
}

// Four inverse butterflies of J = h/2 (i3 = i1, so Dr = +0, Di = 2 S(i1) and
// Br = Di) of a bounded stage from C(i1), S(i1) and the stage's pair (c, s);
// out as for inverse_quad. With single-precision tables (s = 1) Bi = c Di and
// the new S(i1) = 0 - c Bi are products of two singles, each rounded once in
// both precisions; otherwise Bi is checked as usual and S(i1) comes from
// settle_quarter_sines. C(i1) is checked as usual. False where anything is
// left open.
template <bool exact_products>
DFTLAB_AVX2 __attribute__((always_inline)) inline bool inverse_quarter_quad(
    __m256d c1, __m256d s1, __m256d c, __m256d s, const QuarterTwiddle& q, __m128* out) {
  const __m256d di = _mm256_add_pd(s1, s1);
  const __m128 br = round_single(di);
  const __m256d bound = _mm256_set1_pd(0x1p-47);
  __m128i fits = _mm_set1_epi32(-1);
  __m128 bi;
  if (exact_products) {
    bi = round_single(_mm256_sub_pd(_mm256_mul_pd(c, di), _mm256_setzero_pd()));
  } else {
    bi = checked(_mm256_mul_pd(c, di), _mm256_mul_pd(bound, _mm256_mul_pd(magnitude(c), magnitude(di))),
                 fits);
    if (!all_lanes(fits)) return false;
  }
  const __m256d bid = _mm256_cvtps_pd(bi);
  out[1] = br;
  out[2] = bi;
  if (exact_products) {
    out[0] = round_single(_mm256_sub_pd(_mm256_setzero_pd(), _mm256_mul_pd(c, bid)));
  } else {
    out[0] = _mm_setzero_ps();
    if (settle_quarter_sines(s1, q, out) != 0xF) return false;
  }
  const __m256d two_c1 = _mm256_add_pd(c1, c1);
  const __m256d cbr = _mm256_mul_pd(c, di), sbi = _mm256_mul_pd(s, bid);
  const __m256d ar_value = _mm256_add_pd(_mm256_sub_pd(two_c1, cbr), sbi);
  const __m256d margin = _mm256_mul_pd(
      bound, _mm256_add_pd(magnitude(two_c1), _mm256_add_pd(magnitude(cbr), magnitude(sbi))));
  out[3] = checked(ar_value, margin, fits);
  return all_lanes(fits);
}

// The lanes of `redo`: S(i1) and C(i1) from Br and Bi with 64-bit mantissas,
// with the twiddle pair twiddle_of(l) of lane l. With `quarter` (lanes of
// J = h/2 of the table-free pair) the sines it settles are not redone.
template <typename TwiddleOfLane>
DFTLAB_AVX2 void redo_inverse_lanes(const float* C, const float* S, const int* i1, RedoLanes redo,
                                    const TwiddleOfLane& twiddle_of, __m128* out,
                                    const QuarterTwiddle* quarter = nullptr) {
  if (quarter != nullptr && quarter->usable) {
    const __m256d s1 = _mm256_cvtps_pd(_mm_setr_ps(S[i1[0]], S[i1[1]], S[i1[2]], S[i1[3]]));
    redo.any &= ~(settle_quarter_sines(s1, *quarter, out) & ~redo.cosines);
    if (redo.any == 0) return;
  }
  alignas(16) float s1[4], br[4], bi[4], ar[4];
  _mm_store_ps(s1, out[0]);
  _mm_store_ps(br, out[1]);
  _mm_store_ps(bi, out[2]);
  _mm_store_ps(ar, out[3]);
  for (int l = 0; l < 4; ++l) {
    if (!(redo.any & (1 << l))) continue;
    const EvaluatedTwiddle::Pair w = twiddle_of(l);
    s1[l] = float(2 * Real(S[i1[l]]) - w.s * br[l] - w.c * bi[l]);
    ar[l] = float(2 * Real(C[i1[l]]) - w.c * br[l] + w.s * bi[l]);
  }
  out[0] = _mm_load_ps(s1);
  out[3] = _mm_load_ps(ar);
}

DFTLAB_AVX2 inline __m128 gather_singles(const float* v, const int* at) {
  return _mm_setr_ps(v[at[0]], v[at[1]], v[at[2]], v[at[3]]);
}

DFTLAB_AVX2 inline __m256d gather(const float* v, const int* at) {
  return _mm256_cvtps_pd(gather_singles(v, at));
}

DFTLAB_AVX2 inline void scatter(float* v, const int* at, __m128 x) {
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, x);
  for (int l = 0; l < 4; ++l) v[at[l]] = lanes[l];
}

DFTLAB_AVX2 inline __m256d contiguous(const float* v) { return _mm256_cvtps_pd(_mm_loadu_ps(v)); }

// Four values ending at v[0], last first.
DFTLAB_AVX2 inline __m128 reversed_singles(const float* v) {
  return _mm_shuffle_ps(_mm_loadu_ps(v - 3), _mm_loadu_ps(v - 3), _MM_SHUFFLE(0, 1, 2, 3));
}

DFTLAB_AVX2 inline __m256d reversed(const float* v) { return _mm256_cvtps_pd(reversed_singles(v)); }

DFTLAB_AVX2 inline void store_reversed(float* v, __m128 x) {
  _mm_storeu_ps(v - 3, _mm_shuffle_ps(x, x, _MM_SHUFFLE(0, 1, 2, 3)));
}

// A stage of blocks of 4, 8 or 16 values: four blocks at a time are turned
// into one vector per position (lane l is block K + l), every butterfly J of
// the block runs on those vectors in its order, and the blocks go back. A quad
// the check cannot settle is redone exactly on the arrays themselves.
template <bool forward, typename Source>
DFTLAB_AVX2 void short_block_stage(float* C, float* S, const PointCount& p, int stage,
                                   const Source& twiddles, const StageBound& bound) {
  const int h = 1 << stage, span = 2 * h;
  const int blocks = 1 << (p.q_minus_one - stage);
  double cs[5], ss[5];
  EvaluatedTwiddle::Pair exact_pairs[5];
  for (int j = 0; j <= h / 2; ++j) {
    const DoublePair w = twiddles.pair(twiddle_index(j, stage, p));
    cs[j] = w.c;
    ss[j] = w.s;
    exact_pairs[j] = twiddles.exact(twiddle_index(j, stage, p));
  }
  const QuarterTwiddle quarter = quarter_twiddle(exact_pairs[h / 2]);
  __m128 c[16], s[16];
  for (int block = 0; block < blocks; block += 4) {
    float* const rows_c = C + block * span;
    float* const rows_s = S + block * span;
    const auto load = [&]() DFTLAB_AVX2 {
      for (int o = 0; o < span; o += 4) {
        for (float* rows : {rows_c, rows_s}) {
          __m128 r0 = _mm_loadu_ps(rows + o), r1 = _mm_loadu_ps(rows + span + o);
          __m128 r2 = _mm_loadu_ps(rows + 2 * span + o), r3 = _mm_loadu_ps(rows + 3 * span + o);
          _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
          __m128* v = rows == rows_c ? c : s;
          v[o] = r0;
          v[o + 1] = r1;
          v[o + 2] = r2;
          v[o + 3] = r3;
        }
      }
    };
    const auto store = [&]() DFTLAB_AVX2 {
      for (int o = 0; o < span; o += 4) {
        for (float* rows : {rows_c, rows_s}) {
          const __m128* v = rows == rows_c ? c : s;
          __m128 r0 = v[o], r1 = v[o + 1], r2 = v[o + 2], r3 = v[o + 3];
          _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
          _mm_storeu_ps(rows + o, r0);
          _mm_storeu_ps(rows + span + o, r1);
          _mm_storeu_ps(rows + 2 * span + o, r2);
          _mm_storeu_ps(rows + 3 * span + o, r3);
        }
      }
    };
    // The quad of J with its own margins; false: redo it exactly.
    const auto closer_look = [&](int j, __m128* out) __attribute__((noinline)) DFTLAB_AVX2 {
      const StageBound own{};
      const __m256d cj = _mm256_set1_pd(cs[j]), sj = _mm256_set1_pd(ss[j]);
      const int i1 = j, i2 = h + j, i3 = h - j;
      if (forward)
        return forward_quad(_mm256_cvtps_pd(c[i1]), _mm256_cvtps_pd(s[i1]), _mm256_cvtps_pd(c[i2]),
                            _mm256_cvtps_pd(s[i2]), cj, sj, j == 0, own, out);
      RedoLanes redo;
      if (!inverse_quad<Source::exact_products>(_mm256_cvtps_pd(c[i1]), _mm256_cvtps_pd(s[i1]),
                                                _mm256_cvtps_pd(c[i3]), _mm256_cvtps_pd(s[i3]), cj,
                                                sj, j == 0, own, out, redo))
        return false;
      if (redo.any != 0) {
        alignas(16) float lane_c[4], lane_s[4];
        _mm_store_ps(lane_c, c[i1]);
        _mm_store_ps(lane_s, s[i1]);
        const int lanes[4] = {0, 1, 2, 3};
        redo_inverse_lanes(lane_c, lane_s, lanes, redo, [&](int) { return exact_pairs[j]; }, out,
                           j == h / 2 && !Source::exact_products ? &quarter : nullptr);
      }
      return true;
    };
    load();
    for (int j = 0; j <= h / 2; ++j) {
      const __m256d cj = _mm256_set1_pd(cs[j]), sj = _mm256_set1_pd(ss[j]);
      // Positions in the block: i1 = J, i2 = h + J, and i3 = h - J.
      const int i1 = j, i2 = h + j, i3 = h - j;
      __m128 out[4];
      // The stage's margins first; the quad's own and what follows them out of line.
      const __m256d x1 = _mm256_cvtps_pd(c[i1]), y1 = _mm256_cvtps_pd(s[i1]);
      const __m256d x2 = _mm256_cvtps_pd(forward ? c[i2] : c[i3]);
      const __m256d y2 = _mm256_cvtps_pd(forward ? s[i2] : s[i3]);
      bool done;
      if (forward)
        done = bound.bounded &&
               (j == 0       ? (forward_sums(c[i1], s[i1], c[i2], s[i2], out), true)
                : j == h / 2 ? forward_half_quad(x1, y1, x2, y2, cj, sj, bound, out)
                             : forward_quad_bounded(x1, y1, x2, y2, cj, sj, bound, out));
      else
        // (at J = h/2 the new S(i1) is of the size of the roundings: its own quad)
        done = bound.bounded &&
               (j == 0       ? (inverse_sums(c[i1], s[i1], c[i3], s[i3], out), true)
                : j == h / 2 ? quarter.usable && inverse_quarter_quad<Source::exact_products>(
                                                     x1, y1, cj, sj, quarter, out)
                             : inverse_quad_bounded(c[i1], s[i1], c[i3], s[i3], cj, sj, bound, out));
      if (!done) done = closer_look(j, out);
      if (!done) {
        store();
        for (int l = 0; l < 4; ++l) {
          const EvaluatedTwiddle::Pair w = exact_pairs[j];
          if (forward)
            real_fft_forward_butterfly(C, S, forward_butterfly_indices(h, block + l, j), w.c, w.s);
          else
            real_fft_inverse_butterfly(C, S, inverse_butterfly_indices(h, (block + l) * span, j),
                                       w.c, w.s);
        }
        load();
        continue;
      }
      if (forward) {
        s[i3] = out[0];
        c[i1] = out[1];
        s[i1] = out[2];
        c[i3] = out[3];
      } else {
        s[i1] = out[0];
        c[i2] = out[1];
        s[i2] = out[2];
        c[i1] = out[3];
      }
    }
    store();
  }
}

// Where the twiddle rows of stage m (J = 0..h/2, and three spare) begin in
// the rows of all stages.
inline int row_offset(int m) { return (1 << m) + 8 * m; }

// The double-precision twiddle pairs of J = 0..h/2 of stage m, in order (no
// table entry past N/4 is read).
template <typename Source>
DFTLAB_AVX2 void fill_twiddle_rows(const Source& twiddles, const PointCount& p, int m,
                                   double* row_c, double* row_s) {
  const int h = 1 << m;
  int j = 0;
  for (; j + 3 <= h / 2; j += 4) {
    const DoublePair4 w = twiddles.pair4(twiddle_index(j, m, p), twiddle_index(1, m, p));
    _mm256_storeu_pd(row_c + j, w.c);
    _mm256_storeu_pd(row_s + j, w.s);
  }
  for (; j <= h / 2; ++j) {
    const DoublePair w = twiddles.pair(twiddle_index(j, m, p));
    row_c[j] = w.c;
    row_s[j] = w.s;
  }
}

// The first two forward stages (blocks of 4, then of 8), four blocks of 8 at
// a time. Every S is +0 on entry (S is not read: the stages write all of it).
// Stage 1 then stores, in each block of 4, C(0) = (C(0) + C(2)) / 2,
// C(2) = ((C(0) - C(2)) + 0) / 2 and S(0) = S(2) = +0 at J = 0, and at J = 1
// (i3 = i1, the pair of J = h/2: s within 2^-26 of 1) S(1) = (s C(3) + 0) / 2,
// which is (C(3) + 0) / 2 as s C(3) rounds to C(3), and
// C(1) = ((C(1) - c C(3)) + 0) / 2, checked as everywhere; C(3) and S(3) keep
// their values. Stage 2 runs its three butterflies on those as the other
// stages do. Sums of two singles round alike in single precision, double and
// 64-bit mantissas. A group that a check cannot tell is done one by one.
template <typename Source>
DFTLAB_AVX2 void first_forward_stages(float* C, float* S, const PointCount& p,
                                      const Source& twiddles, const StageBound& first,
                                      const StageBound& second) {
  const int blocks = p.n / 8;
  const __m256d c = _mm256_set1_pd(twiddles.pair(twiddle_index(1, 1, p)).c);
  const DoublePair w1 = twiddles.pair(twiddle_index(1, 2, p)), w2 = twiddles.pair(twiddle_index(2, 2, p));
  const __m256d c1 = _mm256_set1_pd(w1.c), s1 = _mm256_set1_pd(w1.s);
  const __m256d c2 = _mm256_set1_pd(w2.c), s2 = _mm256_set1_pd(w2.s);
  const __m128 zero = _mm_setzero_ps(), half = _mm_set1_ps(0.5f);
  for (int block = 0; block < blocks; block += 4) {
    float* const at = C + 8 * block;
    float* const sines = S + 8 * block;
    __m128 x[8];  // position k of the four blocks
    for (int l = 0; l < 4; ++l) {
      x[l] = _mm_loadu_ps(at + 8 * l);
      x[4 + l] = _mm_loadu_ps(at + 8 * l + 4);
    }
    _MM_TRANSPOSE4_PS(x[0], x[1], x[2], x[3]);
    _MM_TRANSPOSE4_PS(x[4], x[5], x[6], x[7]);
    // Stage 1 on positions 0..3 and 4..7.
    __m128 cs[8], ss[8];
    __m256i spreads = _mm256_setzero_si256();
    for (int k = 0; k < 8; k += 4) {
      const __m256d t3 = _mm256_add_pd(
          _mm256_sub_pd(_mm256_cvtps_pd(x[k + 1]), _mm256_mul_pd(c, _mm256_cvtps_pd(x[k + 3]))),
          _mm256_setzero_pd());
      spreads = _mm256_or_si256(spreads, rounding_spread(t3, first.forward));
      cs[k] = _mm_mul_ps(_mm_add_ps(x[k + 2], x[k]), half);
      cs[k + 1] = _mm_mul_ps(round_single(t3), half);
      cs[k + 2] = _mm_mul_ps(_mm_add_ps(_mm_sub_ps(x[k], x[k + 2]), zero), half);
      cs[k + 3] = x[k + 3];
      ss[k] = zero;
      ss[k + 1] = _mm_mul_ps(_mm_add_ps(x[k + 3], zero), half);
      ss[k + 2] = zero;
      ss[k + 3] = zero;
    }
    // Stage 2: i1 = J, i2 = 4 + J, i3 = 4 - J.
    __m128 out0[4], out1[4], out2[4];
    forward_sums(cs[0], ss[0], cs[4], ss[4], out0);
    const bool told =
        rounding_told(spreads) &&
        forward_quad_bounded(_mm256_cvtps_pd(cs[1]), _mm256_cvtps_pd(ss[1]), _mm256_cvtps_pd(cs[5]),
                             _mm256_cvtps_pd(ss[5]), c1, s1, second, out1) &&
        forward_half_quad(_mm256_cvtps_pd(cs[2]), _mm256_cvtps_pd(ss[2]), _mm256_cvtps_pd(cs[6]),
                          _mm256_cvtps_pd(ss[6]), c2, s2, second, out2);
    if (!told) {
      for (int i = 0; i < 32; ++i) sines[i] = 0;
      const EvaluatedTwiddle::Pair pairs[3] = {twiddles.exact(0), twiddles.exact(twiddle_index(1, 2, p)),
                                               twiddles.exact(twiddle_index(2, 2, p))};
      for (int b4 = 2 * block; b4 < 2 * block + 8; ++b4)
        for (int j = 0; j <= 1; ++j)
          real_fft_forward_butterfly(C, S, forward_butterfly_indices(2, b4, j), pairs[2 * j].c,
                                     pairs[2 * j].s);
      for (int b8 = block; b8 < block + 4; ++b8)
        for (int j = 0; j <= 2; ++j)
          real_fft_forward_butterfly(C, S, forward_butterfly_indices(4, b8, j), pairs[j].c,
                                     pairs[j].s);
      continue;
    }
    // Stored as the butterflies one by one leave them: S(i3), C(i1), S(i1), C(i3).
    cs[0] = out0[1];
    ss[0] = out0[2];
    ss[4] = out0[0];
    cs[4] = out0[3];
    cs[1] = out1[1];
    ss[1] = out1[2];
    ss[3] = out1[0];
    cs[3] = out1[3];
    cs[2] = out2[3];
    ss[2] = out2[2];
    _MM_TRANSPOSE4_PS(cs[0], cs[1], cs[2], cs[3]);
    _MM_TRANSPOSE4_PS(cs[4], cs[5], cs[6], cs[7]);
    _MM_TRANSPOSE4_PS(ss[0], ss[1], ss[2], ss[3]);
    _MM_TRANSPOSE4_PS(ss[4], ss[5], ss[6], ss[7]);
    for (int l = 0; l < 4; ++l) {
      _mm_storeu_ps(at + 8 * l, cs[l]);
      _mm_storeu_ps(at + 8 * l + 4, cs[4 + l]);
      _mm_storeu_ps(sines + 8 * l, ss[l]);
      _mm_storeu_ps(sines + 8 * l + 4, ss[4 + l]);
    }
  }
}

// Whether first_forward_stages serves: at least four blocks of 8, a bounded
// stage and the pair of J = h/2 with s within 2^-26 of 1.
template <typename Source>
bool first_forward_stages_serve(const PointCount& p, const Source& twiddles,
                                const StageBound& bound) {
  if (p.n < 32 || !bound.bounded) return false;
  const EvaluatedTwiddle::Pair w = twiddles.exact(twiddle_index(1, 1, p));
  return w.s <= 1 && 1 - w.s < 0x1p-26L;
}

// Whether last_inverse_stages serve: at least four blocks of 8, a bounded
// stage and the pair of J = h/2 with c < 0 and s within 2^-26 of 1.
template <typename Source>
bool last_inverse_stages_serve(const PointCount& p, const Source& twiddles,
                               const StageBound& bound) {
  if (p.n < 32 || !bound.bounded) return false;
  const EvaluatedTwiddle::Pair w = twiddles.exact(twiddle_index(1, 1, p));
  return w.c < 0 && w.s <= 1 && 1 - w.s < 0x1p-26L && quarter_twiddle(w).usable;
}

// The inverse's last two stages (blocks of 8, then of 4) together, four
// blocks of 8 at a time, when the unshuffle follows: it reads C alone and
// writes every S, so no S is stored. Stage 2 runs its three butterflies as the
// other stages do. In stage 1, J = 0 (c = 1, s = 0) gives C(2) = Br and
// C(0) = (2 C(0) - Br) + 0 Bi in single precision (sums of two singles), and
// J = 1 (i3 = i1, the pair of J = h/2) gives C(3) = Br = Di = 2 S(1), and Bi
// and C(1) checked as everywhere (Bi = c Di is exactly rounded with
// single-precision tables); stage 1's bound is that of stage 2's values, at
// most 6.01 times stage 2's. A group that a check cannot tell is done one by
// one.
template <typename Source>
DFTLAB_AVX2 void last_inverse_stages(float* C, float* S, const PointCount& p,
                                     const Source& twiddles, const StageBound& second,
                                     const QuarterTwiddle& quarter) {
  const StageBound first = stage_bound_of(second.most * 6.01, true);
  const int blocks = p.n / 8;
  const DoublePair w1 = twiddles.pair(twiddle_index(1, 2, p)), wq = twiddles.pair(twiddle_index(2, 2, p));
  const __m256d c1 = _mm256_set1_pd(w1.c), s1 = _mm256_set1_pd(w1.s);
  const __m256d c = _mm256_set1_pd(wq.c), s = _mm256_set1_pd(wq.s);
  const __m256d bi_margin = _mm256_set1_pd(0x1p-47 * std::fabs(wq.c));
  const __m128 zero = _mm_setzero_ps();
  const EvaluatedTwiddle::Pair pairs[3] = {twiddles.exact(0), twiddles.exact(twiddle_index(1, 2, p)),
                                           twiddles.exact(twiddle_index(2, 2, p))};
  for (int block = 0; block < blocks; block += 4) {
    float* const at = C + 8 * block;
    float* const sines = S + 8 * block;
    __m128 x[8], y[8];  // position k of the four blocks
    for (int l = 0; l < 4; ++l) {
      x[l] = _mm_loadu_ps(at + 8 * l);
      x[4 + l] = _mm_loadu_ps(at + 8 * l + 4);
      y[l] = _mm_loadu_ps(sines + 8 * l);
      y[4 + l] = _mm_loadu_ps(sines + 8 * l + 4);
    }
    _MM_TRANSPOSE4_PS(x[0], x[1], x[2], x[3]);
    _MM_TRANSPOSE4_PS(x[4], x[5], x[6], x[7]);
    _MM_TRANSPOSE4_PS(y[0], y[1], y[2], y[3]);
    _MM_TRANSPOSE4_PS(y[4], y[5], y[6], y[7]);
    // Stage 2: i1 = J, i2 = 4 + J, i3 = 4 - J; stores S(i1), C(i2), S(i2), C(i1).
    __m128 out0[4], out1[4], out2[4];
    inverse_sums(x[0], y[0], x[4], y[4], out0);
    bool told = inverse_quad_bounded(x[1], y[1], x[3], y[3], c1, s1, second, out1) &&
                inverse_quarter_quad<Source::exact_products>(
                    _mm256_cvtps_pd(x[2]), _mm256_cvtps_pd(y[2]), c, s, quarter, out2);
    __m128 r[8];
    if (told) {
      const __m128 cs[8] = {out0[3], out1[3], out2[3], x[3], out0[1], out1[1], out2[1], x[7]};
      const __m128 ss[8] = {out0[0], out1[0], out2[0], y[3], out0[2], out1[2], out2[2], y[7]};
      // Stage 1 on positions 0..3 and 4..7; its J = 1 first, which has the checks.
      __m256i spreads = _mm256_setzero_si256();
      for (int k = 0; k < 8 && told; k += 4) {
        const __m256d di = _mm256_cvtps_pd(_mm_add_ps(ss[k + 1], ss[k + 1]));
        const __m256d bi_value = _mm256_sub_pd(_mm256_mul_pd(c, di), _mm256_setzero_pd());
        const __m128 bi = round_single(bi_value);
        const __m256d cd = _mm256_cvtps_pd(cs[k + 1]);
        const __m256d ar_value = _mm256_add_pd(
            _mm256_sub_pd(_mm256_add_pd(cd, cd), _mm256_mul_pd(c, di)),
            _mm256_mul_pd(s, _mm256_cvtps_pd(bi)));
        spreads = _mm256_or_si256(spreads, rounding_spread(ar_value, first.inverse_a));
        if (!Source::exact_products)
          spreads = _mm256_or_si256(
              spreads, rounding_spread(bi_value, rounding_margin(_mm256_mul_pd(
                                                     bi_margin, _mm256_andnot_pd(_mm256_set1_pd(-0.0), di)))));
        const __m128 dr = _mm_sub_ps(cs[k], cs[k + 2]), di0 = _mm_add_ps(ss[k], ss[k + 2]);
        const __m128 br0 = _mm_add_ps(dr, _mm_mul_ps(zero, di0));
        const __m128 bi0 = _mm_sub_ps(di0, _mm_mul_ps(zero, dr));
        r[k] = _mm_add_ps(_mm_sub_ps(_mm_add_ps(cs[k], cs[k]), br0), _mm_mul_ps(zero, bi0));
        r[k + 1] = round_single(ar_value);
        r[k + 2] = br0;
        r[k + 3] = _mm_add_ps(ss[k + 1], ss[k + 1]);
      }
      told = rounding_told(spreads);
    }
    if (!told) {
      for (int b8 = block; b8 < block + 4; ++b8)
        for (int j = 0; j <= 2; ++j)
          real_fft_inverse_butterfly(C, S, inverse_butterfly_indices(4, 8 * b8, j), pairs[j].c,
                                     pairs[j].s);
      for (int b4 = 2 * block; b4 < 2 * block + 8; ++b4)
        for (int j = 0; j <= 1; ++j)
          real_fft_inverse_butterfly(C, S, inverse_butterfly_indices(2, 4 * b4, j), pairs[2 * j].c,
                                     pairs[2 * j].s);
      continue;
    }
    _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
    _MM_TRANSPOSE4_PS(r[4], r[5], r[6], r[7]);
    for (int l = 0; l < 4; ++l) {
      _mm_storeu_ps(at + 8 * l, r[l]);
      _mm_storeu_ps(at + 8 * l + 4, r[4 + l]);
    }
  }
}

// One stage in either direction. Four neighbouring butterflies J .. J + 3 of a
// block run at once, each lane with its own twiddle pair, for 1 <= J < h/2
// while four fit; the others (J = 0, J = h/2 and the last few) run four blocks
// at a time with one twiddle pair, or one by one where a stage has fewer than
// four blocks. Stages of short blocks run four blocks at a time throughout.
template <bool forward, typename Source>
DFTLAB_AVX2 void vector_stage(float* C, float* S, const PointCount& p, int stage,
                              const Source& twiddles, const StageBound& bound) {
  const int h = 1 << stage;
  const int blocks = 1 << (p.q_minus_one - stage);
  const auto exact_twiddle = [&](int t) { return twiddles.exact(t); };
  const auto indices = [h](int block, int j) {
    return forward ? forward_butterfly_indices(h, block, j)
                   : inverse_butterfly_indices(h, 2 * h * block, j);
  };
  const auto exact = [&](int block, int j) {
    const auto w = exact_twiddle(twiddle_index(j, stage, p));
    if (forward)
      real_fft_forward_butterfly(C, S, indices(block, j), w.c, w.s);
    else
      real_fft_inverse_butterfly(C, S, indices(block, j), w.c, w.s);
  };
  const QuarterTwiddle quarter =
      forward ? QuarterTwiddle{} : quarter_twiddle(exact_twiddle(twiddle_index(h / 2, stage, p)));
  // The quad of butterfly J from its inputs; in the inverse, lanes the check
  // left open are finished with the 64-bit-mantissa twiddle pair
  // twiddle_of(l). False: redo the quad exactly.
  const auto quad = [&](__m256d x1, __m256d y1, __m256d x2, __m256d y2, __m256d c, __m256d s,
                        int j, __m128* out, const int* i1, const auto& twiddle_of) DFTLAB_AVX2 {
    if (forward) return forward_quad(x1, y1, x2, y2, c, s, j == 0, bound, out);
    // At J = h/2 the new S(i1) is of the size of the roundings, which the
    // stage's margins never settle.
    if (j == h / 2 && bound.bounded && quarter.usable &&
        inverse_quarter_quad<Source::exact_products>(x1, y1, c, s, quarter, out))
      return true;
    const StageBound own{};
    RedoLanes redo;
    if (!inverse_quad<Source::exact_products>(x1, y1, x2, y2, c, s, j == 0,
                                              j == h / 2 ? own : bound, out, redo))
      return false;
    if (redo.any != 0)
      redo_inverse_lanes(C, S, i1, redo, twiddle_of, out,
                         j == h / 2 && !Source::exact_products ? &quarter : nullptr);
    return true;
  };
  const auto across_blocks = [&](int j) DFTLAB_AVX2 {
    const DoublePair w = twiddles.pair(twiddle_index(j, stage, p));
    const __m256d c = _mm256_set1_pd(w.c), s = _mm256_set1_pd(w.s);
    // The 64-bit-mantissa pair, evaluated once when first needed.
    EvaluatedTwiddle::Pair exact_pair{};
    bool have_exact_pair = false;
    const auto twiddle_of = [&](int) {
      if (!have_exact_pair) {
        exact_pair = exact_twiddle(twiddle_index(j, stage, p));
        have_exact_pair = true;
      }
      return exact_pair;
    };
    for (int block = 0; block < blocks; block += 4) {
      int i1[4], i2[4], i3[4];
      for (int l = 0; l < 4; ++l) {
        const ButterflyIndices x = indices(block + l, j);
        i1[l] = x.i1;
        i2[l] = x.i2;
        i3[l] = x.i3;
      }
      // The forward reads i1 and i2, the inverse i1 and i3.
      const int* second = forward ? i2 : i3;
      __m128 out[4];
      if (forward && j == 0 && bound.bounded) {
        forward_sums(gather_singles(C, i1), gather_singles(S, i1), gather_singles(C, i2),
                     gather_singles(S, i2), out);
      } else if (!quad(gather(C, i1), gather(S, i1), gather(C, second), gather(S, second), c, s,
                       j, out, i1, twiddle_of)) {
        for (int l = 0; l < 4; ++l) exact(block + l, j);
        continue;
      }
      if (forward) {
        scatter(S, i3, out[0]);
        scatter(C, i1, out[1]);
        scatter(S, i1, out[2]);
        scatter(C, i3, out[3]);
      } else {
        scatter(S, i1, out[0]);
        scatter(C, i2, out[1]);
        scatter(S, i2, out[2]);
        scatter(C, i1, out[3]);
      }
    }
  };
  const auto single_j = [&](int j) DFTLAB_AVX2 {
    if (blocks >= 4) {
      across_blocks(j);
    } else {
      for (int block = 0; block < blocks; ++block) exact(block, j);
    }
  };
  if (h <= 4 && blocks >= 4) {
    short_block_stage<forward>(C, S, p, stage, twiddles, bound);
    return;
  }
  if (h < 8) {
    for (int j = 0; j <= h / 2; ++j) single_j(j);
    return;
  }
  // Blocks of 16 values and more: four butterflies at a time, block after
  // block, their twiddle pairs laid out once for the stage. The forward takes
  // J = 1..h/2 so (the lane of J = h/2 stores last where its i1 and i3 meet, as
  // the butterflies one by one do) and J = 0 four blocks at a time; the inverse
  // J = 0..h/2-1, and J = h/2 four blocks at a time with one twiddle pair.
  const double* row_c;
  const double* row_s;
  if constexpr (Source::same_for_every_transform) {
    // The rows of every stage, kept for the next transform of the same N.
    thread_local int rows_q = -1;
    thread_local std::vector<double> all_c, all_s;
    if (rows_q != p.q) {
      all_c.assign(std::size_t(row_offset(p.q)), 0.0);
      all_s.assign(all_c.size(), 0.0);
      for (int m = 3; m <= p.q_minus_one; ++m)
        fill_twiddle_rows(twiddles, p, m, &all_c[std::size_t(row_offset(m))],
                          &all_s[std::size_t(row_offset(m))]);
      rows_q = p.q;
    }
    row_c = &all_c[std::size_t(row_offset(stage))];
    row_s = &all_s[std::size_t(row_offset(stage))];
  } else {
    thread_local std::vector<double> stage_c, stage_s;
    if (stage_c.size() < std::size_t(h / 2 + 4)) {
      stage_c.resize(std::size_t(h / 2 + 4));
      stage_s.resize(std::size_t(h / 2 + 4));
    }
    fill_twiddle_rows(twiddles, p, stage, stage_c.data(), stage_s.data());
    row_c = stage_c.data();
    row_s = stage_s.data();
  }
  // The quad of J .. J + 3 in `block` with its own margins, or else exactly.
  const auto slow_quad = [&](int block, int j) __attribute__((noinline)) DFTLAB_AVX2 {
    const StageBound own{};
    const __m256d c = _mm256_loadu_pd(row_c + j);
    const __m256d s = _mm256_loadu_pd(row_s + j);
    const ButterflyIndices x = indices(block, j);  // lanes: i1, i2 upwards, i3 downwards
    const int i1[4] = {x.i1, x.i1 + 1, x.i1 + 2, x.i1 + 3};
    __m128 out[4];
    const auto twiddle_of = [&](int l) { return exact_twiddle(twiddle_index(j + l, stage, p)); };
    bool done;
    if (forward) {
      done = forward_quad(contiguous(C + x.i1), contiguous(S + x.i1), contiguous(C + x.i2),
                          contiguous(S + x.i2), c, s, false, own, out);
    } else {
      RedoLanes redo;
      done = inverse_quad<Source::exact_products>(contiguous(C + x.i1), contiguous(S + x.i1),
                                                  reversed(C + x.i3), reversed(S + x.i3), c, s,
                                                  false, own, out, redo);
      if (done && redo.any != 0) redo_inverse_lanes(C, S, i1, redo, twiddle_of, out);
    }
    if (!done) {
      for (int l = 0; l < 4; ++l) exact(block, j + l);
    } else if (forward) {
      store_reversed(S + x.i3, out[0]);
      _mm_storeu_ps(C + x.i1, out[1]);
      _mm_storeu_ps(S + x.i1, out[2]);
      store_reversed(C + x.i3, out[3]);
    } else {
      _mm_storeu_ps(S + x.i1, out[0]);
      _mm_storeu_ps(C + x.i2, out[1]);
      _mm_storeu_ps(S + x.i2, out[2]);
      _mm_storeu_ps(C + x.i1, out[3]);
    }
  };
  const int first_j = forward ? 1 : 0;
  for (int block = 0; block < blocks; ++block) {
    if (!bound.bounded) {
      for (int j = first_j; j < first_j + h / 2; j += 4) slow_quad(block, j);
      continue;
    }
    float* const c_block = C + 2 * h * block;
    float* const s_block = S + 2 * h * block;
    for (int j = first_j; j < first_j + h / 2; j += 4) {
      const __m256d c = _mm256_loadu_pd(row_c + j);
      const __m256d s = _mm256_loadu_pd(row_s + j);
      __m128 out[4];
      if (forward) {
        if (!forward_quad_bounded(contiguous(c_block + j), contiguous(s_block + j),
                                  contiguous(c_block + h + j), contiguous(s_block + h + j), c, s,
                                  bound, out)) {
          slow_quad(block, j);
          continue;
        }
        store_reversed(s_block + h - j, out[0]);
        _mm_storeu_ps(c_block + j, out[1]);
        _mm_storeu_ps(s_block + j, out[2]);
        store_reversed(c_block + h - j, out[3]);
      } else {
        const bool settled =
            j == 0 ? inverse_quad_bounded<true>(_mm_loadu_ps(c_block), _mm_loadu_ps(s_block),
                                                reversed_singles(c_block + h),
                                                reversed_singles(s_block + h), c, s, bound, out)
                   : inverse_quad_bounded(_mm_loadu_ps(c_block + j), _mm_loadu_ps(s_block + j),
                                          reversed_singles(c_block + h - j),
                                          reversed_singles(s_block + h - j), c, s, bound, out);
        if (!settled) {
          slow_quad(block, j);
          continue;
        }
        _mm_storeu_ps(s_block + j, out[0]);
        _mm_storeu_ps(c_block + h + j, out[1]);
        _mm_storeu_ps(s_block + h + j, out[2]);
        _mm_storeu_ps(c_block + j, out[3]);
      }
    }
  }
  single_j(forward ? 0 : h / 2);
}

bool have_vector_unit() { return vector_unit::available(); }
#endif

// The twiddle sources are inlined into the stages that call them.
#ifdef DFTLAB_VECTOR_FFT
#define DFTLAB_TWIDDLE_SOURCE DFTLAB_AVX2 __attribute__((always_inline))
#else
#define DFTLAB_TWIDDLE_SOURCE
#endif

// Where the twiddle pair of table index t comes from: pair(t) in double
// precision for the vector stages, exact(t) with 64-bit mantissas.
// Evaluated at the butterfly: the pair of double precision polynomials within
// 2^-50 of the 64-bit-mantissa cosine and sine.
struct EvaluatedSource {
  static constexpr bool exact_products = false;
  static constexpr bool same_for_every_transform = true;
  double step;
  EvaluatedTwiddle exact_twiddle;
  explicit EvaluatedSource(const PointCount& p)
      : step(p.angle_step.get()), exact_twiddle{Real(p.angle_step)} {}
  DFTLAB_TWIDDLE_SOURCE DoublePair pair(int t) const { return double_twiddle(t, step); }
#ifdef DFTLAB_VECTOR_FFT
  DFTLAB_TWIDDLE_SOURCE DoublePair4 pair4(int t, int dt) const { return double_twiddle4(t, dt, step); }
#endif
  EvaluatedTwiddle::Pair exact(int t) const { return exact_twiddle(t); }
};

// Read from single-precision tables: the same values in both precisions.
struct TableSource {
  static constexpr bool exact_products = true;
  static constexpr bool same_for_every_transform = false;
  const float* TC;
  const float* TS;
  DFTLAB_TWIDDLE_SOURCE DoublePair pair(int t) const { return {TC[t], TS[t]}; }
#ifdef DFTLAB_VECTOR_FFT
  DFTLAB_TWIDDLE_SOURCE DoublePair4 pair4(int t, int dt) const {
    return {_mm256_cvtps_pd(_mm_setr_ps(TC[t], TC[t + dt], TC[t + 2 * dt], TC[t + 3 * dt])),
            _mm256_cvtps_pd(_mm_setr_ps(TS[t], TS[t + dt], TS[t + 2 * dt], TS[t + 3 * dt]))};
  }
#endif
  EvaluatedTwiddle::Pair exact(int t) const { return {TC[t], TS[t]}; }
};

template <typename Source>
void forward_with(float* C, float* S, const PointCount& p, const Source& twiddles) {
  real_fft_first_stage(C, S, p);
  const auto clear_sines = [&] {
    for (int i = 0; i < p.n; ++i) S[i] = 0;
  };
#ifdef DFTLAB_VECTOR_FFT
  if (have_vector_unit()) {
    // Every value a forward stage stores is at most (1 + sqrt 2) / 2 of the
    // stage's bound, with its rounding: the next stage's bound. The first
    // reads C and zeros.
    StageBound bound = stage_bound(C, C, p.n);
    const auto next_bound = [&] {
      return bound.bounded ? stage_bound_of(bound.most * 1.2072, true) : stage_bound(C, S, p.n);
    };
    int stage = 1;
    if (first_forward_stages_serve(p, twiddles, bound)) {
      const StageBound first = bound;
      bound = next_bound();
      first_forward_stages(C, S, p, twiddles, first, bound);
      bound = next_bound();
      stage = 3;
    } else {
      clear_sines();
    }
    for (; stage <= p.q_minus_one; ++stage) {
      vector_stage<true>(C, S, p, stage, twiddles, bound);
      bound = next_bound();
    }
  } else
#endif
  {
    clear_sines();
    real_fft_forward_stages(C, S, p, [&](int t) { return twiddles.exact(t); });
  }
  for (int i = p.half + 1; i < p.n; ++i) C[i] = S[i] = 0;
}

template <typename Source>
void inverse_with(float* C, float* S, const PointCount& p, const Source& twiddles) {
#ifdef DFTLAB_VECTOR_FFT
  if (have_vector_unit()) {
    for (int stage = p.q_minus_one; stage >= 1; --stage) {
      const StageBound bound = inverse_stage_bound(C, S, p, 1 << stage);
      if (stage == 2 && last_inverse_stages_serve(p, twiddles, bound)) {
        last_inverse_stages(C, S, p, twiddles, bound,
                            quarter_twiddle(twiddles.exact(twiddle_index(2, 2, p))));
        break;
      }
      vector_stage<false>(C, S, p, stage, twiddles, bound);
    }
  } else
#endif
    real_fft_inverse_stages(C, S, p, [&](int t) { return twiddles.exact(t); });
  real_fft_unshuffle(C, S, p);
  for (int i = 0; i < p.n; ++i) C[i] = 0;
}

}  // namespace

void real_fft_forward_untimed(float* C, float* S, const PointCount& p) {
  forward_with(C, S, p, EvaluatedSource(p));
}

void real_fft_inverse_untimed(float* C, float* S, const PointCount& p) {
  inverse_with(C, S, p, EvaluatedSource(p));
}

void real_fft_forward_untimed(float* C, float* S, const PointCount& p, const float* TC,
                              const float* TS) {
  forward_with(C, S, p, TableSource{TC, TS});
}

void real_fft_inverse_untimed(float* C, float* S, const PointCount& p, const float* TC,
                              const float* TS) {
  inverse_with(C, S, p, TableSource{TC, TS});
}

void build_twiddle_tables(TwiddleTables& tables, const PointCount& p, int last) {
  for (int t = 0; t <= last; ++t) {
    tables.TC(t) = cosine(p.angle_step * t);
    tables.TS(t) = sine(p.angle_step * t);
  }
}

namespace {

// The arrays must hold indices 0..N; checked once so the kernels run unchecked.
void check_arrays(const SpectrumArrays& a, const PointCount& p) {
  if (a.C.lower() != 0 || a.S.lower() != 0 || a.C.upper() < p.n_minus_one ||
      a.S.upper() < p.n_minus_one)
    raise_error("Subscript out of range");
}

// The tables must hold entries 0..N/4.
void check_tables(const TwiddleTables& tables, const PointCount& p) {
  const int last = p.n / 4;
  if (tables.TC.lower() != 0 || tables.TS.lower() != 0 || tables.TC.upper() < last ||
      tables.TS.upper() < last)
    raise_error("Subscript out of range");
}

}  // namespace

void real_fft_forward(SpectrumArrays& a, const PointCount& p, const TwiddleTables& tables) {
  check_arrays(a, p);
  check_tables(tables, p);
  real_fft_forward_untimed(raw_floats(a.C), raw_floats(a.S), p, raw_floats(tables.TC),
                           raw_floats(tables.TS));
}

void real_fft_inverse(SpectrumArrays& a, const PointCount& p, const TwiddleTables& tables) {
  check_arrays(a, p);
  check_tables(tables, p);
  real_fft_inverse_untimed(raw_floats(a.C), raw_floats(a.S), p, raw_floats(tables.TC),
                           raw_floats(tables.TS));
}

void real_fft_forward(Console& con, SpectrumArrays& a, const PointCount& p,
                      Single& elapsed_seconds) {
  check_arrays(a, p);
  const float start = clock_seconds(con);
  real_fft_forward_untimed(raw_floats(a.C), raw_floats(a.S), p);
  elapsed_seconds = elapsed_since(con, start);
}

void real_fft_inverse(Console& con, SpectrumArrays& a, const PointCount& p,
                      Single& elapsed_seconds) {
  check_arrays(a, p);
  const float start = clock_seconds(con);
  real_fft_inverse_untimed(raw_floats(a.C), raw_floats(a.S), p);
  elapsed_seconds = elapsed_since(con, start);
}

}  // namespace dftlab
