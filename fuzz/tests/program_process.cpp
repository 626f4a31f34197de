/*
 * Runs a program as a child process and gathers how it ended. The parent prepares paths, arguments
 * and environment, forks, and the child redirects its standard streams, applies its limits and
 * executes the program. The parent then polls until the child ends or its time is up, perhaps
 * sending one signal on the way, and reads the log files into the result before deleting them.
 */
#include "fuzz/tests/program_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

namespace dftlab::fuzzing {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The wait status is packed: an exit with 3 is stored as 3 << 8 = 768, so it must be decoded
// before comparing. A run stopped for time counts as neither exited nor killed, even though
// SIGKILL ended it.
bool ProcessRun::exited(int status) const {
  return !timed_out && WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == status;
}

bool ProcessRun::killed_by(int signal) const {
  return !timed_out && WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == signal;
}

// The text is searched too, so a report counts even when the process ended with another status.
bool ProcessRun::sanitizer() const {
  return exited(sanitizer_exit_status) || errors.find("Sanitizer") != std::string::npos ||
         errors.find("runtime error:") != std::string::npos;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

void make_run_folder(const fs::path& folder) {
  fs::remove_all(folder);
  for (const char* sub : {"drive", "home", "tmp"}) fs::create_directories(folder / sub);
}

ProcessRun run_program_process(const std::string& program, const std::string& keys,
                               const fs::path& folder, const ProcessLimits& limits) {
  ProcessRun run;
  const fs::path drive = folder / "drive";
  // Beside the run folder, not inside it: the random key test reports entries outside drive/ as
  // stray, and logs in there would be among them.
  const fs::path logs = folder.string() + ".logs";
  fs::remove_all(logs);
  fs::create_directories(logs);
  write_file(logs / "keys", keys);

  // Everything the child needs is made before the fork: after it, in a process
  // that may have other threads, only async-signal-safe calls are made.
  const std::string binary = std::string(DFTLAB_BIN_DIR) + "/" + program;
  // This list is the child's whole environment; nothing else is inherited from the parent except
  // the profile path added below.
  std::vector<std::string> environment = {
      "PATH=/usr/bin:/bin",
      "HOME=" + (folder / "home").string(),
      "TMPDIR=" + (folder / "tmp").string(),
      "DFTLAB_DISPLAY=headless",
      "DFTLAB_DRIVE_C=" + drive.string(),
      "DFTLAB_CLOCK=12:00:00",
      "DFTLAB_DATE=01-01-1990",
      "ASAN_OPTIONS=detect_leaks=1:exitcode=" + std::to_string(sanitizer_exit_status),
      "LSAN_OPTIONS=exitcode=" + std::to_string(sanitizer_exit_status) + ":suppressions=" +
          std::string(DFTLAB_SOURCE_DIR) + "/console/leak_suppressions.txt",
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=" +
          std::to_string(sanitizer_exit_status),
  };
  if (limits.keep_screen) environment.push_back("DFTLAB_SCREEN_LOG=" + (logs / "screens").string());
  // A coverage build's profile goes where the caller says (the run folder is removed).
  if (const char* profile = std::getenv("LLVM_PROFILE_FILE"))
    environment.push_back(std::string("LLVM_PROFILE_FILE=") + profile);
  // Holds pointers into the strings of `environment`, so it is filled after the last push_back,
  // which could move them.
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string argument0 = program;
  char* argv[] = {argument0.data(), nullptr};
  const std::string keys_path = logs / "keys";
  const std::string screen_path = limits.keep_screen ? (logs / "screen").string() : "/dev/null";
  const std::string errors_path = logs / "errors";
  const std::string drive_path = drive;

  // Keys through a pipe that stays open: the run goes on until the signal.
  int key_pipe[2] = {-1, -1};
  // Close-on-exec drops the child's own copy of the write end; the copy dup2 puts on descriptor 0
  // stays open.
  if (limits.signal && pipe2(key_pipe, O_CLOEXEC) != 0) {
    run.errors = "cannot make a pipe";
    return run;
  }
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // A process group of its own lets the timeout kill the program's children with it.
    setpgid(0, 0);
    const int in = key_pipe[0] >= 0 ? key_pipe[0] : open(keys_path.c_str(), O_RDONLY);
    const int out = open(screen_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(drive_path.c_str()) != 0)
      _exit(127);
    const rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (limits.file_size_limit >= 0) {
      const rlimit size = {rlim_t(limits.file_size_limit), rlim_t(limits.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &size);
    }
    // An ignored signal stays ignored across execve, so the default is set explicitly too.
    signal(SIGXFSZ, limits.file_size_signal ? SIG_DFL : SIG_IGN);
    execve(binary.c_str(), argv, envp.data());
    // Reached only when execve fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  if (pid < 0) {
    run.errors = "cannot start " + binary;
    // Encoded as an exit with 127, the status a failed execve gives.
    run.wait_status = 127 << 8;
    return run;
  }

  if (key_pipe[0] >= 0) {
    close(key_pipe[0]);
    for (std::size_t done = 0; done < keys.size();) {
      const ssize_t put = write(key_pipe[1], keys.data() + done, keys.size() - done);
      if (put <= 0) break;
      done += std::size_t(put);
    }
  }
  bool signalled = false;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (waitpid(pid, &run.wait_status, WNOHANG) == pid) break;
    // Needs keep_screen, since otherwise no screen log is written; an empty `signal_at` matches on
    // the first pass.
    if (limits.signal && !signalled &&
        read_file(logs / "screens").find(limits.signal_at) != std::string::npos) {
      if (limits.before_signal) limits.before_signal();
      kill(pid, limits.signal);
      signalled = true;
    }
    if (std::chrono::duration<double>(Clock::now() - start).count() > limits.seconds) {
      kill(-pid, SIGKILL);
      waitpid(pid, &run.wait_status, 0);
      run.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(pause);
    // Waits grow 1, 2, 4, 8, 16, then stay at 20 ms, so short runs are noticed quickly.
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  if (key_pipe[1] >= 0) close(key_pipe[1]);
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (limits.keep_screen) run.screen = read_file(logs / "screens") + read_file(logs / "screen");
  run.errors = read_file(logs / "errors");
  std::istringstream lines(run.errors);
  for (std::string line; std::getline(lines, line);) {
    // "Disk full in module X at address Y" gives the report "Disk full"; if several lines match,
    // the last one is kept.
    const std::size_t at = line.find(" in module ");
    if (at != std::string::npos && line.find(" at address ") != std::string::npos)
      run.report = line.substr(0, at);
  }
  fs::remove_all(logs);
  return run;
}

}  // namespace dftlab::fuzzing
