// The illustration tests' names for the shared recorder: a program run
// in-process on the headless front end, with the screens it waited on and the
// screen it ended on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/testing/recorded_run.h"

namespace illustration_tests {

using ShownScreen = dftlab::testing::Shot;
using dftlab::testing::lines_of;
using dftlab::testing::lines_with;

struct HeadlessRun {
  int status = -1;
  std::vector<ShownScreen> waits;  // the screen at each key wait where it had changed
  ShownScreen last;                // the screen when the program ended
};

// A run as if a person watched: the front end says it is interactive, and its
// timed pauses are kept in `pauses` (seconds) instead of waited out.
struct WatchedRun {
  std::vector<double> pauses;
};

HeadlessRun run_headless(const std::string& name, const std::function<void(dftlab::Console&)>& body,
                         const std::string& keys, WatchedRun* watched = nullptr);

// True when a line holding `part` was on any screen the run showed.
bool seen(const HeadlessRun& run, const std::string& part);

}  // namespace illustration_tests
