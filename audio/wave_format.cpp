// The RIFF chunk walk of the .WAV reader.
#include "audio/wave_format.h"

#include <algorithm>

namespace dftlab::soundbench {

WaveLayout find_wave_layout(const std::function<int(int64_t)>& byte_at, int64_t length) {
  WaveLayout w;
  const auto u16 = [&](int64_t at) { return int64_t(byte_at(at)) | int64_t(byte_at(at + 1)) << 8; };
  const auto u32 = [&](int64_t at) { return u16(at) | u16(at + 2) << 16; };
  const auto tag = [&](int64_t at) {
    std::string t;
    for (int i = 0; i < 4; ++i) t += char(byte_at(at + i));
    return t;
  };
  if (length < 12 || tag(0) != "RIFF" || tag(8) != "WAVE") {
    w.problem = "NOT A RIFF WAVE FILE";
    return w;
  }
  int64_t format = -1;
  bool have_data = false;
  for (int64_t at = 12; at + 8 <= length && (format < 0 || !have_data);) {
    const std::string id = tag(at);
    const int64_t size = u32(at + 4), body = at + 8;
    if (id == "fmt " && format < 0) {
      if (size < 16 || body + 16 > length) {
        w.problem = "FORMAT CHUNK TOO SHORT";
        return w;
      }
      format = u16(body);
      w.channels = int(u16(body + 2));
      w.rate = u32(body + 4);
      w.bits = int(u16(body + 14));
      // The extensible format names the sample format in the first two bytes
      // of its sub-format code, 24 bytes into the chunk.
      if (format == 0xFFFE && size >= 40 && body + 26 <= length) format = u16(body + 24);
    } else if (id == "data" && !have_data) {
      // A data chunk may claim more bytes than the file holds; take only what is there.
      w.data_offset = body;
      w.data_bytes = std::min(size, length - body);
      have_data = true;
    }
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  if (format < 0)
    w.problem = "NO FORMAT CHUNK";
  else if (!have_data)
    w.problem = "NO DATA CHUNK";
  else if (format != 1 || (w.bits != 8 && w.bits != 16))
    w.problem = "NOT 8- OR 16-BIT PCM";
  else if (w.channels != 1 && w.channels != 2)
    w.problem = "NOT MONO OR STEREO";
  else if (w.rate == 0)
    w.problem = "SAMPLE RATE IS 0";
  return w;
}

}  // namespace dftlab::soundbench
