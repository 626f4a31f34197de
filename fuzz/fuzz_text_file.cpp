// Fuzzes the text-file reader on a fuzzed file: the first byte picks the kinds
// of the fields read (string, single, double, 16-bit integer, two bits each),
// the rest is the file. Fields are read until the reader reports the end of
// the file; every read must use up at least one byte, so a file of L bytes
// ends the reading within L + 1 reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t pattern = data[0];
  dftlab::fuzzing::write_scratch_file(
      "H.TXT", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  std::size_t reads = 0;
  const int status = dftlab::run_program_on(
      "fuzzing",
      [&](dftlab::Console& con) {
        dftlab::text_file_open(con, "C:\\H.TXT", 1);
        for (;; ++reads) {
          if (reads > size) std::abort();  // a read that uses up nothing: a reader loops forever
          std::string text;
          dftlab::Single single;
          dftlab::Double dbl;
          int integer = 0;
          switch ((pattern >> (2 * (reads % 4))) & 3) {
            case 0:
              dftlab::text_file_input(con, 1, {text});
              break;
            case 1:
              dftlab::text_file_input(con, 1, {single});
              break;
            case 2:
              dftlab::text_file_input(con, 1, {dbl});
              break;
            default:
              dftlab::text_file_input(con, 1, {integer});
              break;
          }
        }
      },
      dftlab::make_headless_front_end(""));
  if (status != 1) std::abort();  // the error report: past the end, or a number too large
  return 0;
}
