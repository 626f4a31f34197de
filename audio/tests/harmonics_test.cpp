// The harmonic table: the capture from the spectrum, the note builder with its
// shifts and overlaps, and the harmonics file load.
#include <iomanip>

#include "audio/tests/soundbench_harness.h"

namespace dftlab::soundbench {
namespace {

using namespace bench_test;

// At N = 1024 and 1024 samples per second a hertz is a bin.
constexpr int N = 1024;

// Spectrum values that tell every bin apart.
Real cosine_value(int bin) { return bin + 0.25L; }
Real sine_value(int bin) { return -2.0L * bin; }

void fill_spectrum(State& st) {
  for (int k = 0; k <= st.points.n; ++k) {
    st.arrays.C[k] = cosine_value(k);
    st.arrays.S[k] = sine_value(k);
  }
}

// The answers of a capture: the bandwidth, then the eleven centres (hertz).
std::string capture_keys(const std::string& bandwidth, const std::vector<int>& centres) {
  std::string keys = bandwidth + "\r";
  for (int cf : centres) keys += std::to_string(cf) + "\r";
  return keys;
}

const std::vector<int> centres = {100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600};

TEST(HarmonicsCapture, KeepsTheBandsOfEachElementAtSemitoneZero) {
  std::string screen;
  const int status = run_on_state(capture_keys("3", centres), [&](State& st) {
    prepare_arrays(st, 10, N);
    fill_spectrum(st);
    capture_instrument_harmonics(st);
    screen = st.con.screen().text();
    EXPECT_EQ(st.synth.synth_bandwidth, 3);
    for (int e = 0; e < 11; ++e) {
      const int cf = centres[std::size_t(e)];
      EXPECT_EQ(st.synth.harmonics.CD[6 * e], cf);
      EXPECT_EQ(st.synth.harmonics.SD[6 * e], sine_value(cf - 3));
      for (int j = 1; j <= 5; ++j) {
        EXPECT_EQ(st.synth.harmonics.CD[6 * e + j], cosine_value(cf - 3 + j));
        EXPECT_EQ(st.synth.harmonics.SD[6 * e + j], sine_value(cf - 3 + j));
      }
    }
    // The last element's outer bin stays in the slot after its band.
    EXPECT_EQ(st.synth.harmonics.CD[66], cosine_value(603));
    for (int k = 0; k <= N; ++k) {
      const int from_centre = (k + 50) % 50 <= 2 ? (k + 50) % 50 : (k + 50) % 50 - 50;
      const bool in_band = k >= 98 && k <= 602 && from_centre >= -2 && from_centre <= 2;
      ASSERT_EQ(st.arrays.C[k], in_band ? cosine_value(k) : 0) << k;
      ASSERT_EQ(st.arrays.S[k], in_band ? sine_value(k) : 0) << k;
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_NE(screen.find("THIS ROUTINE WILL SAVE THE HARMONICS SELECTED IN THE ARRAYS\n"
                        "CD(X) AND SD(X) TO BE USED LATER IN THE SYNTHESIS OF A SONG.\n"
                        "THIS ALGORITHM IS IMPERFECT AS IT STANDS BUT WILL SERVE TO DEMONSTRATE\n"
                        "THE BASIC PRINCIPLE INVOLVED IN A HIGH QUALITY SYNTHESIZER.\n"
                        "INPUT BASIC INSTRUMENT SOUND ELEMENTS\n"
                        "BANDWIDTH FOR ALL ELEMENTS? 3\n"
                        "FREQUENCY CF0 FOR ELEMENT 0 ? 100\n"
                        "FREQUENCY CF0 FOR ELEMENT 1 ? 150\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("FREQUENCY CF0 FOR ELEMENT 10 ? 600"), std::string::npos);
}

TEST(HarmonicsCapture, BandwidthZeroStoresEveryElementInSlotZero) {
  const int status = run_on_state(capture_keys("0.4", centres), [&](State& st) {
    prepare_arrays(st, 10, N);
    fill_spectrum(st);
    capture_instrument_harmonics(st);
    EXPECT_EQ(st.synth.synth_bandwidth, 0);
    EXPECT_EQ(st.synth.harmonics.CD[0], 600);
    EXPECT_EQ(st.synth.harmonics.SD[0], sine_value(600));
    EXPECT_EQ(st.synth.harmonics.CD[1], 0);
    for (int k = 0; k <= N; ++k) ASSERT_EQ(st.arrays.C[k] + st.arrays.S[k], 0) << k;
  });
  EXPECT_EQ(status, 0);
}

// Bandwidths beyond 72 bins, negative ones and bands reaching past either end
// of the arrays are asked again; the accepted values are captured.
TEST(HarmonicsCapture, AsksAgainForBandsThatDoNotFit) {
  std::vector<int> answers = centres;
  answers.insert(answers.begin(), {2, 1022, 1000000});
  std::string screen;
  const int status = run_on_state(capture_keys("73\r" "-1\r" "72.5", answers), [&](State& st) {
    prepare_arrays(st, 10, N);
    fill_spectrum(st);
    capture_instrument_harmonics(st);
    screen = st.con.screen().text();
    EXPECT_EQ(st.synth.synth_bandwidth, 72);
    EXPECT_EQ(st.synth.harmonics.CD[0], 100);
    EXPECT_EQ(st.synth.harmonics.CD[2 * 10 * 72], 600);
  });
  EXPECT_EQ(status, 0);
  EXPECT_NE(screen.find("BANDWIDTH FOR ALL ELEMENTS? 73\nBANDWIDTH MUST BE 0 TO 72 HZ\n"
                        "BANDWIDTH FOR ALL ELEMENTS? -1\nBANDWIDTH MUST BE 0 TO 72 HZ\n"
                        "BANDWIDTH FOR ALL ELEMENTS? 72.5\n"
                        "FREQUENCY CF0 FOR ELEMENT 0 ? 2\nCF0 MUST BE 72 TO 952 HZ\n"
                        "FREQUENCY CF0 FOR ELEMENT 0 ? 1022\nCF0 MUST BE 72 TO 952 HZ\n"
                        "FREQUENCY CF0 FOR ELEMENT 0 ? 1000000\nCF0 MUST BE 72 TO 952 HZ\n"
                        "FREQUENCY CF0 FOR ELEMENT 0 ? 100\n"),
            std::string::npos)
      << screen;
}

// With an odd bandwidth a centre half a bin inside either end rounds (halves to
// even) to a band that reaches one bin past it: refused like any band that does
// not fit, at both ends.
TEST(HarmonicsCapture, RefusesACentreWhoseRoundedBandLeavesTheArrays) {
  const std::vector<int> later(centres.begin() + 1, centres.end());
  const std::string keys = "3\r" "2.5\r" "1021.5\r" + capture_keys("3.5", later);
  std::string screen;
  const int status = run_on_state(keys, [&](State& st) {
    prepare_arrays(st, 10, N);
    fill_spectrum(st);
    capture_instrument_harmonics(st);
    screen = st.con.screen().text();
    EXPECT_EQ(st.synth.harmonics.CD[0], 4);
    EXPECT_EQ(st.synth.harmonics.SD[0], sine_value(1));
  });
  EXPECT_EQ(status, 0) << screen;
  EXPECT_NE(screen.find("FREQUENCY CF0 FOR ELEMENT 0 ? 2.5\nCF0 MUST BE 3 TO 1021 HZ\n"
                        "FREQUENCY CF0 FOR ELEMENT 0 ? 1021.5\nCF0 MUST BE 3 TO 1021 HZ\n"
                        "FREQUENCY CF0 FOR ELEMENT 0 ? 3.5\n"
                        "FREQUENCY CF0 FOR ELEMENT 1 ? 150\n"),
            std::string::npos)
      << screen;
}

// A table with element 0 at `cf` (band values 1, 2, 3 ... in C and their
// negatives in S) and every other element at centre 900 with empty bands.
void set_single_band(State& st, int cf, int b) {
  st.synth.synth_bandwidth = b;
  for (int e = 1; e < 11; ++e) st.synth.harmonics.CD[2 * e * b] = 900;
  st.synth.harmonics.CD[0] = cf;
  for (int j = 1; j < 2 * b; ++j) {
    st.synth.harmonics.CD[j] = j;
    st.synth.harmonics.SD[j] = -j;
  }
}

TEST(HarmonicsNoteBuild, ShiftsTheBandAsABlock) {
  struct Case {
    int semitones, shift;
  };
  const Case cases[] = {{12, 100}, {7, 50}, {3, 19}, {0, 0}, {-2, -11}, {-12, -50}};
  for (const Case& c : cases) {
    const int status = run_on_state("", [&](State& st) {
      prepare_arrays(st, 10, N);
      fill_spectrum(st);
      set_single_band(st, 100, 3);
      st.synth.note_semitones = c.semitones;
      build_note_spectrum(st);
      for (int k = 2; k <= N; ++k) {
        const int j = k - (100 + c.shift) + 3;  // slot of the band value placed at bin k
        const bool placed = j >= 1 && j <= 5;
        ASSERT_EQ(st.arrays.C[k], placed ? j : 0) << c.semitones << " bin " << k;
        ASSERT_EQ(st.arrays.S[k], placed ? -j : 0) << c.semitones << " bin " << k;
      }
    });
    EXPECT_EQ(status, 0) << c.semitones;
  }
}

TEST(HarmonicsNoteBuild, TheLaterElementWinsWhereBandsOverlap) {
  const int status = run_on_state("", [&](State& st) {
    prepare_arrays(st, 10, N);
    HarmonicTable& t = st.synth.harmonics;
    st.synth.synth_bandwidth = 3;
    t.CD[0] = 100;  // bins 98..102
    t.CD[6] = 103;  // bins 101..105
    for (int j = 1; j <= 5; ++j) {
      t.CD[j] = 10 + j;
      t.CD[6 + j] = 20 + j;
    }
    build_note_spectrum(st);
    const Real expected[] = {11, 12, 13, 21, 22, 23, 24, 25};  // bins 98..105
    for (int k = 98; k <= 105; ++k) EXPECT_EQ(st.arrays.C[k], expected[k - 98]) << k;
  });
  EXPECT_EQ(status, 0);
}

// Bins a shift moves below 0 or above N are left out instead of ending the
// program, and a centre far outside the arrays places nothing.
TEST(HarmonicsNoteBuild, LeavesOutBinsMovedOutsideTheArrays) {
  struct Case {
    int cf, semitones;
    std::vector<int> placed;  // bins 0.. that hold band values, in slot order
  };
  const Case cases[] = {
      {2, -12, {0, 1, 2, 3}},  // shift -1: the band's first bin would be -1
      {1020, 12, {}},          // shift 1020: every bin beyond N
      {1000000, 0, {}},
      {-1000000, -12, {}},
  };
  for (const Case& c : cases) {
    const int status = run_on_state("", [&](State& st) {
      prepare_arrays(st, 10, N);
      set_single_band(st, c.cf, 3);
      st.synth.note_semitones = c.semitones;
      build_note_spectrum(st);
      int nonzero = 0;
      for (int k = 0; k <= N; ++k) nonzero += st.arrays.C[k] != 0;
      EXPECT_EQ(nonzero, int(c.placed.size())) << c.cf;
      for (std::size_t i = 0; i < c.placed.size(); ++i)
        EXPECT_EQ(st.arrays.C[c.placed[i]], Real(5 - c.placed.size() + 1 + i)) << c.cf;
    });
    EXPECT_EQ(status, 0) << c.cf;
  }
}

// ---- the harmonics file

// Field values of slot i: element centres 100, 150, ..., 600 in CD slots 0,
// 60, ..., 600, other slots values that tell them apart.
Real file_cd(int slot) { return slot % 60 == 0 && slot <= 600 ? 100 + 50 * (slot / 60) : slot / 8.0L; }
Real file_sd(int slot) { return -slot / 4.0L; }

std::string harmonics_file_text(int numbers) {
  std::ostringstream out;
  out << std::setprecision(9);
  for (int i = 0; i < numbers; ++i) {
    const int slot = i / 2;
    out << (i % 2 == 0 ? file_cd(slot) : file_sd(slot));
    // Pairs on a line, separated by a comma; some lines with CR LF.
    out << (i % 2 == 0 ? "," : slot % 3 == 0 ? "\r\n" : "\n");
  }
  return out.str();
}

TEST(HarmonicsFile, LoadsBandwidthThirtyAndTheNextBuildReadsItsCentres) {
  DriveFolder drive;
  write_file(drive / "piano00.har", harmonics_file_text(1342));
  const int status = run_on_state("", [&](State& st) {
    prepare_arrays(st, 11, 2048);
    st.arrays.S[7] = 123;
    st.synth.harmonics.CD[671] = 9;
    load_instrument_harmonics(st);
    EXPECT_EQ(st.synth.synth_bandwidth, 30);
    EXPECT_EQ(st.arrays.S[7], 123);  // the spectrum is left as it was
    for (int slot = 0; slot <= 670; ++slot) {
      ASSERT_EQ(st.synth.harmonics.CD[slot], file_cd(slot)) << slot;
      ASSERT_EQ(st.synth.harmonics.SD[slot], file_sd(slot)) << slot;
    }
    EXPECT_EQ(st.synth.harmonics.CD[671], 9);
    build_note_spectrum(st);
    for (int e = 0; e <= 10; ++e) {
      const int cf = 100 + 50 * e;
      // Bands of 59 bins overlap their neighbours: element E owns the bins above
      // the previous band, the later element winning.
      for (int d = -29; d <= 29; ++d) {
        if (e < 10 && d > 20) continue;
        ASSERT_EQ(st.arrays.C[cf + d], file_cd(60 * e + 30 + d)) << e << " " << d;
        ASSERT_EQ(st.arrays.S[cf + d], file_sd(60 * e + 30 + d)) << e << " " << d;
      }
    }
    EXPECT_EQ(st.arrays.C[600 + 30], 0);
    EXPECT_EQ(st.arrays.C[100 - 30], 0);
  });
  EXPECT_EQ(status, 0);
}

// Numbers are read as a text file gives numbers: a blank also ends a number, and
// empty lines and a comma before a line end separate nothing.
TEST(HarmonicsFile, BlanksEmptyLinesAndTrailingCommasSeparateLikeNumbers) {
  std::string text;
  for (int slot = 0; slot <= 670; ++slot) {
    std::ostringstream pair;
    pair << std::setprecision(9) << file_cd(slot) << (slot % 2 ? " \t " : ", ") << file_sd(slot);
    text += pair.str() + (slot % 3 == 0 ? ",\n" : slot % 3 == 1 ? "\n\n" : "\r\n  \r\n");
  }
  DriveFolder drive;
  write_file(drive / "PIANO00.HAR", text);
  const int status = run_on_state("", [&](State& st) {
    prepare_arrays(st, 11, 2048);
    load_instrument_harmonics(st);
    EXPECT_EQ(st.synth.synth_bandwidth, 30);
    for (int slot = 0; slot <= 670; ++slot) {
      ASSERT_EQ(st.synth.harmonics.CD[slot], file_cd(slot)) << slot;
      ASSERT_EQ(st.synth.harmonics.SD[slot], file_sd(slot)) << slot;
    }
  });
  EXPECT_EQ(status, 0);
}

// A missing file, too few numbers or a field that is not a number: one line,
// the pause, and the table and bandwidth as they were.
TEST(HarmonicsFile, ProblemsLeaveTheTableAsItWas) {
  std::string with_word = harmonics_file_text(1342);
  with_word.replace(with_word.find("\n0.25,") + 1, 4, "abc");
  std::string with_tail = harmonics_file_text(1342);
  with_tail.replace(with_tail.find(",-1.75\n") + 1, 5, "-1.75x");
  struct Case {
    std::optional<std::string> file;
    std::string line;
  };
  const Case cases[] = {
      {std::nullopt, "FILE NOT FOUND: C:\\PIANO00.HAR"},
      {harmonics_file_text(1341), "ONLY 1341 OF 1342 NUMBERS IN C:\\PIANO00.HAR - NOTHING LOADED"},
      {"", "ONLY 0 OF 1342 NUMBERS IN C:\\PIANO00.HAR - NOTHING LOADED"},
      {with_word, "FIELD 5 OF C:\\PIANO00.HAR IS NOT A NUMBER - NOTHING LOADED"},
      {with_tail, "FIELD 16 OF C:\\PIANO00.HAR IS NOT A NUMBER - NOTHING LOADED"},
  };
  for (const Case& c : cases) {
    DriveFolder drive;
    if (c.file) write_file(drive / "PIANO00.HAR", *c.file);
    std::string screen;
    const int status = run_on_state("\r", [&](State& st) {
      prepare_arrays(st, 10, N);
      set_single_band(st, 100, 3);
      load_instrument_harmonics(st);
      screen = st.con.screen().text();
      EXPECT_EQ(st.synth.synth_bandwidth, 3);
      EXPECT_EQ(st.synth.harmonics.CD[0], 100);
      EXPECT_EQ(st.synth.harmonics.CD[1], 1);
      EXPECT_EQ(st.synth.harmonics.SD[2], -2);
      EXPECT_EQ(st.synth.harmonics.CD[7], 0);
    });
    EXPECT_EQ(status, 0) << c.line;
    EXPECT_NE(screen.find(c.line + "\nC/R TO CONTINUE?"), std::string::npos) << screen;
    EXPECT_EQ(drive.has("PIANO00.HAR"), c.file.has_value());  // nothing created
  }
}

}  // namespace
}  // namespace dftlab::soundbench
