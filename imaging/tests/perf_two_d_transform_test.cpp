// The swap form's computing at M = 512 beside FFTW's single-precision
// two-dimensional transform, and the time of one relief plot at that size.
#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <random>

#include "imaging/tests/two_d_fixture.h"

namespace dftlab::imaging {
namespace {

// The processor time of this thread: the machine is shared, and time spent
// waiting for a core is not the program's.
double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Best of `runs` timings of `step`, each after `prepare`.
template <typename Step>
double best_time(int runs, Step step, const std::function<void()>& prepare = [] {}) {
  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    prepare();
    const double start = thread_seconds();
    step();
    best = std::min(best, thread_seconds() - start);
  }
  return best;
}

// FFTW's single-precision two-dimensional transform of a random M x M grid.
class FftwReference {
 public:
  explicit FftwReference(int m)
      : in_(fftwf_alloc_complex(std::size_t(m) * m)), out_(fftwf_alloc_complex(std::size_t(m) * m)) {
    plan_ = fftwf_plan_dft_2d(m, m, in_, out_, FFTW_FORWARD, FFTW_MEASURE);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (std::size_t k = 0; k < std::size_t(m) * m; ++k) {
      in_[k][0] = unit(rng);
      in_[k][1] = unit(rng);
    }
  }
  ~FftwReference() {
    fftwf_destroy_plan(plan_);
    fftwf_free(in_);
    fftwf_free(out_);
  }
  FftwReference(const FftwReference&) = delete;
  FftwReference& operator=(const FftwReference&) = delete;
  void run() { fftwf_execute(plan_); }

 private:
  fftwf_complex* in_;
  fftwf_complex* out_;
  fftwf_plan plan_;
};

// A sanitizer build runs several times slower: its timings say nothing.
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_TIMING_IN_SANITIZER_BUILD() GTEST_SKIP() << "timings of a sanitizer build"
#else
#define SKIP_TIMING_IN_SANITIZER_BUILD() (void)0
#endif

TEST(PerfTwoDTransform, SwapFormAt512ComesNearFftw) {
  SKIP_TIMING_IN_SANITIZER_BUILD();
  TwoDWorkspace ws = test::workspace(TwoDProgram::patternbench, 9);
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> unit(-1, 1);
  const auto random_grid = [&] {
    test::fill(ws, [&](int, int) { return unit(rng); }, [&](int, int) { return unit(rng); });
  };
  FftwReference library_transform(512);
  // Each repetition times both, one after the other, so that both meet the
  // same load of a shared machine; each side keeps its best.
  double ours = 1e9, library = 1e9;
  const testing::RecordedRun run = test::run_with_keys("", [&](Console& con) {
    screen_mode(con, 9, 1, 1);
    ws.transform_sign = forward_sign;
    ws.stage_divisor = 2;
    ws.show_magnitude = 1;
    for (int repetition = 0; repetition < 7; ++repetition) {
      ours = std::min(ours, best_time(1, [&] {
        console_clear(con);
        swap_quadrants(ws);
        transform_lines(con, ws, true);
        console_clear(con);
        transform_lines(con, ws, false);
        swap_quadrants(ws);
      }, random_grid));
      // Warm, as ours is after the grid is filled.
      library = std::min(library, best_time(2, [&] { library_transform.run(); }));
    }
    exit_program(con);
  }, false);
  ASSERT_EQ(run.status, 0);
  std::printf("swap form 512 x 512: %.2f ms, fftwf_plan_dft_2d: %.2f ms, ratio %.1f\n", ours * 1e3,
              library * 1e3, ours / library);
  // The aim is 6; the bound leaves room for a machine shared with other work.
  EXPECT_LT(ours / library, 12);
}

TEST(PerfTwoDTransform, OneReliefPlotAt512ComesNearFiftyMilliseconds) {
  SKIP_TIMING_IN_SANITIZER_BUILD();
  for (TwoDProgram program : {TwoDProgram::picturebench, TwoDProgram::opticsbench}) {
    TwoDWorkspace ws = test::workspace(program, 9);
    std::mt19937 rng(6);
    std::uniform_real_distribution<float> unit(-1, 1);
    test::fill(ws, [&](int, int) { return unit(rng); }, [&](int, int) { return unit(rng); });
    double plot = 0;
    test::run_with_keys("", [&](Console& con) {
      screen_mode(con, 9, 1, 1);
      for (Single shown : {0, 1}) {
        ws.show_magnitude = shown;
        plot = std::max(plot, best_time(5, [&] { display_with_time(con, ws); }));
      }
      exit_program(con);
    }, false);
    std::printf("relief plot 512 x 512 (every stick up to 130 pixels): %.1f ms\n", plot * 1e3);
    // The aim is 50 ms for this worst case; the bound leaves room for a shared machine.
    EXPECT_LT(plot, 0.1);
  }
}

}  // namespace
}  // namespace dftlab::imaging
