// The phase table of opticsbench.
#include "imaging/phase_table.h"

namespace dftlab::opticsbench {

namespace {

// -90 .. 270 degrees; on the imaginary axis, where im / re has no value, 90
// above 0, -90 below and 0 at 0.
Single phase_in_degrees(Real re, Real im) {
  if (re == 0) return im > 0 ? 90 : im < 0 ? -90 : 0;
  return arc_tangent(im / re) * 180 / SINGLE_PI + (re < 0 ? 180 : 0);
}

}  // namespace

void print_phase_table(Console& con, imaging::TwoDWorkspace& ws) {
  console_clear(con);
  const int m = ws.grid_size;
  // The table reaches three points either side of the centre.
  if (m < 8) {
    imaging::refuse_with_pause(con, "THE PHASE TABLE NEEDS A GRID OF AT LEAST 8 POINTS");
    return;
  }
  console_print(con, "     ONLY THE PHASES OF THE HARMONICS ARE PRINTED");
  console_print(con);
  for (int q = m / 2 - 3; q <= m / 2 + 3; ++q) {
    for (int p = m / 2 - 3; p <= m / 2 + 3; ++p) {
      const Real re = ws.grid.real_grid(p, q), im = ws.grid.imag_grid(p, q);
      format_using(con, "###.###_   ", {Real(phase_in_degrees(re, im))}, false);
    }
    console_print(con);
  }
  imaging::pause_with_empty_prompt(con);
}

}  // namespace dftlab::opticsbench
