// The chunk walk of the .WAV reader on crafted files.
#include "audio/tests/soundbench_harness.h"
#include "audio/wave_format.h"

namespace dftlab::soundbench {
namespace {

using namespace bench_test;

// Runs find_wave_layout on files built in memory, handing it the file size and a callback that
// returns one byte as 0 to 255. The callback uses at(), which throws outside the string, so a walk
// that reads past the end fails its test instead of passing on stray memory. An accepted file has
// an empty problem and is judged by data offset, frame count and rate; a refused one is judged by
// its problem text alone.
WaveLayout layout_of(const std::string& bytes) {
  return find_wave_layout([&](int64_t at) { return int(static_cast<unsigned char>(bytes.at(std::size_t(at)))); },
                          int64_t(bytes.size()));
}

TEST(WaveFormat, FindsTheChunksWhereverTheyStand) {
  const std::string samples = pcm16({1, -2, 3, -4, 5, -6});
  const std::string fmt16 = chunk("fmt ", format_body(1, 1, 8000, 16));
  // A format chunk of 18 bytes (with its extension size) and one of the extensible
  // format, whose sub-format code says PCM.
  const std::string fmt18 = chunk("fmt ", format_body(1, 1, 8000, 16) + little_endian(0, 2));
  // The body takes 16 + 2 + 2 + 4 + 2 + 14 = 40 bytes. Format code 0xFFFE defers to the
  // sub-format, whose first two bytes hold 1 for PCM; the 14 bytes of filler after it must not
  // matter.
  const std::string extensible =
      chunk("fmt ", format_body(0xFFFE, 1, 8000, 16) + little_endian(22, 2) + little_endian(16, 2) +
                        little_endian(4, 4) + little_endian(1, 2) + std::string(14, 'x'));
  struct Case {
    const char* what;
    std::string file;
    int64_t data_offset, frames;
  };
  // Offsets count from the start of the file: 12 for the RIFF header, 24 for the format chunk and
  // 8 for the data chunk's own header give 44. The LIST body of 17 bytes adds 8 + 17 and one
  // padding byte, hence 70; a walk that forgot the padding would land one byte early.
  const Case cases[] = {
      {"plain 44-byte header", riff(fmt16 + chunk("data", samples)), 44, 6},
      {"list chunk before the data", riff(fmt16 + chunk("LIST", std::string("INFOISFT\5\0\0\0abcde", 17)) + chunk("data", samples)), 70, 6},
      {"chunk after the data", riff(fmt16 + chunk("data", samples) + chunk("LIST", std::string(40, 'z'))), 44, 6},
      {"data before the format", riff(chunk("data", samples) + fmt16), 20, 6},
      {"longer format chunk", riff(fmt18 + chunk("fact", "abcd") + chunk("data", samples)), 58, 6},
      {"extensible PCM", riff(extensible + chunk("data", samples)), 68, 6},
      {"odd chunk padded", riff(fmt16 + chunk("odd ", "abc") + chunk("data", samples)), 56, 6},
  };
  for (const Case& c : cases) {
    const WaveLayout w = layout_of(c.file);
    EXPECT_EQ(w.problem, "") << c.what;
    EXPECT_EQ(w.data_offset, c.data_offset) << c.what;
    EXPECT_EQ(w.frames(), c.frames) << c.what;
    EXPECT_EQ(w.rate, 8000) << c.what;
  }
}

TEST(WaveFormat, CountsFromTheDataChunkWithinTheFile) {
  // The data chunk claims 65536 bytes, the file holds 11: five whole frames.
  std::string file = riff(chunk("fmt ", format_body(1, 1, 22050, 16))) + "data" +
                     little_endian(65536, 4) + std::string(11, '\1');
  // The count follows the bytes present, not the claimed size: 11 / 2 gives 5, and the odd byte is
  // dropped.
  EXPECT_EQ(layout_of(file).frames(), 5);
  // Stereo 16-bit frames are four bytes, 8-bit stereo frames two.
  EXPECT_EQ(layout_of(riff(chunk("fmt ", format_body(1, 2, 8000, 16)) + chunk("data", std::string(40, 'a')))).frames(), 10);
  EXPECT_EQ(layout_of(riff(chunk("fmt ", format_body(1, 2, 8000, 8)) + chunk("data", std::string(40, 'a')))).frames(), 20);
}

TEST(WaveFormat, ReadsTheRateFromAllFourBytes) {
  // 96000 does not fit in 16 bits; its two low bytes alone would give 30464.
  EXPECT_EQ(layout_of(riff(chunk("fmt ", format_body(1, 1, 96000, 16)) + chunk("data", ""))).rate, 96000);
}

TEST(WaveFormat, RefusesWhatItCannotRead) {
  const std::string data = chunk("data", std::string(8, '\0'));
  struct Case {
    std::string file;
    const char* problem;
  };
  // Apart from the first three, the files are valid RIFF WAVE up to the one thing each case names,
  // so the expected text can come only from that check. The empty file must be refused before a
  // byte is read, since the callback would throw.
  const Case cases[] = {
      {"", "NOT A RIFF WAVE FILE"},
      {"just some text, not a wave file at all", "NOT A RIFF WAVE FILE"},
      {"RIFF" + little_endian(4, 4) + "AVI " + data, "NOT A RIFF WAVE FILE"},
      {riff(data), "NO FORMAT CHUNK"},
      {riff(chunk("fmt ", format_body(1, 1, 8000, 16))), "NO DATA CHUNK"},
      {riff(chunk("fmt ", "short") + data), "FORMAT CHUNK TOO SHORT"},
      {riff(chunk("fmt ", format_body(3, 1, 8000, 32)) + data), "NOT 8- OR 16-BIT PCM"},
      {riff(chunk("fmt ", format_body(1, 1, 8000, 24)) + data), "NOT 8- OR 16-BIT PCM"},
      {riff(chunk("fmt ", format_body(1, 3, 8000, 16)) + data), "NOT MONO OR STEREO"},
      {riff(chunk("fmt ", format_body(1, 0, 8000, 16)) + data), "NOT MONO OR STEREO"},
      {riff(chunk("fmt ", format_body(1, 1, 0, 16)) + data), "SAMPLE RATE IS 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(layout_of(c.file).problem, c.problem) << c.file;
}

}  // namespace
}  // namespace dftlab::soundbench
