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

namespace dftlab::soundbench::bench_test {

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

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

// A whole run of the program `name` with the body `run`.
inline ProgramRun run_workbench(const char* name, void (*run)(Console&), const std::string& keys) {
  const std::string log_folder = make_temporary_folder();
  const std::string log = log_folder + "/screens.txt";
  ProgramRun program;
  {
    ScopedEnvironment screen_log("DFTLAB_SCREEN_LOG", log);
    program.status = run_program_on(name, run, make_headless_front_end(keys));
  }
  const std::string text = read_file(log);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\f\n", at);
    if (end == std::string::npos) end = text.size();
    program.screens.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  std::filesystem::remove_all(log_folder);
  return program;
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

// ---- crafted RIFF bytes

inline std::string little_endian(long value, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += char((value >> (8 * i)) & 0xFF);
  return s;
}
inline std::string chunk(const std::string& id, const std::string& body) {
  std::string c = id + little_endian(long(body.size()), 4) + body;
  if (body.size() % 2) c += '\0';
  return c;
}
inline std::string format_body(int format, int channels, long rate, int bits) {
  const int block = channels * bits / 8;
  return little_endian(format, 2) + little_endian(channels, 2) + little_endian(rate, 4) +
         little_endian(rate * block, 4) + little_endian(block, 2) + little_endian(bits, 2);
}
inline std::string pcm16(const std::vector<int>& samples) {
  std::string s;
  for (int v : samples) s += little_endian(v & 0xFFFF, 2);
  return s;
}
inline std::string riff(const std::string& chunks) {
  return "RIFF" + little_endian(long(chunks.size()) + 4, 4) + "WAVE" + chunks;
}
// A plain 16-bit PCM file.
inline std::string wave16(const std::vector<int>& samples, long rate, int channels = 1) {
  return riff(chunk("fmt ", format_body(1, channels, rate, 16)) + chunk("data", pcm16(samples)));
}

}  // namespace dftlab::soundbench::bench_test
