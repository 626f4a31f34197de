#include "sampling/halfrate.h"

#include <cmath>
#include <vector>

#include "console/menus.h"
#include "sampling/sampling_common.h"
#include "transform/halfrate_fft.h"

namespace dftlab::halfrate {

namespace {

// The cosines of the triangle wave from angle-sum tables. With K1 = TWO_PI / N
// (exact: N is a power of two) and m = k i = a N + b, the angle is
// K1 m = TWO_PI a + K1 b exactly, so cos(K1 m) = cos(TWO_PI a) cos(K1 b) -
// sin(TWO_PI a) sin(K1 b). Each table entry is its 64-bit-mantissa value
// rounded to double, so a cosine from the tables is within 7 x 2^-53 of the
// exact one.
class TriangleCosines {
 public:
  explicit TriangleCosines(const PointCount& p) : q_(p.q), mask_(p.n - 1) {
    const Real whole_turn = Real(TWO_PI), angle_step = p.angle_step;
    for (int a = 0; a < p.half; ++a) {
      turn_cos_.push_back(double(std::cos(whole_turn * a)));
      turn_sin_.push_back(double(std::sin(whole_turn * a)));
    }
    for (int b = 0; b < p.n; ++b) {
      step_cos_.push_back(double(std::cos(angle_step * b)));
      step_sin_.push_back(double(std::sin(angle_step * b)));
    }
  }
  // cos(K1 m) for 0 <= m < N N / 2.
  double cos_of(int m) const {
    const int a = m >> q_, b = m & mask_;
    return turn_cos_[a] * step_cos_[b] - turn_sin_[a] * step_sin_[b];
  }

 private:
  int q_, mask_;
  std::vector<double> turn_cos_, turn_sin_, step_cos_, step_sin_;
};

// The new value of S(i) after the term of harmonic k, cos(K1 k i) / k^2 + S(i),
// rounded to single precision as with 64-bit mantissas. In double the value
// lies within 2^-48 (1/k^2 + |S(i)|) of the 64-bit-mantissa one (the tables'
// 7 x 2^-53 over k^2, the division and the sum); where the ends of that
// interval round to different singles the term is evaluated with 64-bit
// mantissas.
float add_triangle_term(const TriangleCosines& cosines, Real angle_step, int k, int i, float sum) {
  const double k_squared = double(k) * k;
  const double value = cosines.cos_of(k * i) / k_squared + sum;
  const double margin = (1 / k_squared + std::fabs(double(sum))) * 0x1p-48;
  const float low = float(value - margin), high = float(value + margin);
  if (low == high) return low;
  return float(std::cos(angle_step * k * i) / (Real(k) * k) + sum);
}

}  // namespace

void make_triangle_wave(State& st) {
  const TriangleCosines cosines(st.points);
  for (int i = 0; i < st.points.n; ++i) {
    st.arrays.C(i) = 0;
    float sum = 0;
    for (int k = 1; k <= st.points.half; k += 2)
      sum = add_triangle_term(cosines, st.points.angle_step, k, i, sum);
    st.arrays.S(i) = sum;
  }
}

void make_nyquist_sequence(State& st) {
  Single v = 1;
  for (int i = 0; i < st.points.n; ++i) {
    st.arrays.C(i) = 0;
    st.arrays.S(i) = v;
    v = v * -1;
  }
}

void print_spectrum_table(Console& con, const State& st) {
  const sampling::TableRowLayout layout{"###", "###", st.points.half, st.print_scale};
  for (int k = 0; k < st.points.half; ++k)
    sampling::print_two_group_row(con, st.arrays.C, st.arrays.S, k, layout);
  console_print(con);
  sampling::pause_for_enter(con, "ENTER TO CONTINUE");
}

void real_fft_forward(Console& con, State& st) {
  halfrate_fft_forward(st.arrays, st.points);
  st.print_scale = 2;
  print_spectrum_table(con, st);
}

void choose_signal(Console& con, State& st) {
  Real choice = 0;
  do {
    console_clear(con);
    console_print(con);
    console_print(con);
    console_print(con, console_spaces(10), "1 = TRIANGLE WAVE");
    console_print(con, console_spaces(10), "2 = NYQUEST COMPONENT");
    const std::string key = wait_key(con);
    choice = is_digit_key(key) ? string_value(key) : 0;
  } while (choice != 1 && choice != 2);
  console_print(con, "PREPARING DATA - PLEASE WAIT");
  if (choice == 1)
    make_triangle_wave(st);
  else
    make_nyquist_sequence(st);
  st.print_scale = 1;
  print_spectrum_table(con, st);
  real_fft_forward(con, st);
}

void run(Console& con) {
  State st;
  st.points = sampling::set_up_text_program(con, st.arrays.C, st.arrays.S, lowest_exponent,
                                            highest_exponent);
  MenuKey menu;
  MainMenuLayout layout;
  layout.extra_empty_lines = 1;
  layout.prompt = "MAKE SELECTION: ";
  layout.exit_choice = 0;
  for (;;)
    main_menu_pass(con, menu, layout, {"1 = ANALYZE Q/2 COMPONENT FUNCTION", "2 = EXIT"},
                   {[&] { choose_signal(con, st); }, [&] { program_stop(con); }});
}

}  // namespace dftlab::halfrate
