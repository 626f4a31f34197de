// stepresponse and stepcircuit run whole on scripted keys: start-up, menu,
// step spectrum, tables and their pages, plots, and the stop notice.
#include "networks/step_workbench.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "networks/tests/step_screens.h"

namespace dftlab::step_workbench {
namespace {

using step_test::ProgramRun;
using step_test::run_on_keys;
using step_test::lines_of;

ProgramRun run_stepresponse(const std::string& keys) {
  return run_on_keys("stepresponse", stepresponse::run, keys);
}

// Left-hand indices of the table lines on a screen.
std::vector<int> table_indices(const std::string& screen) {
  // A line counts as a table row when the whole of it fits: left index, two signed numbers with
  // five decimals, then the right-hand index. The right half's numbers are left unchecked. Either
  // a space or a % may stand before a sign, so a value marked as too wide for its field still
  // counts. Headings, time lines and pauses do not match.
  static const std::regex line(
      R"(^ *(\d+)   [ %][+-]\d+\.\d{5}     ?[ %][+-]\d+\.\d{5}       *\d+ .*)");
  std::vector<int> indices;
  for (const std::string& text : lines_of(screen)) {
    std::smatch match;
    if (std::regex_match(text, match, line)) indices.push_back(std::stoi(match[1]));
  }
  return indices;
}

// The screens that hold table lines, as lists of their left-hand indices.
std::vector<std::vector<int>> table_pages(const ProgramRun& run) {
  std::vector<std::vector<int>> pages;
  for (const std::string& screen : run.screens) {
    std::vector<int> indices = table_indices(screen);
    if (!indices.empty()) pages.push_back(indices);
  }
  return pages;
}

// Both ends are included, so index_range(0, 3) gives four indices, the rows of an 8-point table.
std::vector<int> index_range(int first, int last) {
  std::vector<int> indices;
  for (int i = first; i <= last; ++i) indices.push_back(i);
  return indices;
}

TEST(StepTable, LineHoldsBothHalvesInTheirFields) {
  StepWorkbench wb;
  set_up_complex_transform(wb, 3);
  // The right half of a row shows index i + half_count, so with 4 the row for 1 also prints
  // element 5.
  wb.half_count = 4;
  wb.data_re(1) = -0.25f;
  wb.data_im(1) = 0.603553f;
  wb.data_re(5) = 12.5f;
  // Rounds to zero at five decimals, yet the expected text keeps the minus sign.
  wb.data_im(5) = -0.000004f;
  EXPECT_EQ(table_line_text(wb, 1),
            "  1    -0.25000     +0.60355        5   +12.50000     -0.00000");
  // Row 0 was not written above, so its zeros come from the set-up.
  EXPECT_EQ(table_line_text(wb, 0),
            "  0    +0.00000     +0.00000        4    +0.00000     +0.00000");
}

TEST(StepTable, StepSpectrumHasMinusTwoOverNpInOddBins) {
  // The keys in turn: exponent 3 for N = 8, entry 5 with n for the table, entry 1 to generate and
  // transform, Enter to end the pause, and entry 6 to exit.
  const ProgramRun run = run_stepresponse("3\r5n\r1\r6");
  EXPECT_EQ(run.status, 0);
  const int shown = run.find("TIME = 0");
  ASSERT_GE(shown, 0);
  const std::string& screen = run.screen(shown);
  EXPECT_NE(screen.find("  0    +0.00000     +0.00000        4    +0.00000     +0.00000"),
            std::string::npos)
      << screen;
  // The step is -1 in its first half and +1 in its second, so with the sum divided by N an odd bin
  // k is -0.5 / (1 - w), where w lies at the angle pi k / 4. Its real part is -0.25 and its
  // imaginary part 0.25 cot(pi k / 8): 0.60355 for k = 1, 0.10355 for k = 3. Bins 5 and 7 mirror 3
  // and 1 with the sign of the imaginary part turned.
  EXPECT_NE(screen.find("  1    -0.25000     +0.60355        5    -0.25000     -0.10355"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("  3    -0.25000     +0.10355        7    -0.25000     -0.60355"),
            std::string::npos)
      << screen;
  // The transform entry's heading: row 3, under the time line and pause.
  EXPECT_EQ(lines_of(screen)[1], "TIME = 0");
}

TEST(StepTable, InverseTransformReturnsTheStep) {
  const ProgramRun run = run_stepresponse("3\r5n\r1\r4\r6");
  EXPECT_EQ(run.status, 0);
  // The first time line belongs to the forward transform of entry 1, the second to the inverse. If
  // the first is absent, the search starts again at -1 + 1 = 0 and also gives -1, which the
  // assertion catches.
  const int shown = run.find("TIME = 0", run.find("TIME = 0") + 1);
  ASSERT_GE(shown, 0);
  const std::vector<std::string> lines = lines_of(run.screen(shown));
  // The imaginary parts may print with either sign, since rounding can leave a tiny value on both
  // sides of zero.
  static const std::regex step_line(
      R"( *(\d)    -1\.00000     [+-]0\.00000        (\d)    \+1\.00000     [+-]0\.00000)");
  int matched = 0;
  for (const std::string& text : lines) {
    std::smatch match;
    // The index check ties each -1 at i to the +1 at i + 4, so four matches cover all eight
    // samples.
    if (std::regex_match(text, match, step_line) &&
        std::stoi(match[2]) == std::stoi(match[1]) + 4) {
      ++matched;
    }
  }
  EXPECT_EQ(matched, 4) << run.screen(shown);
}

TEST(StepTable, PagesHoldSeventeenLinesThenSixteen) {
  struct Case {
    int exponent;
    std::vector<std::vector<int>> pages;
  };
  // A table has N/2 rows. For exponent 7 that is 64 = 17 + 16 + 16 + 15, the first page being one
  // row longer than a full later one.
  const std::vector<Case> cases = {
      {5, {index_range(0, 15)}},
      {6, {index_range(0, 16), index_range(17, 31)}},
      {7, {index_range(0, 16), index_range(17, 32), index_range(33, 48), index_range(49, 63)}},
  };
  for (const Case& c : cases) {
    // Each page ends in a wait, the last one included, so the script needs one Enter per page:
    // four for exponent 7. With one too few, the 6 would answer a pause instead of reaching the
    // menu.
    const int pauses = int(c.pages.size());
    const ProgramRun run =
        run_stepresponse(std::to_string(c.exponent) + "\r5n\r1" + std::string(pauses, '\r') + "6");
    EXPECT_EQ(run.status, 0) << c.exponent;
    EXPECT_EQ(table_pages(run), c.pages) << "N = " << c.exponent;
  }
}

TEST(StepDisplay, OnlyASingleYSelectsTheGraph) {
  // YES must leave the table selected and a lone y must select the graph, so entry 1 runs once
  // after each answer.
  const ProgramRun run = run_stepresponse("3\r5YES\r1\r5y\r1\r6");
  EXPECT_EQ(run.status, 0);
  const int table = run.find("TIME = 0");
  ASSERT_GE(table, 0);
  EXPECT_FALSE(table_indices(run.screen(table)).empty());
  const int graph = run.find("TIME = 0", table + 1);
  ASSERT_GE(graph, 0);
  EXPECT_TRUE(table_indices(run.screen(graph)).empty()) << run.screen(graph);
}

bool lit(const step_test::Shot& screen, int x, int y) {
  // Pixels are stored row by row, so a row's offset is y times the width.
  return screen.pixels[std::size_t(y * screen.width + x)] == 15;
}

// Trace pixels in the plot area between the axis and the right end, rows y0..y1-1.
int lit_pixels(const step_test::Shot& screen, int y0, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    // Starting at column 50 keeps the vertical axis in column 49 out of the count.
    for (int x = 50; x <= 560; ++x) count += lit(screen, x, y);
  }
  return count;
}

TEST(StepPlot, StepSpectrumReachesTheTickInBinsOneAndFifteen) {
  // Entry 5 is not used here, so this also checks that the graph is the display at start-up.
  const ProgramRun run = run_stepresponse("4\r1\r6");
  EXPECT_EQ(run.status, 0);
  const int shown = run.find("TIME = 0");
  ASSERT_GE(shown, 0);
  const step_test::Shot& plot = run.frames.at(std::size_t(shown));
  EXPECT_EQ(plot.mode, 9);
  // |bin 1| = 0.125 / sin(pi/16)
  EXPECT_EQ(lines_of(run.screen(shown))[7], "  0.64");
  // The 16 bins spread over 500 columns: bin 1 falls at 81.25, bin 15 at 518.75 and bin 8 at 300.
  // Bins 1 and 15 are the largest and reach the tick at row 100, while even bins are zero and stay
  // on row 300.
  EXPECT_TRUE(lit(plot, 81, 100));   // bin 1: x = 50 + 500/16
  EXPECT_TRUE(lit(plot, 519, 100));  // bin 15
  EXPECT_TRUE(lit(plot, 300, 300));  // bin 8 on the baseline
  EXPECT_FALSE(lit(plot, 300, 290));
  EXPECT_EQ(lit_pixels(plot, 50, 100), 0);  // nothing above the tick level
  for (int y = 50; y <= 300; ++y) ASSERT_TRUE(lit(plot, 49, y)) << y;  // vertical axis
}

// An all-zero spectrum (a transform before anything was generated) is drawn
// flat with the scale label 0, and the program goes on.
TEST(StepPlot, AllZeroArrayIsDrawnFlat) {
  const ProgramRun run = run_stepresponse("3\r2\r4\r6");
  EXPECT_EQ(run.status, 0) << run.last_screen;
  const int spectrum = run.find("TIME = 0");
  ASSERT_GE(spectrum, 0);
  EXPECT_EQ(lines_of(run.screen(spectrum))[7], "  0.00");
  EXPECT_EQ(lit_pixels(run.frames.at(std::size_t(spectrum)), 50, 300), 11);  // the tick only
  const int signal = run.find("TIME = 0", spectrum + 1);
  ASSERT_GE(signal, 0);
  EXPECT_EQ(lines_of(run.screen(signal))[5], "  0.00");
  // The peak is zero here, so a scale formed by dividing by it would show up as a division error.
  EXPECT_EQ(run.last_screen.find("Division"), std::string::npos);
}

// A transform whose values would leave the single range says so and keeps
// the data and the settings of the last transform; the program goes on.
TEST(StepTransform, ResultBeyondTheSingleRangeKeepsTheDataAndSettings) {
  StepWorkbench wb;
  set_up_complex_transform(wb, 3);
  wb.half_count = 4;
  wb.top_harmonic = 3;
  wb.display_mode = -1;
  // Eight values of 1E38 add up to 8E38, above the single limit of about 3.4E38.
  for (int i = 0; i < 8; ++i) wb.data_re(i) = 1E38L;  // their unscaled sum lies beyond the range
  // These three settings describe a forward result. The checks below would notice if the refused
  // inverse had replaced any of them.
  wb.domain_flag = forward_sign;
  wb.stage_divisor = 2;
  wb.table_header = spectrum_table_header;
  const ProgramRun run =
      run_on_keys("stepresponse", [&](Console& con) { transform_inverse(con, wb); }, "\r");
  EXPECT_EQ(run.status, 0) << run.last_screen;
  EXPECT_NE(run.last_screen.find("VALUES TOO LARGE TO TRANSFORM - DATA KEPT\nC/R TO CONTINUE:?"),
            std::string::npos)
      << run.last_screen;
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(wb.data_re(i).get(), 1E38f) << i;
    EXPECT_EQ(wb.data_im(i).get(), 0.0f) << i;
  }
  EXPECT_EQ(wb.domain_flag, forward_sign);
  EXPECT_EQ(wb.stage_divisor, 2);
  EXPECT_EQ(wb.table_header, spectrum_table_header);

  // The inverse transform pressed until the values grow beyond the range.
  std::string keys = "3\r1\r";
  // Two unscaled inverse transforms multiply the data by N = 8, so 100 of them would reach 8^50,
  // about 1E45. The Enter after each 4 ends the result's pause or the refusal's.
  for (int i = 0; i < 100; ++i) keys += "4\r";
  const ProgramRun repeated = run_stepresponse(keys + "6");
  EXPECT_EQ(repeated.status, 0) << repeated.last_screen;
  EXPECT_GE(repeated.find("VALUES TOO LARGE TO TRANSFORM - DATA KEPT"), 0);
}

TEST(StepStartUp, ExponentIsAskedUntilWholeAndInRange) {
  // 0, 2.5, 14 and -3 are numbers outside the rule and give the four refusals. X is no number, so
  // the input itself asks again, and 3 is accepted.
  const ProgramRun run = run_stepresponse("0\r2.5\r14\r-3\rX\r3\r5n\r1\r6");
  EXPECT_EQ(run.status, 0) << run.last_screen;
  const int menu = run.find("MAIN MENU");
  // The menu must not be the first screen, because the one before it is read next.
  ASSERT_GT(menu, 0);
  const std::string& asked = run.screen(menu - 1);
  int refusals = 0;
  for (const std::string& line : lines_of(asked)) {
    refusals += line == "N MUST BE A WHOLE NUMBER FROM 1 TO 13";
  }
  EXPECT_EQ(refusals, 4) << asked;
  EXPECT_NE(asked.find("Redo from start"), std::string::npos) << asked;
  EXPECT_EQ(lines_of(asked)[1], "INPUT NUMBER OF DATA POINTS AS 2^N");
  const int table = run.find("TIME = 0");
  ASSERT_GE(table, 0);
  EXPECT_EQ(table_indices(run.screen(table)), index_range(0, 3));
}

TEST(StepMenu, KeysThatSelectNothingOnlyRedrawTheMenu) {
  // The explicit length keeps the leading NUL, at which a plain C string would end. NUL and H
  // together are the two-character form of the cursor-up key.
  const ProgramRun run = run_stepresponse(std::string("3\r9a0") + std::string("\0H", 2) + "7-6");
  EXPECT_EQ(run.status, 0);
  const int menu = run.find("MAIN MENU");
  ASSERT_GE(menu, 0);
  // Screens are recorded when they change, so identical redraws add none and the menu stays the
  // last entry.
  EXPECT_EQ(int(run.screens.size()), menu + 1);
  const std::vector<std::string> lines = lines_of(run.screen(menu));
  EXPECT_EQ(lines[0], "                              MAIN MENU");
  EXPECT_EQ(lines[3], "     1 = GENERATE STEP FUNCTION & TRANSFORM");
  EXPECT_EQ(lines[5], "     2 = FORWARD TRANSFORM");
  EXPECT_EQ(lines[7], "     3 = MODIFY SPECTRUM");
  EXPECT_EQ(lines[9], "     4 = INVERSE TRANSFORM");
  EXPECT_EQ(lines[11], "     5 = MODIFY SYSTEM");
  EXPECT_EQ(lines[13], "     6 = EXIT");
  EXPECT_EQ(lines[15], "          MAKE SELECTION :");
  EXPECT_NE(run.last_screen.find("STOP"), std::string::npos) << run.last_screen;
}

TEST(StepMenu, SpectrumMenuRefusesATimeSignal) {
  // No transform has run yet, so the data still counts as a time signal and entry 3 is refused.
  const ProgramRun run = run_stepresponse("3\r3\r6");
  EXPECT_EQ(run.status, 0);
  EXPECT_GE(run.find("MUST TRANSFORM SIGNAL BEFORE MODIFYING SPECTRUM?"), 0);
}

TEST(StepCircuit, RunsFromStartToItsStopNotice) {
  const ProgramRun run = run_on_keys("stepcircuit", stepcircuit::run, "4\r5n\r1\r\r6");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(table_pages(run), std::vector<std::vector<int>>({index_range(0, 7)}));
  EXPECT_NE(run.last_screen.find("STOP in module STEPCIRCUIT"), std::string::npos)
      << run.last_screen;
}

TEST(StepCircuit, StartsWithCircuitArraysForZeroMeshes) {
  // This test builds its consoles directly, without run_on_keys and its clock option, so the
  // frozen clock has to live to the end of the body.
  const auto frozen = step_test::freeze_clock();
  for (Bench bench : {Bench::circuit, Bench::response}) {
    Console con("stepcircuit", make_headless_front_end("3\r"));
    StepWorkbench wb;
    wb.bench = bench;
    start_up(con, wb, largest_workbench_exponent);
    EXPECT_EQ(wb.point_count, 8);
    EXPECT_EQ(wb.circuit.mesh_count, 0);
    const bool circuit = bench == Bench::circuit;
    // An upper bound of -1 means the array was never dimensioned, as on the response bench. With
    // zero meshes the circuit bench still gets index 0, and the impedance system has one column
    // more than rows.
    EXPECT_EQ(wb.circuit.element_table[3].upper1(), circuit ? 0 : -1);
    EXPECT_EQ(wb.circuit.element_table[3].upper2(), circuit ? 0 : -1);
    EXPECT_EQ(wb.circuit.impedance_system[2].upper1(), circuit ? 0 : -1);
    EXPECT_EQ(wb.circuit.impedance_system[2].upper2(), circuit ? 1 : -1);
  }
}

// The three programs as processes: keys on standard input, screens in the log.
TEST(StepPrograms, RunAsProcessesToTheirStopNotice) {
  struct Case {
    const char* program;
    // The doubled backslash leaves \r in the text, which the shell's printf turns into Enter.
    const char* keys;  // printf format
    const char* shown;
  };
  for (const Case& c :
       {Case{"stepresponse", "3\\r5n\\r1\\r6", "-0.25000     +0.60355"},
        Case{"stepcircuit", "3\\r5n\\r1\\r36\\r6", "5 = INPUT CIRCUIT"},
        Case{"stepcalculus", "6\\r6n\\r1\\r\\r\\r\\r7", "-0.63662"}}) {
    const std::string binary = std::string(DFTLAB_BIN_DIR) + "/" + c.program;
    if (!std::ifstream(binary)) GTEST_SKIP() << binary << " not built";
    const std::string log = ::testing::TempDir() + c.program + "_screens.log";
    // Text left in the log by an earlier run could otherwise satisfy the searches below.
    std::remove(log.c_str());
    const std::string command =
        std::string("printf '") + c.keys +
        "' | DFTLAB_DISPLAY=headless DFTLAB_CLOCK=10:00:00 DFTLAB_SCREEN_LOG=" + log + " " +
        binary + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not an exit code. For a pipeline it is that of the last
    // command, here the program and not printf.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.program << " " << status;
    std::stringstream screens;
    screens << std::ifstream(log).rdbuf();
    EXPECT_NE(screens.str().find("MAIN MENU"), std::string::npos) << c.program;
    EXPECT_NE(screens.str().find(c.shown), std::string::npos) << c.program;
  }
}

}  // namespace
}  // namespace dftlab::step_workbench
