// sizeanalyser and sliceanalyser as built, run as processes from start to end
// with their keys on standard input; the screens read back from the screen log.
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
  std::string keys;
  int status;
  // Compared with a whole line once its trailing spaces are cut, so leading spaces count and this
  // text must not end in one.
  const char* shown;  // a line the screen log holds
};

TEST(AnalyserPrograms, RunHeadlessFromStartToEnd) {
  // The length 6 keeps the NUL bytes that start each Right key. An octal escape takes at most
  // three digits, so "\0339" is Escape, then 9. Three Rights move F from 16.0 to 16.3. Input that
  // ends at the menu gives status 3.
  const ProgramCase cases[] = {
      {"sizeanalyser", "57" + std::string("\0M\0M\0M", 6) + "\0339", 0,
       "                                                                     F =  16.3"},
      {"sizeanalyser", "1n51\r\r9", 0, "T =  0"},
      {"sizeanalyser", "5", 3, "          MAKE SELECTION:"},
      {"sliceanalyser", "1 9", 0, "ANY KEY TO CONTINUE"},
      {"sliceanalyser", "7n3\rq9", 0, "T =  0"},
  };
  const fs::path work = fs::temp_directory_path() / ("analyser_programs_" + std::to_string(getpid()));
  fs::create_directories(work);
  for (const ProgramCase& c : cases) {
    const fs::path log = work / (std::string(c.program) + ".log");
    // Cases of one program share a log name; a line left by an earlier case could otherwise
    // satisfy the search.
    fs::remove(log);
    const fs::path keys = work / "keys";
    // The temporary stream closes at the end of this statement, so the keys are on disk before the
    // program starts.
    std::ofstream(keys, std::ios::binary) << c.keys;
    const std::string command = "cd '" + work.string() +
                                "' && DFTLAB_DISPLAY=headless DFTLAB_CLOCK=10:00:00 DFTLAB_SCREEN_LOG='" +
                                log.string() + "' '" + DFTLAB_BIN_DIR + "/" + c.program + "' <'" +
                                keys.string() + "' >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << c.program;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.program << " with " << c.keys;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    bool found = false;
    for (std::string line; std::getline(text, line);) {
      // On a blank line the search gives npos, and npos + 1 wraps to 0, which empties the line.
      line.erase(line.find_last_not_of(' ') + 1);
      if (line == c.shown) found = true;
    }
    EXPECT_TRUE(found) << c.program << ": no line \"" << c.shown << "\" in its screen log";
  }
  fs::remove_all(work);
}

}  // namespace
