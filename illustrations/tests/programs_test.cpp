// The programs as built, run as processes with their keys on standard input
// and their screens read back as text. ditherdemo's 60000 passes
// take too long for a test run; its tests run it in-process with fewer passes.
#include <gtest/gtest.h>

#include "fuzz/tests/program_cases.h"

namespace {

using dftlab::fuzzing::expect_program_runs;
using dftlab::fuzzing::ProgramCase;

TEST(IllustrationPrograms, RunHeadlessFromStartToEnd) {
  const ProgramCase cases[] = {
      {"average", "2\n10\n0.5\nn", 0, "THE AVERAGE DETERMINED BY THE TRAPEZOIDAL RULE IS  33.375"},
      {"average", "2\n10\n", 3, " USE A STEP SIZE OF: (E.G., 0.5)?"},
      {"squareseries", "1\n\n", 0, "1.500000    %-1.273239"},
      {"impulsesum", "0\n\n", 0, "   16.00000"},
      {"aliasdemo", "0.9\nn", 0, "AGAIN (Y/N)?"},
      {"stretchdemo", "1\n\n\n\n\n\n\n2", 0, "         FREQUENCY DOMAIN (MAG)"},
      {"sincrebuild", "\n\n", 0, "?"},
  };
  expect_program_runs("illustration_programs", cases);
}

}  // namespace
