// Three means of x^p over 0 <= x <= X, in double precision: by calculus, the
// arithmetic mean of samples every h, and the trapezoidal rule.
#pragma once

#include <string>

#include "console/console.h"

namespace average {

using dftlab::Real;

void run(dftlab::Console& con);

// What keeps a power, a domain end or a step from being used ("" when it can
// be): every value the program then computes must be defined, within the double
// range, and the sample loop must end.
std::string power_problem(Real p);
std::string domain_problem(Real p, Real x_max);
std::string step_problem(Real p, Real x_max, Real h);

}  // namespace average
