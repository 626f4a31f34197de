// Helpers of the front-end tests that run the test programs under tmux and
// Xvfb: shell commands, waiting for a condition, the screen log, processor time.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/tests/file_test_support.h"

namespace dftlab::testing_front_ends {

using testing_files::ScratchFolder;

// Standard output of a shell command.
inline std::string shell_output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

inline bool have_command(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Where every tool a test needs must be there (./dftlab test sets
// DFTLAB_REQUIRE_ALL after installing them), a missing one fails the test.
inline bool tools_required() {
  const char* v = std::getenv("DFTLAB_REQUIRE_ALL");
  return v && *v && std::string(v) != "0";
}
#define DFTLAB_NEED_COMMAND(name)                                                   \
  do {                                                                              \
    if (!::dftlab::testing_front_ends::have_command(name)) {                        \
      if (::dftlab::testing_front_ends::tools_required()) FAIL() << (name) << " is not installed"; \
      GTEST_SKIP() << (name) << " is not installed";                                \
    }                                                                               \
  } while (0)

inline std::string test_program(const std::string& name) {
  return std::string(DFTLAB_BIN_DIR) + "/" + name;
}

inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Polls `done` every 20 ms for up to `seconds`; true when it came true.
inline bool wait_for(const std::function<bool()>& done, double seconds = 20) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The screens of a screen log, each ended by a form feed line.
inline std::vector<std::string> logged_screens(const std::string& path) {
  std::vector<std::string> screens;
  std::string text = file_text(path);
  for (std::size_t start = 0, end; (end = text.find("\f\n", start)) != std::string::npos;
       start = end + 2)
    screens.push_back(text.substr(start, end - start));
  return screens;
}

// Text lines without trailing blanks, and without trailing empty lines.
inline std::string trimmed_lines(const std::string& text) {
  std::string out, line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  while (out.size() >= 2 && out.compare(out.size() - 2, 2, "\n\n") == 0) out.pop_back();
  if (out == "\n") out.clear();
  return out;
}

// Processor time a process has used, in clock ticks (user plus system).
inline long cpu_ticks(pid_t pid) {
  std::string stat = file_text("/proc/" + std::to_string(pid) + "/stat");
  std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime + stime;
}

// The state letter of a process (R running, S sleeping, ...); 0 when it is gone.
inline char process_state(pid_t pid) {
  std::string stat = file_text("/proc/" + std::to_string(pid) + "/stat");
  std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// Processor ticks a process uses in half a second.
inline long ticks_in_half_a_second(pid_t pid) {
  long before = cpu_ticks(pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return cpu_ticks(pid) - before;
}

// Settings of a program run in a window. Under the sanitizers the window is
// drawn without OpenGL: its driver is unloaded before the leak check, which then
// cannot tell its leaks from the program's.
inline std::vector<std::string> window_settings(const std::string& display) {
  std::vector<std::string> settings = {"DISPLAY=" + display, "DFTLAB_DISPLAY=window"};
#if defined(__SANITIZE_ADDRESS__)
  settings.push_back("SDL_RENDER_DRIVER=software");
  settings.push_back("SDL_FRAMEBUFFER_ACCELERATION=0");
#endif
  return settings;
}

// Starts an X server that picks a free display and writes its number to a pipe;
// `pid` is its process. Returns the display (":N"), or "" when it did not start.
inline std::string start_xvfb(pid_t& pid, const std::string& screen = "1280x1024x24") {
  int numbers[2];
  if (pipe2(numbers, O_CLOEXEC) != 0) return "";
  pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    const int writer = dup(numbers[1]);  // kept open across exec
    const std::string fd = std::to_string(writer);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(numbers[1]);
  std::string number;
  pollfd ready{numbers[0], POLLIN, 0};
  char c;
  while (poll(&ready, 1, 20000) > 0 && read(numbers[0], &c, 1) == 1 && c != '\n') number += c;
  close(numbers[0]);
  return number.empty() ? "" : ":" + number;
}

}  // namespace dftlab::testing_front_ends
