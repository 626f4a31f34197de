#include "transform/complex_fft.h"

#include <algorithm>
#include <cmath>

#include "console/numeric.h"
#include "transform/vector_unit.h"

namespace dftlab {

namespace {

// The hot loops index raw storage, so the arrays they read are checked once:
// an array too short for the line would otherwise be read past its end.
void require_line(const Array1<Single>& first, const Array1<Single>& second, int32_t point_count) {
  const auto holds = [point_count](const Array1<Single>& a) {
    return a.lower() == 0 && a.upper() >= point_count - 1;
  };
  if (!holds(first) || !holds(second)) raise_error("Subscript out of range");
}

// Twiddle magnitudes below this are stored as exact zeros.
constexpr float twiddle_zero_limit = 5E-7f;

Single without_tiny_magnitude(Single value) {
  return absolute(value) < Real(twiddle_zero_limit) ? Single(0) : value;
}

}  // namespace

void build_bit_reversed_twiddles(BitReversedTwiddles& twiddles, int exponent) {
  const int32_t point_count = int32_t(1) << exponent;
  const Single angle_step = 2 * Single(SINGLE_PI) / point_count;
  Array1<Single>& cos_table = twiddles.cos_table;
  Array1<Single>& sin_table = twiddles.sin_table;
  for (int32_t i = 0; i <= point_count; ++i) {
    cos_table(i) = without_tiny_magnitude(cosine(angle_step * i));
    sin_table(i) = without_tiny_magnitude(sine(angle_step * i));
  }
  for (int32_t i = 1; i <= point_count - 1; ++i) {
    const int32_t j = bit_reverse_index(i, exponent);
    if (j > i) {
      swap_values(cos_table(i), cos_table(j));
      swap_values(sin_table(i), sin_table(j));
    }
  }
}

namespace {

// One butterfly on (a, b) with the twiddles (c_top, s_top) and (c_bottom,
// s_bottom), evaluated with 64-bit mantissas and rounded to single on store.
inline void exact_butterfly(float* re, float* im, std::ptrdiff_t a, std::ptrdiff_t b, Real c_top,
                            Real s_top, Real c_bottom, Real s_bottom, Real sign, Real divisor) {
  const Real re_a = re[a], im_a = im[a], re_b = re[b], im_b = im[b];
  re[a] = store_single((re_a + re_b * c_top - im_b * s_top * sign) / divisor);
  im[a] = store_single((im_a + re_b * s_top * sign + im_b * c_top) / divisor);
  re[b] = store_single((re_a + re_b * c_bottom - im_b * s_bottom * sign) / divisor);
  im[b] = store_single((im_a + re_b * s_bottom * sign + im_b * c_bottom) / divisor);
}

void exact_stages(float* re, float* im, std::ptrdiff_t stride, int exponent,
                  const float* cos_table, const float* sin_table, Real sign, Real divisor) {
  const int32_t point_count = int32_t(1) << exponent;
  for (int stage = 0; stage < exponent; ++stage) {
    const int32_t span = point_count >> stage;
    const int32_t half = span / 2;
    int32_t k = 0;
    for (int32_t block = 0; block <= point_count - 1; block += span) {
      for (int32_t i = 0; i < half; ++i)
        exact_butterfly(re, im, std::ptrdiff_t(block + i) * stride,
                        std::ptrdiff_t(block + i + half) * stride, cos_table[k], sin_table[k],
                        cos_table[k + 1], sin_table[k + 1], sign, divisor);
      k += 2;
    }
  }
}

#ifdef DFTLAB_VECTOR_UNIT
#define DFTLAB_VECTOR_FFT 1

// Four butterflies at once in double precision. The values enter halved when
// the stage divides by 2 (exact, as is every product of two singles in double),
// so each output is a + x + y with a single a and exact products x, y, and its
// double value differs from its 64-bit-mantissa value by less than 2^-52 times
// |a| + |x| + |y|, which is at most M = |re a| + |im a| + |re b| + |im b| (no
// twiddle exceeds 1). When the value widened by four times that bound rounds to
// the same single at both ends, so does the 64-bit-mantissa value, because
// rounding is monotonic. Where it does not (the exact value can sit on a
// rounding boundary, as a sum of two singles often does), the sums are redone
// with their rounding errors: when both are error-free the value is exact in
// both precisions. What neither shows, and a quad whose M comes near the single
// range, is redone with 64-bit mantissas, which also raises the error.
struct Quad {
  __m256d re_a, im_a, re_b, im_b;
};
struct QuadTwiddles {
  __m256d c_top, s_top, c_bottom, s_bottom;  // sines already times the sign
};
// The four outputs as doubles: each the double of the single it stores, or
// (from quad_told unless `rounded`) a double that rounds to that single.
struct QuadResult {
  __m256d re_a, im_a, re_b, im_b;
};

// The three terms of each output: re a + re b c - im b s, im a + re b s + im b c.
struct QuadTerms {
  __m256d a[4], x[4], y[4];
};

DFTLAB_AVX2 inline QuadTerms quad_terms(const Quad& q, const QuadTwiddles& w) {
  const __m256d minus_im_b = _mm256_xor_pd(q.im_b, _mm256_set1_pd(-0.0));
  return {{q.re_a, q.im_a, q.re_a, q.im_a},
          {_mm256_mul_pd(q.re_b, w.c_top), _mm256_mul_pd(q.re_b, w.s_top),
           _mm256_mul_pd(q.re_b, w.c_bottom), _mm256_mul_pd(q.re_b, w.s_bottom)},
          {_mm256_mul_pd(minus_im_b, w.s_top), _mm256_mul_pd(q.im_b, w.c_top),
           _mm256_mul_pd(minus_im_b, w.s_bottom), _mm256_mul_pd(q.im_b, w.c_bottom)}};
}

DFTLAB_AVX2 inline __m128i same_bits(__m128 x, __m128 y) {
  return _mm_cmpeq_epi32(_mm_castps_si128(x), _mm_castps_si128(y));
}

using vector_unit::two_sum_error;
using vector_unit::zero_lanes;

// The second look at a quad whose bound check failed somewhere.
DFTLAB_AVX2 bool quad_exact_or_bounded(const Quad& q, const QuadTwiddles& w, __m256d margin,
                                       QuadResult& r) {
  const QuadTerms t = quad_terms(q, w);
  __m128 out[4];
  __m128i fits = _mm_set1_epi32(-1);
  for (int o = 0; o < 4; ++o) {
    const __m256d first = _mm256_add_pd(t.a[o], t.x[o]);
    const __m256d value = _mm256_add_pd(first, t.y[o]);
    const __m128 low = _mm256_cvtpd_ps(_mm256_sub_pd(value, margin));
    const __m128 high = _mm256_cvtpd_ps(_mm256_add_pd(value, margin));
    const __m256d error = _mm256_or_pd(two_sum_error(t.a[o], t.x[o], first),
                                       two_sum_error(first, t.y[o], value));
    const __m128i exact = zero_lanes(error);
    out[o] = _mm_blendv_ps(low, _mm256_cvtpd_ps(value), _mm_castsi128_ps(exact));
    fits = _mm_and_si128(fits, _mm_or_si128(same_bits(low, high), exact));
  }
  r = {_mm256_cvtps_pd(out[0]), _mm256_cvtps_pd(out[1]), _mm256_cvtps_pd(out[2]),
       _mm256_cvtps_pd(out[3])};
  return _mm_movemask_ps(_mm_castsi128_ps(fits)) == 0xF;
}

// A bound for the quad's own outputs: M = |re a| + |im a| + |re b| + |im b|,
// margin 2^-50 M; false when M comes near the single range.
DFTLAB_AVX2 __attribute__((always_inline)) inline bool quad_margin(const Quad& q, __m256d& margin) {
  const __m256d sign_bit = _mm256_set1_pd(-0.0);
  const __m256d sum = _mm256_add_pd(
      _mm256_add_pd(_mm256_andnot_pd(sign_bit, q.re_a), _mm256_andnot_pd(sign_bit, q.im_a)),
      _mm256_add_pd(_mm256_andnot_pd(sign_bit, q.re_b), _mm256_andnot_pd(sign_bit, q.im_b)));
  // Far enough below the single range that no output can round beyond it.
  if (_mm256_movemask_pd(_mm256_cmp_pd(sum, _mm256_set1_pd(0x1.fffff0p127), _CMP_LT_OQ)) != 0xF)
    return false;
  margin = _mm256_mul_pd(sum, _mm256_set1_pd(0x1p-50));
  return true;
}

// The margin that the checks of vector_unit's rounding_spread take: they work
// on the bits of the doubles, and give the singles without a conversion.
DFTLAB_AVX2 inline __m256d check_margin(__m256d margin) { return vector_unit::rounding_margin(margin); }

// The double of the single nearest each lane.
DFTLAB_AVX2 inline __m256d nearest_single(__m256d v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }

// The four butterflies of `q` (inputs already scaled) within `margin` of their
// 64-bit-mantissa values, `wide` being check_margin(margin); false when the
// check cannot tell for some output (quad_within then takes its second look).
// The check is vector_unit's quick one, which also fails where an output is
// within the margin of a single (exact outputs, say, as where b is zero),
// unless `halfway_check` asks for the one that tells those too. With `rounded`
// the results are the doubles of the singles, otherwise the values that round
// to them.
// With `sums`, every twiddle is 0 or 1 in one part and -1 or 1 in the other,
// so each output is the sum of two singles (and an exact zero): its
// double value rounds to the same single as its exact value, as does its
// 64-bit-mantissa value (both carry more than 2 x 24 + 2 bits), and no bound
// check is needed.
template <bool rounded = false, bool halfway_check = false>
DFTLAB_AVX2 __attribute__((always_inline)) inline bool quad_told(const Quad& q,
                                                                 const QuadTwiddles& w,
                                                                 __m256d wide, QuadResult& r,
                                                                 bool sums = false) {
  const __m256d re_a =
      _mm256_fnmadd_pd(q.im_b, w.s_top, _mm256_fmadd_pd(q.re_b, w.c_top, q.re_a));
  const __m256d im_a = _mm256_fmadd_pd(q.im_b, w.c_top, _mm256_fmadd_pd(q.re_b, w.s_top, q.im_a));
  const __m256d re_b =
      _mm256_fnmadd_pd(q.im_b, w.s_bottom, _mm256_fmadd_pd(q.re_b, w.c_bottom, q.re_a));
  const __m256d im_b =
      _mm256_fmadd_pd(q.im_b, w.c_bottom, _mm256_fmadd_pd(q.re_b, w.s_bottom, q.im_a));
  if (sums) {
    r = {re_a, im_a, re_b, im_b};
    if (rounded)
      r = {nearest_single(re_a), nearest_single(im_a), nearest_single(re_b), nearest_single(im_b)};
    return true;
  }
  namespace vu = vector_unit;
  const vu::RoundingEnds ends[4] = {vu::rounding_ends(re_a, wide), vu::rounding_ends(im_a, wide),
                                    vu::rounding_ends(re_b, wide), vu::rounding_ends(im_b, wide)};
  const bool told =
      halfway_check
          ? vu::rounding_told(_mm256_or_si256(
                _mm256_or_si256(vu::rounding_spread(ends[0]), vu::rounding_spread(ends[1])),
                _mm256_or_si256(vu::rounding_spread(ends[2]), vu::rounding_spread(ends[3]))))
          : vu::quick_told(_mm256_or_si256(
                _mm256_or_si256(vu::quick_spread(ends[0]), vu::quick_spread(ends[1])),
                _mm256_or_si256(vu::quick_spread(ends[2]), vu::quick_spread(ends[3]))));
  if (rounded)
    r = {vu::rounded_single(ends[0]), vu::rounded_single(ends[1]), vu::rounded_single(ends[2]),
         vu::rounded_single(ends[3])};
  else
    r = {re_a, im_a, re_b, im_b};
  return told;
}

// quad_told with the second look where the check does not tell.
DFTLAB_AVX2 __attribute__((always_inline)) inline bool quad_within(const Quad& q,
                                                                   const QuadTwiddles& w,
                                                                   __m256d margin, QuadResult& r,
                                                                   bool sums) {
  if (quad_told<true, true>(q, w, check_margin(margin), r, sums)) return true;
  return quad_exact_or_bounded(q, w, margin, r);
}

// The stage's margin: `stage_margin` when the whole line is bounded (see
// StageBound), otherwise the quad's own.
struct QuadMargin {
  bool line_bounded;
  __m256d stage_margin;
};

// A stage margin narrowed, lane by lane, to the quad's own where that is
// smaller: both bound its outputs, and values far below the line's largest
// (the near cancellations of a tone's spectrum, say) are told by their own.
DFTLAB_AVX2 __attribute__((always_inline)) inline __m256d narrowed(const Quad& q,
                                                                  __m256d stage_margin) {
  __m256d own;
  return quad_margin(q, own) ? _mm256_min_pd(stage_margin, own) : stage_margin;
}

DFTLAB_AVX2 __attribute__((always_inline)) inline bool quad_butterflies(const Quad& q,
                                                                        const QuadTwiddles& w,
                                                                        QuadResult& r,
                                                                        const QuadMargin& m,
                                                                        bool sums = false) {
  __m256d margin = m.stage_margin;
  if (m.line_bounded)
    margin = narrowed(q, margin);
  else if (!quad_margin(q, margin))
    return false;
  return quad_within(q, w, margin, r, sums);
}

// A single widened to double, halved when the stage divides by 2.
template <bool halve>
DFTLAB_AVX2 inline __m256d widen(__m128 v) {
  return halve ? _mm256_mul_pd(_mm256_cvtps_pd(v), _mm256_set1_pd(0.5)) : _mm256_cvtps_pd(v);
}

DFTLAB_AVX2 inline __m128 gather4(const float* v, const std::ptrdiff_t* at) {
  return _mm_setr_ps(v[at[0]], v[at[1]], v[at[2]], v[at[3]]);
}

DFTLAB_AVX2 inline void scatter4(float* v, const std::ptrdiff_t* at, __m128 x) {
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, x);
  for (int l = 0; l < 4; ++l) v[at[l]] = lanes[l];
}

// Quads of one stage: the butterfly indices of four lanes and their twiddle
// entries, read and written through the line's stride.
struct LineView {
  float* re;
  float* im;
  std::ptrdiff_t stride;
  const float* cos_table;
  const float* sin_table;
  Real sign, divisor;
  QuadMargin margin;
  __m128 twiddle_scales;  // what a pair's (cos, sin, cos, sin) take: the scale, the sign
};

// The scales of a LineView's twiddles: 1/2 when the stage halves, the sign on
// the sines (exact in single precision).
DFTLAB_AVX2 inline __m128 twiddle_scales(bool halve, Real sign) {
  const float scale = halve ? 0.5f : 1.0f;
  return _mm_setr_ps(scale, scale * float(sign), scale, scale * float(sign));
}

template <bool halve>
DFTLAB_AVX2 inline void gathered_quad(const LineView& v, const std::ptrdiff_t* a,
                                      const std::ptrdiff_t* b, const int32_t* k) {
  const double sign = double(v.sign);
  alignas(32) double ct[4], st[4], cb[4], sb[4];
  for (int l = 0; l < 4; ++l) {
    ct[l] = v.cos_table[k[l]];
    st[l] = v.sin_table[k[l]] * sign;
    cb[l] = v.cos_table[k[l] + 1];
    sb[l] = v.sin_table[k[l] + 1] * sign;
  }
  const QuadTwiddles w{_mm256_load_pd(ct), _mm256_load_pd(st), _mm256_load_pd(cb),
                       _mm256_load_pd(sb)};
  const Quad q{widen<halve>(gather4(v.re, a)), widen<halve>(gather4(v.im, a)),
               widen<halve>(gather4(v.re, b)), widen<halve>(gather4(v.im, b))};
  QuadResult r;
  if (!quad_butterflies(q, w, r, v.margin)) {
    for (int l = 0; l < 4; ++l)
      exact_butterfly(v.re, v.im, a[l], b[l], v.cos_table[k[l]], v.sin_table[k[l]],
                      v.cos_table[k[l] + 1], v.sin_table[k[l] + 1], v.sign, v.divisor);
    return;
  }
  scatter4(v.re, a, _mm256_cvtpd_ps(r.re_a));
  scatter4(v.im, a, _mm256_cvtpd_ps(r.im_a));
  scatter4(v.re, b, _mm256_cvtpd_ps(r.re_b));
  scatter4(v.im, b, _mm256_cvtpd_ps(r.im_b));
}

// A twiddle of 0 and 1 or -1 (see quad_told's `sums`).
bool plain_twiddle(float c, float s) {
  return (c == 0 && (s == 1 || s == -1)) || (s == 0 && (c == 1 || c == -1));
}

// Twiddle pair k of a contiguous stage, for every lane. The halving of b goes
// into the twiddles (exactly); the bound then counts b at its full size, which
// only widens it.
DFTLAB_AVX2 inline QuadTwiddles pair_twiddles(const LineView& v, int32_t k) {
  const __m128 c = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(v.cos_table + k)));
  const __m128 s = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(v.sin_table + k)));
  const __m256d pair = _mm256_cvtps_pd(_mm_mul_ps(_mm_unpacklo_ps(c, s), v.twiddle_scales));
  return {_mm256_permute4x64_pd(pair, 0x00), _mm256_permute4x64_pd(pair, 0x55),
          _mm256_permute4x64_pd(pair, 0xAA), _mm256_permute4x64_pd(pair, 0xFF)};
}

template <bool halve>
DFTLAB_AVX2 __attribute__((always_inline)) inline Quad load_quad(const float* re, const float* im,
                                                                 int32_t a, int32_t b) {
  return {widen<halve>(_mm_loadu_ps(re + a)), widen<halve>(_mm_loadu_ps(im + a)),
          _mm256_cvtps_pd(_mm_loadu_ps(re + b)), _mm256_cvtps_pd(_mm_loadu_ps(im + b))};
}

DFTLAB_AVX2 __attribute__((always_inline)) inline void store_quad(float* re, float* im, int32_t a,
                                                                  int32_t b, const QuadResult& r) {
  _mm_storeu_ps(re + a, _mm256_cvtpd_ps(r.re_a));
  _mm_storeu_ps(im + a, _mm256_cvtpd_ps(r.im_a));
  _mm_storeu_ps(re + b, _mm256_cvtpd_ps(r.re_b));
  _mm_storeu_ps(im + b, _mm256_cvtpd_ps(r.im_b));
}

// A quad of a contiguous stage taken again from its inputs (still in place),
// with the second look and, where that cannot tell either, 64-bit mantissas.
template <bool halve>
__attribute__((noinline)) DFTLAB_AVX2 void redo_wide_quad(const LineView& v, int32_t a,
                                                          int32_t b, int32_t k, bool sums) {
  const QuadTwiddles w = pair_twiddles(v, k);
  QuadResult r;
  if (quad_butterflies(load_quad<halve>(v.re, v.im, a, b), w, r, v.margin, sums)) {
    store_quad(v.re, v.im, a, b, r);
    return;
  }
  for (int32_t l = 0; l < 4; ++l)
    exact_butterfly(v.re, v.im, a + l, b + l, v.cos_table[k], v.sin_table[k],
                    v.cos_table[k + 1], v.sin_table[k + 1], v.sign, v.divisor);
}

// Two neighbouring quads of a wide stage's block (from a and a + 4), stored
// when both checks tell, else each taken again.
template <bool halve>
DFTLAB_AVX2 __attribute__((always_inline)) inline void wide_quads(const LineView& v, float* re,
                                                                  float* im, int32_t a,
                                                                  int32_t half, int32_t k,
                                                                  const QuadTwiddles& w,
                                                                  __m256d margin) {
  QuadResult r0, r1;
  const bool told0 = quad_told(load_quad<halve>(re, im, a, a + half), w, margin, r0);
  const bool told1 = quad_told(load_quad<halve>(re, im, a + 4, a + 4 + half), w, margin, r1);
  if (told0 && told1) {
    store_quad(re, im, a, a + half, r0);
    store_quad(re, im, a + 4, a + 4 + half, r1);
  } else {
    redo_wide_quad<halve>(v, a, a + half, k, false);
    redo_wide_quad<halve>(v, a + 4, a + 4 + half, k, false);
  }
}

// A block whose twiddles are 0 and 1 or -1 (see quad_told's `sums`) in single
// precision, eight butterflies at a time: each value is the sum of two singles
// (halved where the stage divides by 2), which rounds alike in single
// precision, double and 64-bit mantissas (halving is exact above the
// subnormals, and below them the sum itself is exact); the products with 0
// keep the signs of zero that the butterflies give.
template <bool halve>
DFTLAB_AVX2 void sums_block(const LineView& v, int32_t block, int32_t half, int32_t k) {
  float* const re = v.re;
  float* const im = v.im;
  const float sign = float(v.sign);
  const __m256 c_top = _mm256_set1_ps(v.cos_table[k]), s_top = _mm256_set1_ps(v.sin_table[k] * sign);
  const __m256 c_bottom = _mm256_set1_ps(v.cos_table[k + 1]);
  const __m256 s_bottom = _mm256_set1_ps(v.sin_table[k + 1] * sign);
  const __m256 scale = _mm256_set1_ps(0.5f);
  const auto scaled = [scale](__m256 x) DFTLAB_AVX2 __attribute__((always_inline)) {
    return halve ? _mm256_mul_ps(x, scale) : x;
  };
  for (int32_t a = block; a < block + half; a += 8) {
    const __m256 re_a = _mm256_loadu_ps(re + a), im_a = _mm256_loadu_ps(im + a);
    const __m256 re_b = _mm256_loadu_ps(re + a + half), im_b = _mm256_loadu_ps(im + a + half);
    _mm256_storeu_ps(re + a, scaled(_mm256_fnmadd_ps(im_b, s_top, _mm256_fmadd_ps(re_b, c_top, re_a))));
    _mm256_storeu_ps(im + a, scaled(_mm256_fmadd_ps(im_b, c_top, _mm256_fmadd_ps(re_b, s_top, im_a))));
    _mm256_storeu_ps(re + a + half,
                     scaled(_mm256_fnmadd_ps(im_b, s_bottom, _mm256_fmadd_ps(re_b, c_bottom, re_a))));
    _mm256_storeu_ps(im + a + half,
                     scaled(_mm256_fmadd_ps(im_b, c_bottom, _mm256_fmadd_ps(re_b, s_bottom, im_a))));
  }
}

// One block (from `block`, 2 half values, twiddle pair k) of a stage whose
// blocks hold at least eight values, on a contiguous line: four neighbouring
// butterflies share the block's twiddle pair. With a stage margin, two quads
// at a time, each pair's outputs stored when both checks tell, else each quad
// taken again.
template <bool halve>
DFTLAB_AVX2 __attribute__((always_inline)) inline void wide_block(const LineView& v,
                                                                  int32_t block, int32_t half,
                                                                  int32_t k) {
  const bool paired = v.margin.line_bounded && half >= 8;
  // Only pairs 0 and 1 (angles 0, pi, pi/2, 3 pi/2) can be 0 and +-1.
  const bool sums = k < 4 && plain_twiddle(v.cos_table[k], v.sin_table[k]) &&
                    plain_twiddle(v.cos_table[k + 1], v.sin_table[k + 1]);
  if (paired && sums) {
    sums_block<halve>(v, block, half, k);
  } else if (paired) {
    const __m256d margin = check_margin(v.margin.stage_margin);
    const QuadTwiddles w = pair_twiddles(v, k);
    for (int32_t a = block; a < block + half; a += 8)
      wide_quads<halve>(v, v.re, v.im, a, half, k, w, margin);
  } else {
    for (int32_t a = block; a < block + half; a += 4)
      redo_wide_quad<halve>(v, a, a + half, k, sums);
  }
}

// The whole stage; past pairs 0 and 1, with a stage margin, in one loop whose
// twiddles and constants stay in registers.
template <bool halve>
DFTLAB_AVX2 void contiguous_wide_stage(const LineView& v, int32_t point_count, int32_t half) {
  int32_t k = 0, block = 0;
  const bool paired = v.margin.line_bounded && half >= 8;
  for (; block < point_count && (k < 4 || !paired); block += 2 * half, k += 2)
    wide_block<halve>(v, block, half, k);
  const __m256d margin = check_margin(v.margin.stage_margin);
  // Held here: the stores could alias the view, as far as the compiler knows.
  float* const re = v.re;
  float* const im = v.im;
  // Each block's twiddles are made while the block before is transformed, so
  // that their loads and conversions stay off the path the checks wait on.
  if (block >= point_count) return;
  QuadTwiddles w = pair_twiddles(v, k);
  for (; block < point_count; block += 2 * half, k += 2) {
    const QuadTwiddles current = w;
    if (block + 2 * half < point_count) w = pair_twiddles(v, k + 2);
    for (int32_t a = block; a < block + half; a += 8)
      wide_quads<halve>(v, re, im, a, half, k, current, margin);
  }
}

// The singles of four tops and four bottoms, in one register.
DFTLAB_AVX2 inline __m256 joined(__m256d top, __m256d bottom) {
  return _mm256_set_m128(_mm256_cvtpd_ps(bottom), _mm256_cvtpd_ps(top));
}

// The last two stages (blocks of 4 and of 2) on a contiguous line: eight
// neighbouring values hold the four butterflies of two blocks, or of four.
// `lanes` picks the tops into the low half and the bottoms into the high half;
// `back` puts them in place again.
template <bool halve>
DFTLAB_AVX2 void contiguous_narrow_stage(const LineView& v, int32_t point_count, int32_t half) {
  const __m256i lanes = half == 2 ? _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7)
                                  : _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  const __m256i back = half == 2 ? lanes : _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m128 sign = _mm_set1_ps(float(v.sign));
  for (int32_t first = 0; first < point_count; first += 8) {
    const int32_t k = first / half;  // twiddle entries k .. k + 8/half - 1
    __m128 c_top, s_top, c_bottom, s_bottom;
    if (half == 2) {
      const __m128 c = _mm_loadu_ps(v.cos_table + k), s = _mm_loadu_ps(v.sin_table + k);
      c_top = _mm_shuffle_ps(c, c, _MM_SHUFFLE(2, 2, 0, 0));
      c_bottom = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 1, 1));
      s_top = _mm_shuffle_ps(s, s, _MM_SHUFFLE(2, 2, 0, 0));
      s_bottom = _mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 1, 1));
    } else {
      const __m256 c = _mm256_permutevar8x32_ps(_mm256_loadu_ps(v.cos_table + k), lanes);
      const __m256 s = _mm256_permutevar8x32_ps(_mm256_loadu_ps(v.sin_table + k), lanes);
      c_top = _mm256_castps256_ps128(c);
      c_bottom = _mm256_extractf128_ps(c, 1);
      s_top = _mm256_castps256_ps128(s);
      s_bottom = _mm256_extractf128_ps(s, 1);
    }
    const QuadTwiddles w{_mm256_cvtps_pd(c_top), _mm256_cvtps_pd(_mm_mul_ps(s_top, sign)),
                         _mm256_cvtps_pd(c_bottom), _mm256_cvtps_pd(_mm_mul_ps(s_bottom, sign))};
    const __m256 re = _mm256_permutevar8x32_ps(_mm256_loadu_ps(v.re + first), lanes);
    const __m256 im = _mm256_permutevar8x32_ps(_mm256_loadu_ps(v.im + first), lanes);
    const Quad q{widen<halve>(_mm256_castps256_ps128(re)),
                 widen<halve>(_mm256_castps256_ps128(im)),
                 widen<halve>(_mm256_extractf128_ps(re, 1)),
                 widen<halve>(_mm256_extractf128_ps(im, 1))};
    QuadResult r;
    if (quad_butterflies(q, w, r, v.margin)) {
      _mm256_storeu_ps(v.re + first, _mm256_permutevar8x32_ps(joined(r.re_a, r.re_b), back));
      _mm256_storeu_ps(v.im + first, _mm256_permutevar8x32_ps(joined(r.im_a, r.im_b), back));
    } else {
      for (int32_t a = first; a < first + 8; a += 2 * half)
        for (int32_t i = 0; i < half; ++i)
          exact_butterfly(v.re, v.im, a + i, a + i + half, v.cos_table[a / half],
                          v.sin_table[a / half], v.cos_table[a / half + 1],
                          v.sin_table[a / half + 1], v.sign, v.divisor);
    }
  }
}

// The last three stages (blocks of 8, 4 and 2) of a contiguous line, on sets
// of 32 values: four groups of eight, turned so that each group is a lane
// (T[i] holds value i of each group), so that every butterfly of the three
// stages is a lane-wise quad with each lane's own twiddles. Between the stages
// the values are held as the doubles of the singles each stage stores, which
// the check gives without a conversion. Where any quad of a set cannot be told
// by its check, the set (not yet written) takes the three stages again with
// the second looks, and where those cannot tell, with 64-bit mantissas.

// Four rows of eight turned into (T0|T4), (T1|T5), (T2|T6), (T3|T7); its own inverse.
DFTLAB_AVX2 inline void turn_four_by_eight(__m256& r0, __m256& r1, __m256& r2, __m256& r3) {
  const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
  const __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
  r0 = _mm256_shuffle_ps(t0, t2, 0x44);
  r1 = _mm256_shuffle_ps(t0, t2, 0xEE);
  r2 = _mm256_shuffle_ps(t1, t3, 0x44);
  r3 = _mm256_shuffle_ps(t1, t3, 0xEE);
}

// Per-lane twiddles from singles already scaled (exactly, in single precision).
DFTLAB_AVX2 inline QuadTwiddles lane_twiddles(__m128 c_top, __m128 s_top, __m128 c_bottom,
                                              __m128 s_bottom) {
  return {_mm256_cvtps_pd(c_top), _mm256_cvtps_pd(s_top), _mm256_cvtps_pd(c_bottom),
          _mm256_cvtps_pd(s_bottom)};
}

DFTLAB_AVX2 inline __m128 low_half(__m256 v) { return _mm256_castps256_ps128(v); }
DFTLAB_AVX2 inline __m128 high_half(__m256 v) { return _mm256_extractf128_ps(v, 1); }

// Rows l = 0..3 of `width` (4 or 8) entries of both tables from entry `at` on,
// turned as the values are; rows of 4 fill the low halves only.
DFTLAB_AVX2 inline void turned_twiddle_rows(const LineView& v, int32_t at, int width, __m256 c[4],
                                            __m256 s[4]) {
  for (int l = 0; l < 4; ++l) {
    const int32_t row = at + width * l;
    if (width == 8) {
      c[l] = _mm256_loadu_ps(v.cos_table + row);
      s[l] = _mm256_loadu_ps(v.sin_table + row);
    } else {
      c[l] = _mm256_set_m128(_mm_setzero_ps(), _mm_loadu_ps(v.cos_table + row));
      s[l] = _mm256_set_m128(_mm_setzero_ps(), _mm_loadu_ps(v.sin_table + row));
    }
  }
  turn_four_by_eight(c[0], c[1], c[2], c[3]);
  turn_four_by_eight(s[0], s[1], s[2], s[3]);
}

// The twiddles of one of the three stages (0: blocks of 8, 1: of 4, 2: of 2)
// for the set of 32 values from `first`, per lane (lane g is the set's group
// g), scaled as singles: by 1/2 and by the sign, exactly (no twiddle is below
// 5E-7). Stage 0 has one quad's twiddles for all its quads, stage 1 two (for
// the group's blocks j = 0, 1), stage 2 four (j = 0..3).
template <bool halve, int stage>
DFTLAB_AVX2 __attribute__((always_inline)) inline void set_twiddles(const LineView& v,
                                                                    int32_t first,
                                                                    QuadTwiddles w[4]) {
  const __m256 scale = _mm256_set1_ps(halve ? 0.5f : 1.0f);
  const __m256 signed_scale = _mm256_set1_ps((halve ? 0.5f : 1.0f) * float(v.sign));
  const int32_t group = first / 8;
  if constexpr (stage == 0) {
    // Group g's pair is entry 2 g, 2 g + 1.
    const __m256i odd_even = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256 c = _mm256_mul_ps(
        _mm256_permutevar8x32_ps(_mm256_loadu_ps(v.cos_table + 2 * group), odd_even), scale);
    const __m256 s = _mm256_mul_ps(
        _mm256_permutevar8x32_ps(_mm256_loadu_ps(v.sin_table + 2 * group), odd_even),
        signed_scale);
    w[0] = lane_twiddles(low_half(c), low_half(s), high_half(c), high_half(s));
    return;
  }
  // Group g's block j takes entries W g + 2 j and W g + 2 j + 1 (W = 4 or 8).
  constexpr int width = stage == 1 ? 4 : 8;
  __m256 c[4], s[4];
  turned_twiddle_rows(v, width * group, width, c, s);
#pragma GCC unroll 4
  for (int l = 0; l < 4; ++l) {
    c[l] = _mm256_mul_ps(c[l], scale);
    s[l] = _mm256_mul_ps(s[l], signed_scale);
  }
  // Entry e of every lane: c[e % 4], low half for e < 4.
  const auto entry = [](const __m256* x, int e) DFTLAB_AVX2 __attribute__((always_inline)) {
    return e < 4 ? low_half(x[e]) : high_half(x[e - 4]);
  };
#pragma GCC unroll 4
  for (int j = 0; j < width / 2; ++j)
    w[j] = lane_twiddles(entry(c, 2 * j), entry(s, 2 * j), entry(c, 2 * j + 1),
                         entry(s, 2 * j + 1));
}

// T0 .. T7 of the set of 32 singles from `first`, as doubles.
DFTLAB_AVX2 __attribute__((always_inline)) inline void turned_set(const float* first,
                                                                  __m256d t[8]) {
  __m256 rows[4];
#pragma GCC unroll 4
  for (int g = 0; g < 4; ++g) rows[g] = _mm256_loadu_ps(first + 8 * g);
  turn_four_by_eight(rows[0], rows[1], rows[2], rows[3]);
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    t[i] = _mm256_cvtps_pd(low_half(rows[i]));
    t[i + 4] = _mm256_cvtps_pd(high_half(rows[i]));
  }
}

// T0 .. T7 stored as the singles of 32 neighbouring values from `first`.
DFTLAB_AVX2 __attribute__((always_inline)) inline void store_turned_set(const __m256d t[8],
                                                                        float* first) {
  __m256 rows[4];
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i)
    rows[i] = _mm256_set_m128(_mm256_cvtpd_ps(t[i + 4]), _mm256_cvtpd_ps(t[i]));
  turn_four_by_eight(rows[0], rows[1], rows[2], rows[3]);
#pragma GCC unroll 4
  for (int g = 0; g < 4; ++g) _mm256_storeu_ps(first + 8 * g, rows[g]);
}

// The three stages with 64-bit mantissas on values first .. first + 31.
__attribute__((noinline)) void exact_tail(const LineView& v, int32_t first) {
  for (int32_t half = 4; half >= 1; half /= 2)
    for (int32_t block = first; block < first + 32; block += 2 * half) {
      const int32_t k = block / half;
      for (int32_t i = 0; i < half; ++i)
        exact_butterfly(v.re, v.im, block + i, block + i + half, v.cos_table[k], v.sin_table[k],
                        v.cos_table[k + 1], v.sin_table[k + 1], v.sign, v.divisor);
    }
}

// One set of 32 values through the three stages, written back when every
// quad's check tells (with the second look when `careful`); false, with
// nothing written, when some quad's does not.
template <bool halve, bool careful>
DFTLAB_AVX2 __attribute__((always_inline)) inline bool tail_set(const LineView& v,
                                                                const __m256d margins[3],
                                                                const __m256d checks[3],
                                                                int32_t first) {
  __m256d tr[8], ti[8];
  turned_set(v.re + first, tr);
  turned_set(v.im + first, ti);
  QuadTwiddles eights[1], fours[2], twos[4];
  set_twiddles<halve, 0>(v, first, eights);
  set_twiddles<halve, 1>(v, first, fours);
  set_twiddles<halve, 2>(v, first, twos);
  const __m256d scale = _mm256_set1_pd(halve ? 0.5 : 1.0);
  bool told = true;
  const auto butterflies = [&](int top, int bottom, const QuadTwiddles& w, int stage)
      DFTLAB_AVX2 __attribute__((always_inline)) {
    const Quad q{halve ? _mm256_mul_pd(tr[top], scale) : tr[top],
                 halve ? _mm256_mul_pd(ti[top], scale) : ti[top], tr[bottom], ti[bottom]};
    QuadResult r;
    // The last stage's values are only converted to single: they need not be rounded.
    told &= careful      ? quad_within(q, w, narrowed(q, margins[stage]), r, false)
            : stage == 2 ? quad_told<false>(q, w, checks[stage], r)
                         : quad_told<true>(q, w, checks[stage], r);
    tr[top] = r.re_a, ti[top] = r.im_a, tr[bottom] = r.re_b, ti[bottom] = r.im_b;
  };
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) butterflies(i, i + 4, eights[0], 0);
#pragma GCC unroll 2
  for (int j = 0; j < 2; ++j) {
    butterflies(4 * j, 4 * j + 2, fours[j], 1);
    butterflies(4 * j + 1, 4 * j + 3, fours[j], 1);
  }
#pragma GCC unroll 4
  for (int j = 0; j < 4; ++j) butterflies(2 * j, 2 * j + 1, twos[j], 2);
  if (!told) return false;
  store_turned_set(tr, v.re + first);
  store_turned_set(ti, v.im + first);
  return true;
}

// A set whose quick checks did not all tell: again with the second looks,
// else with 64-bit mantissas.
template <bool halve>
__attribute__((noinline)) DFTLAB_AVX2 void careful_tail_set(const LineView& v,
                                                            const __m256d margins[3],
                                                            int32_t first) {
  if (!tail_set<halve, true>(v, margins, margins, first)) exact_tail(v, first);
}

template <bool halve>
DFTLAB_AVX2 void contiguous_tail_stages(const LineView& v, const __m256d margins[3],
                                        int32_t point_count) {
  const __m256d checks[3] = {check_margin(margins[0]), check_margin(margins[1]),
                             check_margin(margins[2])};
  for (int32_t first = 0; first < point_count; first += 32)
    if (!tail_set<halve, false>(v, margins, checks, first)) careful_tail_set<halve>(v, margins, first);
}

// Any stage of a line with a stride: four butterflies in butterfly order.
template <bool halve>
DFTLAB_AVX2 void strided_stage(const LineView& v, int32_t point_count, int32_t half) {
  for (int32_t first = 0; first < point_count / 2; first += 4) {
    std::ptrdiff_t a[4], b[4];
    int32_t k[4];
    for (int l = 0; l < 4; ++l) {
      const int32_t n = first + l, block = n / half, i = n % half;
      a[l] = std::ptrdiff_t(2 * block * half + i) * v.stride;
      b[l] = a[l] + std::ptrdiff_t(half) * v.stride;
      k[l] = 2 * block;
    }
    gathered_quad<halve>(v, a, b, k);
  }
}

// A bound on the moduli of a stage's inputs, from which one margin serves every
// quad of the stage: with all moduli below R (and no twiddle's modulus above
// 1 + 2^-23), each output's terms add up to at most (2 + 2^-22) R, so its
// double value is within 2^-51 R of its 64-bit-mantissa value; the margin is
// 2^-49 R. The outputs' moduli stay below 2 R / divisor, widened for the
// rounding of the stores (by a relative 2^-20 and the smallest single). A stage
// whose outputs could come near the single range takes each quad's own bound.
struct StageBound {
  double moduli;  // NaN or infinity: no bound

  QuadMargin margin() const;
  void next_stage(bool halve) {
    moduli = moduli * (halve ? 1.0 : 2.0) * (1 + 0x1p-20) + 0x1p-148;
  }
};

DFTLAB_AVX2 QuadMargin StageBound::margin() const {
  const double outputs = moduli * 2 * (1 + 0x1p-20) + 0x1p-148;
  if (!(outputs < 0x1p126)) return {false, _mm256_setzero_pd()};
  return {true, _mm256_set1_pd(moduli * 0x1p-49)};
}

// The largest |re| + |im| of a contiguous line, a bound on its moduli (widened
// for the single-precision sums); NaN when any value is not a number.
DFTLAB_AVX2 StageBound line_bound(const float* re, const float* im, int32_t point_count) {
  const __m256 sign_bit = _mm256_set1_ps(-0.0f);
  __m256 largest = _mm256_setzero_ps(), unordered = _mm256_setzero_ps();
  for (int32_t m = 0; m < point_count; m += 8) {
    const __m256 x = _mm256_loadu_ps(re + m), y = _mm256_loadu_ps(im + m);
    const __m256 sum = _mm256_add_ps(_mm256_andnot_ps(sign_bit, x), _mm256_andnot_ps(sign_bit, y));
    largest = _mm256_max_ps(largest, sum);
    unordered = _mm256_or_ps(unordered, _mm256_cmp_ps(sum, sum, _CMP_UNORD_Q));
  }
  if (_mm256_movemask_ps(unordered) != 0) return {std::nan("")};
  alignas(32) float lanes[8];
  _mm256_store_ps(lanes, largest);
  double most = 0;
  for (float l : lanes) most = std::max(most, double(l));
  return {most * (1 + 0x1p-22)};
}

// The stages with a divisor of 2 (halve) or 1.
template <bool halve>
DFTLAB_AVX2 void vector_stages(float* re, float* im, std::ptrdiff_t stride, int exponent,
                               const float* cos_table, const float* sin_table, Real sign) {
  const int32_t point_count = int32_t(1) << exponent;
  LineView v{re,   im, stride, cos_table, sin_table, sign, Real(halve ? 2 : 1), {},
             twiddle_scales(halve, sign)};
  StageBound bound{std::nan("")};
  if (stride == 1) bound = line_bound(re, im, point_count);
  for (int stage = 0; stage < exponent; ++stage) {
    const int32_t half = (point_count >> stage) / 2;
    v.margin = bound.margin();
    if (stride == 1 && half == 4 && point_count >= 32) {
      StageBound later = bound;
      __m256d margins[3];
      bool bounded = true;
      for (__m256d& m : margins) {
        const QuadMargin stage_margin = later.margin();
        bounded = bounded && stage_margin.line_bounded;
        m = stage_margin.stage_margin;
        later.next_stage(halve);
      }
      if (bounded) {
        contiguous_tail_stages<halve>(v, margins, point_count);
        break;
      }
    }
    if (stride != 1)
      strided_stage<halve>(v, point_count, half);
    else if (half >= 4)
      contiguous_wide_stage<halve>(v, point_count, half);
    else
      contiguous_narrow_stage<halve>(v, point_count, half);
    bound.next_stage(halve);
  }
}

// Eight interleaved lines (value n of line l at 8 n + l): every butterfly of a
// stage takes the same twiddle pair in all eight, so each stage is a wide
// stage of the block taken as one line of 8 NP values whose blocks and halves
// are eight times as long.
template <bool halve>
DFTLAB_AVX2 void interleaved_stages(float* re, float* im, int exponent, const float* cos_table,
                                    const float* sin_table, Real sign) {
  const int32_t point_count = int32_t(1) << exponent;
  constexpr int lanes = interleaved_lines;
  LineView v{re,   im, 1, cos_table, sin_table, sign, Real(halve ? 2 : 1), {},
             twiddle_scales(halve, sign)};
  StageBound bound = line_bound(re, im, point_count * lanes);
  for (int stage = 0; stage < exponent; ++stage) {
    const int32_t half = (point_count >> stage) / 2;
    v.margin = bound.margin();
    contiguous_wide_stage<halve>(v, point_count * lanes, half * lanes);
    bound.next_stage(halve);
  }
}

// Each position's eight values swapped with those at its reversed index.
DFTLAB_AVX2 void unscramble_interleaved(float* re, float* im, int exponent) {
  const int32_t point_count = int32_t(1) << exponent;
  for (int32_t i = 1; i < point_count - 1; ++i) {
    const int32_t j = bit_reverse_index(i, exponent);
    if (j <= i) continue;
    for (float* v : {re, im}) {
      float* x = v + std::ptrdiff_t(i) * interleaved_lines;
      float* y = v + std::ptrdiff_t(j) * interleaved_lines;
      const __m256 xv = _mm256_loadu_ps(x), yv = _mm256_loadu_ps(y);
      _mm256_storeu_ps(x, yv);
      _mm256_storeu_ps(y, xv);
    }
  }
}

// The reversal of a contiguous line of 2^6 or more values in 8 x 8 tiles: with
// the index taken apart as A (top 3 bits), B, C (low 3 bits), the value at
// (A, B, C) goes to (rev C, rev B, rev A), so tile B (its rows A = 0..7 are 8
// neighbouring values each) turned, with rows and columns in reversed order,
// is tile rev B.
DFTLAB_AVX2 inline void reversed_tile(const float* v, std::ptrdiff_t at, std::ptrdiff_t row_step,
                                      __m256 out[8]) {
  __m256 turned[8];  // turned[c][a] = tile[a][c]
  for (int a = 0; a < 8; ++a) turned[a] = _mm256_loadu_ps(v + at + a * row_step);
  vector_unit::transpose_eight(turned);
  const __m256i reversed_lanes = _mm256_setr_epi32(0, 4, 2, 6, 1, 5, 3, 7);
  for (int r = 0; r < 8; ++r)
    out[r] = _mm256_permutevar8x32_ps(turned[bit_reverse_index(r, 3)], reversed_lanes);
}

// Tile b turned into the place of tile rb and tile rb into that of b.
DFTLAB_AVX2 inline void swap_reversed_tiles(float* v, int32_t b, int32_t rb,
                                            std::ptrdiff_t row_step) {
  __m256 x[8], y[8];
  reversed_tile(v, 8 * std::ptrdiff_t(b), row_step, x);
  if (rb != b) reversed_tile(v, 8 * std::ptrdiff_t(rb), row_step, y);
  for (int r = 0; r < 8; ++r) {
    _mm256_storeu_ps(v + 8 * std::ptrdiff_t(rb) + r * row_step, x[r]);
    if (rb != b) _mm256_storeu_ps(v + 8 * std::ptrdiff_t(b) + r * row_step, y[r]);
  }
}

// The tiles B are visited as in `unscramble` (B taken apart as H, c, L, with
// R = rev(L) running from H on), each pair once and each tile that is its own
// reversal once, with no unpredictable branch.
DFTLAB_AVX2 void unscramble_tiles(float* v, int exponent) {
  const std::ptrdiff_t row_step = std::ptrdiff_t(1) << (exponent - 3);
  const int middle_bits = exponent - 6;
  const int low_bits = middle_bits / 2, middle = middle_bits % 2;
  const int32_t part = int32_t(1) << low_bits;
  for (int32_t reversed_h = 0; reversed_h < part; ++reversed_h) {
    const int32_t h = bit_reverse_index(reversed_h, low_bits);
    for (int32_t r = h; r < part; ++r)
      for (int32_t c = 0; c <= middle; ++c) {
        const int32_t b =
            (h << (low_bits + middle)) | (c << low_bits) | bit_reverse_index(r, low_bits);
        const int32_t rb = (r << (low_bits + middle)) | (c << low_bits) | reversed_h;
        swap_reversed_tiles(v, b, rb, row_step);
      }
  }
}

bool have_vector_unit() { return vector_unit::available(); }
#endif

// Swaps every value with the one at its reversed index. The index is taken
// apart as H, c, L (c the middle bit of an odd exponent), whose reversal is
// rev(L), c, rev(H); running R = rev(L) from H + 1 upwards visits each pair
// once, from its lower index, with no unpredictable branch. H runs in the order of
// rev(H), so that neighbouring passes share the cache lines of their rev(H).
void unscramble(float* re, float* im, std::ptrdiff_t stride, int exponent) {
  const int low_bits = exponent / 2, middle = exponent % 2;
  const int32_t part = int32_t(1) << low_bits;
  const int high_shift = low_bits + middle;
  for (int32_t reversed_h = 0; reversed_h < part; ++reversed_h) {
    const int32_t h = bit_reverse_index(reversed_h, low_bits);
    // At R = H the index is its own reversal.
    for (int32_t r = h + 1; r < part; ++r) {
      const int32_t l = bit_reverse_index(r, low_bits);
      for (int32_t c = 0; c <= middle; ++c) {
        const int32_t i = (h << high_shift) | (c << low_bits) | l;
        const int32_t j = (r << high_shift) | (c << low_bits) | reversed_h;
        swap_values(re[std::ptrdiff_t(i) * stride], re[std::ptrdiff_t(j) * stride]);
        swap_values(im[std::ptrdiff_t(i) * stride], im[std::ptrdiff_t(j) * stride]);
      }
    }
  }
}

}  // namespace

void complex_fft_line(float* re, float* im, std::ptrdiff_t stride, int exponent,
                      const BitReversedTwiddles& twiddles, int transform_sign,
                      int stage_divisor) {
  const int32_t point_count = int32_t(1) << exponent;
  require_line(twiddles.cos_table, twiddles.sin_table, point_count);
  const float* cos_table = raw_floats(twiddles.cos_table);
  const float* sin_table = raw_floats(twiddles.sin_table);
  const Real sign = transform_sign;
  const Real divisor = stage_divisor;

#ifdef DFTLAB_VECTOR_FFT
  if (exponent >= 3 && have_vector_unit() && stage_divisor == 2)
    vector_stages<true>(re, im, stride, exponent, cos_table, sin_table, sign);
  else if (exponent >= 3 && have_vector_unit() && stage_divisor == 1)
    vector_stages<false>(re, im, stride, exponent, cos_table, sin_table, sign);
  else
#endif
    exact_stages(re, im, stride, exponent, cos_table, sin_table, sign, divisor);

#ifdef DFTLAB_VECTOR_FFT
  if (stride == 1 && exponent >= 6 && have_vector_unit()) {
    unscramble_tiles(re, exponent);
    unscramble_tiles(im, exponent);
    return;
  }
#endif
  unscramble(re, im, stride, exponent);
}

void complex_fft_line(Array1<Single>& re, Array1<Single>& im, int exponent,
                      const BitReversedTwiddles& twiddles, int transform_sign,
                      int stage_divisor) {
  require_line(re, im, int32_t(1) << exponent);
  complex_fft_line(raw_floats(re), raw_floats(im), 1, exponent, twiddles, transform_sign,
                   stage_divisor);
}

void complex_fft_interleaved_lines(float* re, float* im, int exponent,
                                   const BitReversedTwiddles& twiddles, int transform_sign,
                                   int stage_divisor) {
  const int32_t point_count = int32_t(1) << exponent;
  require_line(twiddles.cos_table, twiddles.sin_table, point_count);
#ifdef DFTLAB_VECTOR_FFT
  if (have_vector_unit() && (stage_divisor == 1 || stage_divisor == 2)) {
    const float* cos_table = raw_floats(twiddles.cos_table);
    const float* sin_table = raw_floats(twiddles.sin_table);
    if (stage_divisor == 2)
      interleaved_stages<true>(re, im, exponent, cos_table, sin_table, transform_sign);
    else
      interleaved_stages<false>(re, im, exponent, cos_table, sin_table, transform_sign);
    unscramble_interleaved(re, im, exponent);
    return;
  }
#endif
  for (int l = 0; l < interleaved_lines; ++l)
    complex_fft_line(re + l, im + l, interleaved_lines, exponent, twiddles, transform_sign,
                     stage_divisor);
}

namespace {

#ifdef DFTLAB_VECTOR_FFT
// Eight rows of eight floats, `step` apart, turned into eight rows of eight.
DFTLAB_AVX2 void turn_eight_by_eight(const float* from, std::ptrdiff_t from_step, float* to,
                                     std::ptrdiff_t to_step) {
  __m256 t[8];
  for (int r = 0; r < 8; ++r) t[r] = _mm256_loadu_ps(from + r * from_step);
  vector_unit::transpose_eight(t);
  for (int c = 0; c < 8; ++c) _mm256_storeu_ps(to + c * to_step, t[c]);
}
#endif

// Value n of line l is lines[l * line_step + n]; in the block, block[8 n + l].
void copy_interleaved(float* lines, std::ptrdiff_t line_step, int count, int32_t point_count,
                      float* block, bool into_block) {
#ifdef DFTLAB_VECTOR_FFT
  if (count == interleaved_lines && point_count % 8 == 0 && have_vector_unit()) {
    for (int32_t n = 0; n < point_count; n += 8) {
      if (into_block)
        turn_eight_by_eight(lines + n, line_step, block + std::ptrdiff_t(n) * 8, 8);
      else
        turn_eight_by_eight(block + std::ptrdiff_t(n) * 8, 8, lines + n, line_step);
    }
    return;
  }
#endif
  for (int l = 0; l < count; ++l)
    for (int32_t n = 0; n < point_count; ++n) {
      float& value = lines[l * line_step + n];
      float& slot = block[std::ptrdiff_t(n) * interleaved_lines + l];
      if (into_block)
        slot = value;
      else
        value = slot;
    }
}

}  // namespace

void interleave_lines(const float* lines, std::ptrdiff_t line_step, int count,
                      int32_t point_count, float* block) {
  copy_interleaved(const_cast<float*>(lines), line_step, count, point_count, block, true);
}

void deinterleave_lines(const float* block, float* lines, std::ptrdiff_t line_step, int count,
                        int32_t point_count) {
  copy_interleaved(lines, line_step, count, point_count, const_cast<float*>(block), false);
}

}  // namespace dftlab
