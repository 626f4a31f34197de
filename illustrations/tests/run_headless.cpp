/*
 * Runs a program body in-process through the shared recorder and repackages the result, whose
 * screens can then be searched for text.
 */
#include "run_headless.h"

#include <algorithm>
#include <utility>

namespace illustration_tests {

HeadlessRun run_headless(const std::string& name, const std::function<void(dftlab::Console&)>& body,
                         const std::string& keys, WatchedRun* watched) {
  dftlab::testing::RecordOptions options;
  if (watched) {
    options.interactive = true;
    // Pauses go straight into the caller's object, so it must outlive the run.
    options.pauses = &watched->pauses;
  }
  dftlab::testing::RecordedRun recorded = dftlab::testing::run_recorded(name, body, keys, options);
  return {recorded.status, std::move(recorded.shots), std::move(recorded.last)};
}

bool seen(const HeadlessRun& run, const std::string& part) {
  auto holds = [&](const ShownScreen& screen) { return screen.text.find(part) != std::string::npos; };
  // Text printed after the last key wait appears only on the final screen, so that is searched
  // too.
  return holds(run.last) || std::any_of(run.waits.begin(), run.waits.end(), holds);
}

}  // namespace illustration_tests
