// Decimal digits of a real, as the free form and the picture masks take them.
#pragma once

#include <string>

#include "console/numeric.h"

namespace dftlab {

// |value| = digits (read as a whole number) x 10^exponent; no leading or
// trailing zeros in `digits`, which is empty for zero.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
};

// The 16 significant digits of the exact value of |value|.
DecimalDigits decimal_digits(Real value);

// Keeps the first `keep` digits, rounding half up on the next one (a carry may
// add a leading 1); keep <= 0 leaves zero, or a single 1 when keep is 0 and the
// first digit is 5 or more. Trailing zeros are dropped.
void round_half_up(DecimalDigits& d, int keep);

}  // namespace dftlab
