// The four programs as built, run as processes with their keys on standard
// input from start to end, their screens read back as text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "fuzz/tests/program_process.h"

namespace {

namespace fs = std::filesystem;

struct ProgramCase {
  const char* program;
  const char* keys;
  int status;
  const char* shown;  // a line of a screen of the run
};

bool holds_line(const std::string& screens, const std::string& wanted) {
  std::stringstream text(screens);
  for (std::string line; std::getline(text, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    if (line == wanted) return true;
  }
  return false;
}

// Each case run as a process in a folder of its own: its exit status and a line
// of its screens.
template <std::size_t count>
void expect_runs(const ProgramCase (&cases)[count]) {
  const fs::path folder = fs::temp_directory_path() / ("sampling_programs_" + std::to_string(getpid()));
  for (const ProgramCase& c : cases) {
    dftlab::fuzzing::make_run_folder(folder);
    const dftlab::fuzzing::ProcessRun run = dftlab::fuzzing::run_program_process(c.program, c.keys, folder);
    EXPECT_TRUE(run.exited(c.status)) << c.program << " with " << c.keys << ": " << run.errors;
    EXPECT_TRUE(holds_line(run.screen, c.shown)) << c.program << ": no line \"" << c.shown << "\"";
  }
  fs::remove_all(folder);
}

TEST(SamplingPrograms, RunHeadlessFromStartToEnd) {
  const ProgramCase cases[] = {
      {"oversine", "\n5\n14.5\n\n\n4\n2\n5", 0, "                                       TRANSFORM OF WEIGHTED SINUSOID"},
      {"oversine", "\n5\n", 3, "          MAKE SELECTION :"},
      {"overcosine", "\n5\n3n\n115\n\n4\n2\n5", 0, "  7     +0.00000     +0.00000     15     +0.50000     -0.00000"},
      {"sinescan", "6\n15\n\n23\n4", 0, "STOP in module SINESCAN at address 08A5:5FE5"},
      {"sinescan", "6\n15\n\n23\n4", 0, "   5    +0.00000    +1.00000         21    +0.00000    -0.00000"},
      {"halfrate", "3\n12\n\n2", 0, "  0    +0.00000    +0.00000       4    +2.00000    +0.00000"},
      {"halfrate", "3\n11\n\n2", 0, "STOP in module HALFRATE at address 08A5:5FE5"},
  };
  expect_runs(cases);
}

// The README's roads, key for key: each ends on the program's exit entry, so a
// pause the road leaves out would swallow that key and end the run on its input.
TEST(SamplingPrograms, ReadmeRoadsEndOnTheirExitEntries) {
  const ProgramCase cases[] = {
      {"oversine", "\n5\n14.5\n\n\n2\n14.5\n\n\n4\n2\n5", 0,
       "                                       TRANSFORM OF WEIGHTED SINUSOID"},
      {"overcosine", "\n5\n115\n\n2\n115\n\n4\n2\n5", 0, "          MAKE SELECTION :"},
      {"sinescan", "6\n15\n\n4", 0, "   5    +0.00000    +1.00000         21    +0.00000    -0.00000"},
      // At 32 points the spectrum's first row, the half-rate bin, is still on the screen.
      {"halfrate", "5\n12\n\n2", 0, "  0    +0.00000    +0.00000      16    +2.00000    +0.00000"},
  };
  expect_runs(cases);
}

}  // namespace
