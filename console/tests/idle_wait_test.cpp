// A program waiting at a prompt uses (almost) no processor time, in each front
// end: headless with its key pipe held open, terminal under tmux, window under
// Xvfb. Each run waits 3 seconds at soundbench's first prompt (a line input)
// and reads the process's processor time; a busy wait would use all of it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/tests/frontend_support.h"

namespace dftlab::testing_front_ends {
namespace {

constexpr double watched_seconds = 3;
constexpr double allowed_share = 0.01;  // of one core

// Starts `program` with `environment` added; standard input is `input_fd`
// (or /dev/null), output goes to `log`.
pid_t spawn(const std::string& program, const std::vector<std::string>& environment,
            const std::string& log, int input_fd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int in = input_fd >= 0 ? input_fd : open("/dev/null", O_RDONLY);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
  execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

class IdleAtPrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = test_program("soundbench");
    if (access(program_.c_str(), X_OK) != 0) GTEST_SKIP() << "soundbench is not built";
    std::ofstream(folder_ / "README.TXT") << "not a wave file\n";
  }

  void TearDown() override {
    for (pid_t pid : children_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  std::vector<std::string> environment(const std::string& display) {
    return {"DFTLAB_DISPLAY=" + display, "DFTLAB_DRIVE_C=" + folder_.path(),
            "DFTLAB_SCREEN_LOG=" + log()};
  }
  std::string log() const { return folder_ / "screens.txt"; }

  // Waits until the program shows its prompt, then watches it for 3 seconds:
  // the share of one core it used meanwhile.
  double share_while_waiting(pid_t pid) {
    EXPECT_TRUE(wait_for([&] { return !logged_screens(log()).empty(); }, 20))
        << file_text(folder_ / "output.txt");
    // Past the first drawing: the process sleeps in its wait for a key.
    EXPECT_TRUE(wait_for([&] { return process_state(pid) == 'S'; }, 20));
    const long before = cpu_ticks(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(watched_seconds));
    const long after = cpu_ticks(pid);
    EXPECT_GE(before, 0);
    return double(after - before) / double(sysconf(_SC_CLK_TCK)) / watched_seconds;
  }

  std::string program_;
  ScratchFolder folder_;
  std::vector<pid_t> children_;
};

TEST_F(IdleAtPrompt, HeadlessWithItsKeyPipeOpen) {
  int keys[2];  // the program must not inherit the writing end, or it never sees the end
  ASSERT_EQ(pipe2(keys, O_CLOEXEC), 0);
  const pid_t pid = spawn(program_, environment("headless"), folder_ / "output.txt", keys[0]);
  children_.push_back(pid);
  close(keys[0]);
  EXPECT_LT(share_while_waiting(pid), allowed_share);
  close(keys[1]);  // end of input: the program ends with status 3
  int status = 0;
  const bool ended = wait_for([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10);
  EXPECT_TRUE(ended);
  if (!ended) return;
  children_.clear();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
}

TEST_F(IdleAtPrompt, TerminalUnderTmux) {
  DFTLAB_NEED_COMMAND("tmux");
  const std::string server = "dftlab-idle-" + std::to_string(getpid());
  std::ofstream(folder_ / "tmux.conf") << "set -g status off\n";
  const std::string tmux = "tmux -L " + server + " -f " + (folder_ / "tmux.conf") + " ";
  std::string settings;
  for (const std::string& setting : environment("terminal")) settings += setting + " ";
  shell_output(tmux + "new-session -d -s idle -x 80 -y 25 'exec env " + settings + program_ + "'");
  const std::string pane = shell_output(tmux + "display-message -p -t idle '#{pane_pid}'");
  const pid_t pid = pane.empty() ? -1 : pid_t(std::stol(pane));
  ASSERT_GT(pid, 0) << "no tmux pane";
  EXPECT_LT(share_while_waiting(pid), allowed_share);
  shell_output(tmux + "kill-server 2>/dev/null");
}

TEST_F(IdleAtPrompt, WindowUnderXvfb) {
  DFTLAB_NEED_COMMAND("Xvfb");
  pid_t xvfb = -1;
  const std::string display = start_xvfb(xvfb, "1024x768x24");
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  std::vector<std::string> settings = environment("window");
  for (const std::string& setting : window_settings(display)) settings.push_back(setting);
  const pid_t pid = spawn(program_, settings, folder_ / "output.txt");
  children_.push_back(pid);
  EXPECT_LT(share_while_waiting(pid), allowed_share);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  children_.clear();
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
}

}  // namespace
}  // namespace dftlab::testing_front_ends
