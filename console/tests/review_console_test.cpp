// Order of output before a fault, the precision of masked values, the fault a
// program reports after a refused input line, and limits on odd values.
#include <gtest/gtest.h>

#include <cmath>

#include "console/console.h"
#include "console/testing/recorded_run.h"

namespace dftlab {
namespace {

using testing::lines_of;
using testing::run_recorded;

struct FinalRun {
  int status = -1;
  std::vector<std::string> rows;  // the screen the run ended on
  // The row holding `part`, counted from 1; 0 when none does.
  int row_with(const std::string& part) const {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].find(part) != std::string::npos) return int(i) + 1;
    return 0;
  }
};

FinalRun run_to_the_end(const std::function<void(Console&)>& body, const std::string& keys = "") {
  const testing::RecordedRun run = run_recorded("demo", body, keys);
  return {run.status, lines_of(run.last.text)};
}

// An item whose value cannot be stored ends the program after the items before
// it are written: the report follows them on the next row.
TEST(FaultsWhileWriting, ItemsBeforeTheFaultAreWritten) {
  struct Case {
    const char* name;
    std::function<void(Console&)> body;
    const char* written;  // row 1 of the last screen
    const char* message;
  };
  const Case cases[] = {
      {"print",
       [](Console& con) {
         volatile Real zero = 0;
         console_print(con, "SCALE =", semicolon, Real(1) / zero);
       },
       "SCALE =", "Division by zero in module"},
      {"print past single range",
       [](Console& con) {
         Real big = 1e30L;
         console_print(con, "A", semicolon, 2, semicolon, big * big);
       },
       "A 2", "Overflow in module"},
      {"mask",
       [](Console& con) {
         volatile Real zero = 0;
         format_using(con, "##.##_ ", {1.5, Real(-2), Real(0) / zero});
       },
       " 1.50 -2.00", "Division by zero in module"},
  };
  for (const Case& c : cases) {
    FinalRun r = run_to_the_end(c.body);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.rows.at(0), c.written) << c.name;
    EXPECT_EQ(r.row_with(c.message), 2) << c.name;
  }
}

// A mask takes the digits of a value at the precision the value is kept in:
// an evaluated expression as the single it rounds to, a double as a double.
TEST(MaskPrecision, ExpressionsAreSingleDoublesStayDouble) {
  // 1.0000005 is 1.00000047683716 as a single, 1.00000050000000 as a double.
  const Real value = 1.0000005L;
  EXPECT_EQ(format_using_text("#.######", {value}), "1.000000");
  EXPECT_EQ(format_using_text("#.######", {Single(value)}), "1.000000");
  EXPECT_EQ(format_using_text("#.######", {float(value)}), "1.000000");
  EXPECT_EQ(format_using_text("#.######", {Double(value)}), "1.000001");
  EXPECT_EQ(format_using_text("#.######", {double(value)}), "1.000001");
  // Integers of any width as they are.
  EXPECT_EQ(format_using_text("##########", {2147483647L, 16777217}), "2147483647  16777217");
  // Beyond single range an expression is an overflow, not a wide field.
  try {
    format_using_text("###", {Real(1e39L)});
    ADD_FAILURE() << "an expression beyond single range was written";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.message, "Overflow");
  }
  EXPECT_EQ(format_using_text("###", {1e39}), "%1E+39");
}

// A line refused for a number beyond its target's range leaves nothing behind
// that changes how a later fault is reported.
TEST(FaultsAfterInput, ARefusedOverflowDoesNotRenameALaterDivisionByZero) {
  for (const char* first : {"1E40", "1E5000", "-4E38"}) {
    Single a;
    FinalRun r = run_to_the_end(
        [&](Console& con) {
          input_line(con, "A", {a});
          volatile Real zero = 0;
          Single scale = a * zero / zero;  // 0/0: no samples to scale
          (void)scale;
        },
        std::string(first) + "\r2\r");
    EXPECT_EQ(a.get(), 2.0f) << first;
    EXPECT_EQ(r.status, 1) << first;
    EXPECT_EQ(r.row_with("Division by zero in module"), 6) << first;
  }
}

// Drawing takes its coordinates as single-precision values: one that no single
// can hold reports its cause, and the picture keeps no line to the edge.
TEST(OddValues, CoordinatesThatNoSingleHoldsAreReported) {
  // Computed where they are used, as a program does: the fault is judged by the
  // exception flags its own arithmetic raised.
  static volatile Real zero = 0;
  struct Case {
    const char* name;
    std::function<void(Console&)> draw;
    const char* message;
  };
  const Case cases[] = {
      {"infinite end", [](Console& con) { graphics_line(con, 0, 0, 100, 1 / zero); },
       "Division by zero"},
      {"no number", [](Console& con) { graphics_line_to(con, zero / zero, 5); }, "Division by zero"},
      {"beyond single range", [](Console& con) { graphics_line(con, -1e39L, 5, 10, 5); }, "Overflow"},
      {"point", [](Console& con) { graphics_preset(con, 5, -1 / zero); }, "Division by zero"},
      {"radius", [](Console& con) { graphics_circle(con, 5, 5, 1e40L, 15); }, "Overflow"},
  };
  for (const Case& c : cases) {
    Console con("demo", make_headless_front_end(""));
    screen_mode(con, 9);
    std::string message = "none";
    try {
      c.draw(con);
    } catch (const FatalError& e) {
      message = e.message;
    }
    EXPECT_EQ(message, c.message) << c.name;
    for (uint8_t p : con.screen().pixels) ASSERT_EQ(p, 0) << c.name;
  }
  // Far off but within single range stays a clipped line, as before.
  Console con("demo", make_headless_front_end(""));
  screen_mode(con, 9);
  console_color(con, 15, 0);
  graphics_line(con, -3e38L, 100, 3e38L, 100);
  EXPECT_EQ(con.screen().pixels[100 * 640 + 0], 15);
  EXPECT_EQ(con.screen().pixels[100 * 640 + 639], 15);
}

// A pause far longer than any program asks for is cut to a day before it
// reaches the front end, whose clocks could not hold it.
TEST(OddValues, PausesAreBounded) {
  std::vector<double> pauses;
  testing::RecordOptions options;
  options.pauses = &pauses;
  testing::RecordedRun r = run_recorded(
      "demo",
      [](Console& con) {
        pause_seconds(con, 1e30L);
        pause_seconds(con, Real(INFINITY));
        pause_seconds(con, Real(NAN));
        pause_seconds(con, -5);
        pause_seconds(con, 0.25);
      },
      "", options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(pauses, (std::vector<double>{86400, 86400, 0.25}));
}

}  // namespace
}  // namespace dftlab
