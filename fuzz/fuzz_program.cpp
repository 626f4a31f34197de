// Fuzzes whole programs with key bytes. An input that starts with a program's
// name and a line feed runs that program; any other input runs the program its
// first byte picks. The rest of the input is the key stream (0 and a byte is an
// extended key). Every run must end with one of the four exit statuses; a
// sanitizer report, a hang or another ending is a finding. The drive holds
// the files of drive_files() (fuzz/bad_wave_files.h) and a grey PICTURE.BMP.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/harness.h"
#include "fuzz/program_table.h"

using dftlab::fuzzing::Program;

namespace {
const Program& pick_program(std::string& input) {
  const auto& programs = dftlab::fuzzing::suite_programs();
  const std::size_t line_end = input.find('\n');
  if (line_end != std::string::npos) {
    const std::string name = input.substr(0, line_end);
    for (const Program& p : programs)
      if (p.name == name) {
        input.erase(0, line_end + 1);
        return p;
      }
  }
  const Program& p = programs[static_cast<unsigned char>(input[0]) % programs.size()];
  input.erase(0, 1);
  return p;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || dftlab::fuzzing::suite_programs().empty()) return 0;
  dftlab::fuzzing::reset_scratch_folder();
  std::string keys(reinterpret_cast<const char*>(data), size);
  const Program& program = pick_program(keys);
  // Long work (a program of many passes) ends after a second, as if the
  // keys had run out there.
  const int status = dftlab::run_program_on(program.name, program.body,
                                            dftlab::fuzzing::make_bounded_front_end(keys, 1));
  if (status < 0 || status > 3) std::abort();
  return 0;
}
