// An impulse built from 2^(N+4) equal cosines, tabulated at 16 points of one period.
#pragma once

#include <string>

#include "console/console.h"

namespace impulsesum {

void run(dftlab::Console& con);

// What keeps N from being tabulated ("" when it can be): above 20 the term
// counter can no longer count to 2^(N+4).
std::string exponent_problem(dftlab::Real n);

}  // namespace impulsesum
