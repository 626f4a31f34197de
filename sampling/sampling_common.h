// What the four sampling demonstrations do alike: the size prompt that asks
// again until the exponent fits the arrays, the pauses, and the two-group row
// of the text tables.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "transform/real_fft.h"

namespace dftlab::sampling {

// Prints "INPUT NUMBER OF DATA POINTS AS 2^N" + `heading_tail`, then asks "N = "
// until the answer is a whole number from `lowest` to `highest`: a fraction
// would size the arrays and the transform differently, and a larger exponent
// gives arrays beyond 16-bit subscripts. Each refusal is one line.
int ask_point_exponent(Console& con, std::string_view heading_tail, int lowest, int highest);

// The start of the text-screen programs: the screen cleared, the exponent
// asked as above, and C and S created (all 0) with indices 0..N.
PointCount set_up_text_program(Console& con, Array1<Single>& C, Array1<Single>& S, int lowest,
                               int highest);

// A pause: `prompt`, "? " and one line whose text is ignored.
void pause_for_enter(Console& con, std::string_view prompt);

// Runs `core` between two readings of the clock and keeps the seconds between
// them, counted through midnight, in `elapsed_seconds`.
void time_transform(Console& con, Single& elapsed_seconds, const std::function<void()>& core);

// A refusal: the screen cleared, `line`, and the pause "ENTER TO CONTINUE".
void refuse_with_pause(Console& con, const std::string& line);

// Runs the transform entry `step` on the arrays through the shared range
// guard: a result beyond the single range puts the arrays and the time back
// and is refused with the line "VALUES TOO LARGE TO TRANSFORM - DATA KEPT" and
// the pause. False when refused.
bool transform_within_range(Console& con, SpectrumArrays& arrays, Single& elapsed_seconds,
                            const std::function<void()>& step);

// Raises "Overflow" when C(0..count-1) or S(0..count-1) holds a value that is not
// finite (a transform core's result beyond the single range), so that a step
// stops there and the guard refuses it.
void check_transform_result(const SpectrumArrays& arrays, int count);

// How a text table prints one row: the index k with its mask, C(k) and S(k),
// five blanks, the index k + offset with its mask and the values there, every
// value times `scale` through "+##.#####", the fields three blanks apart.
struct TableRowLayout {
  const char* left_index_mask;
  const char* right_index_mask;
  int right_offset;
  Real scale;
};
void print_two_group_row(Console& con, const Array1<Single>& C, const Array1<Single>& S, int k,
                         const TableRowLayout& layout);

}  // namespace dftlab::sampling
