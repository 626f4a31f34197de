// String functions over byte strings.
#include "console/strings.h"

#include "console/format.h"

namespace dftlab {

Real string_value(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
  NumericField f = parse_numeric_field(s.substr(i));
  // Tested before overflow, so text without a digit gives 0 and never an error.
  if (!f.any_digit) return 0;
  if (f.overflow) raise_error("Overflow");
  return f.value;
}

int char_code(std::string_view s) {
  if (s.empty()) raise_error("Illegal function call");
  // Where char is signed, byte 0xE9 would otherwise come out as -23 instead of 233.
  return static_cast<unsigned char>(s[0]);
}

std::string char_string(Real code) {
  int c = round_to_int(code);
  if (c < 0 || c > 255) raise_error("Illegal function call");
  return std::string(1, static_cast<char>(c));
}

namespace {
std::size_t part_length(std::string_view s, Real n) {
  int k = round_to_int(n);
  // Must come before the cast to size_t, which would turn -1 into a huge length and select the
  // whole string.
  if (k < 0) raise_error("Illegal function call");
  return std::size_t(k) < s.size() ? std::size_t(k) : s.size();
}
}  // namespace

std::string left_part(std::string_view s, Real n) {
  return std::string(s.substr(0, part_length(s, n)));
}

std::string right_part(std::string_view s, Real n) {
  // The capped length keeps the subtraction from wrapping: "abc" with n = 5 starts at 3 - 3 = 0,
  // and n = 0 starts at the end, giving "".
  return std::string(s.substr(s.size() - part_length(s, n)));
}

int string_length(std::string_view s) { return int(s.size()); }

std::string number_string(Real value) { return format_number(value, NumberKind::single); }

}  // namespace dftlab
