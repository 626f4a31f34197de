// The real-input half-spectrum transform pair, angles evaluated per butterfly.
#include "transform/real_fft.h"

#include "console/console.h"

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

void real_fft_first_stage(float* C, const float* S, const PointCount& p) {
  for (int i = 0; i < p.half; ++i) {
    const int r = reverse_low_bits(i, p);
    const Real a = S[r], b = S[r + p.half];
    C[2 * i] = float((a + b) / 2);
    C[2 * i + 1] = float((a - b) / 2);
  }
}

void real_fft_unshuffle(const float* C, float* S, const PointCount& p) {
  for (int i = 0; i < p.half; ++i) {
    const int r = reverse_low_bits(i, p);
    const Real even = C[2 * i], odd = C[2 * i + 1];
    S[r] = float(even + odd);
    S[r + p.half] = float(even - odd);
  }
}

void real_fft_forward_untimed(float* C, float* S, const PointCount& p) {
  real_fft_first_stage(C, S, p);
  for (int i = 0; i < p.n; ++i) S[i] = 0;
  real_fft_forward_stages(C, S, p, EvaluatedTwiddle{Real(p.angle_step)});
  for (int i = p.half + 1; i < p.n; ++i) C[i] = S[i] = 0;
}

void real_fft_inverse_untimed(float* C, float* S, const PointCount& p) {
  real_fft_inverse_stages(C, S, p, EvaluatedTwiddle{Real(p.angle_step)});
  real_fft_unshuffle(C, S, p);
  for (int i = 0; i < p.n; ++i) C[i] = 0;
}

namespace {

// The arrays must hold indices 0..N; checked once so the kernels run unchecked.
void check_arrays(const SpectrumArrays& a, const PointCount& p) {
  if (a.C.lower() != 0 || a.S.lower() != 0 || a.C.upper() < p.n_minus_one ||
      a.S.upper() < p.n_minus_one)
    raise_error("Subscript out of range");
}

}  // namespace

void real_fft_forward(Console& con, SpectrumArrays& a, const PointCount& p,
                      Single& elapsed_seconds) {
  check_arrays(a, p);
  const float start = clock_seconds(con);
  real_fft_forward_untimed(raw_floats(a.C), raw_floats(a.S), p);
  elapsed_seconds = elapsed_since(con, start);
}

void real_fft_inverse(Console& con, SpectrumArrays& a, const PointCount& p,
                      Single& elapsed_seconds) {
  console_print(con);
  check_arrays(a, p);
  const float start = clock_seconds(con);
  real_fft_inverse_untimed(raw_floats(a.C), raw_floats(a.S), p);
  elapsed_seconds = elapsed_since(con, start);
}

}  // namespace dftlab
