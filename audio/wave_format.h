// Where the samples of a .WAV file stand: the RIFF chunks walked to their
// format and data chunks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace dftlab::soundbench {

struct WaveLayout {
  std::string problem;  // why the file cannot be read; empty when it can
  int channels = 0;     // 1 or 2
  int bits = 0;         // 8 or 16
  int64_t rate = 0;     // samples per second, all four bytes
  int64_t data_offset = 0;
  int64_t data_bytes = 0;  // what the data chunk claims, cut to the end of the file

  int frame_bytes() const { return channels * bits / 8; }
  int64_t frames() const { return data_bytes / frame_bytes(); }
};

// Walks the chunks of a file of `length` bytes, read through byte_at(offset)
// (0..255, offsets below length only). Finds "fmt " and "data" wherever they
// stand, skipping any other chunk; reads the longer format chunk and the
// extensible PCM format. Only 8- and 16-bit PCM with one or two channels and a
// rate above 0 is accepted; anything else gets a problem text.
WaveLayout find_wave_layout(const std::function<int(int64_t)>& byte_at, int64_t length);

}  // namespace dftlab::soundbench
