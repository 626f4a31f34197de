// An impulse built from 2^(N+4) equal cosines, tabulated at 16 points of one period.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"

namespace impulsesum {

void run(dftlab::Console& con);

// What keeps N from being tabulated ("" when it can be): above 20 the term
// counter can no longer count to 2^(N+4).
std::string exponent_problem(dftlab::Real n);

// For each time t: the sum of cos(k t) for k = 0 .. terms - 1, added up in a
// single-precision variable term by term, each cosine of the 64-bit-mantissa
// evaluation. The sums are those singles, bit for bit, however they are
// computed.
std::vector<float> cosine_sums(const std::vector<float>& times, int32_t terms);

}  // namespace impulsesum
