// End to end: the test program core_demo run as a process, keys on standard
// input, the screen log and the standard streams read back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace {

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct DemoRun {
  int status = -1;
  std::string out, err;
  std::vector<std::string> pages;  // the screen log, one text grid a page
};

DemoRun run_demo(const std::string& keys) {
  static int serial = 0;
  std::string base = testing::TempDir() + "core_demo_" + std::to_string(getpid()) + "_" +
                     std::to_string(++serial);
  {
    std::ofstream(base + ".keys", std::ios::binary) << keys;
  }
  std::remove((base + ".log").c_str());
  // Nothing may wait for a person: a hang fails through the timeout.
  std::string command = "cd " + testing::TempDir() + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                        "DFTLAB_DISPLAY=headless DFTLAB_SCREEN_LOG=" + base + ".log timeout 20 " +
                        DFTLAB_BIN_DIR "/core_demo <" + base + ".keys >" + base + ".out 2>" +
                        base + ".err";
  DemoRun r;
  int raw = std::system(command.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = file_text(base + ".out");
  r.err = file_text(base + ".err");
  std::string log = file_text(base + ".log");
  for (std::size_t p = 0, q; (q = log.find("\f\n", p)) != std::string::npos; p = q + 2)
    r.pages.push_back(log.substr(p, q - p));
  for (const char* ext : {".keys", ".out", ".err", ".log"}) std::remove((base + ext).c_str());
  return r;
}

TEST(CoreDemo, ARedoKeepsTheOldValuesAndTheNextLineIsAssigned) {
  DemoRun r = run_demo("I5,x\r7,8\rQ");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.pages.size(), 4u);  // the key, the prompt, the prompt again, the key
  EXPECT_EQ(r.pages[0], "CORE DEMO\nA = 1.5 B =-2\n" + std::string(23, '\n'));
  EXPECT_EQ(r.pages[2].substr(0, 56), "CORE DEMO\nA = 1.5 B =-2\nA, B? 5,x\nRedo from start\nA, B?\n");
  EXPECT_NE(r.pages[3].find("A, B? 7,8\nA = 7 B = 8\n"), std::string::npos);
  // Every page is the whole grid: 25 rows.
  for (const auto& page : r.pages) EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 25);
  EXPECT_EQ(r.err, "");
}

TEST(CoreDemo, TheEndOfTheKeyInputEndsWithStatusThree) {
  DemoRun r = run_demo("I5,x\r");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "core_demo: end of key input\n");
  // The final screen goes to standard output: the values were never assigned.
  EXPECT_NE(r.out.find("Redo from start\nA, B? AT END A = 1.5 B =-2\n"), std::string::npos) << r.out;
}

TEST(CoreDemo, TheErrorReportWithRedirectedOutputDoesNotWait) {
  const std::pair<const char*, const char*> cases[] = {{"E", "Division by zero"},
                                                       {"O", "Overflow"}};
  for (auto [keys, message] : cases) {
    DemoRun r = run_demo(std::string(keys) + "more keys that nobody reads");
    EXPECT_EQ(r.status, 1) << keys;
    std::regex line(std::string(message) +
                    " in module CORE_DEMO at address [0-9A-F]{4}:[0-9A-F]{4}\n");
    EXPECT_TRUE(std::regex_match(r.err, line)) << r.err;
    EXPECT_NE(r.out.find(r.err), std::string::npos);
    EXPECT_EQ(r.out.find("Hit any key"), std::string::npos);
  }
}

TEST(CoreDemo, StopNoticeAndPolling) {
  DemoRun r = run_demo("S");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(std::regex_search(
      r.out, std::regex("A = 1.5 B =-2\n\n\nSTOP in module CORE_DEMO at address [0-9A-F]{4}:[0-9A-F]{4}\n")));
  r = run_demo(std::string("P\0\0\0\0xQ", 8));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("EMPTY POLLS 2 KEY 120\n"), std::string::npos) << r.out;
}

}  // namespace

namespace {

TEST(CoreDemo, WaitingForAKeyUsesNoProcessorTime) {
  std::string times = testing::TempDir() + "core_demo_times_" + std::to_string(getpid());
  // The keys arrive after a second; meanwhile the program waits in its key wait.
  std::string command = "cd " + testing::TempDir() +
                        " && bash -c 'TIMEFORMAT=\"%U %S\"; time ( (sleep 1; printf Q) | "
                        "DFTLAB_DISPLAY=headless timeout 20 " DFTLAB_BIN_DIR "/core_demo >/dev/null )' 2>" +
                        times;
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::istringstream in(file_text(times));
  double user = -1, system_time = -1;
  in >> user >> system_time;
  std::remove(times.c_str());
  ASSERT_GE(user, 0);
  EXPECT_LT(user + system_time, 0.5);  // a busy wait would use about the whole second
}

}  // namespace
