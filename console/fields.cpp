// The numeric-field syntax and the splitting of an input line into fields.
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "console/format.h"

namespace dftlab {

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
bool is_type_character(char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

// &H / &O: up to 4 digits is a 16-bit integer (&HFFFF is -1), up to 8 a 32-bit
// one; more do not fit any integer.
NumericField radix_field(std::string_view text) {
  NumericField f;
  int radix = upper(text[1]) == 'H' ? 16 : 8;
  std::size_t i = 2;
  unsigned long long v = 0;
  int count = 0;
  for (; i < text.size(); ++i) {
    char c = upper(text[i]);
    int digit = is_digit(c) ? c - '0' : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99);
    if (digit >= radix) break;
    if (v < (1ull << 40)) v = v * unsigned(radix) + unsigned(digit);
    ++count;
  }
  f.length = i;
  f.any_digit = count > 0;
  if (v <= 0xFFFF)
    f.value = v >= 0x8000 ? Real(long(v) - 0x10000) : Real(v);
  else if (v <= 0xFFFFFFFFull)
    f.value = v >= 0x80000000ull ? Real((long long)v - 0x100000000ll) : Real(v);
  else
    f.overflow = true;
  if (f.length < text.size() && is_type_character(text[f.length])) ++f.length;
  return f;
}
}  // namespace

NumericField parse_numeric_field(std::string_view text) {
  if (text.size() >= 2 && text[0] == '&' && (upper(text[1]) == 'H' || upper(text[1]) == 'O'))
    return radix_field(text);

  NumericField f;
  std::string number;  // the consumed characters in the form strtold reads
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool point = false;
  for (; i < text.size(); ++i) {
    if (is_digit(text[i])) {
      f.any_digit = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number += text[i];
  }
  if (!f.any_digit) return NumericField{};
  if (i < text.size() && (upper(text[i]) == 'E' || upper(text[i]) == 'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    bool exponent_digits = false;
    while (j < text.size() && is_digit(text[j])) {
      exponent += text[j++];
      exponent_digits = true;
    }
    i = j;  // "1E" reads as 1, the letter still belongs to the number
    if (exponent_digits) number += exponent;
  }
  if (i < text.size() && is_type_character(text[i])) ++i;
  f.length = i;
  errno = 0;
  f.value = std::strtold(number.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(f.value)) f.overflow = true;
  return f;
}

namespace {

bool skip_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Keeps the floating-point exception flags as they were: the range tests of a
// refused line must not leave an overflow behind for the next fault of the
// program to be judged by.
class KeptExceptionFlags {
 public:
  KeptExceptionFlags() { std::fegetexceptflag(&saved_, FE_ALL_EXCEPT); }
  ~KeptExceptionFlags() { std::fesetexceptflag(&saved_, FE_ALL_EXCEPT); }
  KeptExceptionFlags(const KeptExceptionFlags&) = delete;
  KeptExceptionFlags& operator=(const KeptExceptionFlags&) = delete;

 private:
  std::fexcept_t saved_;
};

// A field value beyond its target's range, or the value as the target keeps it.
std::optional<Real> fit_to_target(const NumericField& field, FieldKind kind) {
  if (field.overflow) return std::nullopt;
  switch (kind) {
    case FieldKind::single: {
      float v = static_cast<float>(field.value);
      if (std::isinf(v)) return std::nullopt;
      return Real(v);
    }
    case FieldKind::dbl: {
      double v = static_cast<double>(field.value);
      if (std::isinf(v)) return std::nullopt;
      return Real(v);
    }
    case FieldKind::int16: {
      Real r = std::nearbyint(field.value);
      if (r < -32768 || r > 32767) return std::nullopt;
      return r;
    }
    case FieldKind::string:
      break;
  }
  return std::nullopt;
}

}  // namespace

ParsedLine parse_input_line(std::string_view line, std::initializer_list<FieldKind> targets) {
  KeptExceptionFlags kept;
  ParsedLine result;
  result.verdict = LineVerdict::redo;
  if (targets.size() == 0 || targets.size() > 3) return result;
  std::size_t p = 0;
  int position = 0;
  for (FieldKind kind : targets) {
    while (p < line.size() && skip_blank(line[p])) ++p;
    if (kind == FieldKind::string) {
      std::string text;
      if (p < line.size() && line[p] == '"') {
        std::size_t close = line.find('"', p + 1);
        if (close == std::string_view::npos) {
          // An unclosed quote runs to the end of the line.
          text = line.substr(p + 1);
          p = line.size();
        } else {
          text = line.substr(p + 1, close - p - 1);
          p = close + 1;
          while (p < line.size() && line[p] == ' ') ++p;
        }
      } else {
        std::size_t end = line.find(',', p);
        if (end == std::string_view::npos) end = line.size();
        text = line.substr(p, end - p);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        p = end;
      }
      result.strings[position] = text;
    } else {
      NumericField field = parse_numeric_field(line.substr(p));
      if (field.any_digit) {
        std::optional<Real> value = fit_to_target(field, kind);
        if (!value) {
          result.verdict = LineVerdict::overflow;
          return result;
        }
        result.numbers[position] = *value;
        p += field.length;
        while (p < line.size() && line[p] == ' ') ++p;
      } else {
        result.numbers[position] = 0;  // an empty field; anything else fails below
      }
    }
    // The field must end at a comma (with another target to take the next
    // field) or at the end of the line (with no target left).
    bool last = position + 1 == int(targets.size());
    if (p == line.size()) {
      if (!last) return result;
    } else if (line[p] == ',') {
      if (last) return result;
      ++p;
    } else {
      return result;
    }
    ++position;
  }
  result.verdict = LineVerdict::accepted;
  return result;
}

}  // namespace dftlab
