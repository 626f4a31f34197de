// meshsolver as a whole: its key input as a script, its screens read back at
// every key wait, its printer file read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/recorded_run.h"
#include "networks/meshsolver.h"

namespace dftlab {
namespace {

using meshsolver::MeshSolver;

// ------------------------------------------------------------------ decades

TEST(MeshSolverDecades, WholeDecadesAroundTheRange) {
  // Inputs of the sweep range, then the expected powers of ten at both ends and the number of
  // table entries.
  struct Case {
    Real fmin, fmax, steps;
    Real first, last, length;
  };
  // The length is (last - first) x steps + 1: for 10 to 1500 Hz with 10 steps, (4 - 1) x 10 + 1 =
  // 31. FMIN is rounded down to its decade and FMAX up.
  const Case cases[] = {
      {10, 1000, 10, 1, 3, 21},      // FMAX a power of ten within the tolerance
      {50, 1000, 10, 1, 3, 21},      // the sweep still starts at 10
      {1000, 10000, 10, 3, 4, 11},   // FMIN = 1000 starts at 1000
      {10, 1500, 10, 1, 4, 31},      // FMAX's decade rounded up
      {100, 100, 5, 2, 2, 1},        // one decade boundary only
      {0.001L, 0.01L, 10, -3, -2, 11},
      {1, 1e6L, 1, 0, 6, 7},
      {10, 1000, 20, 1, 3, 41},
  };
  for (const Case& c : cases) {
    MeshSolver state;
    state.min_frequency = c.fmin;
    state.max_frequency = c.fmax;
    state.steps_per_decade = c.steps;
    meshsolver::compute_decades(state);
    EXPECT_EQ(Real(state.first_decade), c.first) << double(c.fmin);
    EXPECT_EQ(Real(state.last_decade), c.last) << double(c.fmax);
    EXPECT_EQ(Real(state.listing_length), c.length) << double(c.fmin) << " " << double(c.fmax);
  }
  MeshSolver state;
  state.min_frequency = 10;
  state.max_frequency = 1000;
  state.steps_per_decade = 10;
  meshsolver::compute_decades(state);
  // The factor between neighbouring frequencies is 10^(1/10), compared as the exact
  // single-precision value.
  EXPECT_EQ(state.step_ratio.get(), 1.2589254f);
}

TEST(MeshSolverPhase, QuadrantsInDegrees) {
  struct Case {
    Real re, im, degrees;
  };
  // The angles run past 180 instead of wrapping: a negative re adds 180 to the arctangent of
  // im/re, so (-1, -1) gives 45 + 180 = 225, not -135. At re = 0 the sign of im decides, and (0,
  // 0) counts as 90.
  const Case cases[] = {{1, 0, 0},   {-1, 0, 180}, {0, 1, 90},   {0, 0, 90},
                        {0, -1, -90}, {1, 1, 45},  {-1, -1, 225}, {1, -1, -45}};
  for (const Case& c : cases) {
    EXPECT_NEAR(double(meshsolver::phase_degrees(c.re, c.im)), double(c.degrees), 1e-4)
        << double(c.re) << " " << double(c.im);
  }
}

// ------------------------------------------------------------------ whole runs

using testing::lines_of;
using testing::Shot;
using ProgramRun = testing::RecordedRun;

// Runs the whole program on a key script. Pixels are kept on request only; a test that calls
// lit_pixels must pass true.
ProgramRun run_meshsolver(const std::string& keys, bool keep_pixels = false) {
  testing::RecordOptions options;
  options.keep_pixels = keep_pixels;
  return testing::run_recorded("meshsolver", meshsolver::run, keys, options);
}

// Listing lines of a screen: those that end with a phase or the zero text.
std::vector<std::string> listing_lines(const Shot& shot) {
  std::vector<std::string> found;
  for (const std::string& line : lines_of(shot.text)) {
    // Solved lines and zero lines both carry the signed j between blanks, so this picks out the
    // listing from prompts and headings on the same screen.
    if (line.find(" +j ") != std::string::npos || line.find(" -j ") != std::string::npos) {
      found.push_back(line);
    }
  }
  return found;
}

// The listing lines of the last listing pause.
std::vector<std::string> final_listing(const ProgramRun& run) {
  // Without any such pause the result is an empty list, so a caller's size check fails cleanly
  // instead of a null pointer being followed.
  const Shot* listing = run.last_with("ENTER TO CONTINUE");
  return listing ? listing_lines(*listing) : std::vector<std::string>();
}

// The dialogue up to the sweep for one mesh of the given elements.
std::string one_mesh(const std::string& range, const std::string& steps, const std::string& elements,
                     const std::string& termination) {
  // After the mesh count, the empty reply passes the help pause. The script ends with the
  // termination, so each caller still has to add one Enter per listing pause and the selection
  // keys.
  return range + "\r" + steps + "\r1\r\r" + elements + "\r" + termination + "\r";
}

// 1 V through 2 ohms is 0.5 A, and the 1 ohm termination turns that into 0.5: real part, imaginary
// part, magnitude, then phase.
const char* const half_ampere_line = "   10.00     0.5000    +j 0.0000    0.50000  /  0.00";

TEST(MeshSolverProgram, SweepsTenToThousandInTwentyOneLines) {
  ProgramRun run = run_meshsolver(one_mesh("10,1000", "10", "2,0,0", "1") + "\r9");
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> lines = final_listing(run);
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines.front(), half_ampere_line);
  // The second frequency is 10 x 1.2589254 = 12.59 Hz.
  EXPECT_EQ(lines[1], "   12.59     0.5000    +j 0.0000    0.50000  /  0.00");
  EXPECT_EQ(lines.back(), " 1000.00     0.5000    +j 0.0000    0.50000  /  0.00");
  // 21 lines stay below the 22 after which a listing pauses, so a single Enter reaches the
  // selection.
  EXPECT_EQ(run.count_with("(MORE)"), 0);
  EXPECT_NE(run.last_with("INPUT SELECTON"), nullptr);
}

TEST(MeshSolverProgram, StartUpScreensAndDialogue) {
  ProgramRun run = run_meshsolver(
      "10,1000\r10\r2\r\r1,0.5,0\r0.5,0,0\r1,0,1E-6\r50\r\r9");
  EXPECT_EQ(run.status, 0);
  const Shot* first = run.last_with("NETWORK MESH ANALYSIS");
  ASSERT_NE(first, nullptr);
  std::vector<std::string> rows = lines_of(first->text);
  EXPECT_EQ(rows[0], "                   NETWORK MESH ANALYSIS");
  EXPECT_EQ(rows[3], "A UNIT VOLTAGE SOURCE IS ASSUMED FOR MESH 11");
  const Shot* help = run.last_with("3) MESH MUTUAL IMPEDANCE");
  ASSERT_NE(help, nullptr);
  EXPECT_NE(help->text.find("\n                INPUT CIRCUIT ELEMENTS\n\n1) LAYOUT CIRCUIT INTO MESHES\n"
                            "2) MESH SELF IMPEDANCE = SERIES SUMMATION OF ALL IMPEDANCES IN LOOP\n"
                            "3) MESH MUTUAL IMPEDANCE = COMMON IMPEDANCES BETWEEN LOOPS\n"
                            "ENTER TO CONTINUE?"),
            std::string::npos)
      << help->text;
  // The last key wait that shows the mutual prompt has both replies of mesh 1 echoed behind their
  // prompts.
  const Shot* mesh1 = run.last_with(" MUTUAL RESISTANCE");
  ASSERT_NE(mesh1, nullptr);
  EXPECT_NE(mesh1->text.find("\nINPUT VALUES FOR MESH  1\n\nENTER MESH SELF RESISTANCE, INDUCTANCE, "
                             "CAPACITANCE? 1,0.5,0\nENTER MESH  1  2  MUTUAL RESISTANCE, INDUCTANCE, "
                             "CAPACITANCE? 0.5,0,0"),
            std::string::npos)
      << mesh1->text;
  EXPECT_NE(run.last_with("INPUT VALUES FOR MESH  2"), nullptr);
  EXPECT_NE(run.last_with("ENTER TERMINATION RESISTANCE? "), nullptr);
}

TEST(MeshSolverProgram, ThousandHertzStartsAtThousand) {
  ProgramRun run = run_meshsolver(one_mesh("1000,10000", "10", "2,0,0", "1") + "\r9");
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> lines = final_listing(run);
  // (4 - 3) x 10 + 1 = 11 lines. Were the logarithm of 1000 taken as slightly below 3, the sweep
  // would start at 100 Hz and have 21.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines.front().substr(0, 8), " 1000.00");
  EXPECT_EQ(lines.back().substr(0, 8), "10000.00");
}

TEST(MeshSolverProgram, LongListingPausesWithMore) {
  // 41 lines: a pause after line 22, then the final pause.
  ProgramRun run = run_meshsolver(one_mesh("10,1000", "20", "2,0,0", "1") + "\r\r9");
  EXPECT_EQ(run.status, 0);
  // The first screen with the mark is the pause itself; its page must hold exactly the first 22
  // lines.
  const Shot* more = run.first_with("(MORE)");
  ASSERT_NE(more, nullptr);
  std::vector<std::string> rows = lines_of(more->text);
  std::vector<std::string> lines = listing_lines(*more);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines.front(), half_ampere_line);
  auto more_row = std::find(rows.begin(), rows.end(), std::string(27, ' ') + "(MORE)");
  ASSERT_NE(more_row, rows.end());
  // Both iterator checks must come before more_row[1], which reads the row after the mark.
  ASSERT_NE(more_row + 1, rows.end());
  EXPECT_EQ(more_row[1], "ENTER TO CONTINUE?");
  const Shot* end = run.last_with(" 1000.00 ");
  ASSERT_NE(end, nullptr);
  EXPECT_NE(end->text.find(" 1000.00     0.5000    +j 0.0000    0.50000  /  0.00\nENTER TO CONTINUE?"),
            std::string::npos);
}

TEST(MeshSolverProgram, ReactiveNetworkShowsSignAndPhase) {
  // R = 1 with L = 1/(2 pi 100) H: at 100 Hz the current is (1 - j)/2, phase -45.
  ProgramRun run = run_meshsolver(one_mesh("100,100", "1", "1,1.591549E-3,0", "2") + "\r9");
  // The output is the termination times the current, 2 x (1 - j)/2 = 1 - j, with magnitude
  // 1.41421.
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> lines = final_listing(run);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "  100.00     1.0000    -j 1.0000    1.41421  /-45.00");
}

TEST(MeshSolverProgram, UnusableStartUpValuesAreAskedAgain) {
  // Any value taken by mistake would shift the script and change the listing.
  ProgramRun run = run_meshsolver(
      "0,1000\r1000,10\r-1,10\r10,2E38\r10,1E38\r10,1000\r"  // range
      "0\r-5\r1E6\r10\r"                             // steps per decade
      "0\r1.5\r-2\r5000\r1\r"                        // meshes
      "\r2,0,0\r1\r\r9");
  EXPECT_EQ(run.status, 0);
  for (const char* message :
       {"FREQUENCY RANGE MUST BE 0 < FMIN <= FMAX <= 1E37\nENTER DESIRED FREQUENCY RANGE (FMIN, FMAX)? ",
        "STEPS PER DECADE MUST BE ABOVE 0\nENTER NUMBER OF FREQUENCY STEPS PER DECADE? ",
        "TOO MANY STEPS FOR THIS RANGE\nENTER NUMBER OF FREQUENCY STEPS PER DECADE? ",
        "NUMBER OF MESHES MUST BE A WHOLE NUMBER OF 1 OR MORE\nENTER THE NUMBER OF MESHES? ",
        "ENTER THE NUMBER OF MESHES? 5000\nTOO MANY MESHES FOR THE MEMORY\n"}) {
    // Each text ends with the repeated prompt, except the memory message, which is checked
    // together with the reply that caused it. The first matching screen is enough, as later ones
    // may have been cleared.
    EXPECT_NE(run.first_with(message), nullptr) << message;
  }
  const Shot* listing = run.last_with(" 1000.00 ");
  ASSERT_NE(listing, nullptr);
  std::vector<std::string> lines = listing_lines(*listing);
  // Two decades of 10 steps prove that 10,1000 and 10 were the values finally taken.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines.front(), half_ampere_line);
}

TEST(MeshSolverProgram, HighestDecadeSolvesWithinTheSingleRange) {
  // Steps from 10^36 up to 7.9E36 (not above 9E36) are solved; their angular
  // frequencies, up to 5E37, are single-precision values.
  ProgramRun run = run_meshsolver(one_mesh("2E36,9E36", "10", "2,0,0", "1") + "\r9");
  EXPECT_EQ(run.status, 0) << run.last.text;
  std::vector<std::string> lines = final_listing(run);
  ASSERT_EQ(lines.size(), 11u);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // The eleventh entry is 10^37 Hz, above FMAX, so it keeps the zero text while the ten before
    // it are solved.
    EXPECT_EQ(lines[k].find("0.50000  /  0.00") != std::string::npos, k < 10) << lines[k];
  }
}

TEST(MeshSolverProgram, SweepStopsAtTheLastTableEntry) {
  // 0.1 Hz above 0.01 Hz is a whole decade of steps beyond 10^D2.
  ProgramRun run = run_meshsolver(one_mesh("0.001,0.01", "10", "2,0,0", "1") + "\r9");
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> lines = final_listing(run);
  ASSERT_EQ(lines.size(), 11u);
  // Each of the 11 entries must be solved, the last included, which shows that the table's end
  // stops the sweep and not a frequency limit reached earlier.
  for (const std::string& line : lines) EXPECT_NE(line.find("0.50000  /  0.00"), std::string::npos) << line;
}

TEST(MeshSolverProgram, FractionOfAStepPerDecadeStopsWithinTheSingleRange) {
  // A step of 10 decades from 1E-30: the eighth table entry would be 1E40 Hz.
  ProgramRun run = run_meshsolver(one_mesh("1E-30,1E37", "0.1", "2,0,0", "1") + "\r9");
  EXPECT_EQ(run.status, 0) << run.last.text;
  std::vector<std::string> lines = final_listing(run);
  // 67 decades x 0.1 + 1 = 7.7, of which 7 whole entries remain: 1E-30, 1E-20 and so on up to 1E30
  // Hz.
  ASSERT_EQ(lines.size(), 7u);
  // The leading % marks a number too large for its print field.
  EXPECT_EQ(lines.back(), "%1.00E+30     0.5000    +j 0.0000    0.50000  /  0.00");
}

TEST(MeshSolverProgram, UnsolvableNetworkIsToldAndKept) {
  // Mesh 2 has no elements: its pivot is 0 + j0 at every frequency.
  ProgramRun run = run_meshsolver("10,1000\r10\r2\r\r1,0,0\r0,0,0\r0,0,0\r1\r\r\r42\r9");
  EXPECT_EQ(run.status, 0);
  const Shot* told = run.last_with("NETWORK CANNOT BE SOLVED AT 10 HZ");
  ASSERT_NE(told, nullptr);
  std::vector<std::string> rows = lines_of(told->text);
  ASSERT_GE(rows.size(), 12u);
  EXPECT_EQ(rows[9], "         SOLVING FOR TRANSFER FUNCTION");
  // The message names the first frequency of the sweep, and the pause follows it directly.
  EXPECT_EQ(rows[10], "NETWORK CANNOT BE SOLVED AT 10 HZ");
  EXPECT_EQ(rows[11], "ENTER TO CONTINUE?");
  const Shot* listing = run.last_with(" 1000.00 ");
  ASSERT_NE(listing, nullptr);
  std::vector<std::string> lines = listing_lines(*listing);
  ASSERT_EQ(lines.size(), 21u);
  // The listing still has its full length, with the zero text where no solution was found.
  EXPECT_EQ(lines.front(), "   10.00     0.0000    +j 0.0000    0.0000 /0.00");
  // A second menu wait shows that the program went on after the failure and the unknown selection.
  EXPECT_GE(run.count_with("INPUT SELECTON"), 2);
}

TEST(MeshSolverProgram, ValuesBeyondTheSingleRangeAreToldAndKept) {
  // wL = 2 pi 100 x 1E36 lies beyond the single range from 100 Hz on.
  ProgramRun run = run_meshsolver(one_mesh("1,1000", "1", "1,1E36,0", "1") + "\r\r42\r9");
  EXPECT_EQ(run.status, 0) << run.last.text;
  ASSERT_NE(run.last_with("NETWORK CANNOT BE SOLVED AT 100 HZ\nENTER TO CONTINUE?"), nullptr);
  const Shot* listing = run.last_with(" 1000.00 ");
  ASSERT_NE(listing, nullptr);
  const std::vector<std::string> lines = listing_lines(*listing);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "  100.00     0.0000    +j 0.0000    0.0000 /0.00");
  EXPECT_GE(run.count_with("INPUT SELECTON"), 2);
}

// Pixels of colour `colour` inside the box.
int lit_pixels(const Shot& shot, int x0, int y0, int x1, int y1, int colour) {
  int n = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) n += shot.pixels[std::size_t(y * shot.width + x)] == colour;
  }
  return n;
}

TEST(MeshSolverProgram, PlotScalesTheLargestValueToY120) {
  // After the listing pause, 1 selects the plot, Enter leaves it and 9 ends the program.
  ProgramRun run = run_meshsolver(one_mesh("10,1000", "10", "2,0,0", "1") + "\r1\r9", true);
  EXPECT_EQ(run.status, 0);
  const Shot* plot = run.last_with("FREQUENCY");
  ASSERT_NE(plot, nullptr);
  ASSERT_EQ(plot->mode, 9);
  // Guards the indexing in lit_pixels, which does no bounds check of its own.
  ASSERT_EQ(plot->pixels.size(), std::size_t(640 * 350));
  std::vector<std::string> rows = lines_of(plot->text);
  // The label beside the top of the trace is the largest magnitude, 0.5.
  EXPECT_EQ(rows[7], " .5");
  EXPECT_EQ(rows[23].substr(0, 4), "  10");
  EXPECT_EQ(rows[23].substr(72), " 1000");
  EXPECT_EQ(rows[24].substr(29, 9), "FREQUENCY");
  // Axes (the label of row 8, pixel rows 98 to 111, is drawn over the y axis),
  // and the flat trace at y = 120 from step 1 (x = 20) to step 20 (x = 590).
  EXPECT_EQ(lit_pixels(*plot, 20, 20, 20, 97, 15), 78);
  EXPECT_EQ(lit_pixels(*plot, 20, 112, 20, 320, 15), 209);
  EXPECT_EQ(lit_pixels(*plot, 20, 320, 620, 320, 15), 601);
  // 590 - 24 + 1 = 567 pixels: every column is lit, so the trace is level and has no gaps.
  EXPECT_EQ(lit_pixels(*plot, 24, 120, 590, 120, 15), 567);
  // The last two checks find nothing right of the trace's end and nothing between the trace and
  // the x axis.
  EXPECT_EQ(lit_pixels(*plot, 591, 112, 630, 319, 15), 0);
  EXPECT_EQ(lit_pixels(*plot, 24, 121, 630, 319, 15), 0);
}

TEST(MeshSolverProgram, PlotWithNothingToScaleIsFlat) {
  struct Case {
    const char* what;
    std::string keys;
  };
  // A zero termination makes every magnitude 0, so there is no largest value to scale by; 100 to
  // 100 Hz has a single entry, so there is no span to spread along the x axis.
  const Case cases[] = {
      {"zero termination", one_mesh("10,1000", "10", "2,0,0", "0")},
      {"one decade boundary", one_mesh("100,100", "10", "2,0,0", "1")},
  };
  for (const Case& c : cases) {
    ProgramRun run = run_meshsolver(c.keys + "\r1\r9", true);
    EXPECT_EQ(run.status, 0) << c.what;
    const Shot* plot = run.last_with("FREQUENCY");
    ASSERT_NE(plot, nullptr) << c.what;
    ASSERT_EQ(plot->pixels.size(), std::size_t(640 * 350));
    // The area above the x axis stays empty, yet the screen with its FREQUENCY label was reached
    // and the run ended normally.
    EXPECT_EQ(lit_pixels(*plot, 24, 112, 630, 319, 15), 0) << c.what;
  }
}

// ------------------------------------------------------------------ printer

class MeshSolverPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number in the name keeps test processes running at the same time from writing to
    // one file.
    path_ = std::filesystem::temp_directory_path() /
            ("meshsolver_printer_" + std::to_string(::getpid()) + ".txt");
    // Printer output is compared from its first byte, so a file left by an earlier run has to go.
    std::filesystem::remove(path_);
    setenv("DFTLAB_PRINTER", path_.c_str(), 1);
    // A fixed clock and date make the heading of each listing predictable.
    setenv("DFTLAB_CLOCK", "04:05:06", 1);
    setenv("DFTLAB_DATE", "01-02-2003", 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so it is put back for the tests that follow.
    unsetenv("DFTLAB_PRINTER");
    unsetenv("DFTLAB_CLOCK");
    unsetenv("DFTLAB_DATE");
    std::filesystem::remove(path_);
  }
  std::string printed() const {
    // Binary mode keeps form feeds and line ends as they were written.
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  std::filesystem::path path_;
};

TEST_F(MeshSolverPrinter, ListingOfSixtyOneLinesByteForByte) {
  // FMIN 10, FMAX 150, 30 steps: D2 = 3, so 61 lines up to 1000 Hz, of which the
  // sweep reaches the 36 not above 150.1 Hz (10^(35/30) = 146.8, then 158.5).
  ProgramRun run = run_meshsolver(one_mesh("10,150", "30", "2,0,0", "1") + "\r\r\r3TEST CIRCUIT\r9");
  ASSERT_EQ(run.status, 0);

  std::string expected = "01-02-2003    04:05:06\n\nTEST CIRCUIT\n\n\n";
  // The ratio is rounded to single precision before it is raised to a power, because the program
  // holds it that way; the unrounded ratio could change the printed hundredths at high k.
  const float ratio = float(std::pow(10.0L, 1.0L / 30));
  for (int k = 1; k <= 61; ++k) {
    float f = float(10.0L * std::pow((long double)ratio, k - 1));
    double hundredths = double(f) * 100;
    // A frequency halfway between two hundredths could be rounded either way by two formatters.
    // This makes sure no line of the test depends on that choice.
    ASSERT_GT(std::abs(hundredths - std::floor(hundredths) - 0.5), 1e-3) << "tie at line " << k;
    char frequency[32];
    std::snprintf(frequency, sizeof frequency, "%8.2f        ", double(f));
    expected += frequency;
    expected += k <= 36 ? " 0.5000 +j  0.0000      0.50000  /  0.00\n" : " 0.0000 +j  0.0000     0.00000 / 0.00\n";
    // The first printed page ends after 52 lines with the mark and a form feed, and four line ends
    // move the remaining 9 lines down the next page.
    if (k == 52) expected += std::string(27, ' ') + "(MORE)\n\f\n\n\n\n";
  }
  expected += "\f\n";
  EXPECT_EQ(printed(), expected);
}

TEST_F(MeshSolverPrinter, EachListingAsksItsOwnName) {
  // One decade at one step gives two lines, so a single Enter reaches the menu. The quotes let the
  // second name contain a comma and are not printed.
  ProgramRun run = run_meshsolver(one_mesh("10,100", "1", "2,0,0", "1") + "\r3FIRST\r3\"SECOND, B\"\r9");
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.last_with("CIRCUIT NAME ? "), nullptr);
  const std::string page =
      "   10.00         0.5000 +j  0.0000      0.50000  /  0.00\n"
      "  100.00         0.5000 +j  0.0000      0.50000  /  0.00\n\f\n";
  // The second listing follows the first in the same file, each with its own heading and closing
  // form feed.
  EXPECT_EQ(printed(), "01-02-2003    04:05:06\n\nFIRST\n\n\n" + page +
                           "01-02-2003    04:05:06\n\nSECOND, B\n\n\n" + page);
}

}  // namespace
}  // namespace dftlab
