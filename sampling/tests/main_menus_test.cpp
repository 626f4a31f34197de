// The main menus of the four programs: keys other than their entries change
// nothing, and the exit entry ends oversine and overcosine without a word,
// sinescan (after echoing its key) and halfrate with the stop notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sampling/halfrate.h"
#include "sampling/overcosine.h"
#include "sampling/oversine.h"
#include "sampling/sinescan.h"
#include "sampling/tests/sampling_runs.h"

namespace {

using namespace sampling_tests;

struct MenuCase {
  const char* program;
  void (*body)(dftlab::Console&);
  const char* start;       // the keys up to the main menu
  const char* other_keys;  // keys that are no entry
  const char* exit_key;
  std::vector<std::string> last_rows;  // how the last screen ends
};

TEST(SamplingMainMenus, OtherKeysChangeNothingAndTheExitEndsAsEachProgramDoes) {
  const std::string extended_up = std::string("\0H", 2);
  const MenuCase cases[] = {
      {"oversine", dftlab::oversine::run, "\n5\n", "06789x", "5",
       {"     5 = EXIT", "          MAKE SELECTION :"}},
      {"overcosine", dftlab::overcosine::run, "\n5\n", "06789x", "5",
       {"     5 = EXIT", "          MAKE SELECTION :"}},
      {"sinescan", dftlab::sinescan::run, "6\n", "05689x", "4",
       {"          MAKE SELECTION: 4", "STOP in module SINESCAN at address 08A5:5FE5"}},
      {"halfrate", dftlab::halfrate::run, "6\n", "03589x", "2",
       {"          MAKE SELECTION:", "STOP in module HALFRATE at address 08A5:5FE5"}},
  };
  for (const MenuCase& c : cases) {
    const RecordedRun plain = run_keys(c.program, c.body, std::string(c.start) + c.exit_key);
    const RecordedRun others =
        run_keys(c.program, c.body, c.start + std::string(c.other_keys) + extended_up + c.exit_key);
    EXPECT_EQ(others.status, 0) << c.program;
    EXPECT_EQ(others.texts(), plain.texts()) << c.program;
    const std::vector<std::string> rows = others.last.rows();
    ASSERT_GE(rows.size(), c.last_rows.size()) << c.program;
    EXPECT_EQ(std::vector<std::string>(rows.end() - std::ptrdiff_t(c.last_rows.size()), rows.end()),
              c.last_rows)
        << c.program << "\n"
        << others.last.text;
  }
}

}  // namespace
