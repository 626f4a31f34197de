// The fine-line spectrum: a tone between two bins found by the sweep, the
// polyline and its scale, and the prompt asked again for values it cannot sweep.
#include "audio/tests/soundbench_harness.h"

namespace dftlab::soundbench {
namespace {

using namespace bench_test;

const std::string ESC = "\x1b";

// 1024 samples at 1024 per second: a hertz is a bin.
constexpr int N = 1024;
constexpr double TONE_BIN = 100.375;
constexpr double AMPLITUDE = 10000;

std::vector<int> tone_between_bins() {
  std::vector<int> x;
  for (int i = 0; i < N; ++i) x.push_back(int(std::lround(AMPLITUDE * std::sin(2 * M_PI * TONE_BIN * i / N))));
  return x;
}

// The value after "label" on a screen, read as a number.
double number_after(const std::string& screen, const std::string& label) {
  const std::size_t at = screen.find(label);
  if (at == std::string::npos) return NAN;
  return std::stod(screen.substr(at + label.size()));
}

TEST(FineLineSpectrum, FindsAToneBetweenTwoBins) {
  DriveFolder drive;
  write_file(drive / "T.WAV", wave16(tone_between_bins(), N));
  const ProgramRun program = run_soundbench("T\r" "y" + ESC + "8" "100,4,8\r" "\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  // The prompt, then the readouts of the last point and of the largest line.
  EXPECT_TRUE(program.shows("CENTER FREQ, BANDWIDTH, AND 1/FREQ FRACTION (E.G. 350,30,8) ?\n"))
      << program.all();
  std::string screen;
  for (const std::string& s : program.screens)
    if (s.find("ENTER TO RETURN?") != std::string::npos) screen = s;
  EXPECT_EQ(screen.substr(0, screen.find('\n')).substr(0, 21), " 104  COS COMPONENT =");
  const double ymax = number_after(screen, "YMAX =");
  const double at = number_after(screen, "@ F =");
  EXPECT_NEAR(ymax, AMPLITUDE / 2, AMPLITUDE / 200) << screen;
  EXPECT_LE(std::abs(at - TONE_BIN), 1.0 / 16) << screen;
  // Frequency labels of row 20: lower end, centre, upper end.
  std::istringstream rows(screen);
  std::string row;
  for (int r = 1; r <= 20; ++r) std::getline(rows, row);
  EXPECT_EQ(row.substr(0, 4), " 96 ");
  EXPECT_EQ(row.substr(36, 5), " 100 ");
  EXPECT_EQ(row.substr(69, 4), " 104");
}

// A tone on bin 220: the largest line moves from 219.875 to 220, and the
// shorter readout clears the digits of the longer one (as does the first row's
// readout when its values shorten).
TEST(FineLineSpectrum, ReadoutsRedrawnInPlaceKeepNoOldDigits) {
  std::string screen;
  const int status = run_on_state("220,2,8\r" "\r", [&](State& st) {
    prepare_arrays(st, 10, N);
    for (int i = 0; i < N; ++i) st.arrays.S[i] = std::lround(AMPLITUDE * std::sin(2 * M_PI * 220 * i / N));
    show_fine_line_spectrum(st);
    screen = st.con.screen().text();
  });
  ASSERT_EQ(status, 0);
  std::istringstream rows(screen);
  std::string first, second;
  std::getline(rows, first);
  std::getline(rows, second);
  EXPECT_EQ(second.substr(second.find("@ F =")), "@ F = 220") << screen;
  EXPECT_EQ(first.substr(0, 21), " 222  COS COMPONENT =") << screen;
  EXPECT_EQ(std::count(first.begin(), first.end(), '='), 2) << screen;
}

// The centre line is 200 pixels high, so the polyline touches y = 100 at the
// centre; it peaks at the tone and stays above the baseline.
TEST(FineLineSpectrum, PolylineScaledToTheCentreLine) {
  std::vector<uint8_t> pixels;
  int width = 0;
  Real y_scale = 0, centre_magnitude = 0;
  const int status = run_on_state("100,4,8\r" "\r", [&](State& st) {
    prepare_arrays(st, 10, N);
    const std::vector<int> x = tone_between_bins();
    for (int i = 0; i < N; ++i) st.arrays.S[i] = x[std::size_t(i)];
    show_fine_line_spectrum(st);
    pixels = st.con.screen().pixels;
    width = st.con.screen().width;
    y_scale = st.synth.fine.fine_y_scale;
    centre_magnitude = direct_sum_at(st, 100).magnitude;
  });
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(double(y_scale * centre_magnitude), 200, 1e-3);
  const auto pixel = [&](int x, int y) { return pixels[std::size_t(y * width + x)]; };
  EXPECT_EQ(pixel(310, 100), 15);  // the centre line's point, over the centre mark
  EXPECT_EQ(pixel(310, 200), 7);   // the centre mark below it
  EXPECT_EQ(pixel(10, 200), 7);    // the left axis
  // Column of the highest polyline pixel: at the tone, x = 10 + 4.375 * 75.
  int top_x = -1, top_y = 1000;
  for (int y = 0; y < 300 && top_x < 0; ++y)
    for (int x = 11; x < 610; ++x)
      if (pixel(x, y) == 15 && y >= 42) {  // below the three text rows
        top_x = x;
        top_y = y;
        break;
      }
  EXPECT_NEAR(top_x, 10 + 4.375 * 75, 75.0 / 8) << top_y;
}

// A silent signal is drawn flat, after a refused line.
TEST(FineLineSpectrum, DrawsASilentBandFlat) {
  const std::string keys = "100,4,0\r" "100,4,2\r" "\r";
  std::string screen;
  Real ymax = -1, bandwidth = -1;
  const int status = run_on_state(keys, [&](State& st) {
    prepare_arrays(st, 10, N);
    st.synth.synth_bandwidth = 7;
    show_fine_line_spectrum(st);
    screen = st.con.screen().text();
    ymax = st.synth.fine.fine_ymax;
    bandwidth = st.synth.synth_bandwidth;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ymax, 0);
  EXPECT_EQ(bandwidth, 7);  // the synthesizer's bandwidth is its own
  EXPECT_NE(screen.find("ENTER TO RETURN?"), std::string::npos) << screen;
}

// A signal so faint that 200 / magnitude is beyond single range is drawn like
// any other, its centre line 200 pixels high, instead of ending with "Overflow".
TEST(FineLineSpectrum, DrawsAFaintSignalAtFullHeight) {
  Real y_scale = 0, centre_magnitude = 0;
  const int status = run_on_state("100,4,8\r" "\r", [&](State& st) {
    prepare_arrays(st, 10, N);
    const std::vector<int> x = tone_between_bins();
    for (int i = 0; i < N; ++i) st.arrays.S[i] = Real(x[std::size_t(i)]) * 1e-40L;
    show_fine_line_spectrum(st);
    y_scale = st.synth.fine.fine_y_scale;
    centre_magnitude = direct_sum_at(st, 100).magnitude;
  });
  ASSERT_EQ(status, 0);
  ASSERT_GT(centre_magnitude, 0);
  EXPECT_GT(y_scale, Real(3.4e38));
  EXPECT_NEAR(double(y_scale * centre_magnitude), 200, 1e-2);
}

// Fractions of 0 or below, a bandwidth under half a bin, values beyond the
// 16-bit range and steps too small to move the counter are asked again.
TEST(FineLineSpectrum, ReasonsForAskingAgain) {
  struct Case {
    const char* typed;
    const char* reason;
  };
  const Case cases[] = {
      {"100,4,0", "FRACTION MUST BE ABOVE 0"},
      {"100,4,-8", "FRACTION MUST BE ABOVE 0"},
      {"100,0.4,8", "BANDWIDTH MUST BE AT LEAST 1 HZ"},
      {"40000,4,8", "FREQUENCY OUT OF RANGE"},
      {"100,4,1E9", "FRACTION TOO FINE FOR THIS BAND"},
      {"100,4,1E-45", "FRACTION TOO SMALL"},  // its step 1 / fraction is beyond single range
  };
  for (const Case& c : cases) {
    std::string screen;
    // After the refused line the end of the key input ends the run.
    const int status = run_on_state(std::string(c.typed) + "\r", [&](State& st) {
      prepare_arrays(st, 10, N);
      try {
        show_fine_line_spectrum(st);
      } catch (...) {
        screen = st.con.screen().text();
        throw;
      }
    });
    EXPECT_EQ(status, 3) << c.typed;
    EXPECT_EQ(screen.substr(0, screen.find('\n')), c.reason) << c.typed;
  }
}

// A capture, then a fine-line spectrum with another bandwidth: the next note is
// built with the capture's bandwidth.
TEST(FineLineSpectrum, LeavesTheSynthesizerTableLayoutAlone) {
  const int status = run_on_state("100,9,1\r" "\r", [&](State& st) {
    prepare_arrays(st, 10, N);
    st.synth.synth_bandwidth = 2;
    st.synth.harmonics.CD[0] = 50;
    for (int j = 1; j <= 3; ++j) st.synth.harmonics.CD[j] = j;
    for (int e = 1; e < 11; ++e) st.synth.harmonics.CD[4 * e] = 900;
    st.arrays.S[3] = 1;
    show_fine_line_spectrum(st);
    build_note_spectrum(st);
    EXPECT_EQ(st.arrays.C[49], 1);
    EXPECT_EQ(st.arrays.C[50], 2);
    EXPECT_EQ(st.arrays.C[51], 3);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace dftlab::soundbench
