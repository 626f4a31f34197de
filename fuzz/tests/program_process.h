// A program of this build run as a process of its own on a key stream, in a
// folder laid out as a user's: FOLDER/drive (drive C: and the current folder),
// FOLDER/home and FOLDER/tmp, with a frozen clock and the sanitizers set to end
// with `sanitizer_exit_status`.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace dftlab::fuzzing {

constexpr int sanitizer_exit_status = 99;

struct ProcessLimits {
  double seconds = 120;          // killed after this long
  long file_size_limit = -1;     // RLIMIT_FSIZE in bytes, or none
  bool file_size_signal = true;  // past the limit: killed by SIGXFSZ, else writes fail (EFBIG)
  bool keep_screen = true;       // the screens; off under a size limit, which would cut them
  // When `signal` is set, the keys come through a pipe that stays open after
  // them, and the run gets `signal` once its screen log holds `signal_at`;
  // `before_signal` is called just before it is sent.
  int signal = 0;
  std::string signal_at;
  std::function<void()> before_signal;
};

struct ProcessRun {
  int wait_status = 0;
  bool timed_out = false;
  double seconds = 0;
  std::string screen;  // the screen at every key wait, then the last one
  std::string errors;  // standard error
  std::string report;  // the text of the error report, when there is one

  bool exited(int status) const;
  bool killed_by(int signal) const;
  bool sanitizer() const;
};

// Makes `folder` afresh with drive/, home/ and tmp/ (drive/ empty).
void make_run_folder(const std::filesystem::path& folder);

// Runs `program` (a name in DFTLAB_BIN_DIR) in `folder` (made by make_run_folder)
// with `keys` as its key input; its logs go to FOLDER.logs, removed after.
ProcessRun run_program_process(const std::string& program, const std::string& keys,
                               const std::filesystem::path& folder,
                               const ProcessLimits& limits = {});

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace dftlab::fuzzing
