// Malformed and unusual .WAV files loaded by the two .WAV workbenches
// (soundbench and voicebench): each one is either loaded correctly or refused
// with a line that names it, a refused file leaves what was loaded before as it
// was, and no file is created or changed.
#include <map>

#include "audio/tests/soundbench_harness.h"
#include "audio/voicebench.h"
#include "fuzz/bad_wave_files.h"

namespace dftlab::fuzzing {
namespace {

using soundbench::Workbench;
using soundbench::bench_test::DriveFolder;
using soundbench::bench_test::read_file;
using soundbench::bench_test::write_file;

constexpr long refused = -1;

// Frames each file loads with (before the cut to what the arrays hold), or `refused`.
const std::map<std::string, long> expected_frames = {
    {"EMPTY", refused},    {"TEXT", refused},     {"HEAD4", refused},    {"HEAD11", refused},
    {"HEAD20", refused},   {"HEAD30", refused},   {"HEAD43", refused},   {"HEADONLY", 0},
    {"DATACUT", 100},      {"DATABIG", 300},      {"RIFFBIG", 300},      {"RIFFZERO", 300},
    {"FMTBIG", refused},   {"JUNKBIG", refused},  {"JUNKEND", 300},      {"FMTLAST", 300},
    {"ODDCHUNK", 300},     {"ODDNOPAD", refused}, {"LIST", 300},         {"FMT18", 300},
    {"FMTSHORT", refused}, {"EXTPCM", 300},       {"EXTFLOAT", refused}, {"EXTCUT", refused},
    {"BITS24", refused},   {"FLOAT32", refused},  {"BITS0", refused},    {"ALAW", refused},
    {"RATE96K", 300},      {"RATEMAX", 300},      {"RATE0", refused},    {"RATE1", 300},
    {"CHAN8", refused},    {"CHAN0", refused},    {"ALIGN", 300},        {"DATA0", 0},
    {"DATA1", 0},          {"NODATA", refused},   {"NOFMT", refused},    {"TWODATA", 300},
    {"MANYJUNK", 300},     {"LONG", 40000},       {"STEREO8", 300},      {"ZEROS", 300},
    {"LOUDEST", 300},      {"RIFX", refused},     {"LOWWAVE", refused},
};

// Files whose samples are the ramp as 16-bit mono.
bool holds_mono_ramp(const std::string& name) {
  for (const char* other : {"RATE96K", "RATEMAX", "RATE1", "ALIGN", "STEREO8", "ZEROS", "LOUDEST"})
    if (name == other) return false;
  return true;
}

std::map<std::string, std::string> folder_contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    contents[entry.path().filename()] = read_file(entry.path());
  return contents;
}

// What a load left in the program state.
struct Loaded {
  std::string name;
  Real rate = 0;
  Real count = 0;
  int channels = 0, bits = 0, n = 0;
  std::vector<float> samples;
  bool operator==(const Loaded&) const = default;
};

Loaded loaded(const Workbench& st) {
  Loaded l{st.wave_file_name,
           st.sample_rate,
           st.sample_count,
           st.channel_count,
           st.bits_per_sample,
           st.points.n,
           {}};
  for (int i = 0; i <= st.points.n; ++i) l.samples.push_back(float(st.arrays.S[i]));
  return l;
}

// GOOD.WAV is loaded first, then BAD.WAV through the file-name prompt.
struct TwoLoads {
  int status = -1;
  Loaded before, after;
  std::string screens;
};

template <typename Bench>
TwoLoads load_after_good(const DriveFolder&) {
  TwoLoads result;
  testing::RecordOptions options;
  options.keep_pixels = false;
  options.like_screen_log = true;
  // Name, PROCEED answer, Escape from the time trace; then the same for BAD, with
  // the line of a refusal's pause between.
  const testing::RecordedRun run = testing::run_recorded(
      "workbench",
      [&](Console& con) {
        Bench st(con);
        soundbench::start_workbench(st);
        soundbench::load_wave_file(st);
        result.before = loaded(st);
        soundbench::load_wave_file(st);
        result.after = loaded(st);
      },
      "GOOD\ry\x1b"
      "BAD\ry\r\x1b",
      options);
  result.status = run.status;
  for (const std::string& screen : run.texts()) result.screens += screen + "\f\n";
  return result;
}

struct Bench {
  const char* name;
  TwoLoads (*two_loads)(const DriveFolder&);
  void (*run)(Console&);
  const char* start_keys;  // what the program asks before the file name
  long room;               // the most samples the arrays take
};
const Bench benches[] = {
    {"soundbench", load_after_good<soundbench::State>, soundbench::run, "",
     1L << soundbench::soundbench_profile.largest_exponent},
    {"voicebench", load_after_good<voicebench::State>, voicebench::run, "8000\r",
     1L << voicebench::voicebench_profile.largest_exponent},
};

TEST(MalformedWaveFiles, LoadCorrectlyOrAreRefusedWithNothingLost) {
  for (const Bench& bench : benches)
    for (const BadWave& file : bad_wave_files()) {
      SCOPED_TRACE(bench.name + (": " + file.name) + ": " + file.what);
      ASSERT_EQ(expected_frames.count(file.name), 1u);
      const long frames = std::min(expected_frames.at(file.name), bench.room);
      DriveFolder drive;
      write_file(drive / "GOOD.WAV", plain_wave(1000));
      write_file(drive / "BAD.WAV", file.bytes);
      const auto files_before = folder_contents(drive.path());

      const TwoLoads run = bench.two_loads(drive);
      ASSERT_EQ(run.status, 0) << run.screens;
      EXPECT_EQ(folder_contents(drive.path()), files_before) << "a file was created or changed";
      EXPECT_EQ(run.before.name, "C:\\GOOD.WAV");
      EXPECT_EQ(run.before.count, 1000);
      if (frames == refused) {
        EXPECT_EQ(run.after, run.before) << "a refused file changed what was loaded";
        EXPECT_NE(run.screens.find(": C:\\BAD.WAV"), std::string::npos) << run.screens;
        continue;
      }
      EXPECT_EQ(run.after.name, "C:\\BAD.WAV");
      EXPECT_EQ(run.after.count, frames);
      if (holds_mono_ramp(file.name)) {
        ASSERT_EQ(run.after.channels, 1);
        for (long i = 0; i < frames; ++i)
          ASSERT_EQ(run.after.samples[std::size_t(i)], ramp_sample(i)) << i;
      }
      for (std::size_t i = std::size_t(frames); i < run.after.samples.size(); ++i)
        ASSERT_EQ(run.after.samples[i], 0) << i;
    }
}

TEST(MalformedWaveFiles, UnusualFilesLoadWithTheirOwnLayout) {
  DriveFolder drive;
  const auto by_name = [](const std::string& name) {
    for (const BadWave& f : bad_wave_files())
      if (f.name == name) return f.bytes;
    return std::string();
  };
  struct Case {
    const char* name;
    Real rate;
    int channels, bits;
    Real first_sample;  // S(0): the channels of frame 0 summed
  };
  const Case cases[] = {
      {"RATE96K", 96000, 1, 16, -1000},
      {"RATEMAX", 4294967295.0L, 1, 16, -1000},
      {"ALIGN", 8000, 2, 16, -1000 + -963},
      {"STEREO8", 8000, 2, 8, (128 - 125 - 127) + (128 - 120 - 127)},
      {"LOUDEST", 8000, 1, 16, -32768},
  };
  for (const Bench& bench : benches)
    for (const Case& c : cases) {
      SCOPED_TRACE(bench.name + std::string(": ") + c.name);
      write_file(drive / "GOOD.WAV", plain_wave(1000));
      write_file(drive / "BAD.WAV", by_name(c.name));
      const TwoLoads run = bench.two_loads(drive);
      ASSERT_EQ(run.status, 0) << run.screens;
      EXPECT_EQ(float(run.after.rate), float(c.rate));
      EXPECT_EQ(run.after.channels, c.channels);
      EXPECT_EQ(run.after.bits, c.bits);
      EXPECT_EQ(run.after.samples[0], c.first_sample);
    }
}

// At start-up there is nothing to go back to: a refused file asks for another
// name, and the whole program never ends with an error report.
TEST(MalformedWaveFiles, WholeProgramAtStartUp) {
  for (const Bench& bench : benches)
    for (const BadWave& file : bad_wave_files()) {
      SCOPED_TRACE(bench.name + (": " + file.name));
      DriveFolder drive;
      write_file(drive / "BAD.WAV", file.bytes);
      const int status = run_program_on(
          bench.name, bench.run, make_headless_front_end(bench.start_keys + std::string("BAD\ry")));
      EXPECT_EQ(status, 3);
      EXPECT_EQ(read_file(drive / "BAD.WAV"), file.bytes);
    }
}

}  // namespace
}  // namespace dftlab::fuzzing
