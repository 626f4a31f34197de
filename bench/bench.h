// The benchmark program: transform timings (Google Benchmark) and the
// responsiveness figures, printed together as one table.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace dftlab::bench {

// The transform rows of the table pair benchmarks by name, each with one
// argument, the exponent of N (or of M): ours beside FFTW's, for example
// real_pair / fftw_real_pair, table_pair / fftw_real_pair, complex_transform /
// fftw_complex_transform, halfrate_forward / fftw_real_forward and
// two_d_transform / fftw_two_d_transform. A benchmark that sets the counter
// "transforms" is divided by it. Each runs five repetitions; a figure is their
// median.

// A headless console for the timed transform entries, which read its clock.
Console& bench_console();

// One measured figure of the responsiveness part of the table.
struct Figure {
  std::string what;
  double milliseconds = -1;  // below 0: not measured (see note)
  double target_milliseconds = 0;
  std::string note;
};

// soundbench at N = 16384 through a headless front end: the worst answer time of
// each kind of display key over a few runs.
std::vector<Figure> soundbench_key_figures();

// tuneanalyser's live pass at N = 4096, sizeanalyser's slowest size key,
// and the slowest transform key of each two-dimensional program at M = 512.
std::vector<Figure> program_key_figures();

// Each built program from its start to its first screen (headless, no keys).
std::vector<Figure> first_screen_figures();

}  // namespace dftlab::bench
