// The road through the synthesizer with the demo instrument: the tool's .WAV
// and harmonics file, a capture from the instrument's spectrum that matches the
// file, and a song whose notes sox reads at their pitches.
#include "audio/tests/soundbench_harness.h"

namespace dftlab::soundbench {
namespace {

using namespace bench_test;

const std::string ESC = "\x1b";

class SongRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system((std::string(DFTLAB_BIN_DIR) + "/make_instrument " + drive.path()).c_str()), 0);
  }
  DriveFolder drive;
};

// The 1342 numbers of the harmonics file, in file order.
std::vector<double> file_numbers(const std::string& path) {
  std::string text = read_file(path);
  for (char& c : text)
    if (c == ',') c = ' ';
  std::istringstream in(text);
  std::vector<double> numbers;
  for (double v; in >> v;) numbers.push_back(v);
  return numbers;
}

// The frequency (whole hertz, from..to) with the largest component in `x`.
template <typename Samples>
int strongest_hertz(const Samples& x, int from, int to, double rate) {
  int best = from;
  double best_amplitude = -1;
  for (int f = from; f <= to; ++f) {
    const double a = tone_amplitude(x, f, rate);
    if (a > best_amplitude) {
      best_amplitude = a;
      best = f;
    }
  }
  return best;
}

TEST_F(SongRoad, TheToolMakesTheInstrumentAndItsHarmonicsFile) {
  const SoxInfo info = sox_info(drive / "PIANO.WAV");
  EXPECT_EQ(info.rate, 8192);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.bits, 16);
  EXPECT_EQ(info.samples, 8192);
  const std::vector<double> numbers = file_numbers(drive / "PIANO00.HAR");
  ASSERT_EQ(numbers.size(), 1342u);
  for (int e = 0; e < 11; ++e) EXPECT_EQ(numbers[std::size_t(2 * 60 * e)], 220 * (e + 1)) << e;
  // At 8192 points and 8192 Hz a bin is a hertz: the strongest line is 220 Hz.
  const std::vector<long> x = sox_samples(drive / "PIANO.WAV");
  EXPECT_EQ(strongest_hertz(x, 100, 500, 8192), 220);
}

// The capture a person makes from the instrument's spectrum (bandwidth 30 Hz,
// centres 220, 440, ..., 2420 Hz) holds what the harmonics file holds.
TEST_F(SongRoad, ACaptureFromTheInstrumentMatchesTheHarmonicsFile) {
  std::string keys = "PIANO\r" "y" + ESC + ESC + "30\r";
  for (int e = 1; e <= 11; ++e) keys += std::to_string(220 * e) + "\r";
  std::vector<double> captured;
  const int status = run_on_state(keys, [&](State& st) {
    read_header_template(st);
    load_wave_file(st);
    transform_to_spectrum(st);
    capture_instrument_harmonics(st);
    EXPECT_EQ(st.synth.synth_bandwidth, 30);
    for (int slot = 0; slot <= 660; ++slot) {
      captured.push_back(st.synth.harmonics.CD[slot]);
      captured.push_back(st.synth.harmonics.SD[slot]);
    }
  });
  ASSERT_EQ(status, 0);
  const std::vector<double> numbers = file_numbers(drive / "PIANO00.HAR");
  ASSERT_EQ(numbers.size(), 1342u);
  for (std::size_t i = 0; i < captured.size(); ++i)
    ASSERT_NEAR(captured[i], numbers[i], 0.02 + 1e-5 * std::abs(numbers[i])) << "number " << i;
}

// Load the instrument, its harmonics file, and write four quarter notes: A, C,
// E and the A an octave down.
TEST_F(SongRoad, ASongOfTheDemoInstrumentPlaysItsNotes) {
  const ProgramRun program = run_soundbench("PIANO\r" "y" + ESC + "5" "6" "4" "y" "SONG.WAV\r" "A\r" "4\r"
                                            "C\r" "4\r" "E\r" "4\r" "o\r" "A\r" "4\r" "X\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  const SoxInfo info = sox_info(drive / "SONG.WAV");
  EXPECT_EQ(info.rate, 8192);
  EXPECT_EQ(info.samples, 4 * 2049);
  const std::vector<long> song = sox_samples(drive / "SONG.WAV");
  ASSERT_EQ(song.size(), 4u * 2049);
  // Each element moves by round(cf (1.0594631^n - 1)) bins: the fundamental of
  // 220 Hz lands on 262, 330 and 110 Hz.
  const int fundamentals[] = {220, 262, 330, 110};
  for (int note = 0; note < 4; ++note) {
    const std::vector<long> x(song.begin() + note * 2049, song.begin() + (note + 1) * 2049);
    EXPECT_NEAR(strongest_hertz(x, 80, 400, 8192), fundamentals[note], 2) << note;
  }
  EXPECT_TRUE(program.shows("SONG.WAV  NOTE 5"));
}

}  // namespace
}  // namespace dftlab::soundbench
