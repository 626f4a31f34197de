// stepcalculus: the square-wave spectrum, differentiation and integration on
// the spectrum, the guards, and whole runs on scripted keys.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "networks/stepcalculus.h"
#include "networks/tests/step_screens.h"

namespace dftlab::stepcalculus {
namespace {

using step_test::ProgramRun;
using step_test::lines_of;

ProgramRun run_stepcalculus(const std::string& keys) {
  return step_test::run_on_keys("stepcalculus", stepcalculus::run, keys);
}

// A square wave of height 1 has odd harmonics of amplitude (4/pi)/k. Each splits between bin k and
// its mirror, which leaves 2/pi/k in each: 0.63662 at k = 1 and 0.21221 at k = 3.
constexpr double two_over_pi = 0.63661977236758134;
constexpr double two_pi_exact = 6.283185307179586;

// A stepcalculus state of NP = 64 holding the square wave's spectrum, made
// through the program's own start-up and generator (graph display: one pause a
// display). Further pauses come from `more_keys`.
struct GeneratedSpectrum {
  // Members are built in declaration order, so the clock is frozen before the console exists and
  // released after the console is gone. Keep this member first.
  dftlab::testing::ScopedEnvironment frozen = step_test::freeze_clock();
  Console con;
  StepCalculus sc;
  // "6\r" answers the prompt for N, and the next two returns end the pauses after the time signal
  // and after its spectrum. A test must add one return in `more_keys` for each operation it calls.
  explicit GeneratedSpectrum(const std::string& more_keys)
      : con("stepcalculus", make_headless_front_end("6\r\r\r" + more_keys)) {
    step_workbench::start_up(con, sc, largest_calculus_exponent);
    generate_square_series(con, sc);
  }
};

TEST(StepCalculusSeries, SpectrumOfTheSquareWaveAtSixtyFourPoints) {
  GeneratedSpectrum g("");
  const StepCalculus& sc = g.sc;
  EXPECT_EQ(sc.domain_flag, -1);
  EXPECT_EQ(sc.generated_flag, 1);
  EXPECT_NEAR(sc.data_re(1), 0.0, 1e-6);
  EXPECT_NEAR(sc.data_im(1), -two_over_pi, 2e-6);
  EXPECT_NEAR(sc.data_im(3), -two_over_pi / 3, 2e-6);
  EXPECT_NEAR(sc.data_im(63), two_over_pi, 2e-6);
  // A sine puts -j in bin k and the conjugate +j in bin 64 - k, hence the opposite signs.
  for (int k = 1; k < 32; k += 2) {
    EXPECT_NEAR(sc.data_im(k), -two_over_pi / k, 2e-6) << k;
    EXPECT_NEAR(sc.data_im(64 - k), two_over_pi / k, 2e-6) << k;
  }
  // The wave has no even harmonics and no mean, so bins 0 and 32 are covered here too.
  for (int k = 0; k < 64; k += 2) {
    EXPECT_NEAR(sc.data_re(k), 0.0, 1e-6) << k;
    EXPECT_NEAR(sc.data_im(k), 0.0, 1e-6) << k;
  }
}

TEST(StepCalculusSeries, TableShowsTheTimeSignalThenItsSpectrum) {
  // N = 6, then 6 and n switch to tables, and 1 generates. The four returns page through two
  // tables of two pages each, and 7 exits.
  const ProgramRun run = run_stepcalculus("6\r6n\r1\r\r\r\r7");
  EXPECT_EQ(run.status, 0);
  const int time_page = run.find("TIME    AMPLITUDE   NOT USED     TIME   AMPLITUDE     NOT USED");
  ASSERT_GE(time_page, 0);
  const int spectrum_page = run.find("FREQ   F(COS)       F(SIN)       FREQ   F(COS)       F(SIN)");
  ASSERT_GT(spectrum_page, time_page);
  const std::vector<std::string> lines = lines_of(run.screen(spectrum_page));
  // The cosine parts are rounding residue around zero, so either sign is accepted. Bin 33 shares
  // the row with bin 1; it mirrors bin 31 and holds about 2/pi/31 = 0.0205.
  static const std::regex bin_one(
      R"(  1    [+-]0\.00000     -0\.63662       33    [+-]0\.00000     [+-]0\.0\d{4})");
  static const std::regex bin_three(R"(  3    [+-]0\.00000     -0\.21221       35 .*)");
  EXPECT_TRUE(std::regex_match(lines.at(6), bin_one)) << lines.at(6);
  EXPECT_TRUE(std::regex_match(lines.at(8), bin_three)) << lines.at(8);
  // Bin 63 closes the last page of the spectrum.
  const int last_page = run.find("C/R TO CONTINUE", spectrum_page + 1);
  ASSERT_GT(last_page, spectrum_page);
  EXPECT_NE(run.screen(last_page).find(" 31    +0.00000     -0.02"), std::string::npos)
      << run.screen(last_page);
  EXPECT_NE(run.screen(last_page).find("63    +0.00000     +0.63662"), std::string::npos)
      << run.screen(last_page);
}

TEST(StepCalculusOperations, DifferentiateThenIntegrateRestoresTheHarmonics) {
  GeneratedSpectrum g("\r\r");
  StepCalculus& sc = g.sc;
  // The operations work in place, so the reference has to be a copy taken before the first call.
  const StepCalculus before = sc;
  differentiate_spectrum(g.con, sc);
  // The product is 2 pi * 2/pi = 4, moved from the imaginary to the real part.
  EXPECT_NEAR(sc.data_re(1), two_pi_exact * two_over_pi, 1e-4);  // j*w times -j*2/pi
  integrate_spectrum(g.con, sc);
  EXPECT_EQ(sc.domain_flag, -1);
  for (int k = 1; k < 32; ++k) {
    for (int bin : {k, 64 - k}) {
      EXPECT_NEAR(sc.data_re(bin), before.data_re(bin), 1e-6) << bin;
      EXPECT_NEAR(sc.data_im(bin), before.data_im(bin), 1e-6) << bin;
    }
  }
  // Differentiation multiplies bin 0 by zero frequency, so integrating afterwards cannot bring a
  // mean value back. Both unpaired bins are compared exactly, without a tolerance.
  for (int bin : {0, 32}) {
    EXPECT_EQ(sc.data_re(bin).get(), 0.0f) << bin;
    EXPECT_EQ(sc.data_im(bin).get(), 0.0f) << bin;
  }
}

TEST(StepCalculusOperations, IntegratingTwiceDividesByMinusOmegaSquared) {
  GeneratedSpectrum g("\r\r");
  StepCalculus& sc = g.sc;
  const StepCalculus before = sc;
  integrate_spectrum(g.con, sc);
  integrate_spectrum(g.con, sc);
  for (int k = 1; k < 32; ++k) {
    // Two divisions by jw give -1/w^2. At k = 1 the divisor is -39.478, so -0.63662 becomes
    // +0.016126. The mirror bin has frequency -w, whose square is the same, so one divisor serves
    // both.
    const double divisor = -std::pow(two_pi_exact * k, 2);
    for (int bin : {k, 64 - k}) {
      EXPECT_NEAR(sc.data_im(bin), before.data_im(bin) / divisor, 1e-7) << bin;
      EXPECT_NEAR(sc.data_re(bin), before.data_re(bin) / divisor, 1e-7) << bin;
    }
  }
  // Bin 0 would need a division by zero frequency; integration must leave it exactly as it was.
  EXPECT_EQ(sc.data_re(0).get(), before.data_re(0).get());
}

TEST(StepCalculusGuards, SpectrumTooLargeToDifferentiateIsKept) {
  GeneratedSpectrum g("\r");
  StepCalculus& sc = g.sc;
  sc.data_im(1) = 1E38L;  // times 2 pi beyond the single range
  // Taken after the large value is planted, so the comparison below also expects 1E38 back in bin
  // 1.
  const StepCalculus before = sc;
  differentiate_spectrum(g.con, sc);
  const std::vector<std::string> lines = lines_of(g.con.screen().text());
  ASSERT_GE(lines.size(), 13u);
  EXPECT_EQ(lines[9], std::string(19, ' ') + "SPECTRUM TOO LARGE TO DIFFERENTIATE");
  EXPECT_EQ(lines[12], "ENTER TO CONTINUE?");
  // Bit-equal values in every bin, the spare element at `point_count` included, show that a
  // refusal leaves no partly differentiated spectrum.
  for (int bin = 0; bin <= sc.point_count; ++bin) {
    EXPECT_EQ(sc.data_re(bin).get(), before.data_re(bin).get()) << bin;
    EXPECT_EQ(sc.data_im(bin).get(), before.data_im(bin).get()) << bin;
  }
}

// Keys pressed many times: differentiating until the values would leave the
// single range, and integrating a spectrum without bin 0 until its largest
// value is far below 1E-36 (whose plot scale lies beyond the range), keep the
// program running.
TEST(StepCalculusGuards, RepeatedOperationsKeepTheProgramRunning) {
  // With N = 13 the top odd harmonic, 4095, grows by 2 pi * 4095, about 2.6E4, a press. From about
  // 1.6E-4 it would pass 3.4E38 at the tenth press, so twelve reach the refusal.
  std::string differentiated = "13\r1\r\r";
  for (int i = 0; i < 12; ++i) differentiated += "3\r";
  const ProgramRun many = run_stepcalculus(differentiated + "7");
  EXPECT_EQ(many.status, 0) << many.last_screen;
  EXPECT_GE(many.find("SPECTRUM TOO LARGE TO DIFFERENTIATE"), 0);

  // The single differentiation clears bin 0, which integration would otherwise carry along
  // unchanged as the largest value. Bin 1 then starts at 4 and shrinks by 2 pi a press, to about
  // 5E-44 after 55.
  std::string integrated = "5\r1\r\r3\r";
  for (int i = 0; i < 55; ++i) integrated += "4\r";
  const ProgramRun faint = run_stepcalculus(integrated + "7");
  EXPECT_EQ(faint.status, 0) << faint.last_screen;
  EXPECT_EQ(faint.find("SPECTRUM TOO LARGE"), -1);
}

TEST(StepCalculusGuards, RefuseBeforeGenerationAndOutsideTheSpectrum) {
  // 3 and 4 before anything, 2 before generation, then generate, inverse, and 3 again.
  const ProgramRun run = run_stepcalculus("3\r3\r4\r2\r1\r\r5\r3\r2\r7");
  EXPECT_EQ(run.status, 0) << run.last_screen;
  const std::string domain_row = std::string(19, ' ') + "MUST BE IN TRANSFORM DOMAIN";
  const std::string generate_row = std::string(19, ' ') + "MUST GENERATE FUNCTION FIRST";
  std::vector<std::string> refusals;
  for (const std::string& screen : run.screens) {
    const std::vector<std::string> lines = lines_of(screen);
    // Rows up to index 12 are read below, so shorter screens are skipped.
    if (lines.size() < 13) continue;
    if (lines[9] == domain_row) {
      refusals.push_back(lines[9]);
      EXPECT_EQ(lines[10] + lines[11], "") << screen;
      EXPECT_EQ(lines[12], "ENTER TO CONTINUE?") << screen;
    } else if (lines[9] == generate_row) {
      // This notice has its prompt one row higher than the domain notice, so the two layouts are
      // checked separately.
      refusals.push_back(lines[9]);
      EXPECT_EQ(lines[10], "") << screen;
      EXPECT_EQ(lines[11], "ENTER TO CONTINUE?") << screen;
    }
  }
  // The order matters: keys 3 and 4 at the start, key 2 before generation, then key 3 once the
  // inverse has left a time signal.
  EXPECT_EQ(refusals, std::vector<std::string>({domain_row, domain_row, generate_row, domain_row}));
  // The displays: the generated signal, its spectrum, the inverse, and the
  // forward transform that key 2 now makes of the time signal.
  int displays = 0;
  for (const std::string& screen : run.screens)
    displays += screen.find("TIME = 0") != std::string::npos;
  EXPECT_EQ(displays, 4);
}

TEST(StepCalculusStartUp, AcceptsFourteenAndRefusesFifteen) {
  const ProgramRun run = run_stepcalculus("15\r14\r7");
  EXPECT_EQ(run.status, 0);
  const int menu = run.find("MAIN MENU");
  // Strictly greater than 0, because the screen before the menu is read next.
  ASSERT_GT(menu, 0);
  EXPECT_NE(run.screen(menu - 1).find("N MUST BE A WHOLE NUMBER FROM 1 TO 14"), std::string::npos);
  const std::vector<std::string> lines = lines_of(run.screen(menu));
  EXPECT_EQ(lines[11], "     5 = INVERSE TRANSFORM");
  EXPECT_EQ(lines[15], "     7 = EXIT");
  EXPECT_EQ(lines[17], "          MAKE SELECTION :");
  EXPECT_NE(run.last_screen.find("STOP in module STEPCALCULUS"), std::string::npos);
}

}  // namespace
}  // namespace dftlab::stepcalculus
