// The program table: the bodies handed over by the programs' mains.
#include "fuzz/program_table.h"

#include <algorithm>

namespace dftlab {

namespace {
std::vector<fuzzing::Program>& captured() {
  static std::vector<fuzzing::Program> programs;
  return programs;
}
}  // namespace

int capture_program(const std::string& name, const std::function<void(Console&)>& body) {
  captured().push_back({name, body});
  return 0;
}

namespace fuzzing {

const std::vector<Program>& suite_programs() {
  static const bool filled = [] {
    for (const ProgramMain* m = program_mains; m->main; ++m) m->main();
    std::sort(captured().begin(), captured().end(),
              [](const Program& a, const Program& b) { return a.name < b.name; });
    return true;
  }();
  (void)filled;
  return captured();
}

}  // namespace fuzzing
}  // namespace dftlab
