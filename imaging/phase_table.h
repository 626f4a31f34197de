// opticsbench's table of the phases around the spectrum's centre.
#pragma once

#include "imaging/two_d_workspace.h"

namespace dftlab::opticsbench {

// "PRINT FUNCTION": the phases in degrees of the 7 x 7 points (p, q), p and q
// from M/2-3 to M/2+3, one line for each q, with the mask "###.###_   "; the
// arc tangent of im / re, plus 180 when re < 0, and 90, -90 or 0 on the
// imaginary axis. Refused with a line below M = 8. Pause; the grid is read only.
void print_phase_table(Console& con, imaging::TwoDWorkspace& ws);

}  // namespace dftlab::opticsbench
