// The four programs as built, run as processes with their keys on standard
// input from start to end, their screens read back from the screen log.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ProgramCase {
  const char* program;
  const char* keys;
  int status;
  const char* shown;  // a line of the screen log or of the last screen, on standard output
};

TEST(SamplingPrograms, RunHeadlessFromStartToEnd) {
  const ProgramCase cases[] = {
      {"oversine", "\n5\n14.5\n\n\n4\n2\n5", 0, "                                       TRANSFORM OF WEIGHTED SINUSOID"},
      {"oversine", "\n5\n", 3, "          MAKE SELECTION :"},
      {"overcosine", "\n5\n3n\n115\n\n4\n2\n5", 0, "  7     +0.00000     +0.00000     15     +0.50000     -0.00000"},
      {"sinescan", "6\n15\n\n23\n4", 0, "STOP in module SINESCAN at address 08A5:5FE5"},
      {"sinescan", "6\n15\n\n23\n4", 0, "   5    +0.00000    +1.00000         21    +0.00000    -0.00000"},
      {"halfrate", "3\n12\n\n2", 0, "  0    +0.00000    +0.00000       4    +2.00000    +0.00000"},
      {"halfrate", "3\n11\n\n2", 0, "STOP in module HALFRATE at address 08A5:5FE5"},
  };
  const fs::path work = fs::temp_directory_path() / ("sampling_programs_" + std::to_string(getpid()));
  fs::create_directories(work);
  for (const ProgramCase& c : cases) {
    const fs::path log = work / (std::string(c.program) + ".log");
    fs::remove(log);
    const fs::path keys = work / "keys";
    std::ofstream(keys, std::ios::binary) << c.keys;
    const std::string command = "cd '" + work.string() + "' && DFTLAB_DISPLAY=headless DFTLAB_SCREEN_LOG='" +
                                log.string() + "' '" + DFTLAB_BIN_DIR + "/" + c.program + "' <'" +
                                keys.string() + "' >'" + (work / "out").string() + "' 2>/dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << c.program;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.program << " with " << c.keys;
    std::stringstream text;
    text << std::ifstream(log).rdbuf() << std::ifstream(work / "out").rdbuf();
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
