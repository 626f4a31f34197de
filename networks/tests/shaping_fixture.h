// A step workbench holding a known conjugate-symmetric spectrum, and a run of
// one spectrum operation on it with scripted keys.
#pragma once

#include <string>

#include "networks/step_workbench.h"
#include "networks/tests/step_screens.h"

namespace dftlab::shaping_test {

using step_workbench::Bench;
using step_workbench::StepWorkbench;

// Bin k (0 <= k <= NP/2) holds 1/(k+1) + j(0.1 k), bin NP - k its conjugate;
// the half-rate bin's imaginary part is 0.25 and the spare element NP is 0.
inline void fill_spectrum(StepWorkbench& wb, int exponent, Bench bench = Bench::response) {
  wb.bench = bench;
  set_up_complex_transform(wb, exponent);
  wb.half_count = wb.point_count / 2;
  wb.top_harmonic = wb.half_count - 1;
  wb.domain_flag = forward_sign;
  wb.display_mode = -1;
  for (int k = 0; k <= wb.half_count; ++k) {
    wb.data_re(k) = 1.0L / (k + 1);
    wb.data_im(k) = 0.1L * k;
    if (k > 0 && k < wb.half_count) {
      wb.data_re(wb.point_count - k) = wb.data_re(k);
      wb.data_im(wb.point_count - k) = -Real(wb.data_im(k));
    }
  }
  wb.data_im(wb.half_count) = 0.25L;
}

// Runs `operation` on `wb` with `keys`; the program ends when it returns.
template <typename Operation>
step_test::ProgramRun run_operation(StepWorkbench& wb, Operation operation,
                                    const std::string& keys) {
  return step_test::run_on_keys(
      wb.bench == Bench::circuit ? "stepcircuit" : "stepresponse",
      [&](Console& con) { operation(con, wb); }, keys);
}

}  // namespace dftlab::shaping_test
