#include "sampling/halfrate.h"

#include <cmath>

#include "console/menus.h"
#include "sampling/sampling_common.h"
#include "transform/halfrate_fft.h"

namespace dftlab::halfrate {

namespace {

// The new value of S(i) after the term of harmonic k, cos(K1 k i) / k^2 + S(i),
// rounded to single precision. K1 k i is exact in double (a 24-bit K1 times a
// product below 2^28), and the double sum lies within 2^-50 of the sum of the
// magnitudes of its terms from the 64-bit-mantissa value; where the ends of that
// interval round to different singles the term is evaluated with 64-bit mantissas.
float add_triangle_term(float angle_step, int k, int i, float sum) {
  const double k_squared = double(k) * k;
  const double term = std::cos(double(angle_step) * k * i) / k_squared;
  const double value = term + sum;
  const double margin = (std::fabs(term) + std::fabs(double(sum))) * 0x1p-50;
  const float low = float(value - margin), high = float(value + margin);
  if (low == high) return low;
  return float(std::cos(Real(angle_step) * k * i) / (Real(k) * k) + sum);
}

}  // namespace

void make_triangle_wave(State& st) {
  const float angle_step = st.points.angle_step.get();
  for (int i = 0; i < st.points.n; ++i) {
    st.arrays.C(i) = 0;
    float sum = 0;
    for (int k = 1; k <= st.points.half; k += 2) sum = add_triangle_term(angle_step, k, i, sum);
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
