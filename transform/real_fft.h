// The real-input half-spectrum transform pair: an in-place radix-2 transform of
// N = 2^Q real samples into bins 0..N/2, scaled by 1/N, and its exact inverse.
//
// Layout: the time signal lives in S. After the forward transform C(k) + i S(k) =
// (1/N) sum x(n) e^(+2 pi i k n / N) for k = 0..N/2, bins N/2+1..N-1 are 0. The
// inverse reads C(0..N/2) and S(1..N/2-1) and returns the samples in S with C = 0.
// Element N of both arrays is spare: no routine here reads or writes it.
//
// The index scheme (rev, the stage M with half block h, the block K, the butterfly
// J = 0..h/2 and its indices i1, i2, i3) is written once below, so the table-driven
// and the other per-butterfly members of the family share it.
#pragma once

#include <cmath>

#include "console/arrays.h"
#include "console/numeric.h"
#include "transform/bit_reversal.h"

namespace dftlab {

class Console;

// Cosine part C and sine part S, indices 0..N.
struct SpectrumArrays {
  Array1<Single> C, S;
};

// 2 x 3.1415927 in single precision.
inline constexpr float TWO_PI = SINGLE_TWO_PI;

// N = 2^Q and the values kept beside it. The transforms read these and never
// change them; the owner of N makes a new one whenever N changes.
struct PointCount {
  int n = 0;               // N
  int q = 0;               // Q
  int half = 0;            // N/2
  int half_minus_one = 0;  // N/2 - 1
  int n_minus_one = 0;     // N - 1
  int q_minus_one = 0;     // Q - 1
  Single angle_step = 0;   // TWO_PI / N
};

// The point count for N = 2^q, q >= 1.
PointCount make_point_count(int q);

struct ButterflyIndices {
  int i1, i2, i3;
};

// Forward stage: butterfly J of block K, half block h.
// i1 = J + 2hK, i2 = i1 + h, i3 = i2 - 2J. At J = 0, i3 = i2; at J = h/2, i3 = i1.
inline ButterflyIndices forward_butterfly_indices(int h, int block, int j) {
  int i1 = j + 2 * h * block;
  return {i1, i1 + h, i1 + h - 2 * j};
}

// Inverse stage: butterfly J of the block starting at K (K = 0, 2h, 4h, ...).
// i1 = K + J, i2 = i1 + h, i3 = K + h - J.
inline ButterflyIndices inverse_butterfly_indices(int h, int block_start, int j) {
  int i1 = block_start + j;
  return {i1, i1 + h, block_start + h - j};
}

// Twiddle index of butterfly J in stage M: J * 2^(Q-1-M). The butterfly angle is
// this index times angle_step; a table form reads entry t of its tables.
inline int twiddle_index(int j, int stage, const PointCount& p) {
  return j << (p.q - 1 - stage);
}

// Fused first stage with the bit reversal: for I = 0..N/2-1, R = rev(I) =
// bit_reverse_index(I, Q - 1):
// C(2I) = (S(R) + S(R+N/2)) / 2, C(2I+1) = (S(R) - S(R+N/2)) / 2. Reads S only.
void real_fft_first_stage(float* C, const float* S, const PointCount& p);

// Its inverse: S(R) = C(2I) + C(2I+1), S(R+N/2) = C(2I) - C(2I+1). Reads C only.
void real_fft_unshuffle(const float* C, float* S, const PointCount& p);

// One forward butterfly with twiddle (c, s), from the values before it; t1..t3 held
// in single precision, stores in the order S(i3), C(i1), S(i1), C(i3).
inline void real_fft_forward_butterfly(float* C, float* S, ButterflyIndices x, Real c, Real s) {
  const Real c2 = C[x.i2], s2 = S[x.i2], c1 = C[x.i1], s1 = S[x.i1];
  const float t1 = float(c * c2 - s * s2 + c1);
  const float t2 = float(s * c2 + s1 + c * s2);
  const float t3 = float(c1 - c * c2 + s * s2);
  S[x.i3] = float((s * c2 + (c * s2 - s1)) / 2);
  C[x.i1] = float(Real(t1) / 2);
  S[x.i1] = float(Real(t2) / 2);
  C[x.i3] = float(Real(t3) / 2);
}

// One inverse butterfly with twiddle (c, s); Dr, Di, Br, Bi, Ar held in single
// precision, stores in the order S(i1), C(i2), S(i2), C(i1).
inline void real_fft_inverse_butterfly(float* C, float* S, ButterflyIndices x, Real c, Real s) {
  const float dr = float(Real(C[x.i1]) - C[x.i3]);
  const float di = float(Real(S[x.i1]) + S[x.i3]);
  const float br = float(c * dr + s * di);
  const float bi = float(c * di - s * dr);
  const float ar = float(2 * Real(C[x.i1]) - c * br + s * bi);
  S[x.i1] = float(2 * Real(S[x.i1]) - s * br - c * bi);
  C[x.i2] = br;
  S[x.i2] = bi;
  C[x.i1] = ar;
}

// The forward stages M = 1..Q-1 with the twiddle pair of each butterfly from
// twiddle(t) (t = twiddle_index), which returns a struct with members c and s.
template <typename Twiddle>
void real_fft_forward_stages(float* C, float* S, const PointCount& p, Twiddle&& twiddle) {
  for (int stage = 1; stage <= p.q_minus_one; ++stage) {
    const int h = 1 << stage;
    const int blocks = 1 << (p.q_minus_one - stage);
    for (int block = 0; block < blocks; ++block)
      for (int j = 0; j <= h / 2; ++j) {
        const auto w = twiddle(twiddle_index(j, stage, p));
        real_fft_forward_butterfly(C, S, forward_butterfly_indices(h, block, j), w.c, w.s);
      }
  }
}

// The inverse stages M = Q-1 down to 1 with the same twiddles; the butterflies of
// each block run J = 0..h/2 of this stage.
template <typename Twiddle>
void real_fft_inverse_stages(float* C, float* S, const PointCount& p, Twiddle&& twiddle) {
  for (int stage = p.q_minus_one; stage >= 1; --stage) {
    const int h = 1 << stage;
    for (int block_start = 0; block_start <= p.n - h; block_start += 2 * h)
      for (int j = 0; j <= h / 2; ++j) {
        const auto w = twiddle(twiddle_index(j, stage, p));
        real_fft_inverse_butterfly(C, S, inverse_butterfly_indices(h, block_start, j), w.c, w.s);
      }
  }
}

// Twiddle pair evaluated at the butterfly: cosine and sine of t * angle_step with
// 64-bit mantissas.
struct EvaluatedTwiddle {
  Real angle_step;
  struct Pair {
    Real c, s;
  };
  Pair operator()(int t) const {
    const Real theta = Real(t) * angle_step;
    return {std::cos(theta), std::sin(theta)};
  }
};

// Untimed forward transform over raw storage of at least N floats each: reads
// S(0..N-1), writes C(0..N-1) and S(0..N-1).
void real_fft_forward_untimed(float* C, float* S, const PointCount& p);

// Untimed inverse: reads C(0..N/2) and S(1..N/2-1), writes S(0..N-1) (the samples)
// and C(0..N-1) = 0.
void real_fft_inverse_untimed(float* C, float* S, const PointCount& p);

// The table-driven pair. TC(t) = cos(t * angle_step) and TS(t) = sin(t * angle_step),
// stored in single precision; the transforms of N read entries 0..N/4. The owner
// allocates both arrays once (from index 0, for its largest N) and rebuilds them
// whenever N changes: tables of another N silently give a wrong spectrum.
struct TwiddleTables {
  Array1<Single> TC, TS;
};

// Fills entries 0..last of both tables for N = p.n (last >= N/4 for the transforms;
// the arrays must hold index last).
void build_twiddle_tables(TwiddleTables& tables, const PointCount& p, int last);

// The pair with the twiddle pair of each butterfly read from the tables, at the
// table index J * 2^(Q-1-M); otherwise as the table-free pair below (same layout,
// same stores), but untimed and silent. The arrays hold indices 0..N-1 at least,
// the tables 0..N/4; element N and everything above N-1 is not touched.
void real_fft_forward(SpectrumArrays& a, const PointCount& p, const TwiddleTables& tables);
void real_fft_inverse(SpectrumArrays& a, const PointCount& p, const TwiddleTables& tables);

// The same over raw storage of at least N floats each, tables of at least N/4 + 1.
void real_fft_forward_untimed(float* C, float* S, const PointCount& p, const float* TC,
                              const float* TS);
void real_fft_inverse_untimed(float* C, float* S, const PointCount& p, const float* TC,
                              const float* TS);

// Forward transform of the N samples in a.S into the half spectrum, timed with the
// console clock into elapsed_seconds. Prints nothing; element N is not touched.
void real_fft_forward(Console& con, SpectrumArrays& a, const PointCount& p,
                      Single& elapsed_seconds);

// Inverse transform back into the samples in a.S (C cleared), timed like the
// forward transform. Prints nothing: soundbench's entry starts it on a new line.
void real_fft_inverse(Console& con, SpectrumArrays& a, const PointCount& p,
                      Single& elapsed_seconds);

}  // namespace dftlab
