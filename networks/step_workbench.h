// The step workbenches stepresponse and stepcircuit: a unit step (or, in
// stepcalculus, a square wave) in a line of NP = 2^N complex values, the
// complex transform, and the displays of the arrays as a graph or as paged
// tables. stepcalculus shares the start-up, menu layout, transforms and displays.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/menus.h"
#include "networks/mesh_network.h"
#include "transform/complex_fft.h"

namespace dftlab {

// Column headings of the table display of a spectrum and of a time signal.
inline constexpr std::string_view spectrum_table_header =
    "FREQ   F(COS)       F(SIN)       FREQ   F(COS)       F(SIN)";
inline constexpr std::string_view time_table_header =
    "TIME    AMPLITUDE   NOT USED     TIME   AMPLITUDE     NOT USED";

// The arrays and settings of the one-line transform of a step workbench.
struct ComplexTransformState {
  int point_exponent = 0;        // N, fixed for the run
  int point_count = 0;           // NP = 2^N
  Array1<Single> data_re;        // 0..NP; element NP is spare
  Array1<Single> data_im;        // 0..NP
  BitReversedTwiddles twiddles;  // 0..NP
  int domain_flag = 0;           // sign of the last transform: -1 spectrum, +1 time signal, 0 none
  int stage_divisor = 2;         // of the last transform
  Single elapsed_seconds;        // seconds of the last transform
  std::string table_header;      // heading of the table display
};

// Sets N and NP, creates data_re, data_im and the twiddle tables (0..NP, all 0)
// and builds the tables.
void set_up_complex_transform(ComplexTransformState& state, int exponent);

// Readies a forward (inverse) transform: domain_flag -1 (+1), its stage divisor,
// a cleared screen, the spectrum (time) table heading and two empty lines.
void prepare_forward_transform(Console& con, ComplexTransformState& state);
void prepare_inverse_transform(Console& con, ComplexTransformState& state);

// Transforms data_re/data_im(0..NP-1) in place with domain_flag as the sign and
// stage_divisor, and sets elapsed_seconds to the seconds it took. Element NP is
// not touched; nothing is shown.
void complex_fft(Console& con, ComplexTransformState& state);

}  // namespace dftlab

namespace dftlab::step_workbench {

// The two workbenches differ only in the circuit entries of stepcircuit.
enum class Bench { response, circuit };

// Size exponents the workbench arrays hold (NP + 1 values each).
inline constexpr int largest_workbench_exponent = 13;

// The whole state of one workbench run. The transform's arrays and settings
// (data_re, data_im, twiddles, domain_flag, stage_divisor, elapsed_seconds,
// table_header) come from ComplexTransformState.
struct StepWorkbench : ComplexTransformState {
  Bench bench = Bench::response;
  int half_count = 0;         // NP/2: the half-rate bin, and the lines of a table
  int top_harmonic = 0;       // NP/2 - 1: the highest harmonic the spectrum menu offers
  int display_mode = 1;       // 1 graph; any other value shows the table
  int table_page_limit = 15;  // index after which the table pauses
  Single plot_left = 50;      // x of the first point
  Single plot_x_scale;        // pixels per index: 500/NP
  Single plot_baseline;       // 175 for a time signal, 300 for a spectrum
  Real plot_y_scale = 0;      // pixels per unit, set by each plot
  // stepcircuit: the circuit entered through the spectrum menu; mesh_count 0
  // and arrays for zero meshes until then.
  MeshNetwork circuit;
  int leave_menu_flag = 0;  // spectrum menu: 1 once an operation returns to the main menu
};

// Start-up: screen mode 9 in white on blue, the size prompt (asked again until
// N is a whole number from 1 to `largest_exponent`), the arrays, plot constants
// and twiddle table; for stepcircuit also set_up_circuit.
void start_up(Console& con, StepWorkbench& wb, int largest_exponent);

void print_empty_lines(Console& con, int count);

// One pass of a workbench menu: the screen cleared, the title on row 1 after 30
// blanks, each entry after 5 blanks followed by an empty line (from row 4), then
// "MAKE SELECTION :" after 10 blanks without a line end; one key, and a digit
// key runs its target.
void menu_pass(Console& con, const char* title, MenuEntries entries, MenuTargets targets);

// Main-menu entries. Each transform clears the screen, sets domain_flag,
// stage_divisor and the table heading, transforms and shows the result; a
// result beyond the single range is refused with a line and a pause, and the
// data and settings stay as they were.
void generate_step(Console& con, StepWorkbench& wb);
void transform_forward(Console& con, StepWorkbench& wb);
void transform_inverse(Console& con, StepWorkbench& wb);
void choose_display_mode(Console& con, StepWorkbench& wb);

// The arrays as a graph (display_mode 1) or a paged table, then the "TIME ="
// line of the last transform and the pause "C/R TO CONTINUE:". Changes no data.
void show_data(Console& con, StepWorkbench& wb);
void plot_data(Console& con, StepWorkbench& wb);

// Table line i: bin (or time point) i and i + NP/2 with their two values.
std::string table_line_text(const StepWorkbench& wb, int i);
void print_table_line(Console& con, const StepWorkbench& wb, int i);
void table_page_break(Console& con, StepWorkbench& wb);

// Main-menu key 3: the spectrum menu (spectrum_shaping.cpp), which refuses
// unless the arrays hold a spectrum (domain_flag -1); every choice is followed
// by show_data.
void spectrum_menu(Console& con, StepWorkbench& wb);

// stepcircuit's circuit at start-up: none entered, mesh_count 0, its arrays
// created for zero meshes.
void set_up_circuit(Console& con, StepWorkbench& wb);

// One whole workbench run; ends only with the stop notice (key 6) or a fault.
void run_workbench(Console& con, Bench bench);

}  // namespace dftlab::step_workbench

namespace dftlab::stepresponse {
void run(Console& con);
}  // namespace dftlab::stepresponse

namespace dftlab::stepcircuit {
void run(Console& con);
}  // namespace dftlab::stepcircuit
