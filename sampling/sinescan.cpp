/*
 * Keeps one size and one set of tables for the whole run and lets the menu move the same arrays
 * between time and frequency. Entry 1 overwrites them with a sine, transforms and prints; entry 2
 * transforms back silently, and entry 3 prints what they hold. Each transform leaves a scale and a
 * title in the state, which tell the printer how to present the arrays.
 */
#include "sampling/sinescan.h"

#include "console/menus.h"
#include "sampling/sampling_common.h"

namespace dftlab::sinescan {

void analyse_sine(Console& con, State& st) {
  console_clear(con);
  console_print(con);
  console_print(con);
  input_line(con, "PLEASE SPECIFY FREQUENCY", {st.tone_frequency});
  const Real angle_step = st.points.angle_step;
  for (int i = 0; i < st.points.n; ++i) {
    st.arrays.C(i) = 0;
    st.arrays.S(i) = sine(st.tone_frequency * angle_step * i);
  }
  real_fft_forward(con, st);
  print_spectrum_table(con, st);
}

void real_fft_forward(Console& con, State& st) {
  sampling::time_transform(con, st.elapsed_seconds,
                           [&] { dftlab::real_fft_forward(st.arrays, st.points, st.tables); });
  // A real sine of amplitude 1 leaves magnitude 0.5 in its bin, the other half lying in the
  // mirrored bin, so the factor 2 shows it as 1.
  st.print_scale = 2;
  st.table_title = "TRANSFORMED FUNCTION";
}

void real_fft_inverse(Console& con, State& st) {
  console_print(con);
  const bool done = sampling::transform_within_range(con, st.arrays, st.elapsed_seconds, [&] {
    sampling::time_transform(con, st.elapsed_seconds,
                             [&] { dftlab::real_fft_inverse(st.arrays, st.points, st.tables); });
  });
  // After a refusal the arrays hold their former contents, so the scale and title that describe
  // them must stay too.
  if (!done) return;
  st.print_scale = 1;
  st.table_title = "TIME DOMAIN FUNCTION";
}

// Before the first transform print_scale is 0 and the title empty, so the table shows zeros under
// a blank title.
void print_spectrum_table(Console& con, const State& st) {
  console_clear(con);
  console_print(con, console_spaces(16), "*****   ", st.table_title, "   *****");
  console_print(con, "  FREQ    F(COS)     F(SIN)         FREQ     F(COS)     F(SIN)");
  console_print(con);
  // For N = 32 this is 8: the left group runs over 0..8 and the right over 8..16, so index 8
  // appears twice and nothing above N/2 is printed, even for time samples.
  const int quarter = st.points.n / 4;
  const sampling::TableRowLayout layout{"####", "######", quarter, st.print_scale};
  int pause_after = 20;
  for (int k = 0; k <= quarter; ++k) {
    sampling::print_two_group_row(con, st.arrays.C, st.arrays.S, k, layout);
    if (k > pause_after) {
      pause_after += 20;
      sampling::pause_for_enter(con, "");
    }
  }
  console_print(con);
  console_print(con, "T = ", st.elapsed_seconds);
  sampling::pause_for_enter(con, "ENTER TO CONTINUE");
}

void run(Console& con) {
  State st;
  st.points = sampling::set_up_text_program(con, st.arrays.C, st.arrays.S, lowest_exponent,
                                            highest_exponent);
  array_dim(st.tables.TC, 0, st.points.half);
  array_dim(st.tables.TS, 0, st.points.half);
  // Needs the size and the dimensioned tables from above. N stays fixed afterwards, so one filling
  // serves every transform.
  build_twiddle_tables(st.tables, st.points, st.points.half_minus_one);
  for (;;) {
    console_clear(con);
    print_menu_lines(con, 30, "MAIN MENU", {});
    for (const char* entry : {"1 = ANALYZE SINE WAVE FUNCTION", "2 = INVERSE TRANSFORM",
                              "3 = PRINT RESULTS", "4 = EXIT"}) {
      console_print(con, console_spaces(5), entry);
      console_print(con);
    }
    console_print(con, console_spaces(10), "MAKE SELECTION: ", semicolon);
    const std::string key = wait_key(con);
    console_print(con, key);
    // Other keys just redraw the menu; a digit without an entry, such as 7, selects nothing and
    // does the same.
    if (!is_digit_key(key)) continue;
    select_by_number(round_to_int(string_value(key)),
                     {[&] { analyse_sine(con, st); }, [&] { real_fft_inverse(con, st); },
                      [&] { print_spectrum_table(con, st); }, [&] { program_stop(con); }});
  }
}

}  // namespace dftlab::sinescan
