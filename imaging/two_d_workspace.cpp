#include "imaging/two_d_workspace.h"

#include "console/menus.h"
#include "transform/range_guard.h"

#include <algorithm>
#include <vector>

namespace dftlab::imaging {

TransformForm transform_form_of(TwoDProgram program) {
  switch (program) {
    case TwoDProgram::planebench: return TransformForm::sign;
    case TwoDProgram::sincbench: return TransformForm::plain;
    default: return TransformForm::swap;
  }
}

void start_stopwatch(Console& con, Stopwatch& watch) {
  watch.elapsed_seconds = 0;
  watch.segment_start = clock_seconds(con);
  watch.running = true;
}

void stop_stopwatch(Console& con, Stopwatch& watch) {
  if (!watch.running) return;
  watch.elapsed_seconds = watch.elapsed_seconds + Real(elapsed_since(con, watch.segment_start));
  watch.running = false;
}

void restart_stopwatch(Console& con, Stopwatch& watch) {
  if (watch.running) return;
  watch.segment_start = clock_seconds(con);
  watch.running = true;
}

namespace {

// Asks for N until it is whole and from 1 to 9: a fractional N would size the
// grid and the transform differently, and beyond 9 the plot no longer fits.
int read_size_exponent(Console& con) {
  for (;;) {
    Single exponent;
    input_line(con, "SELECT ARRAY SIZE AS 2^N.  N =", {exponent});
    if (exponent == floor_value(exponent) && exponent >= 1 && exponent <= largest_grid_exponent)
      return int(exponent);
    console_print(con, "N MUST BE A WHOLE NUMBER FROM 1 TO " +
                           std::to_string(largest_grid_exponent));
  }
}

void dim_grid(ComplexGrid& grid, int m) {
  array_dim(grid.real_grid, 0, m, 0, m);
  array_dim(grid.imag_grid, 0, m, 0, m);
}

}  // namespace

void set_up_two_d_workspace(Console& con, TwoDWorkspace& ws, TwoDProgram program) {
  screen_mode(con, 9, 1, 1);
  console_color(con, 15, 1);
  console_clear(con);
  allocate_two_d_workspace(ws, program, read_size_exponent(con));
}

void allocate_two_d_workspace(TwoDWorkspace& ws, TwoDProgram program, int size_exponent) {
  ws.program = program;
  ws.size_exponent = size_exponent;
  ws.grid_size = int(power(2, size_exponent));
  const int m = ws.grid_size;
  dim_grid(ws.grid, m);
  array_dim(ws.twiddles.cos_table, 0, m);
  array_dim(ws.twiddles.sin_table, 0, m);
  dim_grid(ws.stored_spectrum, m);
  ws.half_size = Real(m) / 2;
  ws.quadrant_bound = ws.half_size - 1;
  ws.pi = SINGLE_PI;
  ws.two_pi = 2 * ws.pi;
  ws.angle_step = ws.two_pi / m;
  build_bit_reversed_twiddles(ws.twiddles, size_exponent);
}

namespace {

// Raw row-major storage of a grid array: element (I, J) at I * (M + 1) + J.
float* raw_grid(Array2<Single>& a) { return reinterpret_cast<float*>(a.data()); }
std::ptrdiff_t row_pitch(const TwoDWorkspace& ws) { return std::ptrdiff_t(ws.grid_size) + 1; }

void negate_odd(float* re, float* im, std::ptrdiff_t stride, int count) {
  for (int n = 1; n < count; n += 2) {
    re[n * stride] = -re[n * stride];
    im[n * stride] = -im[n * stride];
  }
}

// The end of a pass: the plot of the grid as it stands, then a key; neither is
// counted by the stopwatch.
void show_pass(Console& con, TwoDWorkspace& ws, bool magnitude_only) {
  stop_stopwatch(con, ws.stopwatch);
  const Single shown = ws.show_magnitude;
  if (magnitude_only) ws.show_magnitude = 1;
  display_with_time(con, ws);
  if (magnitude_only) ws.show_magnitude = shown;
  wait_key(con);
  console_clear(con);
  restart_stopwatch(con, ws.stopwatch);
}

// The lines of a pass are taken eight at a time into a block where value n of
// line l stands at 8 n + l, transformed together (the same stored values as one
// at a time) and put back; a block of fewer lines has zeros in the rest.
// Lines along the second index are rows, those along the first columns.
void copy_lines(float* grid, std::ptrdiff_t pitch, float* block, int m, int first_line,
                int lines, bool along_second_index, bool into_block) {
  if (along_second_index) {
    float* rows = grid + first_line * pitch;
    if (into_block)
      interleave_lines(rows, pitch, lines, m, block);
    else
      deinterleave_lines(block, rows, pitch, lines, m);
    return;
  }
  for (int n = 0; n < m; ++n) {
    float* values = grid + n * pitch + first_line;
    float* slots = block + std::ptrdiff_t(n) * interleaved_lines;
    if (into_block) {
      for (int l = 0; l < lines; ++l) slots[l] = values[l];
    } else {
      for (int l = 0; l < lines; ++l) values[l] = slots[l];
    }
  }
}

}  // namespace

void PassProgress::show(Console& con, int line) {
  format_using(con, "###_ ", {Real(line)}, false);
  if (line == line_end_mark) {
    console_print(con);
    line_end_mark += 20;
  }
}

void negate_odd_along_second_index(TwoDWorkspace& ws, int line) {
  const std::ptrdiff_t at = line * row_pitch(ws);
  negate_odd(raw_grid(ws.grid.real_grid) + at, raw_grid(ws.grid.imag_grid) + at, 1, ws.grid_size);
}

void negate_odd_along_first_index(TwoDWorkspace& ws, int line) {
  negate_odd(raw_grid(ws.grid.real_grid) + line, raw_grid(ws.grid.imag_grid) + line,
             row_pitch(ws), ws.grid_size);
}

namespace {

// Where a pass shows its progress numbers: nowhere without a console.
struct PassOutput {
  Console* con;
  PassProgress progress;
};

// Lines `first` .. `first + count - 1` of a pass, interleaved in re and im:
// their progress numbers, then their transforms, with the (-1)^n step of the
// sign form before a forward and after an inverse transform.

void transform_line_block(PassOutput& out, TwoDWorkspace& ws, float* re, float* im, int first,
                          int count) {
  const bool sign_form = ws.form() == TransformForm::sign;
  const int m = ws.grid_size;
  if (out.con)
    for (int l = 0; l < count; ++l) out.progress.show(*out.con, first + l);
  const auto negate_lines = [&] {
    for (int l = 0; l < count; ++l) negate_odd(re + l, im + l, interleaved_lines, m);
  };
  if (sign_form && ws.show_magnitude == 1) negate_lines();
  complex_fft_interleaved_lines(re, im, ws.size_exponent, ws.twiddles, ws.transform_sign,
                                ws.stage_divisor);
  if (sign_form && ws.show_magnitude == 0) negate_lines();
}

void transform_pass(PassOutput out, TwoDWorkspace& ws, bool along_second_index) {
  float* re = raw_grid(ws.grid.real_grid);
  float* im = raw_grid(ws.grid.imag_grid);
  const int m = ws.grid_size;
  const std::ptrdiff_t pitch = row_pitch(ws);
  const std::size_t block_size = std::size_t(m) * interleaved_lines;
  std::vector<float> block_re(block_size), block_im(block_size);
  for (int first = 0; first < m; first += interleaved_lines) {
    const int lines = std::min(m - first, interleaved_lines);
    copy_lines(re, pitch, block_re.data(), m, first, lines, along_second_index, true);
    copy_lines(im, pitch, block_im.data(), m, first, lines, along_second_index, true);
    transform_line_block(out, ws, block_re.data(), block_im.data(), first, lines);
    copy_lines(re, pitch, block_re.data(), m, first, lines, along_second_index, false);
    copy_lines(im, pitch, block_im.data(), m, first, lines, along_second_index, false);
  }
}

}  // namespace

void transform_lines(Console& con, TwoDWorkspace& ws, bool along_second_index) {
  transform_pass({&con, {}}, ws, along_second_index);
}

void transform_lines_quietly(TwoDWorkspace& ws, bool along_second_index) {
  transform_pass({nullptr, {}}, ws, along_second_index);
}

void fft_pass_second_index(Console& con, TwoDWorkspace& ws) {
  console_clear(con);
  transform_lines(con, ws, true);
  show_pass(con, ws, false);
}

void fft_pass_first_index(Console& con, TwoDWorkspace& ws) {
  transform_lines(con, ws, false);
  show_pass(con, ws, ws.transform_sign == inverse_sign);
}

void swap_quadrants(TwoDWorkspace& ws) {
  const int m = ws.grid_size, half = m / 2;
  for (Array2<Single>* a : {&ws.grid.real_grid, &ws.grid.imag_grid}) {
    float* v = raw_grid(*a);
    const std::ptrdiff_t pitch = row_pitch(ws);
    for (int i = 0; i < half; ++i) {
      float* top = v + i * pitch;
      float* bottom = v + (i + half) * pitch;
      std::swap_ranges(top, top + half, bottom + half);
      std::swap_ranges(top + half, top + m, bottom);
    }
  }
}

Real shown_value(const TwoDWorkspace& ws, int row, int column) {
  const Real re = ws.grid.real_grid(row, column);
  if (ws.show_magnitude == 0) return re;
  const Real im = ws.grid.imag_grid(row, column);
  const Real magnitude = square_root(re * re + im * im);
  // A magnitude beyond the single range is kept with 64-bit mantissas.
  return fits_single(magnitude) ? Real(Single(magnitude)) : magnitude;
}

namespace {

void set_transform_settings(TwoDWorkspace& ws, int transform_sign) {
  ws.transform_sign = transform_sign;
  ws.stage_divisor = stage_divisor_for(transform_sign);
  ws.show_magnitude = transform_sign == forward_sign ? 1 : 0;
}

// The passes of one driver, timed, in the program's form.
void run_transform(Console& con, TwoDWorkspace& ws, int transform_sign) {
  console_clear(con);
  set_transform_settings(ws, transform_sign);
  const bool swap = ws.form() == TransformForm::swap;
  start_stopwatch(con, ws.stopwatch);
  if (swap) swap_quadrants(ws);
  if (transform_sign == forward_sign) {
    fft_pass_second_index(con, ws);
    fft_pass_first_index(con, ws);
  } else {
    fft_pass_first_index(con, ws);
    fft_pass_second_index(con, ws);
  }
  if (swap) swap_quadrants(ws);
  stop_stopwatch(con, ws.stopwatch);
  if (!swap) return;
  display_with_time(con, ws);
  console_print(con);
  std::string answer;
  input_line(con, "ENTER TO CONTINUE", {answer});
}

// A result beyond the single range (an inverse of large values, or a forward
// transform of values near the top of the range) puts the grid, the settings
// and the time of the last transform back and says so.
void guarded_transform(Console& con, TwoDWorkspace& ws, int transform_sign) {
  const int old_sign = ws.transform_sign, old_divisor = ws.stage_divisor;
  const Single old_shown = ws.show_magnitude;
  if (run_within_single_range(
          con, {float_span(ws.grid.real_grid), float_span(ws.grid.imag_grid)},
          &ws.stopwatch.elapsed_seconds,
          {.line = "VALUES TOO LARGE TO TRANSFORM - DATA KEPT", .clear_screen = true},
          [&] { run_transform(con, ws, transform_sign); }))
    return;
  ws.transform_sign = old_sign;
  ws.stage_divisor = old_divisor;
  ws.show_magnitude = old_shown;
  ws.stopwatch.running = false;
}

}  // namespace

void transform_forward_2d(Console& con, TwoDWorkspace& ws) {
  guarded_transform(con, ws, forward_sign);
}

void transform_inverse_2d(Console& con, TwoDWorkspace& ws) {
  guarded_transform(con, ws, inverse_sign);
}

void pause_with_empty_prompt(Console& con) {
  std::string answer;
  input_line(con, "", {answer});
}

void pause_to_continue(Console& con) {
  std::string answer;
  input_line(con, "C/R TO CONTINUE", {answer});
}

void refuse_with_pause(Console& con, const std::string& problem) {
  std::string answer;
  pause_with_message(con, problem, answer);
}

}  // namespace dftlab::imaging
