// Programs of this build run as processes from start to end on a key stream
// each: the exit status and one line of their screens are checked.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>

#include "fuzz/tests/program_process.h"

namespace dftlab::fuzzing {

struct ProgramCase {
  const char* program;
  const char* keys;
  int status;
  const char* shown;  // a line of a screen of the run
};

// Whether `screens` holds the line `wanted` (trailing blanks aside).
inline bool holds_line(const std::string& screens, const std::string& wanted) {
  std::stringstream text(screens);
  for (std::string line; std::getline(text, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    if (line == wanted) return true;
  }
  return false;
}

// Each case run as a process in a folder of its own (named after `what`).
template <std::size_t count>
void expect_program_runs(const std::string& what, const ProgramCase (&cases)[count]) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / (what + "_" + std::to_string(getpid()));
  for (const ProgramCase& c : cases) {
    make_run_folder(folder);
    const ProcessRun run = run_program_process(c.program, c.keys, folder);
    EXPECT_TRUE(run.exited(c.status)) << c.program << " with " << c.keys << ": " << run.errors;
    EXPECT_TRUE(holds_line(run.screen, c.shown)) << c.program << ": no line \"" << c.shown << "\"";
  }
  std::filesystem::remove_all(folder);
}

}  // namespace dftlab::fuzzing
