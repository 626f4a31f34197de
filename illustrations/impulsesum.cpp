#include "illustrations/impulsesum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <bit>

#include "illustrations/illustration_common.h"
#include "transform/vector_unit.h"

namespace impulsesum {

using namespace dftlab;

namespace {

// One step of one row with 64-bit mantissas, as the plain sum takes it.
float exact_step(float sum, int32_t k, float t) {
  Single s = sum;
  s = s + cosine(Real(k) * Real(t));
  return s.get();
}

// Rows summed side by side: one block of tables and sums.
constexpr std::size_t lanes = 16;
struct alignas(32) Lanes {
  double v[lanes];
};

// The cosine of k t comes from two tables per row, k = B H + L: cos(t B H),
// sin(t B H) and cos(t L), sin(t L), each the 64-bit-mantissa value of an exact
// argument (a single times a number below 2^24) rounded to double, so within
// e = 2^-52.9; joined by the angle sum cos = cH cL - sH sL it lies within
// 4e + 2 2^-53 < 2^-50 of the value. With the rounding of the new sum the double
// partial sum differs from the 64-bit-mantissa one by less than
// 2^-50 + 2^-52.9 (|sum| + 1). Widened by 2^-47 (|sum| + 1) it rounds to the same
// single at both ends only where the 64-bit-mantissa sum does too (an exact 0 of
// that sum splits the ends into -0 and +0); elsewhere the step is taken with
// 64-bit mantissas.
template <typename Tables>
inline __attribute__((always_inline)) void block_sums(const Tables& t, const float* times,
                                                     int32_t terms, int32_t low_count,
                                                     double* value) {
  const int32_t high_count = (terms + low_count - 1) / low_count;
  Lanes low, high;
  for (int32_t h = 0; h < high_count; ++h) {
    const double* ch = t.high_c[std::size_t(h)].v;
    const double* sh = t.high_s[std::size_t(h)].v;
    const int32_t first = h * low_count;
    const int32_t last = std::min(terms, first + low_count);
    for (int32_t k = first; k < last; ++k) {
      const double* cl = t.low_c[std::size_t(k - first)].v;
      const double* sl = t.low_s[std::size_t(k - first)].v;
      uint64_t differ = 0;
      for (std::size_t r = 0; r < lanes; ++r) {
        const double next = value[r] + (ch[r] * cl[r] - sh[r] * sl[r]);
        const double margin = 0x1p-47 * (std::fabs(value[r]) + 1);
        low.v[r] = float(next - margin);
        high.v[r] = float(next + margin);
        differ |= std::bit_cast<uint64_t>(low.v[r]) ^ std::bit_cast<uint64_t>(high.v[r]);
      }
      if (differ == 0) {
        for (std::size_t r = 0; r < lanes; ++r) value[r] = low.v[r];
        continue;
      }
      for (std::size_t r = 0; r < lanes; ++r)
        value[r] = std::bit_cast<uint64_t>(low.v[r]) == std::bit_cast<uint64_t>(high.v[r])
                       ? low.v[r]
                       : exact_step(float(value[r]), k, times[r]);
    }
  }
}

struct BlockTables {
  std::vector<Lanes> low_c, low_s, high_c, high_s;
};

#ifdef DFTLAB_VECTOR_UNIT
DFTLAB_AVX2 void block_sums_avx2(const BlockTables& t, const float* times, int32_t terms,
                                 int32_t low_count, double* value) {
  block_sums(t, times, terms, low_count, value);
}
#endif

}  // namespace

std::string exponent_problem(Real n) {
  // 2^24 terms is the most a single-precision counter steps through one by one.
  if (n > 20) return "N MUST NOT EXCEED 20";
  return "";
}

std::vector<float> cosine_sums(const std::vector<float>& times, int32_t terms) {
  std::vector<float> sums(times.size(), 0.0f);
  if (terms <= 0) return sums;
  int32_t low_count = 1;  // B: a power of two with B^2 >= terms
  while (int64_t(low_count) * low_count < terms) low_count *= 2;
  const int32_t high_count = (terms + low_count - 1) / low_count;
  for (std::size_t first = 0; first < times.size(); first += lanes) {
    // A block of rows; lanes past the last row sum at t = 0 and are dropped.
    float block[lanes] = {};
    const std::size_t used = std::min(lanes, times.size() - first);
    std::copy(times.begin() + std::ptrdiff_t(first), times.begin() + std::ptrdiff_t(first + used), block);
    BlockTables t{std::vector<Lanes>(std::size_t(low_count)), std::vector<Lanes>(std::size_t(low_count)),
                  std::vector<Lanes>(std::size_t(high_count)), std::vector<Lanes>(std::size_t(high_count))};
    for (std::size_t r = 0; r < lanes; ++r) {
      const Real time = block[r];
      for (int32_t l = 0; l < low_count; ++l) {
        t.low_c[std::size_t(l)].v[r] = double(std::cos(time * l));
        t.low_s[std::size_t(l)].v[r] = double(std::sin(time * l));
      }
      for (int32_t h = 0; h < high_count; ++h) {
        const Real angle = time * Real(int64_t(h) * low_count);
        t.high_c[std::size_t(h)].v[r] = double(std::cos(angle));
        t.high_s[std::size_t(h)].v[r] = double(std::sin(angle));
      }
    }
    Lanes value{};  // the stored sums, as doubles
#ifdef DFTLAB_VECTOR_UNIT
    if (vector_unit::available())
      block_sums_avx2(t, block, terms, low_count, value.v);
    else
#endif
      block_sums(t, block, terms, low_count, value.v);
    for (std::size_t r = 0; r < used; ++r) sums[first + r] = float(value.v[r]);
  }
  return sums;
}

void run(Console& con) {
  console_clear(con);
  Single exponent;
  illustrations::ask_number(con, "NUMBER OF TERMS AS 2^N", exponent, exponent_problem);
  Single count = power(2, exponent + 4);
  // The terms k = 0, 1, ... up to the stored limit count - 1 (at most 2^24 - 1,
  // where the single-precision counter still steps by 1).
  const Single last_term = count - 1;
  const int32_t terms = last_term >= 0 ? int32_t(floor_value(last_term)) + 1 : 0;
  std::vector<float> times;
  Single t;
  for (CountedLoop<Single> rows(t, 0, SINGLE_TWO_PI, Real(SINGLE_PI) / 8); rows.more(); rows.next())
    times.push_back(t.get());
  for (const float sum : cosine_sums(times, terms)) format_using(con, "#####.#####", {Single(sum)});
  illustrations::pause_for_enter(con, "");
  program_end(con);
}

}  // namespace impulsesum
