// The guard of a transform step: a result beyond the single range puts every
// array and the time back and shows the caller's line with its pause, or nothing.
#include <gtest/gtest.h>

#include <limits>

#include "console/testing/recorded_run.h"
#include "transform/range_guard.h"

namespace dftlab {
namespace {

using testing::run_recorded;

// Runs the range guard on three arrays and an elapsed time inside a recorded console run, then
// checks what was kept, put back and shown. The helper guard() builds fresh arrays, prints BEFORE,
// lets the step change them and gathers the outcome, so a test only picks the step and the
// refusal. The arrays start with a known pattern that as_made() works out again, which spares a
// second copy to compare with.
struct Arrays {
  Array1<Single> a, b;
  Array2<Single> grid;
  Arrays() {
    array_dim(a, 0, 8);
    array_dim(b, 0, 8);
    array_dim(grid, 0, 3, 0, 3);
    for (int i = 0; i <= 8; ++i) a(i) = b(i) = i;
    grid(3, 3) = 9;
  }
  // Reads a and b in full but only two corners of the grid, so a step that changes the grid must
  // touch (0, 0) or (3, 3) to be noticed.
  bool as_made() const {
    for (int i = 0; i <= 8; ++i)
      if (a(i) != i || b(i) != i) return false;
    return grid(3, 3) == 9 && grid(0, 0) == 0;
  }
};

// One run of the guard on the three arrays with `step`; the screen of its pause.
struct Outcome {
  bool kept_result = false, as_made = false;
  float elapsed = 0;
  std::string key, screen;
  int status = -1;
};

Outcome guard(const RangeRefusal& refusal_base, const std::function<void(Arrays&)>& step,
              const std::string& keys = "OK\r") {
  Outcome out;
  const auto run = run_recorded(
      "guard",
      [&](Console& con) {
        Arrays x;
        Single elapsed = 1.5;
        // The caller's refusal is const, so a copy takes the pointer that brings the typed key
        // back in the outcome.
        RangeRefusal refusal = refusal_base;
        refusal.key = &out.key;
        console_print(con, "BEFORE");
        out.kept_result = run_within_single_range(
            con, {float_span(x.a), float_span(x.b), float_span(x.grid)}, &elapsed, refusal, [&] {
              // Changed before the step runs, so a step that raises an error still leaves a time
              // that has to be put back.
              elapsed = 0.25;
              step(x);
            });
        out.as_made = x.as_made();
        out.elapsed = elapsed.get();
      },
      keys);
  out.status = run.status;
  out.screen = run.last.text;
  return out;
}

// 1e38 is large but below the single maximum of about 3.4e38, so the changed array and the new
// time both stay.
TEST(RangeGuard, AResultWithinRangeStands) {
  const Outcome out = guard({.line = "NO"}, [](Arrays& x) { x.a(2) = 1e38; });
  EXPECT_TRUE(out.kept_result);
  EXPECT_FALSE(out.as_made);
  EXPECT_EQ(out.elapsed, 0.25f);
}

TEST(RangeGuard, NonFiniteValueOrOverflowPutsEveryArrayAndTheTimeBack) {
  const std::function<void(Arrays&)> steps[] = {
      [](Arrays& x) {
        x.a(1) = 5;
        raw_floats(x.b)[3] = std::numeric_limits<float>::infinity();
      },
      [](Arrays& x) {
        x.grid(0, 0) = 4;
        // Index 15 is the last of the 4 x 4 elements, grid(3, 3); writing it as a raw float skips
        // the check that a normal store makes.
        reinterpret_cast<float*>(x.grid.data())[15] = std::numeric_limits<float>::quiet_NaN();
      },
      [](Arrays& x) {
        x.a(1) = 5;
        x.grid(0, 0) = 4;
        x.b(2) = Real(1e38) * 10;  // the store raises "Overflow"
      },
  };
  for (const auto& step : steps) {
    const Outcome out = guard({.line = "VALUES TOO LARGE: KEPT"}, step);
    EXPECT_FALSE(out.kept_result);
    EXPECT_TRUE(out.as_made);
    EXPECT_EQ(out.elapsed, 1.5f);
    EXPECT_EQ(out.key, "OK");
    EXPECT_NE(out.screen.find("BEFORE\nVALUES TOO LARGE: KEPT\nC/R TO CONTINUE?"), std::string::npos)
        << out.screen;
  }
}

TEST(RangeGuard, TheCallersScreenPromptAndSilence) {
  const auto overflow = [](Arrays& x) { x.a(0) = Real(1e38) * 10; };
  Outcome out = guard({.line = "LINE", .clear_screen = true, .prompt = "C/R TO CONTINUE:"}, overflow);
  EXPECT_FALSE(out.kept_result);
  EXPECT_EQ(out.screen.find("BEFORE"), std::string::npos) << out.screen;
  EXPECT_NE(out.screen.find("LINE\nC/R TO CONTINUE:?"), std::string::npos) << out.screen;

  // No keys are supplied here, because a silent refusal must neither print nor wait for an answer.
  out = guard({.line = "LINE", .silent = true}, overflow, "");
  EXPECT_FALSE(out.kept_result);
  EXPECT_TRUE(out.as_made);
  EXPECT_EQ(out.screen.find("LINE"), std::string::npos) << out.screen;
}

TEST(RangeGuard, OtherErrorsPassThrough) {
  const Outcome out = guard({.line = "LINE"}, [](Arrays&) { raise_error("Division by zero"); });
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.screen.find("LINE"), std::string::npos);
}

}  // namespace
}  // namespace dftlab
