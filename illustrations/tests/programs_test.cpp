// The programs as built, run as processes with their keys on standard input
// and their screens read back from the screen log. ditherdemo's 60000 passes
// take too long for a test run; its tests run it in-process with fewer passes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct ProgramCase {
  const char* program;
  const char* keys;
  int status;
  const char* shown;  // a line the screen log holds
};

TEST(IllustrationPrograms, RunHeadlessFromStartToEnd) {
  const ProgramCase cases[] = {
      {"average", "2\n10\n0.5\nn", 0, "THE AVERAGE DETERMINED BY THE TRAPEZOIDAL RULE IS  33.375"},
      {"average", "2\n10\n", 3, " USE A STEP SIZE OF: (E.G., 0.5)?"},
      {"squareseries", "1\n\n", 0, "1.500000    %-1.273239"},
      {"impulsesum", "0\n\n", 0, "   16.00000"},
      {"aliasdemo", "0.9\nn", 0, "AGAIN (Y/N)?"},
      {"stretchdemo", "1\n\n\n\n\n\n\n2", 0, "         FREQUENCY DOMAIN (MAG)"},
      {"sincrebuild", "\n\n", 0, "?"},
  };
  fs::path work = fs::temp_directory_path() / ("illustration_programs_" + std::to_string(getpid()));
  fs::create_directories(work);
  for (const ProgramCase& c : cases) {
    fs::path log = work / (std::string(c.program) + ".log");
    fs::remove(log);
    fs::path keys = work / "keys";
    std::ofstream(keys, std::ios::binary) << c.keys;
    std::string command = "cd '" + work.string() + "' && DFTLAB_DISPLAY=headless DFTLAB_SCREEN_LOG='" +
                          log.string() + "' '" + DFTLAB_BIN_DIR + "/" + c.program + "' <'" +
                          keys.string() + "' >/dev/null 2>&1";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << c.program;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.program << " with " << c.keys;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    bool found = false;
    for (std::string line; std::getline(text, line);) {
      line.erase(line.find_last_not_of(' ') + 1);
      if (line == c.shown) found = true;
    }
    EXPECT_TRUE(found) << c.program << ": no line \"" << c.shown << "\" in its screen log";
  }
  fs::remove_all(work);
}

}  // namespace
