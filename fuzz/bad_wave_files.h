// .WAV files as bytes: a plain writer, and a set of malformed and unusual files
// that a reader must either load correctly or refuse (tools/make_bad_wave_files,
// the reliability tests and the seeds of the .WAV fuzzer).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/testing/wave_bytes.h"

namespace dftlab::fuzzing {

using testing::format_body;
using testing::little_endian;
using testing::riff_file;
using testing::wave_chunk;

// Sample i of every test file: a saw-like sequence from -1000 to 1000.
inline int ramp_sample(long i) { return int(i * 37 % 2001) - 1000; }

// `count` 16-bit samples of the ramp (one channel's worth per sample).
inline std::string ramp16(long count) {
  std::string s;
  // The mask keeps the low 16 bits of a negative sample, its two's complement pattern: sample 0 is
  // -1000, stored as 0xFC18, bytes 18 FC. Each sample adds two bytes, so a count of 300 gives 600
  // bytes, and a count of 0 gives an empty string.
  for (long i = 0; i < count; ++i) s += little_endian(uint32_t(ramp_sample(i)) & 0xFFFF, 2);
  return s;
}

// A plain 16-bit PCM file of the ramp.
inline std::string plain_wave(long frames, uint32_t rate = 8000, int channels = 1) {
  // The ramp runs on across the channels instead of restarting in each one: stereo frame 0 holds
  // samples 0 and 1 (-1000 and -963), frame 1 holds samples 2 and 3. Swapped or dropped channels
  // therefore show up in the values.
  return testing::pcm_wave(ramp16(frames * channels), rate, channels);
}

// The files every fuzzed or random-key run finds on drive C:, by file name: a
// mono and a stereo recording of the ramp, and a harmonics file of 1342 numbers.
inline std::vector<std::pair<std::string, std::string>> drive_files() {
  std::string harmonics;
  for (int i = 0; i < 671; ++i)
    harmonics +=
        std::to_string(i % 60 == 0 ? 100 : i % 7) + "," + std::to_string(-(i % 5)) + "\r\n";
  // These names carry their extension, unlike the names in BadWave.
  return {{"TONE.WAV", plain_wave(2000)},
          {"STEREO.WAV", plain_wave(1500, 22050, 2)},
          {"PIANO00.HAR", harmonics}};
}

// One test file with its description. The bytes are the complete file and may be empty or contain
// zeros, so their length must come from the string's size and not from a terminator.
struct BadWave {
  std::string name;  // file name without ".WAV", at most 8 characters
  std::string what;
  std::string bytes;
};

// The malformed and unusual files. Files whose samples can be read hold the
// ramp as 16-bit mono at 8000 Hz unless `what` says otherwise.
inline std::vector<BadWave> bad_wave_files() {
  // The body is 16 bytes, so this chunk takes 24 with its name and size. The fixed cuts below rely
  // on that: 12 bytes of RIFF header, 24 here and 8 of data chunk header put the first sample at
  // byte 44.
  const std::string fmt = wave_chunk("fmt ", format_body(1, 1, 8000, 16));
  // 300 samples make 600 bytes. Entries that change only the format keep these bytes, so their
  // frame count changes: 200 frames at 24 bits, 150 at 32 bits.
  const std::string data = wave_chunk("data", ramp16(300));
  const std::string plain = riff_file(fmt + data);
  // Writes the RIFF size exactly as given, without comparing it with what follows: FMTBIG claims
  // 100 while 632 bytes come after WAVE.
  const auto header_with = [&](uint32_t riff_size, const std::string& rest) {
    return "RIFF" + little_endian(riff_size, 4) + "WAVE" + rest;
  };
  const auto extensible = [](int sub_format, int bits) {
    // The extension size of 22 covers what is written after it: 2 bytes of valid bits, 4 of
    // channel mask, 2 of sub-format and the 14 fixed bytes. The explicit length 14 is needed
    // because the literal begins with a zero, where a string built without a length would end.
    return wave_chunk(
        "fmt ", format_body(0xFFFE, 1, 8000, bits) + little_endian(22, 2) +
                    little_endian(uint32_t(bits), 2) + little_endian(4, 4) +
                    little_endian(uint32_t(sub_format), 2) +
                    std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14));
  };
  std::string many_chunks;
  // An empty chunk is 8 bytes of name and size, 160000 in total. A walk that advanced only by the
  // claimed size would never leave the first one.
  for (int i = 0; i < 20000; ++i) many_chunks += wave_chunk("junk", "");
  std::string loudest;
  // 0x8000 is -32768, the one 16-bit value whose negation does not fit in 16 bits.
  for (int i = 0; i < 300; ++i) loudest += little_endian(0x8000, 2);
  std::string eight_bit;
  // 8-bit samples are unsigned around 128. Dividing the ramp by 8 keeps them within 3 to 253, so
  // none wraps round: -1000 becomes 128 - 125 = 3. The 600 bytes are 300 stereo frames.
  for (long i = 0; i < 600; ++i) eight_bit += char(128 + ramp_sample(i) / 8);

  // The cuts of the plain file count from its start: HEAD30 keeps 10 of the 16 format bytes, and
  // DATACUT ends after 100 whole samples and half of another. In ODDNOPAD the data chunk follows
  // the 3-byte chunk directly, so a reader that skips a pad byte lands on "ata" instead of "data".
  // ALIGN keeps the first 12 format bytes and rewrites only the block align and the bits. LIST
  // gives its length, 17, since its text contains zeros.
  std::vector<BadWave> files = {
      {"EMPTY", "an empty file", ""},
      {"TEXT", "a text file named .WAV", "This is not a recording.\r\nJust some text.\r\n"},
      {"HEAD4", "the header cut after 4 bytes", plain.substr(0, 4)},
      {"HEAD11", "the header cut inside WAVE", plain.substr(0, 11)},
      {"HEAD20", "the header cut after the format chunk's size", plain.substr(0, 20)},
      {"HEAD30", "the format chunk cut in the middle", plain.substr(0, 30)},
      {"HEAD43", "the data chunk's size cut", plain.substr(0, 43)},
      {"HEADONLY", "a whole header whose data are missing", plain.substr(0, 44)},
      {"DATACUT", "data cut to 201 of the 600 bytes claimed", plain.substr(0, 44 + 201)},
      {"DATABIG", "a data size of 0xFFFFFFFF",
       header_with(0xFFFFFFFF, fmt + "data" + little_endian(0xFFFFFFFF, 4) + ramp16(300))},
      {"RIFFBIG", "a RIFF size of 0xFFFFFFFF", header_with(0xFFFFFFFF, fmt + data)},
      {"RIFFZERO", "a RIFF size of 0", header_with(0, fmt + data)},
      {"FMTBIG", "a format chunk size of 0xFFFFFFFF",
       header_with(100,
                   "fmt " + little_endian(0xFFFFFFFF, 4) + format_body(1, 1, 8000, 16) + data)},
      {"JUNKBIG", "a chunk of size 0xFFFFFFFF before the data",
       riff_file(fmt + "junk" + little_endian(0xFFFFFFFF, 4) + data)},
      {"JUNKEND", "a chunk that claims more than the file after the data",
       riff_file(fmt + data + "junk" + little_endian(1000, 4) + "ab")},
      {"FMTLAST", "the format chunk after the data chunk", riff_file(data + fmt)},
      {"ODDCHUNK", "an odd-sized chunk, padded", riff_file(fmt + wave_chunk("odd ", "abc") + data)},
      {"ODDNOPAD", "an odd-sized chunk without its pad byte",
       riff_file(fmt + "odd " + little_endian(3, 4) + "abc" + data)},
      {"LIST", "a LIST chunk before the data",
       riff_file(fmt + wave_chunk("LIST", std::string("INFOISFT\x05\x00\x00\x00tool\x00", 17)) +
                 data)},
      {"FMT18", "a format chunk of 18 bytes",
       riff_file(wave_chunk("fmt ", format_body(1, 1, 8000, 16) + little_endian(0, 2)) + data)},
      {"FMTSHORT", "a format chunk of 14 bytes",
       riff_file(wave_chunk("fmt ", format_body(1, 1, 8000, 16).substr(0, 14)) + data)},
      {"EXTPCM", "the extensible format holding 16-bit PCM", riff_file(extensible(1, 16) + data)},
      {"EXTFLOAT", "the extensible format holding 32-bit floats",
       riff_file(extensible(3, 32) + data)},
      {"EXTCUT", "the extensible format cut before its sub-format",
       riff_file(wave_chunk("fmt ", format_body(0xFFFE, 1, 8000, 16) + little_endian(22, 2)) +
                 data)},
      {"BITS24", "24-bit PCM", riff_file(wave_chunk("fmt ", format_body(1, 1, 8000, 24)) + data)},
      {"FLOAT32", "32-bit floating point",
       riff_file(wave_chunk("fmt ", format_body(3, 1, 8000, 32)) + data)},
      {"BITS0", "0 bits per sample",
       riff_file(wave_chunk("fmt ", format_body(1, 1, 8000, 0)) + data)},
      {"ALAW", "A-law samples", riff_file(wave_chunk("fmt ", format_body(6, 1, 8000, 8)) + data)},
      {"RATE96K", "96 kHz", riff_file(wave_chunk("fmt ", format_body(1, 1, 96000, 16)) + data)},
      {"RATEMAX", "a rate of 0xFFFFFFFF",
       riff_file(wave_chunk("fmt ", format_body(1, 1, 0xFFFFFFFF, 16)) + data)},
      {"RATE0", "0 Hz", riff_file(wave_chunk("fmt ", format_body(1, 1, 0, 16)) + data)},
      {"RATE1", "1 Hz", riff_file(wave_chunk("fmt ", format_body(1, 1, 1, 16)) + data)},
      {"CHAN8", "eight channels",
       riff_file(wave_chunk("fmt ", format_body(1, 8, 8000, 16)) +
                 wave_chunk("data", ramp16(800)))},
      {"CHAN0", "zero channels", riff_file(wave_chunk("fmt ", format_body(1, 0, 8000, 16)) + data)},
      {"ALIGN", "a block align that lies (1 for 16-bit stereo)",
       riff_file(wave_chunk("fmt ", format_body(1, 2, 8000, 16).substr(0, 12) +
                                        little_endian(1, 2) + little_endian(16, 2)) +
                 wave_chunk("data", ramp16(600)))},
      {"DATA0", "a data chunk of 0 bytes", riff_file(fmt + wave_chunk("data", ""))},
      {"DATA1", "a data chunk of 1 byte", riff_file(fmt + wave_chunk("data", "\x01"))},
      {"NODATA", "no data chunk", riff_file(fmt)},
      {"NOFMT", "no format chunk", riff_file(data)},
      {"TWODATA", "two data chunks (the first counts)",
       riff_file(fmt + data + wave_chunk("data", ramp16(50)))},
      {"MANYJUNK", "20000 empty chunks before the data", riff_file(fmt + many_chunks + data)},
      {"LONG", "40000 samples, more than the arrays hold", plain_wave(40000)},
      {"STEREO8", "8-bit stereo, 300 frames",
       riff_file(wave_chunk("fmt ", format_body(1, 2, 8000, 8)) + wave_chunk("data", eight_bit))},
      {"ZEROS", "silence: every sample 0",
       riff_file(fmt + wave_chunk("data", std::string(600, '\0')))},
      {"LOUDEST", "every sample -32768", riff_file(fmt + wave_chunk("data", loudest))},
      {"RIFX", "a big-endian RIFX file", "RIFX" + plain.substr(4)},
      {"LOWWAVE", "\"wave\" in lower case",
       "RIFF" + plain.substr(4, 4) + "wave" + plain.substr(12)},
  };
  return files;
}

}  // namespace dftlab::fuzzing
