// Test helpers for soundbench and voicebench: a temporary C:\ folder, whole runs
// in-process with their screens read back from the screen log, routines run on a
// state inside a headless console, .WAV files made and read by sox, and crafted
// RIFF bytes.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/soundbench.h"
#include "audio/voicebench.h"
#include "console/testing/recorded_run.h"
#include "console/testing/wave_bytes.h"

namespace dftlab::soundbench::bench_test {

using testing::ScopedEnvironment;

inline std::string make_temporary_folder() {
  char pattern[] = "/tmp/soundbench-test-XXXXXX";
  const char* made = mkdtemp(pattern);
  EXPECT_NE(made, nullptr);
  return made ? made : "/tmp";
}

// A fresh folder that C:\ maps to, with a frozen clock; removed afterwards.
class DriveFolder {
 public:
  DriveFolder() = default;
  ~DriveFolder() { std::filesystem::remove_all(path_); }
  DriveFolder(const DriveFolder&) = delete;
  DriveFolder& operator=(const DriveFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  bool has(const std::string& name) const { return std::filesystem::exists(*this / name); }

 private:
  std::string path_ = make_temporary_folder();
  ScopedEnvironment drive_{"DFTLAB_DRIVE_C", path_};
  ScopedEnvironment clock_{"DFTLAB_CLOCK", "12:00:00"};
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Standard output of a shell command; the test fails when it does not exit with 0.
inline std::string command_output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return out;
  }
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return out;
}

// Makes a file with sox (no dither, so the samples are exactly what sox computes).
inline void sox_make(const std::string& arguments) {
  command_output("sox -D " + arguments + " 2>&1");
}

struct SoxInfo {
  long rate = 0, channels = 0, bits = 0, samples = 0;
};
inline SoxInfo sox_info(const std::string& path) {
  const auto value = [&](const char* option) {
    return std::stol(command_output("sox --i " + std::string(option) + " '" + path + "'"));
  };
  return {value("-r"), value("-c"), value("-b"), value("-s")};
}

// The samples of channel 1 as 16-bit integers, read by sox.
inline std::vector<long> sox_samples(const std::string& path) {
  std::istringstream lines(command_output("sox '" + path + "' -t dat -"));
  std::vector<long> samples;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == ';') continue;
    std::istringstream fields(line);
    double time = 0, value = 0;
    fields >> time >> value;
    samples.push_back(std::lround(value * 32768));
  }
  return samples;
}

// Amplitude of the component at `hertz` in samples taken at `rate`.
template <typename Samples>
double tone_amplitude(const Samples& x, double hertz, double rate) {
  std::complex<double> sum = 0;
  for (std::size_t n = 0; n < x.size(); ++n)
    sum += double(x[n]) * std::polar(1.0, -2 * M_PI * hertz * double(n) / rate);
  return 2 * std::abs(sum) / double(x.size());
}

// A whole run of a workbench in-process: its exit status and every screen it
// showed at a key wait.
struct ProgramRun {
  int status = -1;
  std::vector<std::string> screens;
  bool shows(const std::string& text) const {
    for (const std::string& s : screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  std::string all() const {
    std::string text;
    for (const std::string& s : screens) text += s + "\n----\n";
    return text;
  }
};

// A whole run of the program `name` with the body `run`: the screens as the
// screen log would hold them.
inline ProgramRun run_workbench(const char* name, void (*run)(Console&), const std::string& keys) {
  testing::RecordOptions options;
  options.keep_pixels = false;
  options.like_screen_log = true;
  const testing::RecordedRun recorded = testing::run_recorded(name, run, keys, options);
  return {recorded.status, recorded.texts()};
}

inline ProgramRun run_soundbench(const std::string& keys) {
  return run_workbench("soundbench", soundbench::run, keys);
}

inline ProgramRun run_voicebench(const std::string& keys) {
  return run_workbench("voicebench", voicebench::run, keys);
}

// Runs `action` on a fresh program state (soundbench's unless another is named)
// inside a headless console with `keys`; returns the exit status (0 when the
// action returns).
template <typename ProgramState = State, typename Action>
int run_on_state(const std::string& keys, Action action) {
  return run_program_on(
      "soundbench",
      [&](Console& con) {
        ProgramState st(con);
        action(st);
      },
      make_headless_front_end(keys));
}

// Arrays of N = 2^q points at `rate`, as a load leaves them (all 0).
inline void prepare_arrays(Workbench& st, int q, Real rate) {
  st.points = make_point_count(q);
  st.quarter_minus_one = st.points.n / 4 - 1;
  array_dim(st.arrays.C, 0, st.points.n);
  array_dim(st.arrays.S, 0, st.points.n);
  st.sample_rate = rate;
  st.record_seconds = Real(st.points.n) / rate;
  st.data_loaded = true;
}

// ---- crafted RIFF bytes (console/testing/wave_bytes.h)

using testing::format_body;
using testing::little_endian;
using testing::pcm16;
inline std::string chunk(const std::string& id, const std::string& body) {
  return testing::wave_chunk(id, body);
}
inline std::string riff(const std::string& chunks) { return testing::riff_file(chunks); }
// A plain 16-bit PCM file.
inline std::string wave16(const std::vector<int>& samples, long rate, int channels = 1) {
  return testing::pcm_wave(pcm16(samples), uint32_t(rate), channels);
}

}  // namespace dftlab::soundbench::bench_test
