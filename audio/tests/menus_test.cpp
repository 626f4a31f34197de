// The main, display and file handler menus, the prompts for paths, names and the
// weighting, and the keys that lead to the synthesizer routines.
#include "audio/tests/soundbench_harness.h"

namespace dftlab::soundbench {
namespace {

using namespace bench_test;

const std::string ESC = "\x1b";
const std::string UP = std::string(1, '\0') + "H";

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class SoundbenchMenus : public ::testing::Test {
 protected:
  void SetUp() override { write_file(drive / "A.WAV", wave16(std::vector<int>(1000, 5), 8000)); }
  ProgramRun after_load(const std::string& keys) { return run_soundbench("A\r" "y" + ESC + keys); }
  DriveFolder drive;
};

TEST_F(SoundbenchMenus, MainMenuLayoutAndKeysThatRedrawIt) {
  const ProgramRun program = after_load("0" "A" + UP + "9");
  EXPECT_EQ(program.status, 0);
  int menus = 0;
  for (const std::string& s : program.screens) menus += count_of(s, "MAIN MENU");
  EXPECT_EQ(menus, 4);
  const std::string& menu = program.screens.back();
  EXPECT_EQ(menu.substr(0, menu.find("          MAKE SELECTION :") + 26),
            std::string(30, ' ') + "MAIN MENU\n\n     1 = FFT\n\n     2 = INV FFT\n\n"
            "     3 = SETUP SYNTHESIZER\n\n     4 = SYNTHESIZER\n\n     5 = FILE UTILITY\n\n"
            "     6 = FILTER\n\n     7 = DISPLAY\n\n     8 = FINE LINE SPECTRUM\n\n     9 = EXIT\n\n"
            "          MAKE SELECTION :");
  EXPECT_EQ(count_of(program.all(), "STOP"), 0);
}

TEST_F(SoundbenchMenus, DisplayAndFileMenus) {
  const ProgramRun program = after_load("7" "X" "5" "7" "1" + ESC + "7" "2" + ESC + "5" "A" "5" "8" "5" "9" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows(std::string(30, ' ') + "DISPLAY MENU\n\n\n     1 = DISPLAY TIME (GRAPHIC)\n"
                            "     2 = DISPLAY FREQ (GRAPHIC)\n     9 = EXIT"));
  EXPECT_TRUE(program.shows(std::string(30, ' ') + "FILE HANDLER MENU\n\n\n"
                            "     1 = RELOAD FILE           2 = SAVE FILE\n"
                            "     3 = CHANGE NAME & LOAD    4 = SUM IN 2ND FILE\n"
                            "     5 = CHANGE SAMPLE RATE    6 = LOAD INSTRUMENT HARMONICS\n"
                            "     7 = WEIGHTING FUNCTION\n     9 = EXIT"));
  EXPECT_TRUE(program.shows("M = EXPAND: O = OFFSET"));
  EXPECT_TRUE(program.shows("USE ARROWS TO MOVE CURSOR/ESC TO EXIT"));
}

TEST_F(SoundbenchMenus, SynthesizerKeysReturnToTheMenu) {
  // 3 with its bandwidth and eleven centres, 4 with its question answered N and
  // Y and a song of no notes, 8 with its band, and file-menu 6 without a
  // harmonics file; afterwards the transforms still show their graphs.
  std::string centres;
  for (int e = 0; e < 11; ++e) centres += "100\r";
  const ProgramRun program = after_load("3" "0\r" + centres + "4" "n" "4" "y" "SONG\r" "X\r" +
                                        "8" "100,8,1\r" "\r" "5" "6" "\r" "1" + ESC + "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows("\nINPUT SONG? (Y/N)"));
  EXPECT_TRUE(program.shows("USE ARROWS TO MOVE CURSOR/ESC TO EXIT"));
}

TEST_F(SoundbenchMenus, WeightingQuestionRepeatsOnTheSameLine) {
  const ProgramRun program = after_load("5" "7" "X" "n" "9");
  EXPECT_EQ(program.status, 0);
  EXPECT_TRUE(program.shows("WEIGHTING ON (Y/N)?WEIGHTING ON (Y/N)?"));
}

TEST_F(SoundbenchMenus, NamesAndPaths) {
  std::filesystem::create_directory(drive / "SUB");
  write_file(drive / "SUB/TEST.WAV", wave16(std::vector<int>(10, 1), 8000));
  write_file(drive / "test.wav.WAV", wave16(std::vector<int>(10, 1), 8000));
  // An empty path is asked again; the path is put in front of names unchanged.
  const ProgramRun program = run_soundbench("PATH\r" "\r" "C:\\SUB\\\r" "TEST\r" "y" + ESC +
                                            "5" "3" "PATH\r" "C:\\\r" "test.wav\r" "y" + ESC +
                                            "5" "2" "n" "PATH\r" "C:\\SUB\\\r" "OUT\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows("? PATH\nNEW PATH?\nNEW PATH?")) << program.all();
  ASSERT_GE(program.screens.size(), 4u);
  EXPECT_EQ(program.screens[3].substr(0, 40), "FILENAME ('PATH' TO CHANGE PATH)C:\\SUB\\?");
  EXPECT_TRUE(program.shows("FILE = C:\\SUB\\TEST.WAV"));
  EXPECT_TRUE(program.shows("FILE = C:\\test.wav.WAV"));
  EXPECT_TRUE(program.shows("FILENAME ('PATH' TO CHANGE PATH) C:\\SUB\\?"));
  EXPECT_TRUE(drive.has("SUB/OUT"));
}

TEST(SoundbenchSongMode, TransformsSkipTheirMessagesAndGraphs) {
  std::string row12;
  // No keys: a graph or any wait would end the run at the end of the key input.
  const int status = run_on_state("", [&](State& st) {
    prepare_arrays(st, 10, 8000);
    st.arrays.S[3] = 1;
    st.song_mode = 1;
    transform_to_spectrum(st);
    transform_to_time(st);
    row12 = st.con.screen().row_text(12);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(row12, "");
}

}  // namespace
}  // namespace dftlab::soundbench
