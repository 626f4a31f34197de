// One guard for a transform whose result would leave the single range: the
// arrays it works on and the elapsed time are kept aside, the step runs, and a
// result beyond the range (a stored value that is not finite, or a store that
// reports "Overflow") puts everything back and says so with the caller's line.
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "console/arrays.h"
#include "console/console.h"

namespace dftlab {

// The storage of an array as the guard sees it.
inline std::span<float> float_span(Array1<Single>& a) { return {raw_floats(a), a.size()}; }
inline std::span<float> float_span(Array2<Single>& a) {
  return {reinterpret_cast<float*>(a.data()),
          std::size_t(a.upper1() - a.lower1() + 1) * std::size_t(a.columns())};
}

// What a refused step shows: with `silent` nothing; else (after clearing the
// screen when asked) the caller's line and the pause `prompt`, whose typed line
// goes to *key (dropped when key is null).
struct RangeRefusal {
  std::string line;
  std::string* key = nullptr;
  bool clear_screen = false;
  bool silent = false;
  std::string_view prompt = "C/R TO CONTINUE";
};

// Runs `step` on `arrays` (which it changes in place, never resizes). True when
// every stored value is finite; otherwise the arrays and *elapsed_seconds (when
// given) are as before, the refusal is shown, and false. Errors other than
// "Overflow" pass through.
bool run_within_single_range(Console& con, std::initializer_list<std::span<float>> arrays,
                             Single* elapsed_seconds, const RangeRefusal& refusal,
                             const std::function<void()>& step);

}  // namespace dftlab
