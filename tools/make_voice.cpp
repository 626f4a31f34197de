// make_voice DIR: writes DIR/VOICE.WAV, a one-second voice-like recording for
// voicebench: three syllables on the vowels "ah", "ee" and "oh", sung on a pitch
// that rises and falls, each with its attack and decay. 8000 samples at 8000 Hz,
// 16-bit mono, so that it fits the 8192 points of voicebench whole. A VOICE.WAV
// already there is kept.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/testing/wave_bytes.h"
#include "tools/demo_file.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int rate = 8000;
constexpr int length = 8000;

// The first three resonances of a vowel, in hertz, and their widths.
struct Vowel {
  double formant[3];
  double width[3];
};
constexpr Vowel ah{{730, 1090, 2440}, {90, 110, 160}};
constexpr Vowel ee{{270, 2290, 3010}, {60, 100, 200}};
constexpr Vowel oh{{570, 840, 2410}, {80, 100, 160}};

struct Syllable {
  double start, end;  // seconds
  Vowel vowel;
};
constexpr Syllable syllables[] = {{0.05, 0.33, ah}, {0.38, 0.62, ee}, {0.67, 0.97, oh}};

// Pitch in hertz at time t: up from 140 Hz in the first syllable, down to 105 Hz at the end.
double pitch(double t) { return 140 + 45 * std::sin(pi * t * 1.2) - 30 * t; }

// Gain of the resonances of `v` for a harmonic at `hertz`.
double vowel_gain(const Vowel& v, double hertz) {
  double gain = 0;
  for (int i = 0; i < 3; ++i) {
    const double off = (hertz - v.formant[i]) / v.width[i];
    gain += 1 / (1 + off * off) / (1 + i);
  }
  return gain;
}

// Loudness of syllable s at time t: a quick rise, a hold and a slower fall.
double envelope(const Syllable& s, double t) {
  if (t < s.start || t > s.end) return 0;
  const double rise = std::fmin(1, (t - s.start) / 0.03);
  const double fall = std::fmin(1, (s.end - t) / 0.08);
  return rise * fall;
}

std::vector<double> voice() {
  std::vector<double> x(length);
  double phase = 0;  // of the fundamental, in cycles
  for (int n = 0; n < length; ++n) {
    const double t = double(n) / rate;
    const double f0 = pitch(t);
    phase += f0 / rate;
    for (const Syllable& s : syllables) {
      const double loud = envelope(s, t);
      if (loud == 0) continue;
      for (int k = 1; k * f0 < 3800; ++k)
        x[n] += loud * vowel_gain(s.vowel, k * f0) * std::sin(2 * pi * k * phase) / k;
    }
  }
  double peak = 0;
  for (double v : x) peak = std::fmax(peak, std::fabs(v));
  for (double& v : x) v *= 0.6 / peak;
  return x;
}

// The samples as a 16-bit mono PCM file.
std::string wave_bytes(const std::vector<double>& x) {
  std::vector<int> samples;
  for (double v : x) samples.push_back(int(std::lround(v * 32767)));
  return dftlab::testing::pcm_wave(dftlab::testing::pcm16(samples), rate);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_voice DIR\n");
    return 2;
  }
  const std::string path = std::string(argv[1]) + "/VOICE.WAV";
  return dftlab::tools::write_missing_file("make_voice", path, wave_bytes(voice())) ? 0 : 1;
}
