// Test support for the two-dimensional programs: a workspace of a given size
// without the prompt, runs on scripted keys, and a plain reference transform.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

#include "console/testing/recorded_run.h"
#include "imaging/two_d_workspace.h"

namespace dftlab::imaging::test {

inline TwoDWorkspace workspace(TwoDProgram program, int exponent) {
  TwoDWorkspace ws;
  allocate_two_d_workspace(ws, program, exponent);
  return ws;
}

// Runs `body` on the headless console with `keys` and a frozen clock.
inline testing::RecordedRun run_with_keys(const std::string& keys,
                                          const std::function<void(Console&)>& body,
                                          bool pixels = true) {
  testing::RecordOptions options;
  options.clock = "10:00:00";
  options.keep_pixels = pixels;
  return testing::run_recorded("planebench", body, keys, options);
}

// The keys a transform driver waits for: one after each pass, and in the swap
// form the Enter of "ENTER TO CONTINUE".
inline std::string transform_keys(TransformForm form) {
  return form == TransformForm::swap ? "kk\r" : "kk";
}

inline void fill(TwoDWorkspace& ws, const std::function<Real(int, int)>& re,
                 const std::function<Real(int, int)>& im) {
  for (int i = 0; i < ws.grid_size; ++i)
    for (int j = 0; j < ws.grid_size; ++j) {
      ws.grid.real_grid(i, j) = re(i, j);
      ws.grid.imag_grid(i, j) = im(i, j);
    }
}

// The driver of the workspace's form, run on a console whose key waits are
// answered.
inline void transform_on_console(TwoDWorkspace& ws, bool forward) {
  const testing::RecordedRun run = run_with_keys(
      transform_keys(ws.form()),
      [&](Console& con) {
        screen_mode(con, 9, 1, 1);
        if (forward) transform_forward_2d(con, ws);
        else transform_inverse_2d(con, ws);
        exit_program(con);
      },
      false);
  if (run.status != 0) std::abort();
}

}  // namespace dftlab::imaging::test
