// Runs a step program in-process on scripted keys through the shared test
// recorder and keeps the text of every screen it waited on beside its shot.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/testing/recorded_run.h"

namespace dftlab::step_test {

using testing::lines_of;
using testing::Shot;

struct ProgramRun {
  int status = -1;
  std::vector<std::string> screens;  // each changed screen at a key wait, in order
  std::vector<Shot> frames;          // the same screens with their pixels
  std::string last_screen;           // the screen when the program ended

  // Index of the first screen at or after `from` that contains `text`, or -1.
  int find(const std::string& text, int from = 0) const {
    for (int i = std::max(from, 0); i < int(screens.size()); ++i) {
      if (screens[std::size_t(i)].find(text) != std::string::npos) return i;
    }
    return -1;
  }
  const std::string& screen(int i) const { return screens.at(std::size_t(i)); }
};

// A frozen clock makes every elapsed time 0, so screens compare exactly; the
// clock runs again when the returned object goes.
[[nodiscard]] inline testing::ScopedEnvironment freeze_clock() {
  return {"DFTLAB_CLOCK", "10:00:00"};
}

inline ProgramRun run_on_keys(const std::string& name, const std::function<void(Console&)>& body,
                              const std::string& keys) {
  testing::RecordOptions options;
  options.record_polls = true;
  options.clock = "10:00:00";
  testing::RecordedRun recorded = testing::run_recorded(name, body, keys, options);
  ProgramRun run;
  run.status = recorded.status;
  run.last_screen = recorded.last.text;
  for (Shot& shot : recorded.shots) {
    run.screens.push_back(shot.text);
    run.frames.push_back(std::move(shot));
  }
  return run;
}

}  // namespace dftlab::step_test
