#include "networks/stepcalculus.h"

#include <cmath>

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

// Each term in double precision: the angle k * step * i is exact in double as
// in 64-bit mantissas (51 bits at most), the sine is within 2^-52 of its 64-bit-
// mantissa value, so the new sum differs from its 64-bit-mantissa value by less
// than 2^-51 (|sum| + 1/k). When the sum widened by 2^-49 (|sum| + 1/k) rounds
// to the same single at both ends, that is the single the 64-bit-mantissa sum
// rounds to; otherwise the term is evaluated with 64-bit mantissas.
Single square_series_sum(int i, int half_count, Single angle_step) {
  Single sum = 0;
  float value = 0;
  const double step = angle_step.get();
  for (int k = 1; k <= half_count - 1; k += 2) {
    const double angle = double(k) * step * i;
    const double next = value + std::sin(angle) / k;
    const double margin = 0x1p-49 * (std::fabs(value) + 1.0 / k);
    const float low = float(next - margin), high = float(next + margin);
    if (low == high && (low != 0 || std::signbit(low) == std::signbit(high))) {
      value = low;
    } else {
      sum = value;
      sum = sum + sine(k * angle_step * i) / k;
      value = sum.get();
    }
  }
  sum = value;
  return sum;
}

void generate_square_series(Console& con, StepCalculus& sc) {
  console_clear(con);
  step_workbench::print_empty_lines(con, 2);
  console_print(con, "PREPARING DATA INPUT - PLEASE WAIT!");
  const Single angle_step = Real(SINGLE_TWO_PI) / sc.point_count;
  for (int i = 0; i < sc.point_count; ++i) {
    sc.data_im(i) = 0;
    sc.data_re(i) = square_series_sum(i, sc.half_count, angle_step) * 4 / Real(SINGLE_PI);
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
