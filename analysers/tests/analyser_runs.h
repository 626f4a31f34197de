// Test support for sizeanalyser and sliceanalyser: whole runs on scripted keys
// with a frozen clock, and the level of a bin as the decibel graph computes it.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "console/console.h"
#include "console/testing/recorded_run.h"
#include "transform/real_fft.h"

namespace analyser_tests {

using dftlab::testing::RecordedRun;
using dftlab::testing::ScopedEnvironment;
using dftlab::testing::Shot;

// A whole run with the clock frozen, so every elapsed time is 0.
inline RecordedRun run_program(const std::string& name,
                               const std::function<void(dftlab::Console&)>& body,
                               const std::string& keys, bool interactive = false) {
  dftlab::testing::RecordOptions options;
  options.interactive = interactive;
  options.clock = "10:00:00";
  return dftlab::testing::run_recorded(name, body, keys, options);
}

// Extended keys as the headless front end reads them.
inline const std::string LEFT("\0K", 2), RIGHT("\0M", 2), UP("\0H", 2), DOWN("\0P", 2),
    CENTRE("\0L", 2);
inline const std::string ESCAPE = "\033";

// |C(k) + i S(k)| * scale in decibels.
inline double level_db(const dftlab::SpectrumArrays& a, int k, double scale) {
  const double c = a.C[k], s = a.S[k];
  return 20 * std::log10(std::sqrt(c * c + s * s) * scale);
}

// The white pixels (colour 15) of a shot inside the rectangle x0..x1, y0..y1.
inline int lit_pixels(const Shot& shot, int x0, int x1, int y0, int y1) {
  int count = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) count += shot.colour(x, y) == 15 ? 1 : 0;
  return count;
}

}  // namespace analyser_tests
