// Aliasing: the samples of cos(n PI F1) / 2 beside those of its alias at
// F2 = 2 - F1, for n = 0 to 20, as often as asked.
#pragma once

#include <string>

#include "console/console.h"

namespace aliasdemo {

void run(dftlab::Console& con);

// What keeps F1 from being tabulated ("" when it can be): n x PI x F1 or
// n x PI x F2 beyond the single range.
std::string frequency_problem(dftlab::Real f1);

}  // namespace aliasdemo
