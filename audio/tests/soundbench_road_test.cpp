// Whole runs of soundbench on files made by sox: load, transform, filter,
// transform back and save, with the saved file read back by sox.
#include "audio/tests/soundbench_harness.h"

namespace dftlab::soundbench {
namespace {

using namespace bench_test;

// Types whole sessions into soundbench as one string of keys and checks both the screens it drew
// and the file it saved. A test builds its input with sox in a fresh DriveFolder, which has to
// exist before the run because the program loads from it and saves into it. The saved samples are
// then compared with samples that sox or the test reads from the input files. The two notch tests
// share notch_road and expect_only_the_first_tone, so the keys must give the same result through
// run_soundbench and through the built binary.
const std::string ESC = "\x1b";

// Two tones on whole bins of N = 1024 at 8000 Hz: 1000 Hz is bin 128, 2500 Hz bin 320.
void make_two_tones(const DriveFolder& drive) {
  // The length 1024s counts samples, so the file holds exactly 1000 * 1024 / 8000 = 128 cycles. A
  // broken cycle would spread the tone over neighbouring bins, and the notch could not separate
  // the two tones so sharply.
  sox_make("-r 8000 -n -b 16 -c 1 " + drive / "A.WAV" + " synth 1024s sine 1000 vol 0.3");
  sox_make("-r 8000 -n -b 16 -c 1 " + drive / "B.WAV" + " synth 1024s sine 2500 vol 0.3");
  // Without the explicit -v 1 sox would halve each input while mixing, and the kept tone would no
  // longer match A.WAV. The sum cannot clip, as 0.3 + 0.3 is 0.6 of full scale.
  sox_make("-m -v 1 " + drive / "A.WAV" + " -v 1 " + drive / "B.WAV" + " " + drive / "MIX.WAV");
}

// Load, look, transform, look, notch out 2500 Hz, transform back, look, save, exit.
const std::string notch_road = "MIX\r" "y" + ESC + "1" + ESC + "6" "n" "2500,100\r" "2" + ESC +
                               "5" "2" "n" "OUT.WAV\r" "9";

void expect_only_the_first_tone(const DriveFolder& drive) {
  const SoxInfo info = sox_info(drive / "OUT.WAV");
  EXPECT_EQ(info.rate, 8000);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.bits, 16);
  EXPECT_EQ(info.samples, 1024);
  // 44 header bytes plus 1024 samples of two bytes make 2092, so the save writes no further chunk.
  EXPECT_EQ(std::filesystem::file_size(drive / "OUT.WAV"), 44u + 2 * 1024);
  const std::vector<long> out = sox_samples(drive / "OUT.WAV");
  const std::vector<long> mix = sox_samples(drive / "MIX.WAV");
  const std::vector<long> first = sox_samples(drive / "A.WAV");
  // The loop below indexes `first` by the length of `out`, so a wrong length has to stop the check
  // here.
  ASSERT_EQ(out.size(), 1024u);
  // Shows that the tone was there to be removed: 0.3 of full scale is about 9830. Without this
  // check a mix lacking 2500 Hz would pass the next line too.
  EXPECT_GT(tone_amplitude(mix, 2500, 8000), 9000);
  EXPECT_LT(tone_amplitude(out, 2500, 8000), 5);
  EXPECT_NEAR(tone_amplitude(out, 1000, 8000), tone_amplitude(first, 1000, 8000), 5);
  // The signal that is left is the first tone, sample for sample (floor rounding aside).
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], first[i], 2) << i;
}

TEST(SoundbenchRoad, NotchFilterRemovesOneToneAndKeepsTheOther) {
  DriveFolder drive;
  make_two_tones(drive);
  const ProgramRun program = run_soundbench(notch_road);
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows(" 1024  AFTER WORDSIZE & # CHANNELS")) << program.all();
  EXPECT_TRUE(program.shows("8 * QF =  8192  PROCEED?"));
  EXPECT_TRUE(program.shows("FILE = C:\\MIX.WAV"));
  EXPECT_TRUE(program.shows("USE ARROWS TO MOVE CURSOR/ESC TO EXIT"));
  EXPECT_TRUE(program.shows("CENTER FREQUENCY & BANDWIDTH?"));
  EXPECT_TRUE(program.shows("FILENAME ('PATH' TO CHANGE PATH) C:\\?"));
  expect_only_the_first_tone(drive);
}

TEST(SoundbenchRoad, TheProgramRunsWithKeysOnStandardInput) {
  DriveFolder drive;
  make_two_tones(drive);
  write_file(drive / "keys", notch_road);
  // Both variables must be set before std::system, since the child process takes its environment
  // from this one at its start.
  ScopedEnvironment headless("DFTLAB_DISPLAY", "headless");
  ScopedEnvironment log("DFTLAB_SCREEN_LOG", drive / "screens");
  const int status = std::system((std::string(DFTLAB_BIN_DIR) + "/soundbench < " + drive / "keys" +
                                  " > " + drive / "stdout").c_str());
  // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // This run has no ProgramRun to ask, so the screens are searched in the log file named by
  // DFTLAB_SCREEN_LOG.
  EXPECT_NE(read_file(drive / "screens").find("NOTCH FILTER ROUTINE"), std::string::npos);
  expect_only_the_first_tone(drive);
}

TEST(SoundbenchRoad, StereoBandPassWithAListChunkAt22050) {
  DriveFolder drive;
  // Bin 100 and bin 400 of N = 2048 at 22050 Hz, one tone in each channel.
  sox_make("-r 22050 -n -b 16 -c 2 " + drive / "PLAIN.WAV" +
           " synth 2048s sine 1076.66015625 sine 4306.640625 vol 0.3");
  // remix 1 takes out the first channel alone, which is the reference for the mono file that the
  // program saves from stereo input.
  sox_make(drive / "PLAIN.WAV" + " " + drive / "LEFT.WAV" + " remix 1");
  // The same file with a LIST chunk between the format and the data.
  const std::string plain = read_file(drive / "PLAIN.WAV");
  // The splice below relies on fixed offsets: 12 bytes of RIFF header and 24 of format chunk put
  // the data chunk at 36. If sox wrote another layout, the cut would fall inside a chunk.
  ASSERT_EQ(plain.substr(36, 4), "data");
  write_file(drive / "STEREO.WAV",
             riff(plain.substr(12, 24) + chunk("LIST", "INFOICMTmade") + plain.substr(36)));

  const ProgramRun program = run_soundbench("STEREO.WAV\r" "y" + ESC + "1" + ESC + "6" "b" "1076.66,50\r" "2" +
                                 ESC + "5" "2" "n" "BAND.WAV\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows(" 2048  AFTER WORDSIZE & # CHANNELS")) << program.all();
  const SoxInfo info = sox_info(drive / "BAND.WAV");
  EXPECT_EQ(info.rate, 22050);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.samples, 2048);
  const std::vector<long> out = sox_samples(drive / "BAND.WAV");
  const std::vector<long> left = sox_samples(drive / "LEFT.WAV");
  EXPECT_LT(tone_amplitude(out, 4306.640625, 22050), 5);
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], left[i], 2) << i;
}

// The run has no transform between load and save, so the samples must match exactly. A byte of 200
// is saved as 73, and a byte of 128 as 1.
TEST(SoundbenchRoad, EightBitSamplesAreTheByteMinus127) {
  DriveFolder drive;
  sox_make("-r 8000 -n -b 8 -c 1 " + drive / "TONE8.WAV" + " synth 1000s sine 440 vol 0.5");
  const ProgramRun program = run_soundbench("TONE8\r" "y" + ESC + "5" "2" "n" "OUT.WAV\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  const std::string in = read_file(drive / "TONE8.WAV");
  const std::vector<long> out = sox_samples(drive / "OUT.WAV");
  ASSERT_EQ(out.size(), 1024u);
  // The 1000 samples are filled up with zeros to N = 1024, so the two ranges are checked apart.
  // The cast to unsigned char matters where char is signed: there a byte of 200 would read as -56.
  for (std::size_t i = 0; i < 1000; ++i)
    ASSERT_EQ(out[i], long(static_cast<unsigned char>(in[44 + i])) - 127) << i;
  for (std::size_t i = 1000; i < 1024; ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST(SoundbenchRoad, SavedHeaderBytes) {
  DriveFolder drive;
  sox_make("-r 22050 -n -b 16 -c 1 " + drive / "T.WAV" + " synth 1000s sine 440 vol 0.3");
  const ProgramRun program = run_soundbench("T\r" "y" + ESC + "5" "2" "n" "OUT\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  const std::string saved = read_file(drive / "OUT");  // the save adds no extension
  ASSERT_EQ(saved.size(), 44u + 2048);
  // The strings with zero bytes are given an explicit length, because a plain literal would end at
  // its first zero. The numbers are little-endian: 0x0824 = 2084 is 36 + 2048, 0x5622 is the rate
  // 22050, 0xAC44 = 44100 is the bytes per second at two bytes a sample, and 0x0800 = 2048 is the
  // data size.
  const std::string expected = "RIFF" + std::string("\x24\x08\0\0", 4) + "WAVEfmt " +
                               std::string("\x10\0\0\0\x01\0\x01\0", 8) +
                               std::string("\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0", 12) + "data" +
                               std::string("\0\x08\0\0", 4);
  EXPECT_EQ(saved.substr(0, 44), expected);
}

// The gain stays for later saves: a file saved with gain 2, loaded and saved
// again holds four times the samples, clipped to 16 bits where they do not fit.
TEST(SoundbenchRoad, GainThenReloadOfTheSavedFileAndClipping) {
  DriveFolder drive;
  sox_make("-r 8000 -n -b 16 -c 1 " + drive / "A.WAV" + " synth 1024s sine 1000 vol 0.3");
  // The second save answers "n", yet its samples are doubled again because the gain of 2 from the
  // first save still holds.
  const ProgramRun program = run_soundbench("A\r" "y" + ESC + "5" "2" "y" "2\r" "\r" "OUT.WAV\r" +
                                            "5" "3" "OUT\r" "y" + ESC + "5" "2" "n" "OUT2.WAV\r" +
                                            "\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  const std::vector<long> a = sox_samples(drive / "A.WAV");
  long peak = 0, beyond = 0;
  for (long v : a) {
    peak = std::max(peak, std::labs(v));
    // Counts the samples that clip only in the second save: 8191 gives 32764 and fits, 8192 gives
    // 32768 and does not. The first save stays in range, as a peak near 9830 doubles to about
    // 19660.
    if (4 * v > 32767 || 4 * v < -32768) ++beyond;
  }
  EXPECT_TRUE(program.shows("THE PEAK VALUE IN THE ARRAY IS  " + std::to_string(peak))) << program.all();
  EXPECT_TRUE(program.shows("MAXIUM GAIN = "));
  EXPECT_TRUE(program.shows("GAIN =  2"));
  EXPECT_TRUE(program.shows("FILE = C:\\OUT.WAV"));
  // Makes sure that the input really reaches the clipping, otherwise the clamp below would prove
  // nothing.
  ASSERT_GT(beyond, 0);
  EXPECT_TRUE(program.shows("CLIPPED " + std::to_string(beyond) + " SAMPLES TO 16 BITS"));
  const std::vector<long> twice = sox_samples(drive / "OUT.WAV");
  const std::vector<long> four = sox_samples(drive / "OUT2.WAV");
  ASSERT_EQ(four.size(), 1024u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(twice[i], 2 * a[i]) << i;
    ASSERT_EQ(four[i], std::clamp(4 * a[i], -32768L, 32767L)) << i;
  }
}

}  // namespace
}  // namespace dftlab::soundbench
