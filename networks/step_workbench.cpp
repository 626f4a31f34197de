/*
 * Runs the step workbenches: it sizes the arrays, fills them with a step, transforms them in place
 * and draws them as a graph or table. One StepWorkbench object carries all state from one menu
 * choice to the next. Start-up must come first, since the transforms and displays rely on the
 * sizes and twiddle tables it creates. Each transform then records its direction in domain_flag,
 * which later decides how the plot reads the arrays and whether the spectrum menu opens.
 */
#include "networks/step_workbench.h"
#include "transform/range_guard.h"

#include <algorithm>
#include <vector>

namespace dftlab {

void set_up_complex_transform(ComplexTransformState& state, int exponent) {
  state.point_exponent = exponent;
  // N = 13 gives 8192 points, so the arrays run from 0 to 8192 with the last element spare.
  state.point_count = int32_t(1) << exponent;
  array_dim(state.data_re, 0, state.point_count);
  array_dim(state.data_im, 0, state.point_count);
  array_dim(state.twiddles.cos_table, 0, state.point_count);
  array_dim(state.twiddles.sin_table, 0, state.point_count);
  build_bit_reversed_twiddles(state.twiddles, exponent);
}

namespace {

// Stores the sign and stage divisor that complex_fft later reads from the state, so a prepare call
// has to precede each transform.
void prepare_transform(Console& con, ComplexTransformState& state, int transform_sign,
                       std::string_view header) {
  state.domain_flag = transform_sign;
  state.stage_divisor = stage_divisor_for(transform_sign);
  console_clear(con);
  state.table_header = header;
  console_print(con);
  console_print(con);
}

}  // namespace

void prepare_forward_transform(Console& con, ComplexTransformState& state) {
  prepare_transform(con, state, forward_sign, spectrum_table_header);
}

void prepare_inverse_transform(Console& con, ComplexTransformState& state) {
  prepare_transform(con, state, inverse_sign, time_table_header);
}

void complex_fft(Console& con, ComplexTransformState& state) {
  // The clock brackets the transform alone; screen output and preparation are not counted.
  const float start = clock_seconds(con);
  complex_fft_line(state.data_re, state.data_im, state.point_exponent, state.twiddles,
                   state.domain_flag, state.stage_divisor);
  state.elapsed_seconds = elapsed_since(con, start);
}

}  // namespace dftlab

namespace dftlab::step_workbench {

void print_empty_lines(Console& con, int count) {
  for (int line = 0; line < count; ++line) console_print(con);
}

namespace {

// Asks for N until it is a whole number the arrays can hold: a fractional N
// would size the arrays and the transform differently, and a large one would
// exhaust the program's memory.
int read_point_exponent(Console& con, int largest_exponent) {
  console_print(con);
  console_print(con, "INPUT NUMBER OF DATA POINTS AS 2^N");
  for (;;) {
    Single exponent;
    input_line(con, "N = ", {exponent});
    // The test precedes the conversion to int, which would otherwise cut 2.5 to 2 unnoticed. An
    // answer of 0 or 2.5 prints the rule and asks again.
    if (exponent == floor_value(exponent) && exponent >= 1 && exponent <= largest_exponent) {
      return int(exponent);
    }
    console_print(con, "N MUST BE A WHOLE NUMBER FROM 1 TO " + std::to_string(largest_exponent));
  }
}

Real magnitude(const StepWorkbench& wb, int i) {
  return square_root(wb.data_re(i) * wb.data_re(i) + wb.data_im(i) * wb.data_im(i));
}

// Runs the transform that `prepare` sets up. A result beyond the single range
// (the transform's store reports "Overflow") puts the data and the settings of
// the last transform back, says so and waits for Enter; false then.
bool transform_within_range(Console& con, StepWorkbench& wb,
                            void (*prepare)(Console&, ComplexTransformState&)) {
  // Saved before prepare overwrites them. The guard below is handed just the two data arrays and
  // the elapsed time, so these three settings are put back here by hand.
  const int old_domain = wb.domain_flag, old_divisor = wb.stage_divisor;
  const std::string old_header = wb.table_header;
  prepare(con, wb);
  if (run_within_single_range(con, {float_span(wb.data_re), float_span(wb.data_im)},
                              &wb.elapsed_seconds,
                              {.line = "VALUES TOO LARGE TO TRANSFORM - DATA KEPT",
                               .prompt = "C/R TO CONTINUE:"},
                              [&] { complex_fft(con, wb); }))
    return true;
  wb.domain_flag = old_domain;
  wb.stage_divisor = old_divisor;
  wb.table_header = old_header;
  return false;
}

void show_elapsed_time(Console& con, const StepWorkbench& wb) {
  // The cursor goes to the top left without clearing, so the graph stays visible; the empty line
  // puts the time on row 2.
  console_locate(con, 1, 1);
  console_print(con);
  console_print(con, "TIME =", wb.elapsed_seconds);
  std::string answer;
  input_line(con, "C/R TO CONTINUE:", {answer});
}

void print_table_heading(Console& con, const StepWorkbench& wb) {
  console_print(con, wb.table_header);
  print_empty_lines(con, 2);
}

}  // namespace

void start_up(Console& con, StepWorkbench& wb, int largest_exponent) {
  screen_mode(con, 9, 1);
  console_color(con, 15, 1);
  console_clear(con);
  const int exponent = read_point_exponent(con, largest_exponent);
  set_up_complex_transform(wb, exponent);
  // Derived from point_count, so this must follow set_up_complex_transform. N = 3 gives 8 points,
  // half_count 4 and top_harmonic 3; N = 1 gives top_harmonic 0, meaning no harmonic below the
  // half rate.
  wb.half_count = wb.point_count / 2;
  wb.top_harmonic = wb.half_count - 1;
  if (wb.bench == Bench::circuit) set_up_circuit(con, wb);
  wb.plot_left = 50;
  // With 8 points the spacing is 62.5 pixels, so the last point lies at x = 50 + 7 * 62.5 = 487.5.
  wb.plot_x_scale = Real(500) / wb.point_count;
  wb.display_mode = 1;
}

void menu_pass(Console& con, const char* title, MenuEntries entries, MenuTargets targets) {
  MenuKey menu;
  main_menu_pass(con, menu, {.title = title, .extra_empty_lines = 1, .exit_choice = 0}, entries,
                 targets);
}

void generate_step(Console& con, StepWorkbench& wb) {
  console_clear(con);
  print_empty_lines(con, 2);
  console_print(con, "PREPARING DATA INPUT - PLEASE WAIT!");
  for (int i = 0; i < wb.point_count; ++i) {
    // The first half is -1 and the second half +1: with 8 points, 0 to 3 hold -1 and 4 to 7 hold
    // +1.
    wb.data_re(i) = i < wb.half_count ? -1 : 1;
    wb.data_im(i) = 0;
  }
  transform_forward(con, wb);
}

void transform_forward(Console& con, StepWorkbench& wb) {
  if (transform_within_range(con, wb, prepare_forward_transform)) show_data(con, wb);
}

void transform_inverse(Console& con, StepWorkbench& wb) {
  if (transform_within_range(con, wb, prepare_inverse_transform)) show_data(con, wb);
}

void choose_display_mode(Console& con, StepWorkbench& wb) {
  console_clear(con);
  std::string answer;
  input_line(con, "PRESENT DATA GRAPHICALLY? (Y/N):", {answer});
  // Any answer other than Y or y, an empty one included, selects the table.
  wb.display_mode = answer == "Y" || answer == "y" ? 1 : -1;
}

void show_data(Console& con, StepWorkbench& wb) {
  if (wb.display_mode == 1) {
    plot_data(con, wb);
  } else {
    wb.table_page_limit = 15;
    print_table_heading(con, wb);
    for (int i = 0; i < wb.half_count; ++i) {
      print_table_line(con, wb, i);
      if (i > wb.table_page_limit) table_page_break(con, wb);
    }
  }
  show_elapsed_time(con, wb);
}

std::string table_line_text(const StepWorkbench& wb, int i) {
  const int j = i + wb.half_count;
  const auto value = [](Single v) { return format_using_text("+##.#####", {Real(v)}); };
  return format_using_text("###", {Real(i)}) + "   " + value(wb.data_re(i)) + "    " +
         value(wb.data_im(i)) + "      " + format_using_text("###", {Real(j)}) + "   " +
         value(wb.data_re(j)) + "    " + value(wb.data_im(j));
}

void print_table_line(Console& con, const StepWorkbench& wb, int i) {
  console_print(con, table_line_text(wb, i));
}

void table_page_break(Console& con, StepWorkbench& wb) {
  wb.table_page_limit += 16;
  console_print(con);
  std::string answer;
  input_line(con, "C/R TO CONTINUE:", {answer});
  console_clear(con);
  print_table_heading(con, wb);
}

// Makes two passes over the points, one to find the largest value for the scale and one to draw. A
// spectrum is drawn as magnitudes, a time signal by its real part alone.
void plot_data(Console& con, StepWorkbench& wb) {
  console_clear(con);
  const bool spectrum = wb.domain_flag == forward_sign;
  const Real height = spectrum ? 200 : 100;
  const auto value = [&](int i) { return spectrum ? magnitude(wb, i) : Real(wb.data_re(i)); };
  // Starting from 0 means negative values don't affect the scale.
  Single maximum = 0;
  for (int i = 0; i < wb.point_count; ++i) {
    const Single v = value(i);
    if (v > maximum) maximum = v;
  }
  // Screen y grows downward, so negative values fall below the baseline. The time baseline of 175
  // is midway along the axis from 50 to 300, leaving room for them; magnitudes can't be negative
  // and use the bottom.
  wb.plot_baseline = spectrum ? 300 : 175;
  // An all-zero array (nothing generated yet, or a time signal with no positive
  // value) has no scale: its trace is drawn flat on the baseline.
  wb.plot_y_scale = height_scale(height, maximum);
  // The tick marks the height given to the maximum: y = 300 - 200 = 100 for a spectrum, 175 - 100
  // = 75 for a time signal.
  const Single tick_level = wb.plot_baseline - height;
  graphics_line(con, wb.plot_left + 10, tick_level, wb.plot_left, tick_level);
  console_locate(con, spectrum ? 8 : 6, 1);
  format_using(con, "###.##", {Real(maximum)});
  graphics_line(con, wb.plot_left - 1, 50, wb.plot_left - 1, 300);
  graphics_line(con, wb.plot_left, wb.plot_baseline, wb.plot_left + 500, wb.plot_baseline);
  // A line of zero length that sets the graphics position to the origin, from which the first
  // graphics_line_to below starts.
  graphics_line(con, wb.plot_left, wb.plot_baseline, wb.plot_left, wb.plot_baseline);
  for (int i = 0; i < wb.point_count; ++i) {
    graphics_line_to(con, wb.plot_left + wb.plot_x_scale * i,
                     wb.plot_baseline - wb.plot_y_scale * value(i));
  }
}

void set_up_circuit(Console&, StepWorkbench& wb) {
  wb.circuit.mesh_count = 0;
  wb.circuit.termination_resistance = 0;
  allocate_mesh_arrays(wb.circuit);
}

void run_workbench(Console& con, Bench bench) {
  StepWorkbench wb;
  // Must be set before start_up, which tests it to decide whether to set up the circuit.
  wb.bench = bench;
  start_up(con, wb, largest_workbench_exponent);
  // menu_pass handles a single key, so this loop brings the menu back after each choice; the
  // lambdas all work on the same wb, which keeps the data between choices.
  for (;;) {
    menu_pass(con, "MAIN MENU",
              {"1 = GENERATE STEP FUNCTION & TRANSFORM", "2 = FORWARD TRANSFORM",
               "3 = MODIFY SPECTRUM", "4 = INVERSE TRANSFORM", "5 = MODIFY SYSTEM", "6 = EXIT"},
              {[&] { generate_step(con, wb); }, [&] { transform_forward(con, wb); },
               [&] { spectrum_menu(con, wb); }, [&] { transform_inverse(con, wb); },
               [&] { choose_display_mode(con, wb); }, [&] { program_stop(con); }});
  }
}

}  // namespace dftlab::step_workbench

namespace dftlab::stepresponse {
void run(Console& con) { step_workbench::run_workbench(con, step_workbench::Bench::response); }
}  // namespace dftlab::stepresponse

namespace dftlab::stepcircuit {
void run(Console& con) { step_workbench::run_workbench(con, step_workbench::Bench::circuit); }
}  // namespace dftlab::stepcircuit
