// The demo folder: the files the tool makes, as sox reads them, and the road a
// person takes through them.
#include "audio/tests/soundbench_harness.h"

namespace dftlab::soundbench {
namespace {

using namespace bench_test;

TEST(DemoFiles, MadeByTheToolAndReadBySox) {
  DriveFolder drive;
  ASSERT_EQ(std::system((std::string(DFTLAB_BIN_DIR) + "/make_demo_files " + drive.path()).c_str()), 0);
  struct Expected {
    const char* name;
    long rate, channels, bits, samples;
  };
  const Expected files[] = {
      {"CHORD.WAV", 8000, 1, 16, 8000},    {"TONE440.WAV", 22050, 1, 16, 11025},
      {"TONE1K.WAV", 8000, 1, 16, 1024},   {"SWEEP.WAV", 8000, 1, 16, 8000},
      {"STEREO.WAV", 22050, 2, 16, 11025}, {"TONE8BIT.WAV", 8000, 1, 8, 4000},
  };
  for (const Expected& e : files) {
    const SoxInfo info = sox_info(drive / e.name);
    EXPECT_EQ(info.rate, e.rate) << e.name;
    EXPECT_EQ(info.channels, e.channels) << e.name;
    EXPECT_EQ(info.bits, e.bits) << e.name;
    EXPECT_EQ(info.samples, e.samples) << e.name;
  }
  // The chord: load, transform, move the cursor, cut everything above 300 Hz,
  // transform back and save; the lowest note stays, the two above it go.
  const std::string ESC = "\x1b", UP = std::string(1, '\0') + "H";
  const ProgramRun program = run_soundbench("CHORD.WAV\r" "y" + ESC + "1" + UP + UP + ESC +
                                            "6" "l" "t" "300\r" "2" + ESC + "5" "2" "n" "LOW.WAV\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows("FILE = C:\\CHORD.WAV"));
  const std::vector<long> low = sox_samples(drive / "LOW.WAV");
  ASSERT_EQ(low.size(), 8192u);
  const std::vector<long> first(low.begin(), low.begin() + 8000);
  EXPECT_GT(tone_amplitude(first, 261.63, 8000), 7000);
  EXPECT_LT(tone_amplitude(first, 329.63, 8000), 300);
  EXPECT_LT(tone_amplitude(first, 392.0, 8000), 300);
}

// A demo file that is there (one a user changed) is kept; the missing ones are
// made, so a demo folder can be filled again at every start.
TEST(DemoFiles, ToolsKeepTheFilesThereAndMakeTheMissingOnes) {
  DriveFolder drive;
  const char* changed[] = {"CHORD.WAV", "VOICE.WAV", "PIANO.WAV"};
  for (const char* name : changed) write_file(drive / name, std::string("changed ") + name);
  for (const char* tool : {"make_demo_files", "make_voice", "make_instrument"})
    ASSERT_EQ(std::system((std::string(DFTLAB_BIN_DIR) + "/" + tool + " " + drive.path()).c_str()), 0)
        << tool;
  for (const char* name : changed) EXPECT_EQ(read_file(drive / name), std::string("changed ") + name);
  for (const char* name : {"TONE440.WAV", "TONE8BIT.WAV", "PIANO00.HAR"}) EXPECT_TRUE(drive.has(name)) << name;
  EXPECT_EQ(sox_info(drive / "TONE1K.WAV").samples, 1024);
}

}  // namespace
}  // namespace dftlab::soundbench
