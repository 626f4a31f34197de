// Timings of the transforms beside FFTW in single precision, on the same inputs,
// sizes and directions; FFTW's plans are made with FFTW_MEASURE before any timing.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <functional>
#include <random>
#include <vector>

#include "bench/bench.h"
#include "imaging/two_d_workspace.h"
#include "transform/complex_fft.h"
#include "transform/halfrate_fft.h"
#include "transform/real_fft.h"

namespace dftlab::bench {
namespace {

std::vector<float> random_values(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  std::vector<float> v(static_cast<std::size_t>(n));
  for (float& x : v) x = uniform(gen);
  return v;
}

// The arrays of a real pair, 0..N.
SpectrumArrays spectrum_arrays(const PointCount& p) {
  SpectrumArrays a;
  array_dim(a.C, 0, p.n);
  array_dim(a.S, 0, p.n);
  return a;
}

// real_fft_forward then real_fft_inverse: the pair returns its input, so every
// iteration transforms the same signal.
void real_pair(benchmark::State& state) {
  const int q = int(state.range(0));
  Console& con = bench_console();
  const PointCount p = make_point_count(q);
  SpectrumArrays a = spectrum_arrays(p);
  const std::vector<float> x = random_values(p.n, 1);
  for (int i = 0; i < p.n; ++i) a.S(i) = x[std::size_t(i)];
  Single elapsed;
  for (auto _ : state) {
    real_fft_forward(con, a, p, elapsed);
    real_fft_inverse(con, a, p, elapsed);
    benchmark::DoNotOptimize(raw_floats(a.S));
    benchmark::ClobberMemory();
  }
}

// The table-driven pair of the analysers, tables built to N/2 - 1 as they do.
void table_pair(benchmark::State& state) {
  const int q = int(state.range(0));
  const PointCount p = make_point_count(q);
  SpectrumArrays a = spectrum_arrays(p);
  TwiddleTables tables;
  array_dim(tables.TC, 0, p.n / 2);
  array_dim(tables.TS, 0, p.n / 2);
  build_twiddle_tables(tables, p, p.half_minus_one);
  const std::vector<float> x = random_values(p.n, 1);
  for (int i = 0; i < p.n; ++i) a.S(i) = x[std::size_t(i)];
  for (auto _ : state) {
    real_fft_forward(a, p, tables);
    real_fft_inverse(a, p, tables);
    benchmark::DoNotOptimize(raw_floats(a.S));
    benchmark::ClobberMemory();
  }
}

// r2c then c2r; c2r writes a separate array, so the input stays the same.
void fftw_real_pair(benchmark::State& state) {
  const int n = 1 << int(state.range(0));
  float* in = fftwf_alloc_real(std::size_t(n));
  float* out = fftwf_alloc_real(std::size_t(n));
  fftwf_complex* spectrum = fftwf_alloc_complex(std::size_t(n / 2 + 1));
  fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, in, spectrum, FFTW_MEASURE);
  fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, spectrum, out, FFTW_MEASURE);
  const std::vector<float> x = random_values(n, 1);
  std::copy(x.begin(), x.end(), in);
  for (auto _ : state) {
    fftwf_execute(forward);
    fftwf_execute(inverse);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(inverse);
  fftwf_free(in);
  fftwf_free(out);
  fftwf_free(spectrum);
}

// A forward and an inverse transform per iteration through the entry the
// programs call (the forward scales by 1/NP, the inverse does not, so the values
// stay the same size); the figure is the time per transform.
void complex_transform(benchmark::State& state) {
  const int exponent = int(state.range(0));
  const int n = 1 << exponent;
  BitReversedTwiddles twiddles;
  array_dim(twiddles.cos_table, 0, n);
  array_dim(twiddles.sin_table, 0, n);
  build_bit_reversed_twiddles(twiddles, exponent);
  Array1<Single> data_re, data_im;
  array_dim(data_re, 0, n);
  array_dim(data_im, 0, n);
  const std::vector<float> re = random_values(n, 2), im = random_values(n, 3);
  for (int i = 0; i < n; ++i) {
    data_re(i) = re[std::size_t(i)];
    data_im(i) = im[std::size_t(i)];
  }
  for (auto _ : state) {
    for (int sign : {forward_sign, inverse_sign})
      complex_fft_line(data_re, data_im, exponent, twiddles, sign, stage_divisor_for(sign));
    benchmark::DoNotOptimize(raw_floats(data_re));
    benchmark::ClobberMemory();
  }
  state.counters["transforms"] = 2;
}

// A forward and a backward FFTW transform per iteration, forward into a second
// array, backward from it into a third, so the input stays the same; `make_plan`
// plans one direction from one array into another. The figure is the time per
// transform.
void time_fftw_complex_pair(
    benchmark::State& state, std::size_t size,
    const std::function<fftwf_plan(fftwf_complex*, fftwf_complex*, int)>& make_plan) {
  fftwf_complex* in = fftwf_alloc_complex(size);
  fftwf_complex* spectrum = fftwf_alloc_complex(size);
  fftwf_complex* out = fftwf_alloc_complex(size);
  fftwf_plan forward = make_plan(in, spectrum, FFTW_FORWARD);
  fftwf_plan inverse = make_plan(spectrum, out, FFTW_BACKWARD);
  const std::vector<float> re = random_values(int(size), 2), im = random_values(int(size), 3);
  for (std::size_t i = 0; i < size; ++i) {
    in[i][0] = re[i];
    in[i][1] = im[i];
  }
  for (auto _ : state) {
    fftwf_execute(forward);
    fftwf_execute(inverse);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.counters["transforms"] = 2;
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(inverse);
  fftwf_free(in);
  fftwf_free(spectrum);
  fftwf_free(out);
}

void fftw_complex_transform(benchmark::State& state) {
  const int n = 1 << int(state.range(0));
  time_fftw_complex_pair(state, std::size_t(n),
                         [n](fftwf_complex* from, fftwf_complex* to, int sign) {
                           return fftwf_plan_dft_1d(n, from, to, sign, FFTW_MEASURE);
                         });
}

// halfrate's forward transform of the same signal every iteration (it writes
// the spectrum over its input).
void halfrate_forward(benchmark::State& state) {
  const int q = int(state.range(0));
  const PointCount p = make_point_count(q);
  SpectrumArrays a = spectrum_arrays(p);
  const std::vector<float> x = random_values(p.n, 1);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < p.n; ++i) a.S(i) = x[std::size_t(i)];
    state.ResumeTiming();
    halfrate_fft_forward(a, p);
    benchmark::DoNotOptimize(raw_floats(a.C));
    benchmark::ClobberMemory();
  }
}

void fftw_real_forward(benchmark::State& state) {
  const int n = 1 << int(state.range(0));
  float* in = fftwf_alloc_real(std::size_t(n));
  fftwf_complex* spectrum = fftwf_alloc_complex(std::size_t(n / 2 + 1));
  fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, in, spectrum, FFTW_MEASURE);
  const std::vector<float> x = random_values(n, 1);
  std::copy(x.begin(), x.end(), in);
  for (auto _ : state) {
    fftwf_execute(forward);
    benchmark::DoNotOptimize(spectrum);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(forward);
  fftwf_free(in);
  fftwf_free(spectrum);
}

// The swap form's passes of the two-dimensional programs on an M x M grid, a
// forward and an inverse transform per iteration (no plots, no progress
// numbers); the figure is the time per transform.
void two_d_transform(benchmark::State& state) {
  using namespace imaging;
  const int exponent = int(state.range(0));
  TwoDWorkspace ws;
  allocate_two_d_workspace(ws, TwoDProgram::picturebench, exponent);
  const int m = ws.grid_size;
  const std::vector<float> re = random_values(m * m, 2), im = random_values(m * m, 3);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      ws.grid.real_grid(i, j) = re[std::size_t(i * m + j)];
      ws.grid.imag_grid(i, j) = im[std::size_t(i * m + j)];
    }
  for (auto _ : state) {
    for (int sign : {forward_sign, inverse_sign}) {
      ws.transform_sign = sign;
      ws.stage_divisor = stage_divisor_for(sign);
      swap_quadrants(ws);
      transform_lines_quietly(ws, sign == forward_sign);
      transform_lines_quietly(ws, sign != forward_sign);
      swap_quadrants(ws);
    }
    benchmark::ClobberMemory();
  }
  state.counters["transforms"] = 2;
}

// fftwf_plan_dft_2d on the same grids.
void fftw_two_d_transform(benchmark::State& state) {
  const int m = 1 << int(state.range(0));
  time_fftw_complex_pair(state, std::size_t(m) * std::size_t(m),
                         [m](fftwf_complex* from, fftwf_complex* to, int sign) {
                           return fftwf_plan_dft_2d(m, m, from, to, sign, FFTW_MEASURE);
                         });
}

// Each figure is the median of the repetitions (bench_main.cpp).
constexpr int repetitions = 5;

BENCHMARK(fftw_real_pair)->Arg(6)->Arg(9)->Arg(10)->Arg(12)->Arg(14)
    ->Repetitions(repetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(real_pair)->Arg(10)->Arg(12)->Arg(14)
    ->Repetitions(repetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(table_pair)->Arg(6)->Arg(9)->Arg(12)
    ->Repetitions(repetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(fftw_complex_transform)->Arg(10)->Arg(12)->Arg(14)
    ->Repetitions(repetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(complex_transform)->Arg(10)->Arg(12)->Arg(14)
    ->Repetitions(repetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(fftw_real_forward)->Arg(14)->Repetitions(repetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(halfrate_forward)->Arg(14)->Repetitions(repetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(fftw_two_d_transform)->Arg(6)->Arg(8)->Arg(9)
    ->Repetitions(repetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(two_d_transform)->Arg(6)->Arg(8)->Arg(9)
    ->Repetitions(repetitions)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dftlab::bench
