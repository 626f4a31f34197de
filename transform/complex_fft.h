// The complex in-place radix-2 transform: a cosine/sine table in bit-reversed
// order and the kernel on one strided line of 2^N values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "transform/bit_reversal.h"

namespace dftlab {


// Twiddle table of a transform of NP = 2^N points: entry k (k < NP) holds the
// cosine and sine of 2*pi*bit_reverse_index(k, N)/NP, entry NP the angle 2*pi.
// Entries 2g and 2g+1 are opposite twiddles; magnitudes below 5E-7 are exact 0.
struct BitReversedTwiddles {
  Array1<Single> cos_table;  // 0..NP
  Array1<Single> sin_table;  // 0..NP
};

// Fills both tables, which must already be created with indices 0..2^exponent.
void build_bit_reversed_twiddles(BitReversedTwiddles& twiddles, int exponent);

// Forward transform: sine sign -1, every butterfly output halved (scales by 1/NP).
// Inverse transform: sine sign +1, no scaling.
inline constexpr int forward_sign = -1;
inline constexpr int inverse_sign = +1;
inline int stage_divisor_for(int transform_sign) { return transform_sign == forward_sign ? 2 : 1; }

// Transforms in place the line re[m * stride], im[m * stride], m = 0..NP-1,
// NP = 2^exponent, with twiddles built for the same exponent. Every value is
// evaluated with 64-bit mantissas and rounded to single precision when stored;
// nothing outside the line is touched. A stored value beyond single range
// raises "Overflow".
void complex_fft_line(float* re, float* im, std::ptrdiff_t stride, int exponent,
                      const BitReversedTwiddles& twiddles, int transform_sign,
                      int stage_divisor);

// The same on re(0..NP-1), im(0..NP-1), arrays from index 0 that must hold NP
// values ("Subscript out of range" otherwise); element NP is not touched.
void complex_fft_line(Array1<Single>& re, Array1<Single>& im, int exponent,
                      const BitReversedTwiddles& twiddles, int transform_sign,
                      int stage_divisor);

// The same on eight lines at once, interleaved: value n of line l at
// re[8 n + l], im[8 n + l], n = 0..NP-1. Each line gets the values its own
// transform would store.
inline constexpr int interleaved_lines = 8;
void complex_fft_interleaved_lines(float* re, float* im, int exponent,
                                   const BitReversedTwiddles& twiddles, int transform_sign,
                                   int stage_divisor);

// Lines l = 0..count-1 (count <= 8) of NP contiguous values, line l from
// lines[l * line_step] on, into a block of eight interleaved lines and back;
// the block's other lines are not touched.
void interleave_lines(const float* lines, std::ptrdiff_t line_step, int count,
                      int32_t point_count, float* block);
void deinterleave_lines(const float* block, float* lines, std::ptrdiff_t line_step, int count,
                        int32_t point_count);

}  // namespace dftlab
