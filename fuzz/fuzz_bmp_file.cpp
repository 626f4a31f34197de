// Fuzzes the .BMP reader: the header check on the bytes, then picturebench's
// load of them as a file into a 64 x 64 grid, and a save when they load.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/harness.h"
#include "imaging/bmp_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dftlab;
  constexpr int side = 64;
  const auto length = int64_t(size);
  const auto byte_at = [&](int64_t at) {
    if (at < 0 || at >= length) std::abort();  // the check reads only within the file
    return int(data[at]);
  };
  const imaging::BmpLayout layout = imaging::find_bmp_layout(byte_at, length, side);
  if (layout.problem.empty()) {
    // The rows it points at lie within the file.
    if (layout.pixel_offset < 54 || layout.pixel_offset % 2 != 0 || layout.row_bytes != side ||
        layout.pixel_offset + side * layout.row_bytes > length)
      std::abort();
  }

  fuzzing::reset_scratch_folder();
  fuzzing::write_scratch_file("F.BMP", std::string(reinterpret_cast<const char*>(data), size));
  imaging::TwoDWorkspace ws;
  imaging::allocate_two_d_workspace(ws, imaging::TwoDProgram::picturebench, 6);
  imaging::KeptPicture kept;
  // Name and the two prompts of a load (or the refusal's pause), then a save
  // without enlargement (or the refusal of a save before a load).
  const int status = run_program_on(
      "picturebench",
      [&](Console& con) {
        screen_mode(con, 9, 1, 1);
        imaging::load_bmp_picture(con, ws, kept);
        if (kept.name.empty() != !layout.problem.empty()) std::abort();
        imaging::save_bmp_picture(con, ws, kept);
        exit_program(con);
      },
      make_headless_front_end("F\r\r\rn\r"));
  if (status != 0) std::abort();
  return 0;
}
