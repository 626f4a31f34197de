// make_demo_files DIR: writes the demo .WAV files of soundbench that DIR lacks,
// made here from formulas: a chord, single tones, a voice-like glide, a stereo
// pair and an 8-bit tone, at 8000 and 22050 Hz; and picturebench's 64 x 64
// 8-bit grey picture PICTURE.BMP. A file already there is kept.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "console/testing/wave_bytes.h"
#include "fuzz/bad_bmp_files.h"
#include "tools/demo_file.h"

namespace {

constexpr double pi = 3.14159265358979323846;

struct Demo {
  const char* name;
  int rate;
  int channels;
  int bits;
  double seconds;
  // Sample value in -1..1 of `channel` at time t (seconds).
  std::function<double(int channel, double t)> signal;
};

std::string wave_bytes(const Demo& d) {
  const auto frames = uint32_t(std::lround(d.seconds * d.rate));
  std::vector<int> samples;
  for (uint32_t i = 0; i < frames; ++i)
    for (int c = 0; c < d.channels; ++c) {
      const double v = std::fmax(-1.0, std::fmin(1.0, d.signal(c, double(i) / d.rate)));
      samples.push_back(int(std::lround(d.bits == 16 ? v * 32767 : 128 + v * 127)));
    }
  const std::string data = d.bits == 16 ? dftlab::testing::pcm16(samples) : dftlab::testing::pcm8(samples);
  return dftlab::testing::pcm_wave(data, uint32_t(d.rate), d.channels, d.bits);
}

double tone(double hertz, double t) { return std::sin(2 * pi * hertz * t); }

// A voice-like glide: a pulse-rich source whose pitch rises and falls, shaped
// by two resonances and a syllable envelope.
double glide(double t) {
  const double pitch = 120 + 80 * std::sin(pi * t);
  const double phase = 2 * pi * (120 * t - 80 / pi * (std::cos(pi * t) - 1));
  double v = 0;
  for (int k = 1; k * pitch < 3500; ++k) {
    const double f = k * pitch;
    const double formants = std::exp(-std::pow((f - 700) / 250, 2)) +
                            0.6 * std::exp(-std::pow((f - 1200) / 300, 2)) + 0.05;
    v += formants * std::sin(k * phase) / std::sqrt(k);
  }
  const double syllables = std::pow(std::sin(pi * 3 * t), 2);
  return 0.35 * syllables * v;
}

const std::vector<Demo> demos = {
    {"CHORD.WAV", 8000, 1, 16, 1.0,
     [](int, double t) { return 0.25 * (tone(261.63, t) + tone(329.63, t) + tone(392.0, t)); }},
    {"TONE440.WAV", 22050, 1, 16, 0.5, [](int, double t) { return 0.5 * tone(440, t); }},
    {"TONE1K.WAV", 8000, 1, 16, 0.128, [](int, double t) { return 0.5 * tone(1000, t); }},
    {"SWEEP.WAV", 8000, 1, 16, 1.0, [](int, double t) { return glide(t); }},
    {"STEREO.WAV", 22050, 2, 16, 0.5,
     [](int c, double t) { return 0.4 * tone(c == 0 ? 440 : 660, t); }},
    {"TONE8BIT.WAV", 8000, 1, 8, 0.5, [](int, double t) { return 0.6 * tone(1000, t); }},
};

// A 64 x 64 grey picture with levels 0 to 255: a bright disc, a dark block and
// a patch of bars on a diagonal gradient; rows from the bottom up, as a .BMP
// holds them, after a grey palette of 256 entries.
std::string picture_bytes() {
  constexpr int side = 64;
  std::string rows;
  for (int file_row = 0; file_row < side; ++file_row)
    for (int x = 0; x < side; ++x) {
      const int y = side - 1 - file_row;
      int level = 40 + 60 * (x + y) / (2 * (side - 1));
      if ((x - 40) * (x - 40) + (y - 22) * (y - 22) <= 100) level = 255;
      if (x >= 8 && x <= 22 && y >= 36 && y <= 56) level = 0;
      if (x >= 42 && x <= 59 && y >= 40 && y <= 58) level = x / 2 % 2 ? 200 : 120;
      rows += char(level);
    }
  return dftlab::fuzzing::bmp_headers({}, int64_t(rows.size())) + rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_files DIR\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const Demo& d : demos)
    if (!dftlab::tools::write_missing_file("make_demo_files", folder + "/" + d.name, wave_bytes(d)))
      return 1;
  if (!dftlab::tools::write_missing_file("make_demo_files", folder + "/PICTURE.BMP", picture_bytes()))
    return 1;
  return 0;
}
