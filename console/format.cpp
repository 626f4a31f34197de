// Free-form numbers (format_number) and picture masks (format_using).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "console/console.h"
#include "console/decimal_digits.h"

namespace dftlab {

namespace {
// Keeps the value, digits read as an integer times ten to the exponent, while making it canonical:
// "1250" with exponent -2 becomes "125" with -1. Zero ends as an empty digit string with exponent
// 0, the form the callers test for.
void drop_trailing_zeros(DecimalDigits& d) {
  while (!d.digits.empty() && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exponent;
  }
  if (d.digits.empty()) d.exponent = 0;
}
}  // namespace

// Zero, infinities and NaN all give the empty digit string, so a caller that must tell them apart
// has to check the value first. The sign is dropped as well.
DecimalDigits decimal_digits(Real value) {
  DecimalDigits d;
  if (value == 0 || !std::isfinite(value)) return d;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15Le", std::fabs(value));  // d.ddddddddddddddde+XX
  // The text has a fixed layout: one digit, the point, 15 digits, "e", then the exponent from
  // position 18. Taking the 16 digits as an integer moves the point 15 places, hence the -15: 12.5
  // prints as 1.25...e+01 and ends as "125" with exponent -1.
  d.digits.assign(1, buf[0]);
  d.digits.append(buf + 2, 15);
  d.exponent = std::atoi(buf + 18) - 15;
  drop_trailing_zeros(d);
  return d;
}

// Keeps the first `keep` digits, judging by the next digit alone. A `keep` of 0 can still round up
// to a single 1 (0.6 becomes 1), while a negative one means the value lies below half a unit and
// becomes zero.
void round_half_up(DecimalDigits& d, int keep) {
  int n = int(d.digits.size());
  if (keep >= n) return;
  if (keep < 0) {
    d = DecimalDigits{};
    return;
  }
  bool up = d.digits[std::size_t(keep)] >= '5';
  std::string kept = d.digits.substr(0, std::size_t(keep));
  // Each digit cut off raises the weight of the last one kept. A carry through all nines then adds
  // a digit in front: 9.96 kept to 2 digits goes from "99" to "100" with exponent -1, which is 10.
  d.exponent += n - keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && kept[std::size_t(i)] == '9') kept[std::size_t(i--)] = '0';
    if (i < 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[std::size_t(i)];
  }
  d.digits = kept;
  drop_trailing_zeros(d);
}

namespace {
std::string exponent_text(int exponent) {
  std::string s = exponent < 0 ? "-" : "+";
  std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < 2) digits.insert(0, "0");
  return s + digits;
}
}  // namespace

std::string format_number(Real value, NumberKind kind) {
  if (kind == NumberKind::int16 || kind == NumberKind::int32) {
    long long n = std::llrint(value);
    return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n);
  }
  bool single = kind == NumberKind::single;
  // Rounding to the stored precision comes first, so the digits shown are those of the stored
  // value.
  Real exact = single ? Real(store_single(value)) : Real(store_double(value));
  const int P = single ? 7 : 16;
  DecimalDigits d = decimal_digits(exact);
  round_half_up(d, P);
  if (d.digits.empty()) d.digits = "0";
  const int n = int(d.digits.size());
  const int e = d.exponent;
  std::string text = exact < 0 ? "-" : " ";
  // Plain notation needs both the scale and the digits before the point to fit in P places. For
  // singles 1234567 stays plain but 10000000 becomes 1E+07; .0000001 stays plain but 1.5E-07 does
  // not, its exponent e being -8.
  if (std::abs(e) <= P && e + n <= P) {
    int k = e + n;  // digits before the point
    if (k > 0) {
      if (e >= 0) {
        text += d.digits + std::string(std::size_t(e), '0');
      } else {
        text += d.digits.substr(0, std::size_t(k)) + "." + d.digits.substr(std::size_t(k));
      }
    } else {
      // No zero is written before the point: 0.05 has digits "5" and k = -1, giving ".05".
      text += "." + std::string(std::size_t(-k), '0') + d.digits;
    }
  } else {
    text += d.digits[0];
    if (n > 1) text += "." + d.digits.substr(1);
    text += single ? "E" : "D";
    text += exponent_text(e + n - 1);
  }
  return text;
}

// --------------------------------------------------------------------------- masks

namespace {

struct MaskField {
  int before = 0;   // "#" before the point
  int after = 0;    // "#" after the point
  bool point = false;
  bool plus = false;            // leading "+" sign position
  bool trailing_minus = false;  // "-" behind the field
  std::size_t end = 0;          // mask position after the field
};

// The numeric field starting at `at`, if one does.
std::optional<MaskField> field_at(std::string_view mask, std::size_t at) {
  MaskField f;
  std::size_t j = at;
  auto is = [&](std::size_t k, char c) { return k < mask.size() && mask[k] == c; };
  if (is(j, '+')) {
    f.plus = true;
    ++j;
  }
  while (is(j, '#')) {
    ++f.before;
    ++j;
  }
  // A point belongs to a field only next to a "#", so a full stop in literal text stays literal.
  if (is(j, '.') && (f.before > 0 || is(j + 1, '#'))) {
    f.point = true;
    ++j;
    while (is(j, '#')) {
      ++f.after;
      ++j;
    }
  }
  if (f.before == 0 && !f.point) return std::nullopt;
  // After a leading "+" the sign already has its place, so a following "-" is left as literal
  // text.
  if (!f.plus && is(j, '-')) {
    f.trailing_minus = true;
    ++j;
  }
  f.end = j;
  return f;
}

// Writes the literal character at `at` ("_" takes the next one literally) and
// returns the position after it.
std::size_t literal_at(std::string_view mask, std::size_t at, std::string& out) {
  if (mask[at] == '_' && at + 1 < mask.size()) {
    out += mask[at + 1];
    return at + 2;
  }
  out += mask[at];
  return at + 1;
}

// The digit of |value| = d at the power of ten p.
char digit_at(const DecimalDigits& d, int p) {
  // Counts from the left of the digit string: for 12.5 ("125", exponent -1) p = 1 gives index 0.
  // Powers outside the string read as '0', which supplies padding zeros and all digits of zero.
  int index = int(d.digits.size()) - 1 - (p - d.exponent);
  return index >= 0 && index < int(d.digits.size()) ? d.digits[std::size_t(index)] : '0';
}

std::string digits_between(const DecimalDigits& d, int high, int low) {
  std::string s;
  for (int p = high; p >= low; --p) s += digit_at(d, p);
  return s;
}

// A value far too wide for its field: "%", the sign, one digit, the field's
// decimal places and an exponent.
std::string exponential_form(Real value, const MaskField& f, char leading_sign, char trailing) {
  DecimalDigits d = decimal_digits(value);
  round_half_up(d, 1 + f.after);
  int n = int(d.digits.size());
  std::string s = "%";
  if (leading_sign != ' ') s += leading_sign;
  // Taken after rounding, since a carry can raise the leading power. 1234567 through "#.##" keeps
  // "123", has top 6 and gives "%1.23E+06".
  int top = d.exponent + n - 1;
  s += digit_at(d, top);
  if (f.point) s += "." + digits_between(d, top - 1, top - f.after);
  s += "E" + exponent_text(top);
  if (f.trailing_minus) s += trailing;
  return s;
}

// The value at the precision it is written with; a value its kind cannot hold
// reports its cause (never shown as an infinity).
Real written_value(const MaskValue& v) {
  switch (v.kind) {
    case NumberKind::single: return store_single(v.value);
    case NumberKind::dbl: return store_double(v.value);
    default: return std::isfinite(v.value) ? v.value : store_double(v.value);
  }
}

std::string format_field(Real value, const MaskField& f) {
  bool negative = value < 0;
  char sign = negative ? '-' : (f.plus ? '+' : ' ');
  char leading_sign = f.trailing_minus ? ' ' : sign;
  char trailing = negative ? '-' : ' ';
  const int B = f.before + (f.plus ? 1 : 0);
  const int D = f.after;

  DecimalDigits d = decimal_digits(value);
  // Digits before the point plus D is the count to keep, so rounding falls on the last decimal
  // place shown. For small values the count may be zero or negative, which round_half_up handles.
  round_half_up(d, int(d.digits.size()) + d.exponent + D);
  // Counted after rounding, because a carry can widen the number: 9.96 through "#.#" becomes 10.0,
  // needs two places and prints as "%10.0".
  int I = d.digits.empty() ? 0 : std::max(0, int(d.digits.size()) + d.exponent);
  std::string integer_digits = digits_between(d, I - 1, 0);
  std::string fraction = f.point ? "." + digits_between(d, -1, -D) : "";
  std::string tail = f.trailing_minus ? std::string(1, trailing) : "";

  int needed = I + (leading_sign != ' ' ? 1 : 0);
  if (needed > B) {
    // Up to four places too many are still written in full behind "%": 12345 through "#" gives
    // "%12345", while 123456 gives "%1E+05".
    if (needed - B > 4) return exponential_form(value, f, leading_sign, trailing);
    std::string s = "%";
    if (leading_sign != ' ') s += leading_sign;
    return s + integer_digits + fraction + tail;
  }
  int free_positions = B - needed;
  // The zero before the point is written only if a place is left after the sign: through "#.#",
  // 0.5 gives "0.5" but -0.5 gives "-.5".
  bool zero = I == 0 && free_positions >= 1;
  std::string s(std::size_t(free_positions - (zero ? 1 : 0)), ' ');
  if (leading_sign != ' ') s += leading_sign;
  if (zero) s += '0';
  return s + integer_digits + fraction + tail;
}

}  // namespace

void append_using_text(std::string& out, std::string_view mask,
                       std::initializer_list<MaskValue> values) {
  // The whole mask is checked before anything is appended, even when there are no values. Finding
  // a field here also guarantees that the search loop below ends.
  bool any_field = false;
  for (std::size_t i = 0; i < mask.size();) {
    if (auto f = field_at(mask, i)) {
      any_field = true;
      std::size_t width = f->end - i;
      if (width > 24) raise_error("Illegal function call");
      i = f->end;
    } else {
      std::string ignored;
      // Stepping with literal_at makes this pass skip escaped characters just as the writing pass
      // does, so "_#" is not counted as a field.
      i = literal_at(mask, i, ignored);
    }
  }
  if (!any_field) raise_error("Illegal function call");

  std::size_t pos = 0;
  for (const MaskValue& value : values) {
    std::optional<MaskField> f;
    while (!(f = field_at(mask, pos))) {
      pos = literal_at(mask, pos, out);
      if (pos >= mask.size()) pos = 0;
    }
    // written_value runs before the append, so if it raises, `out` still ends with the literals in
    // front of this field.
    out += format_field(written_value(value), *f);
    // Literals after a field are written at once, up to the next field, even after the last value.
    // Through "A# B# C" the value 1 gives "A1 B", and the values 1, 2, 3 give "A1 B2 CA3 B" as the
    // mask wraps.
    pos = f->end;
    while (pos < mask.size() && !field_at(mask, pos)) pos = literal_at(mask, pos, out);
    if (pos >= mask.size()) pos = 0;
  }
}

std::string format_using_text(std::string_view mask, std::initializer_list<MaskValue> values) {
  std::string out;
  append_using_text(out, mask, values);
  return out;
}

// The text is collected first and written in one call. On a FatalError the partial text goes out
// without a line end, and the error passes on to the caller.
void write_using(TextOutput& out, std::string_view mask, std::initializer_list<MaskValue> values,
                 bool end_line) {
  std::string text;
  try {
    append_using_text(text, mask, values);
  } catch (const FatalError&) {
    out.write(text);  // what stood before the value that failed
    throw;
  }
  out.write(text);
  if (end_line) out.new_line();
}

}  // namespace dftlab
