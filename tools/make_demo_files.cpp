// make_demo_files DIR: writes the demo .WAV files of soundbench into DIR, made
// here from formulas: a chord, single tones, a voice-like glide, a stereo pair
// and an 8-bit tone, at 8000 and 22050 Hz.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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

void put_le(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

std::string wave_bytes(const Demo& d) {
  const auto frames = uint32_t(std::lround(d.seconds * d.rate));
  const uint32_t block = uint32_t(d.channels * d.bits / 8);
  std::string data;
  for (uint32_t i = 0; i < frames; ++i)
    for (int c = 0; c < d.channels; ++c) {
      const double v = std::fmax(-1.0, std::fmin(1.0, d.signal(c, double(i) / d.rate)));
      if (d.bits == 16)
        put_le(data, uint32_t(int32_t(std::lround(v * 32767)) & 0xFFFF), 2);
      else
        put_le(data, uint32_t(std::lround(128 + v * 127)), 1);
    }
  std::string out = "RIFF";
  put_le(out, uint32_t(36 + data.size()), 4);
  out += "WAVEfmt ";
  put_le(out, 16, 4);
  put_le(out, 1, 2);
  put_le(out, uint32_t(d.channels), 2);
  put_le(out, uint32_t(d.rate), 4);
  put_le(out, uint32_t(d.rate) * block, 4);
  put_le(out, block, 2);
  put_le(out, uint32_t(d.bits), 2);
  out += "data";
  put_le(out, uint32_t(data.size()), 4);
  return out + data;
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_files DIR\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const Demo& d : demos) {
    const std::string path = folder + "/" + d.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << wave_bytes(d);
    if (!out) {
      std::fprintf(stderr, "make_demo_files: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
