// The suite's programs inside one process: each program's main is compiled with
// run_program standing for capture_program, so calling it hands over the
// program's body instead of running it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"

namespace dftlab {

// What run_program becomes in the mains compiled for the table: keeps `body`
// under `name` and returns 0.
int capture_program(const std::string& name, const std::function<void(Console&)>& body);

namespace fuzzing {

struct ProgramMain {
  const char* name;
  int (*main)();
};
// Every program's main, ended by {nullptr, nullptr} (made by fuzz/CMakeLists.txt).
extern const ProgramMain program_mains[];

struct Program {
  std::string name;
  std::function<void(Console&)> body;
};
// The programs, in name order.
const std::vector<Program>& suite_programs();

}  // namespace fuzzing
}  // namespace dftlab
