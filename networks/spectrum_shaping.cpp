#include "networks/spectrum_shaping.h"

#include <string>

#include "networks/circuit_convolution.h"

namespace dftlab::step_workbench {

namespace {

// A cutoff typed as text. A number too large for a single-precision variable
// counts as out of range instead of overflowing the store.
struct Cutoff {
  bool fits = false;
  Single value;
};

Cutoff cutoff_from(const std::string& text) {
  Real value = 0;
  try {
    value = string_value(text);
  } catch (const FatalError&) {
    return {};  // beyond even the 64-bit-mantissa range: "Overflow" would end the program
  }
  if (!within_single_range(value)) return {};
  return {true, Single(value)};
}

// Neither 0 (which would divide the weights by zero) nor above the top harmonic.
bool cutoff_accepted(const StepWorkbench& wb, const Cutoff& cutoff) {
  return cutoff.fits && cutoff.value != 0 && cutoff.value <= wb.top_harmonic;
}

// The dialogue of both weightings: the prompt names the range and the answer
// follows on its line, asked again until it is accepted.
Single read_response_cutoff(Console& con, const StepWorkbench& wb) {
  console_clear(con);
  print_empty_lines(con, 2);
  for (;;) {
    console_print(con, "ENTER THE 3db CUTOFF HARMONIC NUMBER (1 TO ", Single(wb.top_harmonic), ")",
                  semicolon);
    std::string text;
    input_line(con, "", {text});
    const Cutoff cutoff = cutoff_from(text);
    if (cutoff_accepted(wb, cutoff)) return cutoff.value;
  }
}

enum class HalfRate { real_only, both_parts };

// Harmonics 1..NP/2 - 1 and their mirrors times w(I), the half-rate bin as
// `half_rate` says; bin 0 stays.
void weight_spectrum(StepWorkbench& wb, Real cutoff, Real (*weight)(Real, Real),
                     HalfRate half_rate) {
  for (int harmonic = 1; harmonic <= wb.top_harmonic; ++harmonic) {
    const Single w = weight(harmonic, cutoff);
    const int mirror = wb.point_count - harmonic;
    wb.data_re(harmonic) *= w;
    wb.data_im(harmonic) *= w;
    wb.data_re(mirror) *= w;
    wb.data_im(mirror) *= w;
  }
  const Single w = weight(wb.half_count, cutoff);
  wb.data_re(wb.half_count) *= w;
  if (half_rate == HalfRate::both_parts) wb.data_im(wb.half_count) *= w;
}

}  // namespace

Real butterworth_weight(Real harmonic, Real cutoff) {
  const Real x = absolute(harmonic / cutoff);
  if (x <= 1) return 1 / square_root(1 + power(x, 14));
  // Beyond the cutoff x^14 can exceed every range; the same weight from 1/x.
  const Real r7 = power(1 / x, 7);
  return r7 / square_root(1 + r7 * r7);
}

Real gaussian_weight(Real harmonic, Real cutoff) {
  // exp(0.3 x^2) itself overflows for a few hundred harmonics beyond the cutoff.
  const Real x = harmonic / cutoff;
  return exponential(-(0.3L / 2) * x * x);
}

void truncate_harmonics(Console& con, StepWorkbench& wb) {
  console_clear(con);
  print_empty_lines(con, 2);
  // With two points (N = 1) no cutoff from 1 to NP/2 - 1 exists: the menu
  // returns after the data is shown.
  if (wb.top_harmonic < 1) {
    console_print(con, "NOTHING TO TRUNCATE: 2 POINTS HOLD NO HARMONIC BELOW THE HALF RATE");
    std::string answer;
    input_line(con, "C/R TO CONTINUE:", {answer});
    return;
  }
  Single cutoff;
  for (;;) {
    std::string text;
    input_line(con, "ENTER CUTOFF FREQUENCY", {text});
    const Cutoff typed = cutoff_from(text);
    // A negative cutoff would run the zeroing from below bin 0 to beyond bin NP.
    if (typed.fits && typed.value < 0) {
      console_print(con, "CUTOFF MUST NOT BE NEGATIVE");
      continue;
    }
    if (cutoff_accepted(wb, typed)) {
      cutoff = typed.value;
      break;
    }
  }
  Single bin;
  for (CountedLoop<Single> loop(bin, cutoff, wb.point_count - cutoff); loop.more(); loop.next()) {
    wb.data_re(bin) = 0;
    wb.data_im(bin) = 0;
  }
  wb.leave_menu_flag = 1;
}

void butterworth_response(Console& con, StepWorkbench& wb) {
  const Single cutoff = read_response_cutoff(con, wb);
  weight_spectrum(wb, cutoff, butterworth_weight, HalfRate::real_only);
  wb.leave_menu_flag = 1;
}

void gaussian_response(Console& con, StepWorkbench& wb) {
  const Single cutoff = read_response_cutoff(con, wb);
  weight_spectrum(wb, cutoff, gaussian_weight, HalfRate::both_parts);
  wb.leave_menu_flag = 1;
}

void spectrum_menu_exit(StepWorkbench& wb) { wb.leave_menu_flag = 1; }

void spectrum_menu(Console& con, StepWorkbench& wb) {
  for (;;) {
    console_clear(con);
    wb.leave_menu_flag = 0;
    if (wb.domain_flag != forward_sign) {
      std::string answer;
      input_line(con, "MUST TRANSFORM SIGNAL BEFORE MODIFYING SPECTRUM", {answer});
      return;
    }
    const auto truncate = [&] { truncate_harmonics(con, wb); };
    const auto butterworth = [&] { butterworth_response(con, wb); };
    const auto gaussian = [&] { gaussian_response(con, wb); };
    const auto leave = [&] { spectrum_menu_exit(wb); };
    if (wb.bench == Bench::circuit) {
      menu_pass(con, "MODIFY SPECTRUM MENU",
                {"1 = TRUNCATE SPECTRUM", "2 = BUTTERWORTH RESPONSE", "3 = GAUSSIAN RESPONSE",
                 "4 = CIRCUIT CONVOLUTION", "5 = INPUT CIRCUIT", "6 = EXIT"},
                {truncate, butterworth, gaussian,
                 [&] { stepcircuit::convolve_with_circuit(con, wb); },
                 [&] { stepcircuit::input_circuit(con, wb); }, leave});
    } else {
      menu_pass(con, "MODIFY SPECTRUM MENU",
                {"1 = TRUNCATE SPECTRUM", "2 = BUTTERWORTH RESPONSE", "3 = GAUSSIAN RESPONSE",
                 "6 = EXIT"},
                {truncate, butterworth, gaussian, leave, leave, leave});
    }
    show_data(con, wb);
    if (wb.leave_menu_flag == 1) return;
  }
}

}  // namespace dftlab::step_workbench
