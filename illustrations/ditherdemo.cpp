#include "illustrations/ditherdemo.h"

#include <array>
#include <cmath>
#include <limits>

#include "illustrations/illustration_common.h"

namespace ditherdemo {

using namespace dftlab;

namespace {

constexpr int x_offset = 100;
constexpr int y_offset = 170;
constexpr int segment_count = 18;
constexpr int last_column = 400;

// One empty step of the viewing delay; pass p waits (1001 - p) x 30 steps.
constexpr Real seconds_per_delay_step = 2e-6L;

// Last column, x shift, low level and high level of each segment of the waveform.
DataList segment_data() {
  // clang-format off
  return {
      100,   0,   0,   0,
      103,   0,  -6,   6,
      114,   0,  -1,   1,
      118,   0,  -6,   6,
      148,   0,   0,   0,
      152,   0,  -6,   6,
      162,   0,  -6,  -5,
      172,  10,  -1,   1,
      182,  20,   4,   6,
      213,  30,   0,   0,
      216,  30,  -6,   6,
      227,  30,   4,   6,
      267,  40,   0,   0,
      271,  40,  -6,   6,
      277,  40,  -6,  -5,
      283,  46,  -1,   1,
      287,  46,  -6,   1,
      400,  46,   0,   0};
  // clang-format on
}

struct Segment {
  Single last, shift, low, high;
};

// One measurement of `level`: noise uniform over [-70.5, 70.5) added, then
// quantised down to the converter step.
Real measure(Console& con, Real level, Real step) {
  Real noise = random_uniform(con) * Real(141) + Real(-70.5);
  return floor_value((level + noise) / step) * step;
}

// The waveform column by column, as the segment table gives it: the two levels
// and the x position (column less its segment's shift), the same in every pass.
struct Column {
  Single low, high;
  int x;
};
using Waveform = std::array<Column, last_column + 1>;

Waveform waveform_of(const Segment (&table)[segment_count], dftlab::Array1<int>& xpos) {
  Waveform columns{};
  int first = 0;
  for (const Segment& seg : table) {
    for (int j = first; j <= seg.last; ++j) {
      xpos(j) = int(floor_value(j - seg.shift));
      columns[std::size_t(j)] = {seg.low, seg.high, xpos(j)};
    }
    first = int(seg.last) + 1;
  }
  return columns;
}

// One pass: every column measured at its low level, then at its high level,
// columns in order, each measurement added to its running sum.
void measure_pass(Console& con, Real step, const Waveform& columns, Single* low_sum,
                  Single* high_sum) {
  for (std::size_t j = 0; j < columns.size(); ++j) {
    low_sum[j] = low_sum[j] + measure(con, columns[j].low, step);
    high_sum[j] = high_sum[j] + measure(con, columns[j].high, step);
  }
}

void draw_averages(Console& con, const Waveform& columns, const Single* low_sum,
                   const Single* high_sum, int pass) {
  console_clear(con);
  for (std::size_t j = 1; j < columns.size(); ++j) {
    Real x = columns[j].x + x_offset;
    graphics_line(con, x, illustrations::as_single(low_sum[j] / pass + y_offset), x,
                  illustrations::as_single(high_sum[j] / pass + y_offset));
  }
  console_locate(con, 1, 50);
  console_print(con, Single(pass));
  con.drawn();
}

}  // namespace

std::string bits_problem(Real bits) {
  // S = 100 / 2^N must be stored as a single: it rounds to 0 (and every
  // measurement divides by zero) from N = 156.64 on, and exceeds the single
  // range below N = -121.35.
  constexpr const char* message = "N MUST LIE BETWEEN -121.35 AND 156.64";
  if (!(bits > -122 && bits < 157)) return message;
  Real step = 100 / std::pow(2.0L, bits);
  if (!(step > Real(std::numeric_limits<float>::denorm_min()) / 2) || !within_single_range(step))
    return message;
  return "";
}

Real pass_pause_seconds(int pass) {
  if (pass > 1000) return 0;
  return Real(1001 - pass) * 30 * seconds_per_delay_step;
}

void run(Console& con, DitherState& s) {
  screen_mode(con, 9, 1);
  console_color(con, 15, 1);
  console_clear(con);
  DataList data = segment_data();
  Segment table[segment_count];
  for (Segment& seg : table) {
    read_data_item(data, seg.last);
    read_data_item(data, seg.shift);
    read_data_item(data, seg.low);
    read_data_item(data, seg.high);
  }
  array_dim(s.low_sum, 0, last_column);
  array_dim(s.high_sum, 0, last_column);
  array_dim(s.xpos, 0, last_column);
  const Waveform columns = waveform_of(table, s.xpos);
  illustrations::ask_number(con, "INPUT A/D DYNAMIC RANGE AS 2^N.  N =", s.bits, bits_problem);
  s.step = 100 / power(2, s.bits);
  for (int pass = 1; pass <= s.pass_count; ++pass) {
    measure_pass(con, s.step, columns, s.low_sum.data(), s.high_sum.data());
    draw_averages(con, columns, s.low_sum.data(), s.high_sum.data(), pass);
    s.passes_done = pass;
    // The pause paces a person's view; with no one watching it is skipped.
    if (con.front_end().interactive()) pause_seconds(con, pass_pause_seconds(pass));
  }
  while (wait_key(con) != "G") {
  }
  program_stop(con);
}

void run(Console& con) {
  DitherState state;
  run(con, state);
}

}  // namespace ditherdemo
