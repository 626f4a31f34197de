// The numeric model: stores with range checks, integer conversions, the
// mathematical functions with their error cases, loops and the random sequence.
#include "console/numeric.h"

#include <cfenv>
#include <cfloat>
#include <cmath>

namespace dftlab {

unsigned code_location(std::string_view text) {
  // FNV-1a: a fixed value per text, so reports compare byte for byte across runs.
  uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

void raise_error(const std::string& message) { throw FatalError{message, code_location(message)}; }

// A store met a value its target cannot hold. Infinities and NaNs carry no
// cause of their own, so the floating-point exception flags tell a division by
// zero from an overflow; 0/0 (invalid, no overflow) counts as a division by
// zero. The flags are cleared so that the next fault is judged on its own.
[[noreturn]] void store_failed(Real value) {
  const char* message = "Overflow";
  if (!std::isfinite(value)) {
    int flags = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    if (flags & FE_DIVBYZERO) {
      message = "Division by zero";
    } else if (std::isnan(value) && !(flags & FE_OVERFLOW)) {
      message = "Division by zero";
    }
  }
  std::feclearexcept(FE_ALL_EXCEPT);
  raise_error(message);
}

double store_double(Real value) {
  double d = static_cast<double>(value);
  if (!std::isfinite(d)) [[unlikely]]
    store_failed(value);
  return d;
}

Real divide(Real a, Real b) {
  if (b == 0) raise_error("Division by zero");
  return a / b;
}

Real Single::divide(Real a, Real b) { return dftlab::divide(a, b); }

int16_t round_to_int(Real x) {
  // lrint rounds in the default mode: to nearest, halves to even. NaN fails both tests.
  if (x >= -32768.5L && x <= 32767.5L) {
    long r = std::lrint(x);
    if (r >= -32768 && r <= 32767) return static_cast<int16_t>(r);
  }
  raise_error("Overflow");
}

int32_t round_to_long(Real x) {
  if (x >= -2147483648.5L && x <= 2147483647.5L) {
    long long r = std::llrint(x);
    if (r >= INT32_MIN && r <= INT32_MAX) return static_cast<int32_t>(r);
  }
  raise_error("Overflow");
}

Real floor_value(Real x) { return std::floor(x); }

int sign_of(Real x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

namespace {
Real checked_result(Real r) {
  if (!std::isfinite(r)) raise_error("Overflow");
  return r;
}
bool whole(Real y) { return std::floor(y) == y; }
}  // namespace

Real power(Real x, Real y) {
  if (x < 0 && !whole(y)) raise_error("Illegal function call");
  if (x == 0 && y < 0) raise_error("Division by zero");
  // Powers of two are exact (step sizes and array sizes are built from them).
  if (x == 2 && whole(y) && std::fabs(y) < 65536) return checked_result(std::ldexp(Real(1), int(y)));
  return checked_result(std::pow(x, y));
}

Real sine(Real x) { return std::sin(x); }
Real cosine(Real x) { return std::cos(x); }
Real arc_tangent(Real x) { return std::atan(x); }

Real natural_log(Real x) {
  if (!(x > 0)) raise_error("Illegal function call");
  return std::log(x);
}

Real exponential(Real x) { return checked_result(std::exp(x)); }

Real square_root(Real x) {
  if (x < 0) raise_error("Illegal function call");
  return std::sqrt(x);
}

Real absolute(Real x) { return std::fabs(x); }

float RandomSequence::next() {
  state_ = static_cast<uint32_t>((uint64_t(state_) * 16598013u + 12820163u) & 0xFFFFFFu);
  return static_cast<float>(state_) / 16777216.0f;  // exact: a 24-bit fraction
}

IntLoop::IntLoop(int& counter, Real start, Real limit, Real step)
    : counter_(counter), limit_(round_to_int(limit)), step_(round_to_int(step)) {
  counter_ = round_to_int(start);
}

bool IntLoop::more() const { return step_ >= 0 ? counter_ <= limit_ : counter_ >= limit_; }

void IntLoop::next() {
  long n = long(counter_) + step_;
  if (n < -32768 || n > 32767) raise_error("Overflow");
  counter_ = int(n);
}

}  // namespace dftlab
