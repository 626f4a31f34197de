// Fuzzes the .WAV reader: the chunk walk on the bytes, then soundbench loading
// them as a file at start-up (and, when they load, escaping from the time trace).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/soundbench.h"
#include "audio/wave_format.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto length = int64_t(size);
  const auto byte_at = [&](int64_t at) {
    if (at < 0 || at >= length) std::abort();  // the walk reads only within the file
    return int(data[at]);
  };
  const dftlab::soundbench::WaveLayout w = dftlab::soundbench::find_wave_layout(byte_at, length);
  if (w.problem.empty()) {
    // The samples it points at lie within the file.
    if (w.frame_bytes() <= 0 || w.data_offset < 12 || w.data_bytes < 0 ||
        w.data_offset + w.data_bytes > length)
      std::abort();
  }

  dftlab::fuzzing::reset_scratch_folder();
  dftlab::fuzzing::write_scratch_file("F.WAV",
                                      std::string(reinterpret_cast<const char*>(data), size));
  const int status = dftlab::run_program_on("soundbench", dftlab::soundbench::run,
                                            dftlab::make_headless_front_end("F\ry\x1b"));
  if (status != 3) std::abort();  // loaded or refused, the program waits for more keys
  return 0;
}
