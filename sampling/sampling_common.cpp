/*
 * Gives the sampling programs their prompts, timing, range refusal and table rows. Work to be
 * timed or guarded comes in as a callback: time_transform normally runs inside the step given to
 * transform_within_range, so that a refusal can also undo the time it wrote.
 * check_transform_result belongs inside such a step too, where its error reaches the guard.
 */
#include "sampling/sampling_common.h"

#include <cmath>
#include <string>

#include "transform/range_guard.h"

namespace dftlab::sampling {

int ask_point_exponent(Console& con, std::string_view heading_tail, int lowest, int highest) {
  console_print(con, "INPUT NUMBER OF DATA POINTS AS 2^N" + std::string(heading_tail));
  for (;;) {
    Single exponent;
    input_line(con, "N = ", {exponent});
    // An answer of 5.5 fails the floor comparison, so the conversion to int drops nothing; both
    // limits are themselves accepted.
    if (exponent == floor_value(exponent) && exponent >= lowest && exponent <= highest)
      return int(exponent);
    console_print(con, "N MUST BE A WHOLE NUMBER FROM " + std::to_string(lowest) + " TO " +
                           std::to_string(highest));
  }
}

PointCount set_up_text_program(Console& con, Array1<Single>& C, Array1<Single>& S, int lowest,
                               int highest) {
  console_clear(con);
  const PointCount points = make_point_count(ask_point_exponent(con, "", lowest, highest));
  array_dim(C, 0, points.n);
  array_dim(S, 0, points.n);
  return points;
}

void pause_for_enter(Console& con, std::string_view prompt) {
  std::string answer;
  input_line(con, prompt, {answer});
}

void time_transform(Console& con, Single& elapsed_seconds, const std::function<void()>& core) {
  const float start = clock_seconds(con);
  core();
  // Reached once core has returned; a core that raises an error leaves the former time in place.
  elapsed_seconds = elapsed_since(con, start);
}

void refuse_with_pause(Console& con, const std::string& line) {
  console_clear(con);
  console_print(con, line);
  pause_for_enter(con, "ENTER TO CONTINUE");
}

bool transform_within_range(Console& con, SpectrumArrays& arrays, Single& elapsed_seconds,
                            const std::function<void()>& step) {
  RangeRefusal refusal;
  refusal.line = "VALUES TOO LARGE TO TRANSFORM - DATA KEPT";
  refusal.clear_screen = true;
  refusal.prompt = "ENTER TO CONTINUE";
  // The guard is handed just the two arrays and the time. Other state changed by step would
  // survive a refusal, so callers set it after a true result.
  return run_within_single_range(con, {float_span(arrays.C), float_span(arrays.S)},
                                 &elapsed_seconds, refusal, step);
}

void check_transform_result(const SpectrumArrays& arrays, int count) {
  const float* c = raw_floats(arrays.C);
  const float* s = raw_floats(arrays.S);
  // NaN is refused along with the infinities. A count of N covers indices 0..N-1 and leaves
  // element N unchecked.
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(c[i]) || !std::isfinite(s[i])) raise_error("Overflow");
}

void print_two_group_row(Console& con, const Array1<Single>& C, const Array1<Single>& S, int k,
                         const TableRowLayout& layout) {
  // Both arrays must reach k + right_offset: with offset 8, row 8 reads index 16.
  const int j = k + layout.right_offset;
  const auto value = [&](Real v) { format_using(con, "+##.#####", {v * layout.scale}, false); };
  const auto gap = [&](const char* blanks) { console_print(con, blanks, semicolon); };
  format_using(con, layout.left_index_mask, {k}, false);
  gap("   ");
  value(C(k));
  gap("   ");
  value(S(k));
  gap("     ");
  format_using(con, layout.right_index_mask, {j}, false);
  gap("   ");
  value(C(j));
  gap("   ");
  value(S(j));
  console_print(con);
}

}  // namespace dftlab::sampling
