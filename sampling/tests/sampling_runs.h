// The sampling programs run in-process on scripted keys, and what their dot
// plots show: the white pixels off the axes, against the dots a test expects.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "console/testing/recorded_run.h"

namespace sampling_tests {

using dftlab::testing::RecordedRun;
using dftlab::testing::Shot;

// The clock stands still for the run, so the times the programs show (a
// transform's, say) are 0 however long the run takes.
inline RecordedRun run_keys(const std::string& name, void (*body)(dftlab::Console&),
                            const std::string& keys) {
  dftlab::testing::RecordOptions options;
  options.clock = "10:00:00";
  return dftlab::testing::run_recorded(name, body, keys, options);
}

struct Dot {
  double x, y;
};

constexpr int white = 15;

// The white pixels of a plot that are not on its axes (x = 49, y = baseline).
inline std::vector<std::pair<int, int>> pixels_off_axes(const Shot& shot, int baseline) {
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.colour(x, y) == white && x != 49 && y != baseline) lit.push_back({x, y});
  return lit;
}

// True when pixel (x, y) lies within `slack` pixels of a dot of `dots`.
inline bool near_a_dot(int x, int y, const std::vector<Dot>& dots, double slack) {
  for (const Dot& d : dots)
    if (std::fabs(x - d.x) <= slack && std::fabs(y - d.y) <= slack) return true;
  return false;
}

// Where a plot's dots are compared: columns x_from..x_to, below the text row
// of the pause.
struct PlotArea {
  int x_from = 50, x_to = 550;
};

// Every expected dot on the screen (where it is off the axes and on the
// screen) within `slack` pixels, and no white pixel of the area off the axes
// that is not near an expected dot.
inline void expect_dots(const Shot& shot, const std::vector<Dot>& dots, int baseline,
                        double slack = 1, PlotArea area = {}) {
  ASSERT_EQ(shot.mode, 9);
  int missing = 0, extra = 0;
  for (const Dot& d : dots) {
    if (std::lround(d.y) == baseline || d.y < 0 || d.y >= shot.height) continue;
    bool found = false;
    for (int dx = -1; dx <= 1 && !found; ++dx)
      for (int dy = -int(slack); dy <= int(slack) && !found; ++dy)
        found = shot.colour(int(std::lround(d.x)) + dx, int(std::lround(d.y)) + dy) == white;
    if (!found) ++missing;
  }
  for (auto [x, y] : pixels_off_axes(shot, baseline))
    if (y >= 14 && x >= area.x_from && x <= area.x_to && !near_a_dot(x, y, dots, slack + 0.5))
      ++extra;
  EXPECT_EQ(missing, 0) << "expected dots not drawn";
  EXPECT_EQ(extra, 0) << "pixels lit away from the expected dots";
}

// How many lines of `text` hold `part`.
inline int count_lines_with(const std::string& text, const std::string& part) {
  return int(dftlab::testing::lines_with(text, part).size());
}

// The screen of the run's first wait at or after shot `from` whose text holds `text`.
inline const Shot& shot_with(const RecordedRun& run, const std::string& text, int from = 0) {
  const int at = run.find(text, from);
  if (at < 0) {
    ADD_FAILURE() << "no screen with \"" << text << "\"";
    static const Shot none;
    return none;
  }
  return run.shots[std::size_t(at)];
}

}  // namespace sampling_tests
