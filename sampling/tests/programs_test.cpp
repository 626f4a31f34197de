// The four programs as built, run as processes with their keys on standard
// input from start to end, their screens read back as text.
#include <gtest/gtest.h>

#include "fuzz/tests/program_cases.h"

namespace {

using dftlab::fuzzing::expect_program_runs;
using dftlab::fuzzing::ProgramCase;

TEST(SamplingPrograms, RunHeadlessFromStartToEnd) {
  const ProgramCase cases[] = {
      {"oversine", "\n5\n14.5\n\n\n4\n2\n5", 0, "                                       TRANSFORM OF WEIGHTED SINUSOID"},
      {"oversine", "\n5\n", 3, "          MAKE SELECTION :"},
      {"overcosine", "\n5\n3n\n115\n\n4\n2\n5", 0, "  7     +0.00000     +0.00000     15     +0.50000     -0.00000"},
      {"sinescan", "6\n15\n\n23\n4", 0, "STOP in module SINESCAN at address 08A5:5FE5"},
      {"sinescan", "6\n15\n\n23\n4", 0, "   5    +0.00000    +1.00000         21    +0.00000    -0.00000"},
      {"halfrate", "3\n12\n\n2", 0, "  0    +0.00000    +0.00000       4    +2.00000    +0.00000"},
      {"halfrate", "3\n11\n\n2", 0, "STOP in module HALFRATE at address 08A5:5FE5"},
  };
  expect_program_runs("sampling_programs", cases);
}

// The README's roads, key for key: each ends on the program's exit entry, so a
// pause the road leaves out would swallow that key and end the run on its input.
TEST(SamplingPrograms, ReadmeRoadsEndOnTheirExitEntries) {
  const ProgramCase cases[] = {
      {"oversine", "\n5\n14.5\n\n\n2\n14.5\n\n\n4\n2\n5", 0,
       "                                       TRANSFORM OF WEIGHTED SINUSOID"},
      {"overcosine", "\n5\n115\n\n2\n115\n\n4\n2\n5", 0, "          MAKE SELECTION :"},
      {"sinescan", "6\n15\n\n4", 0, "   5    +0.00000    +1.00000         21    +0.00000    -0.00000"},
      // At 32 points the spectrum's first row, the half-rate bin, is still on the screen.
      {"halfrate", "5\n12\n\n2", 0, "  0    +0.00000    +0.00000      16    +2.00000    +0.00000"},
  };
  expect_program_runs("sampling_programs", cases);
}

}  // namespace
