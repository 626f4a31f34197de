// The pieces the double-precision kernels share: the vector unit they run on
// (AVX2 with FMA, chosen at run time) and the check that a double value,
// widened by a bound on its difference from the 64-bit-mantissa value, rounds
// to the same single at both ends (then so does that value: rounding is
// monotonic).
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <cstdint>
#define DFTLAB_VECTOR_UNIT 1
#define DFTLAB_AVX2 __attribute__((target("avx2,fma")))

namespace dftlab::vector_unit {

inline bool available() {
  static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return have;
}

DFTLAB_AVX2 inline __m256d magnitude(__m256d v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }

// The single below `value` - margin; `fits` loses the lanes where value + margin
// rounds to another single (signs of zero told apart).
DFTLAB_AVX2 inline __m128 checked(__m256d value, __m256d margin, __m128i& fits) {
  const __m128 low = _mm256_cvtpd_ps(_mm256_sub_pd(value, margin));
  const __m128 high = _mm256_cvtpd_ps(_mm256_add_pd(value, margin));
  fits = _mm_and_si128(fits, _mm_cmpeq_epi32(_mm_castps_si128(low), _mm_castps_si128(high)));
  return low;
}

// The same question without a conversion. In the bits of a double (as an
// integer, sign aside) the singles of normal size are the multiples of 2^29,
// and the points halfway between neighbours lie 2^28 past them, alike from one
// exponent to the next; so when value - margin and value + margin, plus 2^28,
// agree in their bits from bit 29 up (sign included), no such point lies
// between them, and those bits (the lower ones cleared) are the bits of the
// single that both ends round to. The margin is taken as at least 2^-126
// (rounding_margin), so a range that reaches below the normal singles, whose
// halfway points lie elsewhere, spans zero or one of those points and does not
// pass.
DFTLAB_AVX2 inline __m256d rounding_margin(__m256d margin) {
  return _mm256_max_pd(margin, _mm256_set1_pd(0x1p-126));
}

// The bits of the two ends, value - wide and value + wide (wide a
// rounding_margin).
struct RoundingEnds {
  __m256i low, high;
};

DFTLAB_AVX2 inline RoundingEnds rounding_ends(__m256d value, __m256d wide) {
  return {_mm256_castpd_si256(_mm256_sub_pd(value, wide)),
          _mm256_castpd_si256(_mm256_add_pd(value, wide))};
}

// The bits in which the two ends, plus 2^28, differ: none from bit 29 up where
// `value` and everything within `wide` round to one single.
DFTLAB_AVX2 inline __m256i rounding_spread(const RoundingEnds& ends) {
  const __m256i halfway = _mm256_set1_epi64x(int64_t(1) << 28);
  return _mm256_xor_si256(_mm256_add_epi64(ends.low, halfway), _mm256_add_epi64(ends.high, halfway));
}

DFTLAB_AVX2 inline __m256i rounding_spread(__m256d value, __m256d wide) {
  return rounding_spread(rounding_ends(value, wide));
}

// Whether the spreads (or-ed together) leave every value to one single.
DFTLAB_AVX2 inline bool rounding_told(__m256i spreads) {
  return _mm256_testz_si256(spreads, _mm256_set1_epi64x(~((int64_t(1) << 29) - 1))) != 0;
}

// A quicker form, and a stricter: the bits in which the two ends themselves
// differ. None from bit 28 up means that no multiple of 2^28 lies between
// them, neither a point halfway between singles nor a single; so it also fails
// where a single lies within the margin (a result that is exact, say), which
// rounding_spread then tells.
DFTLAB_AVX2 inline __m256i quick_spread(const RoundingEnds& ends) {
  return _mm256_xor_si256(ends.low, ends.high);
}

DFTLAB_AVX2 inline bool quick_told(__m256i spreads) {
  return _mm256_testz_si256(spreads, _mm256_set1_epi64x(~((int64_t(1) << 28) - 1))) != 0;
}

// The double of the single that both ends round to, once either check tells.
DFTLAB_AVX2 inline __m256d rounded_single(const RoundingEnds& ends) {
  const __m256i halfway = _mm256_set1_epi64x(int64_t(1) << 28);
  return _mm256_castsi256_pd(_mm256_andnot_si256(_mm256_set1_epi64x((int64_t(1) << 29) - 1),
                                                 _mm256_add_epi64(ends.low, halfway)));
}

DFTLAB_AVX2 inline bool all_lanes(__m128i fits) { return _mm_movemask_ps(_mm_castsi128_ps(fits)) == 0xF; }

// The rounding error of sum = p + q in double precision (0 when the sum is exact).
DFTLAB_AVX2 inline __m256d two_sum_error(__m256d p, __m256d q, __m256d sum) {
  const __m256d q_part = _mm256_sub_pd(sum, p);
  return _mm256_add_pd(_mm256_sub_pd(p, _mm256_sub_pd(sum, q_part)), _mm256_sub_pd(q, q_part));
}

// Eight rows of eight singles turned in place: row r, lane l becomes row l,
// lane r.
DFTLAB_AVX2 inline void transpose_eight(__m256 r[8]) {
  __m256 t[8], u[8];
  for (int i = 0; i < 8; i += 2) {
    t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
    t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
  }
  for (int i = 0; i < 8; i += 4) {
    u[i] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(1, 0, 1, 0));
    u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(3, 2, 3, 2));
    u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(1, 0, 1, 0));
    u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(3, 2, 3, 2));
  }
  for (int i = 0; i < 4; ++i) {
    r[i] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
    r[i + 4] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
  }
}

// Lanes (as 32-bit masks) where a double is 0.
DFTLAB_AVX2 inline __m128i zero_lanes(__m256d v) {
  const __m256i mask = _mm256_castpd_si256(_mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_EQ_OQ));
  return _mm256_castsi256_si128(
      _mm256_permutevar8x32_epi32(mask, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7)));
}

}  // namespace dftlab::vector_unit
#endif
