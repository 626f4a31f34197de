// The transform pair against two references: the algorithm written out plainly
// over bound-checked single-precision arrays with 64-bit-mantissa evaluation (the
// results must agree bit for bit, which any faster rewrite must keep), and FFTW on
// random signals for N = 2 to 16384.
#include <gtest/gtest.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "transform/real_fft.h"
#include "transform/tests/real_fft_reference.h"

namespace dftlab {
namespace {

using namespace real_fft_reference;

std::vector<float> random_signal(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  std::vector<float> x(n);
  for (float& v : x) v = uniform(gen);
  return x;
}

bool same_bits(const Array1<Single>& a, const std::vector<float>& b, int n) {
  for (int i = 0; i < n; ++i)
    if (a[i].get() != b[i]) return false;
  return true;
}

TEST(RealFftReference, BitIdenticalToThePlainAlgorithm) {
  for (int q = 1; q <= 14; ++q) {
    const PointCount p = make_point_count(q);
    SpectrumArrays a;
    array_dim(a.C, 0, p.n);
    array_dim(a.S, 0, p.n);
    const std::vector<float> x = random_signal(p.n, 100 + q);
    std::vector<float> C(p.n + 1, 0.0f), S(x);
    S.push_back(0.0f);
    for (int i = 0; i < p.n; ++i) a.S(i) = x[i];

    reference_forward(a.C, a.S, q);
    real_fft_forward_untimed(C.data(), S.data(), p);
    ASSERT_TRUE(same_bits(a.C, C, p.n) && same_bits(a.S, S, p.n)) << "forward, N=" << p.n;

    reference_inverse(a.C, a.S, q);
    real_fft_inverse_untimed(C.data(), S.data(), p);
    ASSERT_TRUE(same_bits(a.C, C, p.n) && same_bits(a.S, S, p.n)) << "inverse, N=" << p.n;
  }
}

// Largest difference between our half spectrum and (1/N) times FFTW's transform,
// which has the negative exponent: C = Re X / N and S = -Im X / N.
template <typename Complex>
double spectrum_error(const std::vector<float>& C, const std::vector<float>& S, const Complex* X,
                      int n) {
  double worst = 0;
  for (int k = 0; k <= n / 2; ++k) {
    worst = std::max(worst, std::fabs(C[k] - double(X[k][0]) / n));
    worst = std::max(worst, std::fabs(S[k] + double(X[k][1]) / n));
  }
  return worst;
}

TEST(RealFftReference, ForwardAgreesWithFftwOnRandomSignals) {
  for (int q = 1; q <= 14; ++q) {
    const PointCount p = make_point_count(q);
    const std::vector<float> x = random_signal(p.n, q);
    std::vector<float> C(p.n + 1), S(x);
    S.push_back(0.0f);
    real_fft_forward_untimed(C.data(), S.data(), p);

    std::vector<double> in(x.begin(), x.end());
    std::vector<fftw_complex> out(p.n / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(p.n, in.data(), out.data(), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);

    std::vector<float> inf(x);
    std::vector<fftwf_complex> outf(p.n / 2 + 1);
    fftwf_plan planf = fftwf_plan_dft_r2c_1d(p.n, inf.data(), outf.data(), FFTW_ESTIMATE);
    fftwf_execute(planf);
    fftwf_destroy_plan(planf);

    // Single-precision rounding of the spectrum itself, for scale: bins are about
    // 1/sqrt(N) for a unit random signal.
    const double ours = spectrum_error(C, S, out.data(), p.n);
    const double single_fftw = spectrum_error(C, S, outf.data(), p.n);
    const double tolerance = 6e-8 * q / std::sqrt(double(p.n)) + 1e-9;
    EXPECT_LT(ours, tolerance) << "N=" << p.n << " against FFTW double";
    EXPECT_LT(single_fftw, 2 * tolerance) << "N=" << p.n << " against FFTW single";
  }
}

TEST(RealFftReference, InverseAgreesWithFftwOnRandomSpectra) {
  for (int q = 1; q <= 14; ++q) {
    const PointCount p = make_point_count(q);
    const std::vector<float> re = random_signal(p.n / 2 + 1, 50 + q);
    const std::vector<float> im = random_signal(p.n / 2 + 1, 80 + q);
    std::vector<float> C(p.n + 1, 0.0f), S(p.n + 1, 0.0f);
    std::vector<fftw_complex> in(p.n / 2 + 1);
    for (int k = 0; k <= p.n / 2; ++k) {
      const bool real_bin = k == 0 || k == p.n / 2;
      C[k] = re[k];
      S[k] = im[k];  // S(0) and S(N/2) are ignored by the inverse
      in[k][0] = re[k];
      in[k][1] = real_bin ? 0.0 : -double(im[k]);
    }
    real_fft_inverse_untimed(C.data(), S.data(), p);

    std::vector<double> out(p.n);
    fftw_plan plan = fftw_plan_dft_c2r_1d(p.n, in.data(), out.data(), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);

    double worst = 0;
    for (int i = 0; i < p.n; ++i) worst = std::max(worst, std::fabs(S[i] - out[i]));
    // Samples are about sqrt(N) in size here.
    EXPECT_LT(worst, 6e-8 * q * std::sqrt(double(p.n)) + 2e-7) << "N=" << p.n;
  }
}

}  // namespace
}  // namespace dftlab
