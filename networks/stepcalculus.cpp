#include "networks/stepcalculus.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "transform/vector_unit.h"

namespace dftlab::stepcalculus {

namespace {

// A refusal: the message at row 10, column 20, empty lines, and a pause.
void show_refusal(Console& con, std::string_view message, int empty_lines) {
  console_clear(con);
  console_locate(con, 10, 20);
  console_print(con, message);
  step_workbench::print_empty_lines(con, empty_lines);
  std::string answer;
  input_line(con, "ENTER TO CONTINUE", {answer});
}

// Changes bin k and its mirror NP - k for k = first..NP/2-1: change(bin, w,
// side) with w = 2*pi*k and side +1 for bin k, -1 for the mirror.
template <typename Change>
void change_harmonic_pairs(StepCalculus& sc, int first, Change change) {
  for (int k = first; k <= sc.half_count - 1; ++k) {
    const Single w = Real(SINGLE_TWO_PI) * k;
    change(k, w, 1);
    change(sc.point_count - k, w, -1);
  }
}

// True when the arrays hold a spectrum; otherwise the refusal is shown.
bool holds_spectrum(Console& con, const StepCalculus& sc) {
  if (sc.domain_flag == forward_sign) return true;
  require_transform_domain(con);
  return false;
}

}  // namespace

namespace {

// Points summed side by side.
constexpr int lanes = 32;
struct alignas(32) Lanes {
  double v[lanes];
};

// One term of point i with 64-bit mantissas, as the plain sum takes it.
float exact_term(float value, int k, Single angle_step, int i) {
  Single sum = value;
  sum = sum + sine(k * angle_step * i) / k;
  return sum.get();
}

// Points i = first + r, r = 0 .. 31, are summed side by side. The cosine and
// sine of step * m come from two tables, m = B H + L: cos(step B H),
// sin(step B H), cos(step L), sin(step L), each the 64-bit-mantissa value of an
// exact argument (a single times a whole number below 2^27) rounded to double,
// so within e = 2^-52.9; joined by the angle sum they lie within 4e + 2 2^-53 <
// 2^-50 of the value. The sine of k * step * i is the angle sum of two such,
// at m = k first and m = k r, within 2^-50 (|cR| + |sR| + |cA| + |sA|) +
// 2 2^-53 < 2^-48.3 of the value, and times 1/k within 2^-48.2 / k; with the
// rounding of the new sum the double partial sum differs from the
// 64-bit-mantissa one by less than 2^-48 (|sum| + 1/k). Widened by
// 2^-47 (|sum| + 1/k) it rounds to the same single at both ends only where the
// 64-bit-mantissa sum does too (an exact 0 of that sum splits the ends into -0
// and +0); elsewhere the term is taken with 64-bit mantissas.
struct SineTables {
  int shift = 0;  // B = 2^shift
  std::vector<double> low_c, low_s, high_c, high_s;
  std::vector<Lanes> lane_c, lane_s;  // entry (k - 1) / 2: m = k r for each lane r

  // The cosine and sine of step * m.
  void at(int64_t m, double& c, double& s) const {
    const std::size_t h = std::size_t(m >> shift), l = std::size_t(m & ((int64_t(1) << shift) - 1));
    c = high_c[h] * low_c[l] - high_s[h] * low_s[l];
    s = high_s[h] * low_c[l] + high_c[h] * low_s[l];
  }
};

SineTables sine_tables(Real step, int half_count, int64_t largest_m) {
  SineTables t;
  while ((int64_t(1) << (2 * t.shift)) <= largest_m) ++t.shift;
  const int64_t low_count = int64_t(1) << t.shift;
  const int64_t high_count = (largest_m >> t.shift) + 1;
  for (int64_t l = 0; l < low_count; ++l) {
    t.low_c.push_back(double(std::cos(step * l)));
    t.low_s.push_back(double(std::sin(step * l)));
  }
  for (int64_t h = 0; h < high_count; ++h) {
    t.high_c.push_back(double(std::cos(step * (h << t.shift))));
    t.high_s.push_back(double(std::sin(step * (h << t.shift))));
  }
  for (int k = 1; k <= half_count - 1; k += 2) {
    Lanes c, s;
    for (int r = 0; r < lanes; ++r) t.at(int64_t(k) * r, c.v[r], s.v[r]);
    t.lane_c.push_back(c);
    t.lane_s.push_back(s);
  }
  return t;
}

// The sums of the points first .. first + 31 (lanes past the last point are
// dropped by the caller).
inline __attribute__((always_inline)) void lane_sums(const SineTables& t, int first,
                                                    int half_count, Single angle_step,
                                                    double* value) {
  Lanes low, high;
  for (int r = 0; r < lanes; ++r) value[r] = 0;
  for (int k = 1; k <= half_count - 1; k += 2) {
    double base_c, base_s;
    t.at(int64_t(k) * first, base_c, base_s);
    const double* lane_c = t.lane_c[std::size_t(k / 2)].v;
    const double* lane_s = t.lane_s[std::size_t(k / 2)].v;
    const double reciprocal = 1.0 / k;
    uint64_t differ = 0;
    for (int r = 0; r < lanes; ++r) {
      const double sine_value = base_s * lane_c[r] + base_c * lane_s[r];
      const double next = value[r] + sine_value * reciprocal;
      const double margin = 0x1p-47 * (std::fabs(value[r]) + reciprocal);
      low.v[r] = float(next - margin);
      high.v[r] = float(next + margin);
      differ |= std::bit_cast<uint64_t>(low.v[r]) ^ std::bit_cast<uint64_t>(high.v[r]);
    }
    if (differ == 0) {
      for (int r = 0; r < lanes; ++r) value[r] = low.v[r];
      continue;
    }
    for (int r = 0; r < lanes; ++r)
      value[r] = std::bit_cast<uint64_t>(low.v[r]) == std::bit_cast<uint64_t>(high.v[r])
                     ? low.v[r]
                     : exact_term(float(value[r]), k, angle_step, first + r);
  }
}

#ifdef DFTLAB_VECTOR_UNIT
DFTLAB_AVX2 void lane_sums_avx2(const SineTables& t, int first, int half_count, Single angle_step,
                                double* value) {
  lane_sums(t, first, half_count, angle_step, value);
}
#endif

}  // namespace

std::vector<float> square_series_sums(int first, int count, int half_count, Single angle_step) {
  std::vector<float> sums(std::size_t(std::max(count, 0)), 0.0f);
  if (count <= 0 || half_count < 2) return sums;
  const int64_t largest_m = int64_t(half_count - 1) * std::max(first + count - 1, lanes - 1);
  const SineTables tables = sine_tables(angle_step, half_count, largest_m);
  for (int block = 0; block < count; block += lanes) {
    Lanes value;
#ifdef DFTLAB_VECTOR_UNIT
    if (vector_unit::available())
      lane_sums_avx2(tables, first + block, half_count, angle_step, value.v);
    else
#endif
      lane_sums(tables, first + block, half_count, angle_step, value.v);
    for (int r = 0; r < lanes && block + r < count; ++r) sums[std::size_t(block + r)] = float(value.v[r]);
  }
  return sums;
}

Single square_series_sum(int i, int half_count, Single angle_step) {
  return square_series_sums(i, 1, half_count, angle_step)[0];
}

void generate_square_series(Console& con, StepCalculus& sc) {
  console_clear(con);
  step_workbench::print_empty_lines(con, 2);
  console_print(con, "PREPARING DATA INPUT - PLEASE WAIT!");
  const Single angle_step = Real(SINGLE_TWO_PI) / sc.point_count;
  const std::vector<float> sums = square_series_sums(0, sc.point_count, sc.half_count, angle_step);
  for (int i = 0; i < sc.point_count; ++i) {
    sc.data_im(i) = 0;
    sc.data_re(i) = sums[std::size_t(i)] * 4 / Real(SINGLE_PI);
  }
  sc.table_header = time_table_header;
  step_workbench::print_empty_lines(con, 2);
  sc.domain_flag = inverse_sign;
  sc.generated_flag = 1;
  step_workbench::show_data(con, sc);
  transform_forward(con, sc);
}

void transform_forward(Console& con, StepCalculus& sc) {
  if (sc.generated_flag != 1) {
    show_refusal(con, "MUST GENERATE FUNCTION FIRST", 1);
    return;
  }
  step_workbench::transform_forward(con, sc);
}

void differentiate_spectrum(Console& con, StepCalculus& sc) {
  if (!holds_spectrum(con, sc)) return;
  // A product beyond the single range (a spectrum differentiated many times)
  // would end the run half changed: the spectrum is checked whole first.
  bool in_range = true;
  change_harmonic_pairs(sc, 0, [&](int bin, Single w, int) {
    in_range = in_range && fits_single(w * sc.data_im(bin)) && fits_single(w * sc.data_re(bin));
  });
  if (!in_range) {
    show_refusal(con, "SPECTRUM TOO LARGE TO DIFFERENTIATE", 2);
    return;
  }
  // Times side*j*w.
  change_harmonic_pairs(sc, 0, [&sc](int bin, Single w, int side) {
    const Single re = sc.data_re(bin), im = sc.data_im(bin);
    sc.data_re(bin) = -side * w * im;
    sc.data_im(bin) = side * w * re;
  });
  redisplay_spectrum(con, sc);
}

void integrate_spectrum(Console& con, StepCalculus& sc) {
  if (!holds_spectrum(con, sc)) return;
  // Divided by side*j*w; the half-rate bin has no partner and is cleared.
  change_harmonic_pairs(sc, 1, [&sc](int bin, Single w, int side) {
    const Single re = sc.data_re(bin), im = sc.data_im(bin);
    sc.data_re(bin) = side * im / w;
    sc.data_im(bin) = -side * re / w;
  });
  sc.data_re(sc.half_count) = 0;
  sc.data_im(sc.half_count) = 0;
  redisplay_spectrum(con, sc);
}

void require_transform_domain(Console& con) { show_refusal(con, "MUST BE IN TRANSFORM DOMAIN", 2); }

void redisplay_spectrum(Console& con, StepCalculus& sc) {
  console_clear(con);
  sc.table_header = spectrum_table_header;
  step_workbench::print_empty_lines(con, 2);
  step_workbench::show_data(con, sc);
}

void run(Console& con) {
  StepCalculus sc;
  step_workbench::start_up(con, sc, largest_calculus_exponent);
  sc.generated_flag = 0;
  for (;;) {
    step_workbench::menu_pass(
        con, "MAIN MENU",
        {"1 = GENERATE STEP FUNCTION & TRANSFORM", "2 = FORWARD TRANSFORM",
         "3 = DIFFERENTIATE FUNCTION", "4 = INTEGRATE FUNCTION", "5 = INVERSE TRANSFORM",
         "6 = MODIFY SYSTEM", "7 = EXIT"},
        {[&] { generate_square_series(con, sc); }, [&] { transform_forward(con, sc); },
         [&] { differentiate_spectrum(con, sc); }, [&] { integrate_spectrum(con, sc); },
         [&] { step_workbench::transform_inverse(con, sc); },
         [&] { step_workbench::choose_display_mode(con, sc); }, [&] { program_stop(con); }});
  }
}

}  // namespace dftlab::stepcalculus
