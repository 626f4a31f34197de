/*
 * Copies the arrays aside, lets the step overwrite them in place, then either accepts the result
 * or copies the old values back before showing the refusal.
 */
#include "transform/range_guard.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "console/menus.h"

namespace dftlab {

namespace {

bool all_finite(std::span<const float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

bool run_within_single_range(Console& con, std::initializer_list<std::span<float>> arrays,
                             Single* elapsed_seconds, const RangeRefusal& refusal,
                             const std::function<void()>& step) {
  // Full copies, because the spans only view the storage that the step overwrites.
  std::vector<std::vector<float>> kept;
  kept.reserve(arrays.size());
  for (std::span<float> a : arrays) kept.emplace_back(a.begin(), a.end());
  const Single old_elapsed = elapsed_seconds ? *elapsed_seconds : Single(0);

  bool within = true;
  try {
    step();
  } catch (const FatalError& error) {
    // Any other error leaves with the arrays as the step left them; the restore below is not
    // reached.
    if (error.message != "Overflow") throw;
    within = false;
  }
  // Float arithmetic can store an infinity or NaN without throwing, so a normal return still needs
  // this scan.
  if (within)
    within = std::all_of(arrays.begin(), arrays.end(), [](std::span<float> a) { return all_finite(a); });
  if (within) return true;

  // Copies were kept in the order of the arrays, so one iterator pairs them up.
  auto old = kept.begin();
  for (std::span<float> a : arrays) {
    std::copy(old->begin(), old->end(), a.begin());
    ++old;
  }
  if (elapsed_seconds) *elapsed_seconds = old_elapsed;
  if (refusal.silent) return false;
  if (refusal.clear_screen) console_clear(con);
  std::string dropped;
  std::string& key = refusal.key ? *refusal.key : dropped;
  if (refusal.prompt == "C/R TO CONTINUE") {
    pause_with_message(con, refusal.line, key);
  } else {
    console_print(con, refusal.line);
    input_line(con, refusal.prompt, {key});
  }
  return false;
}

}  // namespace dftlab
