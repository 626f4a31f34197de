// Whole runs of voicebench: the start-up and its sample-rate question, the menus,
// the spectrum cursor, long files, and the road from a recording made by sox
// through a stretch to a saved file that sox reads back.
#include "audio/tests/soundbench_harness.h"

namespace dftlab::voicebench {
namespace {

using namespace soundbench::bench_test;

const std::string ESC = "\x1b";

std::vector<int> ramp(int count) {
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back((i * 7) % 2000 - 1000);
  return v;
}

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class VoicebenchRun : public ::testing::Test {
 protected:
  void SetUp() override { write_file(drive / "A.WAV", wave16(ramp(2000), 22050)); }
  // The rate question answered 8000, then A.WAV (22050 Hz) loaded and its trace left.
  ProgramRun after_load(const std::string& keys) { return run_voicebench("8000\r" "A\r" "y" + ESC + keys); }
  DriveFolder drive;
};

TEST_F(VoicebenchRun, StartUpAndMainMenu) {
  const ProgramRun program = after_load("0" "7" "8" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  ASSERT_GE(program.screens.size(), 3u);
  EXPECT_EQ(program.screens[0].substr(0, 24), "INPUT DATA SAMPLE RATE?\n");
  EXPECT_EQ(program.screens[1].substr(0, 37), "FILENAME ('PATH' TO CHANGE PATH)C:\\?\n");
  // The file's rate replaces the typed one: 2048 points at 22050 Hz.
  EXPECT_TRUE(program.shows("Tmax = 9.287982E-02")) << program.all();
  // "0", "7" and "8" only redraw the menu; "9" ends without a message.
  int menus = 0;
  for (const std::string& s : program.screens) menus += count_of(s, "MAIN MENU");
  EXPECT_EQ(menus, 4);
  const std::string& menu = program.screens.back();
  EXPECT_EQ(menu.substr(0, menu.find("          MAKE SELECTION :") + 26),
            std::string(30, ' ') + "MAIN MENU\n\n\n     1 = FFT\n\n     2 = INV FFT\n\n"
            "     3 = DISPLAY MENU\n\n     4 = SPEEDUP ROUTINE\n\n     5 = FILE UTILITY\n\n"
            "     6 = FILTER\n\n     9 = EXIT\n\n          MAKE SELECTION :");
}

TEST_F(VoicebenchRun, DisplayAndFileMenus) {
  const ProgramRun program = after_load("3" "X" "1" + ESC + "3" "2" + ESC + "5" "6" "5" "A" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows(std::string(30, ' ') + "DISPLAY MENU\n\n\n     1 = DISPLAY TIME DOMAIN (GRAPHIC)\n"
                            "     2 = DISPLAY FREQ DOMAIN (GRAPHIC)\n     9 = EXIT"));
  EXPECT_TRUE(program.shows(std::string(30, ' ') + "FILE HANDLER MENU\n\n\n"
                            "     1 = RELOAD FILE           2 = SAVE FILE\n"
                            "     3 = LOAD NEW FILE         4 = CHANGE SAMPLE RATE\n"
                            "     5 = WEIGHTING FUNCTION\n     9 = EXIT"));
  EXPECT_TRUE(program.shows("M = EXPAND: O = OFFSET"));
  EXPECT_TRUE(program.shows("USE ARROWS TO MOVE CURSOR/ESC TO EXIT"));
}

TEST_F(VoicebenchRun, SampleRateAndWeightingAreFileMenuKeys4And5) {
  const ProgramRun program = after_load("5" "5" "X" "y" "5" "1" + ESC + "5" "4" "0\r" "11025\r" +
                                        "5" "2" "n" "OUT.WAV\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows("NEW SAMPLE RATE? 0\nNEW SAMPLE RATE?\n"));
  EXPECT_TRUE(program.shows("WEIGHTING ON (Y/N)?WEIGHTING ON (Y/N)?"));
  EXPECT_EQ(sox_info(drive / "OUT.WAV").rate, 11025);
  // The reload weighted the samples: the first is 0, the middle one unchanged.
  const std::vector<long> out = sox_samples(drive / "OUT.WAV");
  ASSERT_EQ(out.size(), 2048u);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1024], ramp(2000)[1024]);
}

TEST(VoicebenchLoad, FirstLoadsThatFailAreAskedAgain) {
  DriveFolder drive;
  write_file(drive / "A.WAV", wave16(ramp(1000), 8000));
  const ProgramRun program = run_voicebench("1\r" "NOSUCH\r" "A\r" "n" "A\r" "y" + ESC + "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows("FILE NOT FOUND: C:\\NOSUCH.WAV\nFILENAME"));
  EXPECT_TRUE(program.shows("NOTHING LOADED\nFILENAME"));
  EXPECT_FALSE(drive.has("NOSUCH.WAV"));
  // 1000 samples take N = 1024, the smallest size.
  EXPECT_TRUE(program.shows("Tmax = .128"));
}

// Files longer than 8192 samples give their first 8192; "Q" gives 8192 points.
TEST(VoicebenchLoad, PointCountsUpTo8192) {
  struct Case {
    int samples;
    const char* proceed;
    const char* tmax;  // at 1024 Hz: N / 1024
    const char* left_out;
  };
  const Case cases[] = {
      {8000, "y", "Tmax = 8\n", nullptr},
      {8192, "y", "Tmax = 8\n", nullptr},
      {10000, "y", "Tmax = 8\n", "ONLY 8192 SAMPLES FIT: 1808 LEFT OUT\n"},
      {1000, "q", "Tmax = 8\n", nullptr},
      {3000, "Q", "Tmax = 8\n", nullptr},
      {3000, "y", "Tmax = 4\n", nullptr},
  };
  for (const Case& c : cases) {
    DriveFolder drive;
    write_file(drive / "A.WAV", wave16(ramp(c.samples), 1024));
    const ProgramRun program = run_voicebench("1\r" "A\r" + std::string(c.proceed) + ESC +
                                              "5" "2" "n" "OUT.WAV\r" "9");
    EXPECT_EQ(program.status, 0) << c.samples << program.all();
    EXPECT_TRUE(program.shows(c.tmax)) << c.samples << c.proceed << program.all();
    if (c.left_out) {
      EXPECT_TRUE(program.shows(c.left_out)) << program.all();
    }
    const std::vector<long> out = sox_samples(drive / "OUT.WAV");
    const long n = std::lround(1024 * std::stod(std::string(c.tmax).substr(7)));
    ASSERT_EQ(long(out.size()), n) << c.samples;
    const std::vector<int> in = ramp(c.samples);
    for (long i = 0; i < n; ++i) ASSERT_EQ(out[i], i < c.samples ? in[i] : 0) << i;
  }
}

// The first cursor of a page lies on a whole bin in voicebench and between bins
// in soundbench: N = 2048, page 0 at zoom 2, page 1 at zoom 4.
TEST(VoicebenchSpectrum, CursorStartsOnAWholeBin) {
  struct Case {
    std::string keys;
    float voice_bin, sound_bin;
  };
  const Case cases[] = {{"", 511, 511}, {"M", 255, 255.5}, {"MMO", 383, 383.75}, {"MMMMO", 95, 95.9375}};
  for (const Case& c : cases) {
    float voice = -1, sound = -1;
    std::string readout;
    const auto show = [&](soundbench::Workbench& st, float& bin) {
      prepare_arrays(st, 11, 2048);
      st.arrays.S[300] = 1;
      real_fft_forward(st.con, st.arrays, st.points, st.elapsed_seconds);
      show_spectrum_graph(st);
      bin = st.cursor_bin.get();
      readout = st.con.screen().row_text(1);
    };
    EXPECT_EQ(run_on_state<State>(c.keys + ESC, [&](State& st) { show(st, voice); }), 0);
    EXPECT_EQ(voice, c.voice_bin) << c.keys;
    EXPECT_NE(readout.find("Fc = " + format_number(c.voice_bin, NumberKind::single).substr(1)),
              std::string::npos)
        << readout;
    EXPECT_EQ(run_on_state(c.keys + ESC, [&](soundbench::State& st) { show(st, sound); }), 0);
    EXPECT_EQ(sound, c.sound_bin) << c.keys;
  }
}

// After fractional stretches N can be as small as 2: the cursor stays in the arrays.
TEST(VoicebenchSpectrum, TheSmallestPointCountsKeepTheCursorAtBin0OrAbove) {
  const std::string RIGHT = std::string(1, '\0') + "M", LEFT = std::string(1, '\0') + "K";
  for (int q : {1, 2}) {
    float bin = -1;
    const int status = run_on_state<State>(RIGHT + LEFT + RIGHT + ESC, [&](State& st) {
      prepare_arrays(st, 11, 2048);
      st.points = make_point_count(q);  // the arrays keep their 2049 elements
      st.quarter_minus_one = st.points.n / 4 - 1;
      st.arrays.C[0] = 1;
      show_spectrum_graph(st);
      bin = st.cursor_bin.get();
    });
    EXPECT_EQ(status, 0) << q;
    EXPECT_EQ(bin, 0) << q;
  }
}

// Two tones on whole bins of N = 2048 at 8000 Hz (3.90625 Hz a bin), made by sox.
struct Road {
  const char* name;
  std::string stretch;  // the keys of the speed-up menu
  double moved_from, moved_to;  // a tone's frequency before and after
  double kept;                  // the tone at the carrier or centre stays
  long samples;
};

TEST(VoicebenchRoad, StretchedRecordingsSavedAndReadBySox) {
  const Road roads[] = {
      // Carrier 2000 Hz (bin 512); 2078.125 Hz (bin 532) moves to bin 552.
      {"sidebands", "1" "2000\r", 2078.125, 2156.25, 2000, 2048},
      // Centre 1000 Hz (bin 256), key 4: bin 320 (1250 Hz) lands on bin 48 of 256.
      {"fraction 0", "2" "1000\r" "4", 1250, 1500, 1000, 256},
      // Key 6, stride 2: bin 272 (1062.5 Hz) lands on bin 40 of 256, 1250 Hz.
      {"fraction +1/2", "2" "1000\r" "6", 1062.5, 1250, 1000, 256},
  };
  for (const Road& road : roads) {
    DriveFolder drive;
    const auto tone = [&](const std::string& file, double hertz) {
      sox_make("-r 8000 -n -b 16 -c 1 " + drive / file + " synth 2048s sine " + std::to_string(hertz) +
               " vol 0.3");
    };
    tone("KEPT.WAV", road.kept);
    tone("MOVED.WAV", road.moved_from);
    sox_make("-m " + drive / "KEPT.WAV" + " " + drive / "MOVED.WAV" + " " + drive / "MIX.WAV");
    const ProgramRun program = run_voicebench("8000\r" "MIX\r" "y" + ESC + "1" + ESC + "4" + road.stretch +
                                              "2" + ESC + "5" "2" "n" "OUT.WAV\r" "9");
    EXPECT_EQ(program.status, 0) << road.name << program.all();
    const SoxInfo info = sox_info(drive / "OUT.WAV");
    EXPECT_EQ(info.rate, 8000) << road.name;
    EXPECT_EQ(info.channels, 1) << road.name;
    EXPECT_EQ(info.samples, road.samples) << road.name;
    const std::vector<long> out = sox_samples(drive / "OUT.WAV");
    const std::vector<long> mix = sox_samples(drive / "MIX.WAV");
    const double amplitude = tone_amplitude(mix, road.moved_from, 8000);
    ASSERT_GT(amplitude, 4000) << road.name;
    EXPECT_NEAR(tone_amplitude(out, road.kept, 8000), tone_amplitude(mix, road.kept, 8000), 5) << road.name;
    EXPECT_NEAR(tone_amplitude(out, road.moved_to, 8000), amplitude, 5) << road.name;
    EXPECT_LT(tone_amplitude(out, road.moved_from, 8000), 5) << road.name;
  }
}

// After the fractional stretch the hertz readouts, the filters and the save use
// the 256 points; a reload brings back the file's 2048.
TEST(VoicebenchRoad, AfterAFractionalStretchEveryHertzValueIsRight) {
  DriveFolder drive;
  sox_make("-r 8000 -n -b 16 -c 1 " + drive / "MIX.WAV" + " synth 2048s sine 1000 sine 1250 vol 0.3");
  // Stretch around 1000 Hz, look at the spectrum, notch out 1500 Hz (where 1250 Hz
  // went), transform back and save; then reload and save again.
  const ProgramRun program = run_voicebench("8000\r" "MIX\r" "y" + ESC + "1" + ESC + "4" "2" "1000\r" "4" +
                                            "3" "2" + ESC + "6" "n" "1500,20\r" "2" + ESC +
                                            "5" "2" "n" "OUT.WAV\r" "5" "1" + ESC + "5" "2" "n" "BACK.WAV\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  // The first cursor of the 256-point spectrum: bin 63 of 8000 / 256 Hz.
  EXPECT_TRUE(program.shows("Fc = 1968.75")) << program.all();
  EXPECT_TRUE(program.shows("Tmax = .032"));
  const std::vector<long> out = sox_samples(drive / "OUT.WAV");
  ASSERT_EQ(out.size(), 256u);
  EXPECT_LT(tone_amplitude(out, 1500, 8000), 5);
  EXPECT_GT(tone_amplitude(out, 1000, 8000), 4000);
  EXPECT_EQ(sox_info(drive / "BACK.WAV").samples, 2048);
}

TEST(VoicebenchDemo, TheToolMakesAVoiceThatVoicebenchSpeedsUp) {
  DriveFolder drive;
  ASSERT_EQ(std::system((std::string(DFTLAB_BIN_DIR) + "/make_voice " + drive.path()).c_str()), 0);
  const SoxInfo info = sox_info(drive / "VOICE.WAV");
  EXPECT_EQ(info.rate, 8000);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.bits, 16);
  EXPECT_LE(info.samples, 8192);
  EXPECT_GT(info.samples, 4096);
  const ProgramRun program = run_voicebench("8000\r" "VOICE\r" "y" + ESC + "1" + ESC + "4" "2" "400\r" "4" +
                                            "2" + ESC + "5" "2" "n" "FAST.WAV\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows("FILE = C:\\VOICE.WAV"));
  EXPECT_EQ(sox_info(drive / "FAST.WAV").samples, 1024);
}

}  // namespace
}  // namespace dftlab::voicebench
