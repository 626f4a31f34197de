// The complex in-place radix-2 transform: a cosine/sine table in bit-reversed
// order, the kernel on one strided line of 2^N values, and the timed transform
// of the step workbenches with their table headings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace dftlab {

// The N-bit reversal of i (0 <= i < 2^N); 0 for N = 0.
int32_t bit_reverse_index(int32_t i, int exponent);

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

// Column headings of the table display of a spectrum and of a time signal.
inline constexpr std::string_view spectrum_table_header =
    "FREQ   F(COS)       F(SIN)       FREQ   F(COS)       F(SIN)";
inline constexpr std::string_view time_table_header =
    "TIME    AMPLITUDE   NOT USED     TIME   AMPLITUDE     NOT USED";

// The arrays and settings of the one-line transform of a step workbench.
struct ComplexTransformState {
  int point_exponent = 0;        // N, fixed for the run
  int point_count = 0;           // NP = 2^N
  Array1<Single> data_re;        // 0..NP; element NP is spare
  Array1<Single> data_im;        // 0..NP
  BitReversedTwiddles twiddles;  // 0..NP
  int domain_flag = 0;           // sign of the last transform: -1 spectrum, +1 time signal, 0 none
  int stage_divisor = 2;         // of the last transform
  Single elapsed_seconds;        // seconds of the last transform
  std::string table_header;      // heading of the table display
};

// Sets N and NP, creates data_re, data_im and the twiddle tables (0..NP, all 0)
// and builds the tables.
void set_up_complex_transform(ComplexTransformState& state, int exponent);

// Readies a forward (inverse) transform: domain_flag -1 (+1), its stage divisor,
// a cleared screen, the spectrum (time) table heading and two empty lines.
void prepare_forward_transform(Console& con, ComplexTransformState& state);
void prepare_inverse_transform(Console& con, ComplexTransformState& state);

// Transforms data_re/data_im(0..NP-1) in place with domain_flag as the sign and
// stage_divisor, and sets elapsed_seconds to the seconds it took. Element NP is
// not touched; nothing is shown.
void complex_fft(Console& con, ComplexTransformState& state);

}  // namespace dftlab
