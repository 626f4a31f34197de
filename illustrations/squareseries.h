// The odd-harmonic series of a square wave over one period of its first term.
#pragma once

#include <string>

#include "console/console.h"

namespace squareseries {

void run(dftlab::Console& con);

// What keeps T terms from being tabulated ("" when they can be): T = 0, a
// period 2 PI / T beyond the single range, or more terms than the term counter
// can count (16777215).
std::string terms_problem(dftlab::Real terms);

}  // namespace squareseries
