// make_instrument DIR [POINTS [RATE]]: writes a model instrument into DIR as
// PIANO.WAV (POINTS 16-bit samples at RATE, default 8192 and 8192) and its
// harmonics file PIANO00.HAR for soundbench at that point count and rate; a
// file already there is kept.
//
// The instrument: eleven harmonics of a fundamental near 220 Hz, on whole bins,
// with falling amplitudes, each decaying from the first sample on, so that each
// harmonic's spectrum is a band around its bin. The harmonics file holds those
// bands as a capture with a bandwidth of 30 bins takes them from the transform of
// PIANO.WAV: for element E with centre bin cf, line 60 E holds cf and the sine
// part of bin cf - 30, lines 60 E + 1 .. 60 E + 59 the cosine and sine parts of
// bins cf - 29 .. cf + 29, line 660 those of bin cf(10) + 30, lines 661..670 zero.
// Each line is "cosine,sine".
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/wave_bytes.h"
#include "tools/demo_file.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int elements = 11;
constexpr int band = 30;        // bins on each side of a centre
constexpr int table_lines = 671;
constexpr double fundamental_hertz = 220;
constexpr double peak = 8000;   // amplitude of the fundamental; all eleven stay below 2^15
constexpr double amplitudes[elements] = {1.0, 0.55, 0.35, 0.25, 0.18, 0.13,
                                         0.1, 0.07, 0.05, 0.035, 0.025};

struct Model {
  int points;
  int rate;
  int fundamental_bin;
};

// The 16-bit samples of one record: each harmonic starts at phase 0 and decays
// faster the higher it is.
std::vector<int> instrument_samples(const Model& m) {
  std::vector<int> x(std::size_t(m.points));
  for (int n = 0; n < m.points; ++n) {
    const double t = double(n) / m.rate;
    double v = 0;
    for (int e = 0; e < elements; ++e) {
      const int h = e + 1;
      const double decay_seconds = 0.5 / std::sqrt(double(h));
      v += peak * amplitudes[e] * std::exp(-t / decay_seconds) *
           std::sin(2 * pi * double(h * m.fundamental_bin) * n / m.points);
    }
    x[std::size_t(n)] = int(std::lround(v));
  }
  return x;
}

// Cosine and sine part of a bin, scaled by 1/N, with the positive exponent.
struct Bin {
  double c, s;
};

class Transform {
 public:
  explicit Transform(const std::vector<int>& x) : x_(x), cosines_(x.size()), sines_(x.size()) {
    for (std::size_t i = 0; i < x.size(); ++i) {
      cosines_[i] = std::cos(2 * pi * double(i) / double(x.size()));
      sines_[i] = std::sin(2 * pi * double(i) / double(x.size()));
    }
  }
  Bin at(int k) const {
    const std::size_t n = x_.size();
    double c = 0, s = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t turn = (std::size_t(k) * i) % n;
      c += x_[i] * cosines_[turn];
      s += x_[i] * sines_[turn];
    }
    return {c / double(n), s / double(n)};
  }

 private:
  const std::vector<int>& x_;
  std::vector<double> cosines_, sines_;
};

std::vector<Bin> harmonics_table(const Model& m, const std::vector<int>& x) {
  const Transform transform(x);
  std::vector<Bin> table(table_lines, Bin{0, 0});
  for (int e = 0; e < elements; ++e) {
    const int cf = (e + 1) * m.fundamental_bin;
    const int first_line = 2 * e * band;
    for (int j = cf - band; j <= cf + band; ++j)
      table[std::size_t(first_line + j - (cf - band))] = transform.at(j);
    table[std::size_t(first_line)].c = cf;
  }
  return table;
}

int whole_argument(const char* text, int lowest, int highest, const char* what) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < lowest || value > highest) {
    std::cerr << "make_instrument: " << what << " must be a whole number from " << lowest
              << " to " << highest << "\n";
    std::exit(2);
  }
  return int(value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: make_instrument DIR [POINTS [RATE]]\n";
    return 2;
  }
  const std::string folder = argv[1];
  Model m{8192, 8192, 0};
  if (argc > 2) m.points = whole_argument(argv[2], 1024, 16384, "POINTS");
  if (argc > 3) m.rate = whole_argument(argv[3], 1000, 96000, "RATE");
  if (m.points & (m.points - 1)) {
    std::cerr << "make_instrument: POINTS must be a power of two\n";
    return 2;
  }
  m.fundamental_bin = int(std::lround(fundamental_hertz * m.points / m.rate));
  // Every band must lie within bins 0..N/2 for a capture to take it.
  if (m.fundamental_bin < band || elements * m.fundamental_bin + band > m.points / 2) {
    std::cerr << "make_instrument: at " << m.points << " points and " << m.rate
              << " Hz the bands of " << band << " bins around the harmonics of "
              << fundamental_hertz << " Hz do not fit the spectrum\n";
    return 2;
  }
  const std::vector<int> x = instrument_samples(m);
  std::ostringstream lines;
  lines << std::uppercase << std::setprecision(9);
  for (const Bin& b : harmonics_table(m, x)) lines << b.c << "," << b.s << "\n";
  using dftlab::tools::write_missing_file;
  if (!write_missing_file("make_instrument", folder + "/PIANO.WAV",
                          dftlab::testing::pcm_wave(dftlab::testing::pcm16(x), uint32_t(m.rate))))
    return 1;
  if (!write_missing_file("make_instrument", folder + "/PIANO00.HAR", lines.str())) return 1;
  return 0;
}
