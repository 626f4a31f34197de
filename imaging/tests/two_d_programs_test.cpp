// The five programs run whole on scripted keys: the size prompt, the menus and
// their keys, a pattern generated, transformed and transformed back, the exit.
#include "imaging/two_d_programs.h"

#include <gtest/gtest.h>

#include "imaging/tests/two_d_fixture.h"

namespace dftlab::imaging {
namespace {

// Ties the name a run is recorded under to the program's entry function. A plain function pointer
// can be compared, which is how the first test tells the programs apart.
struct Program {
  const char* name;
  void (*run)(Console&);
};
const Program picturebench_program{"picturebench", picturebench::run};
const Program planebench_program{"planebench", planebench::run};
const Program sincbench_program{"sincbench", sincbench::run};
const Program opticsbench_program{"opticsbench", opticsbench::run};
const Program patternbench_program{"patternbench", patternbench::run};

// The frozen clock makes each measured time 0, so the texts do not depend on the speed of the
// machine. Pixels are not kept, because these tests read text only.
testing::RecordedRun run_program_keys(const Program& program, const std::string& keys) {
  testing::RecordOptions options;
  options.clock = "10:00:00";
  options.keep_pixels = false;
  return testing::run_recorded(program.name, program.run, keys, options);
}

std::vector<std::string> screen_lines(const testing::Shot& shot) {
  return testing::lines_of(shot.text);
}

// The scripts must fit the prompts key for key: one too few and the run ends waiting with the
// status 3 instead of 0.
TEST(TwoDPrograms, EachProgramGeneratesTransformsTransformsBackAndEnds) {
  struct Case {
    Program program;
    // In each script the two k answer the waits after the two passes, and programs with the swap
    // form need one Enter more. picturebench has no pattern step and transforms the grid as it was
    // allocated.
    std::string keys;  // N = 4, a pattern, forward, inverse, exit
  } cases[] = {
      {planebench_program,
       "4\r3"
       "1"
       "4\r\r"
       "1kk"
       "2kk"
       "4"},
      {sincbench_program,
       "4\r3"
       "2"
       "4\r\r"
       "1kk"
       "2kk"
       "4"},
      {patternbench_program,
       "4\r3"
       "2"
       "4\r\r"
       "1kk\r"
       "2kk\r"
       "4"},
      {opticsbench_program,
       "4\r1"
       "3"
       "4\r3\r\r"
       "2kk\r"
       "3kk\r"
       "9"},
      {picturebench_program,
       "4\r"
       "2kk\r"
       "3kk\r"
       "9"},
  };
  for (const Case& c : cases) {
    const testing::RecordedRun run = run_program_keys(c.program, c.keys);
    EXPECT_EQ(run.status, 0) << c.program.name << "\n" << run.last.text;
    // Three of the five programs use the swap form. Their forward and inverse transforms each end
    // in one pause, hence the count 2 below and 0 for the others.
    const bool swap = c.program.run == patternbench::run || c.program.run == opticsbench::run ||
                      c.program.run == picturebench::run;
    EXPECT_TRUE(run.seen("TIME =  0"));
    // The swap form ends each transform with its final plot and this pause.
    EXPECT_EQ(run.count_with("ENTER TO CONTINUE?"), swap ? 2 : 0) << c.program.name;
  }
}

// Rows are fixed by number: the title is at the index 2, the entries at 4, 6, 8 and so on, and the
// prompt three lines below the last entry. With four entries the last is at the index 10 and the
// prompt at 13.
TEST(TwoDPrograms, MainMenusStandOnTheirRows) {
  struct Case {
    Program program;
    // Counted from 1 like a screen row, while the list of lines counts from 0, so 1 is taken off
    // at the comparison.
    int prompt_row;
    std::vector<std::string> entries;
  } cases[] = {
      {planebench_program,
       14,
       {" 1 = TRANSFORM FUNCTION", " 2 = INVERSE TRANSFORM", " 3 = GENERATE FUNCTIONS",
        " 4 = EXIT"}},
      {opticsbench_program,
       16,
       {" 1 = GENERATE FUNCTION", " 2 = TRANSFORM FUNCTION", " 3 = INVERSE TRANSFORM",
        " 4 = PRINT FUNCTION", " 9 = EXIT"}},
      {picturebench_program,
       22,
       {" 1 = LOAD .BMP FILE", " 2 = TRANSFORM FUNCTION", " 3 = INVERSE TRANSFORM",
        " 4 = MODIFY TRANSFORM", " 5 = SAVE FILE", " 6 = GENERATE FUNCTIONS",
        " 7 = MODIFY SPACE DOMAIN FUNCTION", " 9 = EXIT"}},
  };
  for (const Case& c : cases) {
    // The keys only answer the size prompt. The run then stops for want of keys, so its status is
    // not checked here, just the first menu screen.
    const testing::RecordedRun run = run_program_keys(c.program, "3\r");
    const testing::Shot* menu = run.first_with("MAIN MENU");
    // The check must stop the test, because the pointer is followed in the next statement.
    ASSERT_NE(menu, nullptr);
    const std::vector<std::string> lines = screen_lines(*menu);
    EXPECT_EQ(lines.at(2), "               MAIN MENU");
    // `at` throws when the screen has too few lines, so a missing row fails the test instead of
    // reading past the list.
    for (std::size_t e = 0; e < c.entries.size(); ++e) EXPECT_EQ(lines.at(4 + 2 * e), c.entries[e]);
    EXPECT_EQ(lines.at(std::size_t(c.prompt_row - 1)), "            MAKE SELECTION");
  }
}

TEST(TwoDPrograms, OnlyTheMainMenusOwnExitKeyEndsAProgram) {
  // The length is given because the first byte is 0: built from the bare literal, the string would
  // end there and be empty.
  const std::string up_arrow("\0\110", 2);
  struct Case {
    Program program;
    // The keys include exit keys of other programs, such as 9 in planebench, whose own exit is 4.
    std::string ignored;
    std::string exit;
  } cases[] = {
      {planebench_program, "98765x" + up_arrow, "4"},
      {sincbench_program, "9", "4"},
      {patternbench_program, "95", "4"},
      {opticsbench_program, "0568", "9"},
      {picturebench_program, "08a" + up_arrow, "9"},
  };
  for (const Case& c : cases) {
    // Without the exit key the keys run out while the menu waits again.
    const testing::RecordedRun waiting = run_program_keys(c.program, "2\r" + c.ignored);
    // The status 3 means that the program asked for a key when none was left, so none of the
    // ignored keys ended it.
    EXPECT_EQ(waiting.status, 3) << c.program.name;
    EXPECT_NE(waiting.last.text.find("MAIN MENU"), std::string::npos);
    // The same keys with the exit added end with 0, which shows that the ignored keys were read
    // one by one and did not swallow the last.
    EXPECT_EQ(run_program_keys(c.program, "2\r" + c.ignored + c.exit).status, 0) << c.program.name;
  }
}

TEST(TwoDPrograms, FunctionMenusShowTheirLinesAndLeaveOnlyToTheMainMenu) {
  struct Case {
    Program program;
    std::string into;  // the main-menu key of the function menu
    int prompt_row;
    std::vector<std::string> lines;
    // Keys without an entry in the function menu; each must bring the same menu back, not the main
    // menu.
    std::string shown_again;
    std::string exit;
  } cases[] = {
      {planebench_program,
       "3",
       9,
       {" 1 = GENERATE SINC^2 FUNCTION      2 = SINC FUNCTION"},
       "x0",
       "4"},
      {opticsbench_program,
       "1",
       15,
       {" 1 = GENERATE SINC^2 FUNCTION      2 = GENERATE STAR",
        " 3 = DIFFRACTED DOUBLE STAR        4 = CIRC FUNCTION",
        " 5 = DIFFRACTION TEST              6 = SINC FUNCTION:",
        " 7 = BESSEL                        8 = GAUSSIAN FUNCTION"},
       "0",
       "9"},
      {patternbench_program,
       "3",
       13,
       {" 1 = SINUSOIDAL BARS FUNCTION      2 = SINC^2 FUNCTION",
        " 3 = BESSEL FUNCTION               4 = BESSEL II",
        " 5 = CIRCULAR FUNCTION             6 = STAR FUNCTION:"},
       "78",
       "4"},
      {picturebench_program, "6", 9, {" 1 = BESSEL FUNCTION               2 = GAUSSAIN"}, "3", "9"},
  };
  for (const Case& c : cases) {
    // The path is the size, the function menu, the useless keys, 9 back to the main menu and the
    // program's own exit. In planebench and patternbench the 9 leaves only the function menu,
    // since their main menu ignores it.
    const testing::RecordedRun run =
        run_program_keys(c.program, "2\r" + c.into + c.shown_again + "9" + c.exit);
    EXPECT_EQ(run.status, 0) << c.program.name;
    const int first = run.find("FUNCTION MENU");
    // The index is negative when no screen matches, so this must hold before it is cast to an
    // unsigned index.
    ASSERT_GE(first, 0);
    const std::vector<std::string> lines = screen_lines(run.shots[std::size_t(first)]);
    EXPECT_EQ(lines.at(2), "               FUNCTION MENU");
    for (std::size_t e = 0; e < c.lines.size(); ++e) EXPECT_EQ(lines.at(4 + 2 * e), c.lines[e]);
    // The exit entry follows the last listed line: with four lines it is at the index 12, and the
    // prompt two lines further at 14.
    EXPECT_EQ(lines.at(4 + 2 * c.lines.size()), " 9 = EXIT:");
    EXPECT_EQ(lines.at(std::size_t(c.prompt_row - 1)), "            MAKE SELECTION");
    // One main menu before the function menu and one after it. A useless key that fell back to the
    // main menu would raise the count.
    EXPECT_EQ(run.count_with("MAIN MENU"), 2) << c.program.name;
    // Without the 9 the run must end inside the function menu, which rules out that a useless key
    // left it.
    const testing::RecordedRun waiting =
        run_program_keys(c.program, "2\r" + c.into + c.shown_again);
    EXPECT_EQ(waiting.status, 3) << c.program.name;
    EXPECT_NE(waiting.last.text.find("FUNCTION MENU"), std::string::npos) << c.program.name;
  }
}

TEST(TwoDPrograms, TheSizeIsAskedAgainUnlessWholeAndFromOneToNine) {
  // 0, 10, 2.5 and -1 are refused, four messages in all. The upper limit 9 is taken, and the 4
  // then leaves the main menu.
  const testing::RecordedRun run = run_program_keys(sincbench_program, "0\r10\r2.5\r-1\r9\r4");
  EXPECT_EQ(run.status, 0);
  // The refusals stay on the screen, so the last screen with the message holds all of them.
  // Counting over the screens would count the early ones repeatedly.
  const testing::Shot* asked = run.last_with("N MUST BE A WHOLE NUMBER FROM 1 TO 9");
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(testing::lines_with(asked->text, "N MUST BE A WHOLE NUMBER FROM 1 TO 9").size(), 4u);
  EXPECT_TRUE(run.seen("MAIN MENU"));
}

TEST(TwoDPrograms, AResultBeyondTheSingleRangeIsRefusedAndTheGridAndTimeKept) {
  // One program with the sign form and one with the swap form, since the two prepare the grid
  // differently before the passes and both must give it back unchanged.
  for (TwoDProgram program : {TwoDProgram::planebench, TwoDProgram::opticsbench}) {
    TwoDWorkspace ws = test::workspace(program, 2);
    // The inverse transform does not halve its sums, so the first sum of two elements, 6E38, is
    // already beyond the single range of about 3.4E38.
    test::fill(
        ws, [](int, int) { return 3E38L; }, [](int, int) { return 0; });
    // Values other than the usual start, so that a stopwatch reset or a changed flag would be seen
    // after the refusal.
    ws.stopwatch.elapsed_seconds = 2.5L;
    ws.show_magnitude = 1;
    // One Enter replaces the usual two keys after the passes, as the refused transform waits only
    // at its message.
    const testing::RecordedRun run = test::run_with_keys(
        "\r",
        [&](Console& con) {
          screen_mode(con, 9, 1, 1);
          transform_inverse_2d(con, ws);
          exit_program(con);
        },
        false);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.seen("VALUES TOO LARGE TO TRANSFORM - DATA KEPT"));
    // All 16 elements are compared, because a pass that stopped halfway could leave the first ones
    // intact.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) ASSERT_EQ(ws.grid.real_grid(i, j), Single(3E38L));
    EXPECT_EQ(ws.stopwatch.elapsed_seconds, Single(2.5L));
    EXPECT_EQ(ws.show_magnitude, 1);
    // An inverse transform was asked for, yet the sign still says forward: the state must describe
    // the data that was kept.
    EXPECT_EQ(ws.transform_sign, forward_sign);
  }
}

}  // namespace
}  // namespace dftlab::imaging
