/*
 * Runs one frequency response study: start_up reads the range, step count and network,
 * sweep_frequencies solves the network step by step, and the output menu then shows the stored
 * result in several forms. The sweep stores mesh currents, not voltages; the listings and the plot
 * multiply by the termination resistance when they run. Frequencies are not stored either, but
 * worked out again from the first decade, the step ratio and the step number, so the sweep and the
 * listing must use the same formula. The order in start_up matters, because each answer limits the
 * next one.
 */
#include "networks/meshsolver.h"

#include <functional>
#include <string>

namespace dftlab::meshsolver {

namespace {

const Single decade_tolerance = 1E-6L;
// In hertz: lets the sweep still take a step that rounding has put just above FMAX.
const Single sweep_margin = 0.1L;

// Decades the frequencies may span: 2 pi times 10^37 still fits a
// single-precision value (the angular frequency of the mesh system).
constexpr Real highest_decade = 37;
// Step ratios up to 10^38 fit a single-precision value.
constexpr Real largest_ratio_exponent = 38;
// Listing steps are 16-bit subscripts.
constexpr Real longest_listing = 32767;

Real log10_of(Real x) { return natural_log(x) / natural_log(10); }

// The frequency of listing line K: 10^D1 RATIO^(K-1).
Single listing_frequency(const MeshSolver& state, int k) {
  return Real(Single(power(10, state.first_decade))) * power(state.step_ratio, k - 1);
}

// Magnitude of the current alone; callers multiply it by the termination resistance.
Single magnitude_at(const MeshSolver& state, int k) {
  Real re = state.transfer_table(real_part, k);
  Real im = state.transfer_table(imaginary_part, k);
  return square_root(re * re + im * im);
}

// The two listings differ only in their masks, texts and page length.
struct ListingLayout {
  const char* frequency_mask;
  const char* real_mask;
  const char* sign_lead;
  const char* imaginary_mask;
  const char* magnitude_mask;
  const char* zero_magnitude;
  int page_lines;
};

const ListingLayout screen_layout{"#####.##_    ", "##.####_   ", " ",  "#.####_    ",
                                  "#.#####_ ",     "0.0000 /0.00", 22};
const ListingLayout printer_layout{"#####.##_        ", "##.####_ ", "", "##.####_     ",
                                   "##.#####_ ",        "0.00000 / 0.00", 52};

// Lines 1..P through `layout` to `out`; after every page of lines `page_break` runs.
void write_listing(TextOutput& out, const MeshSolver& state, const ListingLayout& layout,
                   const std::function<void()>& page_break) {
  Real rt = state.network.termination_resistance;
  // Holds the line number of the next break and grows by a page each time: 22, 44, 66 on the
  // screen.
  int page_limit = layout.page_lines;
  for (int k = 1; k <= state.listing_length; ++k) {
    Real re = state.transfer_table(real_part, k);
    Real im = state.transfer_table(imaginary_part, k);
    write_using(out, layout.frequency_mask, {listing_frequency(state, k)}, false);
    write_using(out, layout.real_mask, {store_single(rt * re)}, false);
    // The sign is printed ahead of the j, so the number after it is given as an absolute value. An
    // imaginary part of 0 counts as positive.
    print_items(out, {std::string(layout.sign_lead) + (sign_of(im) < 0 ? "-j " : "+j "), semicolon});
    write_using(out, layout.imaginary_mask, {store_single(absolute(rt * im))}, false);
    Single magnitude = magnitude_at(state, k);
    // A zero result has no phase, and phase_degrees(0, 0) would give 90, so a fixed text stands in
    // for both numbers.
    if (magnitude != 0) {
      write_using(out, layout.magnitude_mask, {store_single(rt * magnitude)}, false);
      print_items(out, {" /", semicolon});
      write_using(out, "###.##", {store_single(phase_degrees(re, im))}, true);
    } else {
      print_items(out, {layout.zero_magnitude});
    }
    if (k >= page_limit) {
      page_limit += layout.page_lines;
      print_items(out, {console_spaces(27), "(MORE)"});
      page_break();
    }
  }
}

void pause(Console& con, std::string_view prompt) {
  std::string answer;
  input_line(con, prompt, {answer});
}

// Why a frequency range cannot be used, or "" when it can.
std::string range_problem(Real min_frequency, Real max_frequency) {
  // The tests run from left to right, so the logarithm is taken only of a number known to be above
  // 0.
  if (min_frequency > 0 && max_frequency >= min_frequency && log10_of(max_frequency) <= highest_decade) {
    return "";
  }
  return "FREQUENCY RANGE MUST BE 0 < FMIN <= FMAX <= 1E37";
}

// Why a number of steps per decade cannot be used with the decades of `state`.
std::string steps_problem(const MeshSolver& state, Real steps) {
  if (steps <= 0) return "STEPS PER DECADE MUST BE ABOVE 0";
  // The ratio is 10^(1/N), so 1/N may not exceed 38. N = 0.02 would need 10^50 and is refused,
  // while N = 0.05 gives 10^20 and passes.
  if (steps * largest_ratio_exponent < 1) return "TOO FEW STEPS PER DECADE";
  // The left side is the listing length P. Ten decades at 3277 steps give 32771 lines, which is
  // over the limit.
  if ((state.last_decade - state.first_decade) * steps + 1 > longest_listing) {
    return "TOO MANY STEPS FOR THIS RANGE";
  }
  return "";
}

}  // namespace

Real phase_degrees(Real re, Real im) {
  Single phase;
  if (re == 0) {
    phase = im >= 0 ? Real(SINGLE_PI) / 2 : -Real(SINGLE_PI) / 2;
  } else {
    phase = arc_tangent(im / re);
    // The arc tangent covers only -90 to 90 degrees, so a negative real part needs half a turn
    // more: -1 + j1 gives -45 + 180 = 135, and -1 - j1 gives 45 + 180 = 225.
    if (re < 0) phase = phase + SINGLE_PI;
  }
  return phase * 180 / Real(SINGLE_PI);
}

// D1 and D2 first (the step check needs them), then RATIO and P.
static void compute_decade_bounds(MeshSolver& state) {
  // Rounds down to a whole decade, so FMIN = 50 starts the sweep at 10 Hz, below the frequency
  // typed.
  state.first_decade = floor_value(log10_of(state.min_frequency));
  Real log_max = log10_of(state.max_frequency);
  state.last_decade = floor_value(log_max);
  // FMAX = 2000 has the logarithm 3.301 and ends at decade 4. For FMAX = 1000 the computed
  // logarithm may miss 3 slightly: just above, the tolerance keeps 3; just below, the floor is 2
  // and the difference of almost 1 brings it back to 3.
  if (log_max - state.last_decade > decade_tolerance) state.last_decade = state.last_decade + 1;
}

void compute_decades(MeshSolver& state) {
  compute_decade_bounds(state);
  state.step_ratio = power(10, 1 / Real(state.steps_per_decade));
  // The extra 1 counts the end point: decades 1 to 4 at 10 steps each give 31 lines.
  state.listing_length = (state.last_decade - state.first_decade) * state.steps_per_decade + 1;
}

void start_up(Console& con, MeshSolver& state) {
  screen_mode(con, 9, 1);
  console_color(con, 15, 1);
  console_clear(con);
  console_locate(con, 1, 20);
  console_print(con, "NETWORK MESH ANALYSIS");
  console_print(con);
  console_print(con);
  console_print(con, "A UNIT VOLTAGE SOURCE IS ASSUMED FOR MESH 11");

  for (;;) {
    input_line(con, "ENTER DESIRED FREQUENCY RANGE (FMIN, FMAX)",
               {state.min_frequency, state.max_frequency});
    std::string problem = range_problem(state.min_frequency, state.max_frequency);
    if (problem.empty()) break;
    console_print(con, problem);
  }
  compute_decade_bounds(state);
  for (;;) {
    input_line(con, "ENTER NUMBER OF FREQUENCY STEPS PER DECADE", {state.steps_per_decade});
    std::string problem = steps_problem(state, state.steps_per_decade);
    if (problem.empty()) break;
    console_print(con, problem);
  }
  compute_decades(state);

  // The transfer table is not dimensioned yet, so its size goes into the memory test of the mesh
  // count. Row 0 and step 0 are counted too: 31 steps take 3 * 32 = 96 Singles.
  const Real transfer_bytes =
      3 * (Real(round_to_int(state.listing_length)) + 1) * Real(sizeof(Single));
  ask_mesh_count(con, state.network, "ENTER THE NUMBER OF MESHES", transfer_bytes);
  allocate_mesh_arrays(state.network);
  array_dim(state.transfer_table, 0, 2, 0, state.listing_length);
  enter_circuit(con, state.network, MeshCaller::meshsolver);
}

void sweep_frequencies(Console& con, MeshSolver& state) {
  Single f0 = power(10, state.first_decade);
  Single frequency = f0;
  int last_entry = state.transfer_table.upper2();
  state.unsolved_frequency = 0;
  for (int k = 1;; ++k) {
    build_mesh_system(con, state.network, frequency, MeshCaller::meshsolver);
    if (solve_mesh_system(state.network)) {
      MeshCurrent current = last_mesh_current(state.network);
      state.transfer_table(real_part, k) = current.re;
      state.transfer_table(imaginary_part, k) = current.im;
    } else if (state.unsolved_frequency == 0) {
      // Only the first failure is kept, and the step's table entries stay as they were. Since each
      // frequency is above 0, the value 0 can mean that none failed.
      state.unsolved_frequency = frequency;
    }
    // The margin can lie more than a step above 10^D2; the table ends there.
    if (k >= last_entry) break;
    // With a fraction of a step per decade the next step can lie beyond the
    // single range, and so beyond FMAX.
    const Real next_frequency = f0 * power(state.step_ratio, k);
    if (!fits_single(next_frequency)) break;
    frequency = next_frequency;
    if (frequency > state.max_frequency + sweep_margin) break;
  }
  // Reported only after the loop because build_mesh_system clears the screen at each step. The
  // pause is needed as well, since the listing clears it again.
  if (state.unsolved_frequency != 0) {
    console_print(con, "NETWORK CANNOT BE SOLVED AT", state.unsolved_frequency, "HZ");
    pause(con, "ENTER TO CONTINUE");
  }
  show_transfer_listing(con, state);
}

void show_transfer_listing(Console& con, const MeshSolver& state) {
  console_clear(con);
  write_listing(con.screen_output(), state, screen_layout, [&] { pause(con, "ENTER TO CONTINUE"); });
  // Holds the last page, which the output menu would otherwise clear at once.
  pause(con, "ENTER TO CONTINUE");
}

void print_transfer_listing(Console& con, const MeshSolver& state) {
  std::string circuit_name;
  input_line(con, "CIRCUIT NAME ", {circuit_name});
  printer_print(con, clock_date(con), comma, clock_time(con));
  printer_print(con);
  printer_print(con, circuit_name);
  printer_print(con);
  printer_print(con);
  const std::string form_feed = char_string(12);
  // A page break on paper is a form feed and three blank lines, with no wait for a key.
  write_listing(con.printer(), state, printer_layout, [&] {
    printer_print(con, form_feed);
    for (int i = 0; i < 3; ++i) printer_print(con);
  });
  printer_print(con, form_feed);
}

void plot_transfer_magnitude(Console& con, const MeshSolver& state) {
  screen_mode(con, 9, 1);
  console_color(con, 15, 1);
  console_clear(con);
  graphics_line(con, 20, 20, 20, 320);
  graphics_line(con, 20, 320, 620, 320);

  // One less than the listing length, so the end point at 10^D2 is not drawn. It is 0 when FMIN
  // and FMAX are the same power of ten.
  Single plotted_steps = (state.last_decade - state.first_decade) * state.steps_per_decade;
  Single maximum = 0;
  // The maximum has to be known before the first point can be scaled, so the table is read once
  // here and again while drawing.
  for (int k = 1; k <= plotted_steps; ++k) {
    Single magnitude = magnitude_at(state, k);
    if (magnitude > maximum) maximum = magnitude;
  }
  Real rt = state.network.termination_resistance;
  // A trace with nothing to scale (no steps, a zero termination or an all-zero
  // result) is drawn flat on the axis.
  Real full_scale = rt * maximum;
  // The axis is 600 pixels long: 30 steps lie 20 apart, and the trace runs from x = 20 to x = 600.
  Single x_step = plotted_steps > 0 ? 600 / Real(plotted_steps) : 0;
  // Held with 64-bit mantissas: for a tiny result the scale lies beyond the
  // single range.
  Real y_scale = full_scale != 0 ? 200 / full_scale : 0;

  console_locate(con, 8, 1);
  console_print(con, full_scale);
  // Screen y grows downward from the top, so larger values are subtracted from the axis at 320.
  // With rt = 50 and a maximum of 0.02, full_scale is 1 and y_scale is 200; a magnitude of 0.01
  // then lands at 320 - 100 = 220.
  auto y_of = [&](int k) { return 320 - y_scale * rt * magnitude_at(state, k); };
  // A line of no length puts the pen on the first point, from which graphics_line_to continues.
  // Step 1 exists even when plotted_steps is 0, because the table holds at least one step.
  graphics_line(con, 20, y_of(1), 20, y_of(1));
  for (int k = 1; k <= plotted_steps; ++k) graphics_line_to(con, 20 + (k - 1) * x_step, y_of(k));

  console_locate(con, 24, 2);
  console_print(con, Single(power(10, state.first_decade)), semicolon);
  console_locate(con, 24, 73);
  console_print(con, Single(power(10, state.last_decade)), semicolon);
  console_locate(con, 25, 30);
  console_print(con, "FREQUENCY", semicolon);
  console_locate(con, 25, 2);
  pause(con, "");
}

void output_menu(Console& con, MeshSolver& state) {
  console_clear(con);
  console_locate(con, 2, 20);
  console_print(con, "OUTPUT MENU");
  console_print(con);
  console_print(con, "  1 = PLOT DATA");
  console_print(con);
  console_print(con, "  2 = PRINT DATA (TO SCREEN)");
  console_print(con);
  console_print(con, "  3 = OUTPUT TO PRINTER");
  console_locate(con, 18, 3);
  console_print(con, "9 = EXIT");
  console_print(con);
  console_print(con, "     INPUT SELECTON");
  std::string key = wait_key(con);
  auto no_op = [&] { menu_no_op(con); };
  // Entries are matched by position, so keys 4 to 8 need placeholders to keep the exit in ninth
  // place.
  select_by_number(string_value(key),
                   {[&] { plot_transfer_magnitude(con, state); },
                    [&] { show_transfer_listing(con, state); },
                    [&] { print_transfer_listing(con, state); }, no_op, no_op, no_op, no_op, no_op,
                    [&] { program_end(con); }});
}

void run(Console& con) {
  MeshSolver state;
  start_up(con, state);
  sweep_frequencies(con, state);
  // This loop has no exit of its own; the program ends through program_end under key 9.
  for (;;) output_menu(con, state);
}

}  // namespace dftlab::meshsolver
