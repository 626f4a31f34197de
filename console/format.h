// Number texts: the free form of format_number, picture masks of format_using,
// and the numeric-field syntax shared by input_line, string_value and text files.
#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console/numeric.h"

namespace dftlab {

enum class NumberKind { int16, int32, single, dbl };

// A number together with its kind, as the printing operations take it.
struct Number {
  Real value;
  NumberKind kind;
};

// Free-form text of a number: the sign position ("-" or a blank) and the digits,
// without the trailing blank that printing adds. Single: 7 significant digits,
// "E" exponent; double: 16 digits, "D" exponent; integers: sign and digits.
std::string format_number(Real value, NumberKind kind);
inline std::string format_number(const Number& n) { return format_number(n.value, n.kind); }

// A number given to a picture mask, with the precision its digits are taken
// at: an evaluated expression (Real) and single values as single precision,
// double values as double precision, integers as they are. The rounding (and
// its "Overflow" or "Division by zero") happens when the number is written.
struct MaskValue {
  Real value;
  NumberKind kind;
  MaskValue(Real v) : value(v), kind(NumberKind::single) {}       // NOLINT
  MaskValue(float v) : value(v), kind(NumberKind::single) {}      // NOLINT
  MaskValue(Single v) : value(v), kind(NumberKind::single) {}     // NOLINT
  MaskValue(double v) : value(v), kind(NumberKind::dbl) {}        // NOLINT
  MaskValue(Double v) : value(v), kind(NumberKind::dbl) {}        // NOLINT
  template <std::integral T>
  MaskValue(T v) : value(Real(v)), kind(NumberKind::int32) {}     // NOLINT
};

// The text that format_using writes for `values` through `mask` (literal text,
// fields, the wrap to the start of the mask), without any line end. Raises
// "Illegal function call" for a mask with no field or a field over 24 characters.
std::string format_using_text(std::string_view mask, std::initializer_list<MaskValue> values);

// The same, appended to `out` as it goes: when a value cannot be written, `out`
// holds the text of the values before it.
void append_using_text(std::string& out, std::string_view mask,
                       std::initializer_list<MaskValue> values);

// Result of reading one numeric field.
struct NumericField {
  Real value = 0;          // exact value as read (before rounding to the target)
  std::size_t length = 0;  // characters consumed, including the type character
  bool any_digit = false;  // false: no number at all
  bool overflow = false;   // beyond every range (a decimal exponent past long double, &H over 32 bits)
};

// Reads the numeric-field syntax at the start of `text` (no leading blanks
// skipped): optional sign, digits with optional point, optional exponent "E" or
// "D" with sign and digits, or &H hex / &O octal, and an optional type
// character "!", "#", "%" or "&".
NumericField parse_numeric_field(std::string_view text);

// Outcome of fitting an input line to its targets.
enum class FieldKind { string, single, dbl, int16 };
struct FieldTarget {
  FieldKind kind;
};
enum class LineVerdict { accepted, redo, overflow };
struct ParsedLine {
  LineVerdict verdict = LineVerdict::redo;
  std::string strings[3];  // string fields, by target position
  Real numbers[3] = {0, 0, 0};  // numeric fields, rounded to their target's precision
};

// Splits an edited line into fields for 1 to 3 targets with the rules of
// input_line (quoted strings, trailing blanks of unquoted strings removed,
// numeric fields, empty field = 0, too few or too many fields = redo, a number
// beyond its target's range = overflow). Pure: assigns nothing.
ParsedLine parse_input_line(std::string_view line, std::initializer_list<FieldKind> targets);

}  // namespace dftlab
