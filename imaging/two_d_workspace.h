// The workspace of the two-dimensional programs: an M x M complex grid with its
// zero border, the stored spectrum, the bit-reversed twiddles, the display state
// and the stopwatch; the two-dimensional transform in its swap, sign and plain
// forms with its passes; and the relief plot (relief_plot.cpp).
#pragma once

#include <string>

#include "console/console.h"
#include "transform/complex_fft.h"

namespace dftlab::imaging {

// The five programs share this workspace; each has its own transform form and
// relief-plot variant.
enum class TwoDProgram { picturebench, planebench, sincbench, opticsbench, patternbench };

// swap: quadrants exchanged before and after the passes (origin and zero
// frequency at (M/2, M/2)); sign: every line times (-1)^n (zero frequency at
// (M/2, M/2), origin at (0, 0)); plain: both at (0, 0).
enum class TransformForm { swap, sign, plain };
TransformForm transform_form_of(TwoDProgram program);

// Grid sizes 2^1 .. 2^9; at 512 the relief plot still fits the screen.
inline constexpr int largest_grid_exponent = 9;

// Two single-precision arrays with both indices 0..M: element (I, J) is
// real_grid(I, J) + j imag_grid(I, J), I the first index (row), J the second.
// Transforms, quadrant exchange and displays use 0..M-1; row and column M stay 0.
struct ComplexGrid {
  Array2<Single> real_grid;
  Array2<Single> imag_grid;
};

// The transform's stopwatch. Running segments are added up with elapsed_since,
// so neither a pause between a stop and a restart nor midnight spoils the sum.
struct Stopwatch {
  Single elapsed_seconds;   // seconds counted so far (the last transform's once it ends)
  float segment_start = 0;  // clock reading at the start of the running segment
  bool running = false;
};

// Clears the count and starts it.
void start_stopwatch(Console& con, Stopwatch& watch);
// Adds the running segment to elapsed_seconds and stops; nothing when stopped.
void stop_stopwatch(Console& con, Stopwatch& watch);
// Starts a new segment, keeping what was counted; nothing when running.
void restart_stopwatch(Console& con, Stopwatch& watch);

struct TwoDWorkspace {
  TwoDProgram program = TwoDProgram::picturebench;
  int size_exponent = 0;  // N
  int grid_size = 0;      // M = 2^N
  // Start-up constants: M/2, M/2 - 1, pi, 2 pi and the angle step 2 pi / M.
  Single half_size;
  Single quadrant_bound;
  Single pi = SINGLE_PI;
  Single two_pi = SINGLE_TWO_PI;
  Single angle_step;
  ComplexGrid grid;
  ComplexGrid stored_spectrum;   // allocated in every program, used by picturebench
  BitReversedTwiddles twiddles;  // 0..M
  int transform_sign = forward_sign;  // of the last driver: -1 forward, +1 inverse
  int stage_divisor = 2;              // 2 forward, 1 inverse
  Single show_magnitude;  // 0: the plots show the real part; otherwise the magnitude
  // Pixels per unit of the value shown, negative so that positive values rise.
  // Held in single precision where it fits; a scale for a tiny largest value
  // lies beyond that range and is kept with 64-bit mantissas.
  Real plot_scale = 0;
  Stopwatch stopwatch;  // elapsed_seconds: the last completed transform

  TransformForm form() const { return transform_form_of(program); }
};

// The first step of every program: screen mode 9 in white on blue, the size
// prompt "SELECT ARRAY SIZE AS 2^N.  N =" (asked again until N is whole and
// from 1 to 9), both grids and the twiddle tables (0..M, all 0), the start-up
// constants and the twiddle build.
void set_up_two_d_workspace(Console& con, TwoDWorkspace& ws, TwoDProgram program);

// The set-up after the prompt, for an exponent from 1 to 9: the program, N and
// M, both grids and the tables (0..M, all 0), the constants, the twiddle build.
void allocate_two_d_workspace(TwoDWorkspace& ws, TwoDProgram program, int size_exponent);

// "TRANSFORM FUNCTION" and "INVERSE TRANSFORM": the program's form of the
// transform of grid(0..M-1, 0..M-1) in place, with the progress numbers and
// the plot after each pass and, in the swap form, the final plot and "ENTER TO
// CONTINUE". The stopwatch counts the computing only. An inverse result beyond
// the single range is refused: grid, settings and time stay as they were.
void transform_forward_2d(Console& con, TwoDWorkspace& ws);
void transform_inverse_2d(Console& con, TwoDWorkspace& ws);

// The numbers of the lines a pass reaches, "###_ " each, a line end after 19,
// 39, 59, ...: 20 to a line.
struct PassProgress {
  int line_end_mark = 19;
  void show(Console& con, int line);
};

// The computing of one pass: every line along the second index (rows) or the
// first (columns), after its progress number, transformed with
// ws.transform_sign and ws.stage_divisor. No plot, no clearing, no stopwatch.
void transform_lines(Console& con, TwoDWorkspace& ws, bool along_second_index);
// The same without the progress numbers (the bench times it).
void transform_lines_quietly(TwoDWorkspace& ws, bool along_second_index);

// The passes: every line along the second index (rows), or along the first
// (columns), transformed with ws.transform_sign and ws.stage_divisor; then the
// stopwatch stops, the plot is drawn, a key is waited for, the screen cleared
// and the stopwatch restarted.
void fft_pass_second_index(Console& con, TwoDWorkspace& ws);
void fft_pass_first_index(Console& con, TwoDWorkspace& ws);

// Moves the value at (p, q) to ((p + M/2) mod M, (q + M/2) mod M) in both
// arrays; its own inverse. Row and column M are not touched.
void swap_quadrants(TwoDWorkspace& ws);

// The (-1)^n multiplication of line R: elements (R, n), or (n, R), odd n, negated.
void negate_odd_along_second_index(TwoDWorkspace& ws, int line);
void negate_odd_along_first_index(TwoDWorkspace& ws, int line);

// The value a plot shows for element (I, J): the magnitude when show_magnitude
// is non-zero, else the real part.
Real shown_value(const TwoDWorkspace& ws, int row, int column);

// The relief plot (relief_plot.cpp). display_with_time scales the largest value
// shown to 130 pixels (a grid with no positive value shown by the largest
// magnitude; an all-zero grid is drawn flat), draws, and writes "TIME = " and
// the last transform's seconds on the top row. draw_stick_plot clears the
// screen and draws with ws.plot_scale as it stands. Neither changes the grid.
void display_with_time(Console& con, TwoDWorkspace& ws);
void draw_stick_plot(Console& con, TwoDWorkspace& ws);

// The pauses after a pattern: input_line with an empty prompt (the console
// shows "? "), and "C/R TO CONTINUE"; what was typed is ignored.
void pause_with_empty_prompt(Console& con);
void pause_to_continue(Console& con);

// What cannot be done, in one line, then the "C/R TO CONTINUE" pause.
void refuse_with_pause(Console& con, const std::string& problem);

}  // namespace dftlab::imaging
