// .WAV files as bytes, for the tests and the tools that make demo and test
// files: RIFF chunks, the format chunk's body, PCM samples, and a whole plain
// PCM file. Header only, so that the tools need no test library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dftlab::testing {

// `value` in `bytes` bytes, low byte first.
inline std::string little_endian(uint64_t value, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += char((value >> (8 * i)) & 0xFF);
  return s;
}

// A chunk with its id, size and body, padded to an even length.
inline std::string wave_chunk(const std::string& id, const std::string& body) {
  std::string c = id + little_endian(body.size(), 4) + body;
  if (body.size() % 2) c += '\0';
  return c;
}

// The RIFF header of a WAVE file around `chunks`.
inline std::string riff_file(const std::string& chunks) {
  return "RIFF" + little_endian(chunks.size() + 4, 4) + "WAVE" + chunks;
}

// The 16 bytes of a format chunk's body.
inline std::string format_body(int format, int channels, uint32_t rate, int bits) {
  const uint32_t block = uint32_t(channels * bits / 8);
  return little_endian(uint32_t(format), 2) + little_endian(uint32_t(channels), 2) +
         little_endian(rate, 4) + little_endian(uint64_t(rate) * block, 4) +
         little_endian(block, 2) + little_endian(uint32_t(bits), 2);
}

// Samples as 16-bit PCM (each value taken modulo 2^16).
inline std::string pcm16(const std::vector<int>& samples) {
  std::string s;
  s.reserve(2 * samples.size());
  for (int v : samples) s += little_endian(uint32_t(v) & 0xFFFF, 2);
  return s;
}

// Samples as 8-bit PCM (0 to 255, 128 the middle).
inline std::string pcm8(const std::vector<int>& samples) {
  std::string s;
  s.reserve(samples.size());
  for (int v : samples) s += char(v & 0xFF);
  return s;
}

// A plain PCM file: the format chunk, then `data` (interleaved frames) as its data chunk.
inline std::string pcm_wave(const std::string& data, uint32_t rate, int channels = 1, int bits = 16) {
  return riff_file(wave_chunk("fmt ", format_body(1, channels, rate, bits)) + wave_chunk("data", data));
}

}  // namespace dftlab::testing
