// The numeric model every program computes with: single-precision storage,
// evaluation with 64-bit mantissas, rounding on every store, and the faults
// ("Division by zero", "Overflow", ...) that end a program with the error report.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace dftlab {

// Evaluation type of every real expression (64-bit mantissa on x86-64).
using Real = long double;
// Every store rounds a value evaluated with 64-bit mantissas to a single, and
// the direct sums and transforms check their double-precision shortcuts against
// that evaluation: on a machine whose long double is shorter they would give
// other singles.
static_assert(std::numeric_limits<Real>::digits == 64,
              "the numeric model evaluates with 64-bit mantissas: long double must have them");

// Thrown by report_fatal_error; caught once, at the program's outermost level
// (run_program), which shows the error report. `message` is one of the texts of
// the error-report table ("Division by zero", "Subscript out of range", ...).
struct FatalError {
  std::string message;
  unsigned location;  // code location shown in the report (segment << 16 | offset)
};

// Ends the program with the error report of `message`. Never returns.
[[noreturn]] void raise_error(const std::string& message);

// The code location a notice shows for `text` ("Overflow", "STOP", ...): a fixed
// 32-bit hash of the text, the same in every run and every build.
unsigned code_location(std::string_view text);

// Rounds an evaluated value to single (or double) precision as a store does.
// A value beyond the range of the target raises "Overflow"; a non-finite value
// raises "Division by zero" when a division by zero produced it, else "Overflow".
// store_single is inline: every store of a Single takes it.
[[noreturn]] void store_failed(Real value);  // the error of a store that is not finite
inline float store_single(Real value) {
  const float f = static_cast<float>(value);
  if (!std::isfinite(f)) [[unlikely]]
    store_failed(value);
  return f;
}
double store_double(Real value);

// pi and 2 pi as the programs hold them: the single-precision value nearest to
// pi, and twice that value (exact in single precision).
inline constexpr float SINGLE_PI = 3.1415927f;
inline constexpr float SINGLE_TWO_PI = 2 * SINGLE_PI;

// True when a store of `value` into a single-precision variable would not
// overflow: the value rounds to a finite single (the check of store_single).
inline bool fits_single(Real value) { return std::isfinite(static_cast<float>(value)); }
// True when `value` is finite and its magnitude is at most the largest single
// (before rounding: a value just above it that would round down is outside).
inline bool within_single_range(Real value) {
  return std::isfinite(value) && std::fabs(value) <= Real(std::numeric_limits<float>::max());
}

// A single-precision variable. Reading it yields a Real, so an expression of
// Single operands is evaluated with 64-bit mantissas; assigning rounds to single
// precision with the checks of store_single.
class Single {
 public:
  Single() = default;
  Single(Real v) : value_(store_single(v)) {}  // NOLINT: implicit on purpose
  operator Real() const { return value_; }     // NOLINT
  float get() const { return value_; }
  Single& operator+=(Real v) { return *this = Real(value_) + v; }
  Single& operator-=(Real v) { return *this = Real(value_) - v; }
  Single& operator*=(Real v) { return *this = Real(value_) * v; }
  Single& operator/=(Real v) { return *this = divide(value_, v); }
  static Real divide(Real a, Real b);

 private:
  float value_ = 0.0f;
};

// Pixels per unit for a plot `pixels` high whose largest value is `peak`,
// rounded to single precision where it fits (a faint signal's scale lies beyond
// that range and is held with 64-bit mantissas); a peak of 0 is drawn flat.
inline Real height_scale(Real pixels, Real peak) {
  if (!(peak > 0)) return 0;
  const Real scale = pixels / peak;
  return fits_single(scale) ? Real(Single(scale)) : scale;
}

// A double-precision variable, the same way.
class Double {
 public:
  Double() = default;
  Double(Real v) : value_(store_double(v)) {}  // NOLINT
  operator Real() const { return value_; }     // NOLINT
  double get() const { return value_; }
  Double& operator+=(Real v) { return *this = Real(value_) + v; }
  Double& operator-=(Real v) { return *this = Real(value_) - v; }
  Double& operator*=(Real v) { return *this = Real(value_) * v; }
  Double& operator/=(Real v) { return *this = Single::divide(value_, v); }

 private:
  double value_ = 0.0;
};

// a / b, raising "Division by zero" when b is 0. Programs may also write a / b
// directly: the store then reports the division by zero.
Real divide(Real a, Real b);

// Integer conversions: nearest integer, halves to even. Outside the range of a
// 16-bit (32-bit) integer they raise "Overflow".
int16_t round_to_int(Real x);
int32_t round_to_long(Real x);

Real floor_value(Real x);  // -2.5 gives -3
int sign_of(Real x);       // -1, 0 or +1

// Mathematical functions with the "Illegal function call" cases of the console:
// square_root of a negative number, natural_log of 0 or below, power of a negative
// base to a non-whole exponent. power(2, whole) is exact. Results out of range
// raise "Overflow".
Real power(Real x, Real y);
Real sine(Real x);
Real cosine(Real x);
Real arc_tangent(Real x);
Real natural_log(Real x);
Real exponential(Real x);
Real square_root(Real x);
Real absolute(Real x);

// Swaps two variables or array elements.
template <typename T>
void swap_values(T& a, T& b) {
  T t = a;
  a = b;
  b = t;
}

// The program's random sequence: 24-bit state, 327680 at start, never reseeded.
class RandomSequence {
 public:
  float next();  // s = (s * 16598013 + 12820163) mod 2^24; returns s / 2^24
 private:
  uint32_t state_ = 327680;
};

// A counted loop over a real counter: start, limit and step are stored once in
// the counter's precision; the counter is tested before every pass and rounded
// after every step. After the loop the counter holds the first value that failed.
//
//   Single t;
//   for (CountedLoop<Single> loop(t, 0, 1, 0.1); loop.more(); loop.next()) { ... t ... }
template <typename Counter>
class CountedLoop {
 public:
  CountedLoop(Counter& counter, Real start, Real limit, Real step = 1)
      : counter_(counter), limit_(limit), step_(step) {
    counter_ = start;
  }
  bool more() const {
    return Real(step_) >= 0 ? Real(counter_) <= Real(limit_) : Real(counter_) >= Real(limit_);
  }
  void next() { counter_ = Real(counter_) + Real(step_); }

 private:
  Counter& counter_;
  Counter limit_;
  Counter step_;
};

// A counted loop over a 16-bit integer counter (bounds rounded by round_to_int).
class IntLoop {
 public:
  IntLoop(int& counter, Real start, Real limit, Real step = 1);
  bool more() const;
  void next();  // raises "Overflow" when the counter leaves the 16-bit range

 private:
  int& counter_;
  int limit_;
  int step_;
};

}  // namespace dftlab
