// String functions of the console: byte strings of 8-bit characters.
#pragma once

#include <string>
#include <string_view>

#include "console/numeric.h"

namespace dftlab {

// The number written at the start of the string after leading blanks, read with
// the numeric-field syntax; 0 when there is none ("" or a letter).
Real string_value(std::string_view s);

// Code 0..255 of the first character; "Illegal function call" for "".
int char_code(std::string_view s);

// One-character string of a code; "Illegal function call" outside 0..255.
std::string char_string(Real code);

// First or last n characters (the whole string when n exceeds its length);
// "Illegal function call" for a negative n.
std::string left_part(std::string_view s, Real n);
std::string right_part(std::string_view s, Real n);

int string_length(std::string_view s);

// Free-form number as a string value (the sign position included, no trailing
// blank), for programs that build texts from numbers.
std::string number_string(Real value);

}  // namespace dftlab
