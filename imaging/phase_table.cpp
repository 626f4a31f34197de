// The phase table of opticsbench.
#include "imaging/phase_table.h"

#include "console/menus.h"

namespace dftlab::opticsbench {

void print_phase_table(Console& con, imaging::TwoDWorkspace& ws) {
  console_clear(con);
  const int m = ws.grid_size;
  // The table reaches three points either side of the centre.
  if (m < 8) {
    std::string answer;
    pause_with_message(con, "THE PHASE TABLE NEEDS A GRID OF AT LEAST 8 POINTS", answer);
    return;
  }
  console_print(con, "     ONLY THE PHASES OF THE HARMONICS ARE PRINTED");
  console_print(con);
  const Real pi = SINGLE_PI;
  for (int q = m / 2 - 3; q <= m / 2 + 3; ++q) {
    for (int p = m / 2 - 3; p <= m / 2 + 3; ++p) {
      const Real re = ws.grid.real_grid(p, q), im = ws.grid.imag_grid(p, q);
      // On the imaginary axis the angle is a whole number of degrees.
      const Single degrees =
          re == 0 ? Real(im > 0 ? 90 : im < 0 ? -90 : 0) : arc_tangent(im / re) * 180 / pi + (re < 0 ? 180 : 0);
      format_using(con, "###.###_   ", {Real(degrees)}, false);
    }
    console_print(con);
  }
  imaging::pause_with_empty_prompt(con);
}

}  // namespace dftlab::opticsbench
