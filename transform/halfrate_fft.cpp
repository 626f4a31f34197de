// The forward real-input transform with its angles formed per stage and a
// second angle for the mirrored outputs.
#include "transform/halfrate_fft.h"

#include <algorithm>
#include <cmath>

namespace dftlab {

namespace {

// One butterfly of the stage with angle unit u: cosine and sine of theta and
// theta3 with 64-bit mantissas, the three sums held in single precision, the
// stores in the order S(i3), C(i1), S(i1), C(i3).
void angle_pair_butterfly(float* C, float* S, ButterflyIndices x, float u, int j) {
  const float theta = float(Real(u) * j);
  const float theta3 = float(Real(u) * x.i3);
  const Real c = std::cos(Real(theta)), s = std::sin(Real(theta));
  const Real c3 = std::cos(Real(theta3)), s3 = std::sin(Real(theta3));
  const Real c1 = C[x.i1], s1 = S[x.i1], c2 = C[x.i2], s2 = S[x.i2];
  const float t1 = float(c * c2 - s * s2 + c1);
  const float t2 = float(s * c2 + s1 + c * s2);
  const float t3 = float(c3 * c2 + c1 + s3 * s2);
  S[x.i3] = float((s3 * c2 - c3 * s2 - s1) / 2);
  C[x.i1] = float(Real(t1) / 2);
  S[x.i1] = float(Real(t2) / 2);
  C[x.i3] = float(Real(t3) / 2);
}

}  // namespace

void halfrate_fft_forward_untimed(float* C, float* S, const PointCount& p) {
  real_fft_first_stage(C, S, p);
  std::fill(S, S + p.n, 0.0f);
  for (int stage = 1; stage <= p.q_minus_one; ++stage) {
    const int h = 1 << stage;
    const int blocks = 1 << (p.q_minus_one - stage);
    const float u = float(Real(blocks) * Real(p.angle_step));
    for (int block = 0; block < blocks; ++block)
      for (int j = 0; j <= h / 2; ++j)
        angle_pair_butterfly(C, S, forward_butterfly_indices(h, block, j), u, j);
  }
  std::fill(C + p.half + 1, C + p.n, 0.0f);
  std::fill(S + p.half + 1, S + p.n, 0.0f);
}

void halfrate_fft_forward(SpectrumArrays& a, const PointCount& p) {
  if (a.C.lower() != 0 || a.S.lower() != 0 || a.C.upper() < p.n_minus_one ||
      a.S.upper() < p.n_minus_one)
    raise_error("Subscript out of range");
  halfrate_fft_forward_untimed(raw_floats(a.C), raw_floats(a.S), p);
}

}  // namespace dftlab
