// Loads, sums and saves where a typed value, a missing or malformed file or a
// silent signal used to end the program or lose data.
#include "audio/tests/soundbench_harness.h"

namespace dftlab::soundbench {
namespace {

using namespace bench_test;

const std::string ESC = "\x1b";

// Samples from -1000 to 999 that differ from their neighbours, so a shifted, dropped or repeated
// sample shows up in a comparison. With step 7, sample 0 is -1000, sample 1 is -993, and sample
// 286 wraps to 2002 % 2000 - 1000 = -998.
std::vector<int> ramp(int count, int step = 7) {
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back((i * step) % 2000 - 1000);
  return v;
}

// Reads through sox rather than the program's own loader, so a mistake shared by saving and
// loading cannot hide itself.
std::vector<long> saved(const DriveFolder& drive, const std::string& name) {
  return sox_samples(drive / name);
}

TEST(SoundbenchFirstLoad, AsksAgainUntilAFileIsLoaded) {
  DriveFolder drive;
  write_file(drive / "A.WAV", wave16(ramp(1000), 8000));
  write_file(drive / "JUNK.WAV", "just some text, not a wave file at all");
  std::string zero_rate = wave16(ramp(10), 8000);
  // Bytes 24 to 27 hold the sample rate: 12 bytes of RIFF header, 8 of chunk header, then 2 each
  // for format and channel count. The rest of the file stays valid, so only the rate can be the
  // reason for refusal.
  zero_rate.replace(24, 4, std::string(4, '\0'));
  write_file(drive / "ZERO.WAV", zero_rate);

  // Each refused name leads straight back to the filename question without a pause, so no C/R
  // stands between the names. Answering n to PROCEED also counts as nothing loaded, which is why A
  // is typed a second time.
  const ProgramRun program =
      run_soundbench("NOSUCH\r" "JUNK\r" "ZERO\r" "A\r" "n" "A\r" "y" + ESC + "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows("FILE NOT FOUND: C:\\NOSUCH.WAV\nFILENAME ('PATH' TO CHANGE PATH)C:\\?"))
      << program.all();
  EXPECT_TRUE(program.shows("NOT A RIFF WAVE FILE: C:\\JUNK.WAV"));
  EXPECT_TRUE(program.shows("SAMPLE RATE IS 0: C:\\ZERO.WAV"));
  EXPECT_TRUE(program.shows("NOTHING LOADED\nFILENAME"));
  EXPECT_TRUE(program.shows("FILE = C:\\A.WAV"));
  EXPECT_FALSE(drive.has("NOSUCH.WAV"));  // reading a name never creates it
}

TEST(SoundbenchLaterLoad, FailuresKeepTheLoadedData) {
  DriveFolder drive;
  write_file(drive / "A.WAV", wave16(ramp(1000), 8000));
  // B differs from A in step, length and rate, so the checks on the saved file would reveal any
  // part of B that got through. Both ramps start at -1000 and part at sample 1, with -997 against
  // -993.
  write_file(drive / "B.WAV", wave16(ramp(3000, 3), 22050));
  // A missing load, a missing sum, a declined load of B, then a reload.
  const ProgramRun program = run_soundbench(
      "A\r" "y" + ESC + "5" "3" "NOSUCH\r" "\r" + "5" "4" "NOSUCH2.WAV\r" "\r" +
      "5" "3" "B\r" "n" + ESC + "5" "1" + ESC + "5" "2" "n" "OUT.WAV\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows("FILE NOT FOUND: C:\\NOSUCH.WAV\nC/R TO CONTINUE?")) << program.all();
  EXPECT_TRUE(program.shows("FILE NOT FOUND: C:\\NOSUCH2.WAV\nC/R TO CONTINUE?"));
  EXPECT_FALSE(drive.has("NOSUCH.WAV"));
  EXPECT_FALSE(drive.has("NOSUCH2.WAV"));
  // The declined load of B changed nothing: the reload read A again, at A's rate.
  EXPECT_EQ(sox_info(drive / "OUT.WAV").rate, 8000);
  const std::vector<long> out = saved(drive, "OUT.WAV");
  const std::vector<int> a = ramp(1000);
  // 1000 samples are held in 1024 points, the next power of 2, and a save writes the whole array.
  // The loop below therefore compares only the samples that came from the file.
  ASSERT_EQ(out.size(), 1024u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(out[i], a[i]) << i;
}

TEST(SoundbenchLoad, LongFilesFillTheArraysAndSayWhatIsLeftOut) {
  DriveFolder drive;
  write_file(drive / "LONG.WAV", wave16(ramp(20000), 22050));
  const ProgramRun program = run_soundbench("LONG\r" "y" + ESC + "5" "2" "n" "OUT.WAV\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  // The arrays stop at 16384 points, so 20000 - 16384 = 3616 samples are left out. The QF figure
  // checked below is 8 * 16384 = 131072.
  EXPECT_TRUE(program.shows(" 20000  AFTER WORDSIZE & # CHANNELS\nONLY 16384 SAMPLES FIT: 3616 LEFT OUT"))
      << program.all();
  EXPECT_TRUE(program.shows("8 * QF =  131072  PROCEED?"));
  const std::vector<long> out = saved(drive, "OUT.WAV");
  const std::vector<int> in = ramp(20000);
  ASSERT_EQ(out.size(), 16384u);
  for (int i = 0; i < 16384; ++i) ASSERT_EQ(out[i], in[i]) << i;
}

// At rate 1024 the time trace shows N / 1024 seconds as "Tmax".
TEST(SoundbenchLoad, PointCountFromTheSampleCountAndTheProceedKey) {
  struct Case {
    int samples;
    const char* proceed;
    const char* tmax;
    const char* reloaded_tmax;  // the reload finds menu key "1", not the Q of the load
  };
  // Tmax is the point count over 1024: 1025 samples need 2048 points, giving 2, and 8193 need
  // 16384, giving 16. Answering q or Q takes 16384 points even for 1000 samples. The line break in
  // "Tmax = 1\n" matters, because without it the text would also match "Tmax = 16".
  const Case cases[] = {
      {1000, "y", "Tmax = 1\n", "Tmax = 1\n"},   {1025, "y", "Tmax = 2\n", "Tmax = 2\n"},
      {8192, "y", "Tmax = 8\n", "Tmax = 8\n"},   {8193, "y", "Tmax = 16", "Tmax = 16"},
      {1000, "q", "Tmax = 16", "Tmax = 1\n"},     {1000, "Q", "Tmax = 16", "Tmax = 1\n"},
  };
  for (const Case& c : cases) {
    DriveFolder drive;
    write_file(drive / "A.WAV", wave16(ramp(c.samples), 1024));
    // The key waits come in the order filename, PROCEED, time trace, main menu, file menu, time
    // trace. Counted from 0, the two traces are screens 2 and 5, so a new prompt along this path
    // would move both indices.
    const ProgramRun program = run_soundbench("A\r" + std::string(c.proceed) + ESC + "5" "1" + ESC + "9");
    EXPECT_EQ(program.status, 0);
    ASSERT_GE(program.screens.size(), 5u);
    // After the load and after the reload (file-menu key 1, no PROCEED question).
    EXPECT_NE(program.screens[2].find(c.tmax), std::string::npos) << c.samples << c.proceed;
    EXPECT_NE(program.screens[5].find(c.reloaded_tmax), std::string::npos) << c.samples << c.proceed;
  }
}

TEST(SoundbenchLoad, SampleCountTakesTheDataChunkAndRateAllFourBytes) {
  DriveFolder drive;
  // A chunk after the data would have been read as samples; the rate 96000 has
  // more than 16 bits.
  write_file(drive / "TAIL.WAV", riff(chunk("fmt ", format_body(1, 1, 96000, 16)) +
                                      chunk("data", pcm16(ramp(1000))) +
                                      chunk("LIST", std::string(3000, 'x'))));
  const ProgramRun program = run_soundbench("TAIL\r" "y" + ESC + "5" "2" "n" "OUT.WAV\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows(" 1000  AFTER WORDSIZE & # CHANNELS"));
  // 96000 is 65536 + 30464, so a rate cut to its low 16 bits would be saved as 30464.
  EXPECT_EQ(sox_info(drive / "OUT.WAV").rate, 96000);
  const std::vector<long> out = saved(drive, "OUT.WAV");
  ASSERT_EQ(out.size(), 1024u);
  // These points lie past the data chunk and must stay at zero; text from the LIST chunk read as
  // samples would show up here.
  for (int i = 1000; i < 1024; ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST(SoundbenchLoad, EightBitStereoFramesAreSummed) {
  DriveFolder drive;
  // The length 6 is needed because the last byte is zero: built from the bare literal, the string
  // would end before it and the third frame would lose its right channel.
  const std::string frames = std::string("\x82\x78\x7f\x7f\xff\x00", 6);  // (130,120) (127,127) (255,0)
  write_file(drive / "S8.WAV", riff(chunk("fmt ", format_body(1, 2, 8000, 8)) + chunk("data", frames)));
  const ProgramRun program = run_soundbench("S8\r" "y" + ESC + "5" "2" "n" "OUT.WAV\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows(" 3  AFTER WORDSIZE & # CHANNELS"));
  const std::vector<long> out = saved(drive, "OUT.WAV");
  ASSERT_EQ(out.size(), 1024u);
  // The expected sums take 127 as the zero level of an 8-bit sample: (130,120) gives 3 - 7 = -4,
  // (127,127) gives 0 and (255,0) gives 128 - 127 = 1.
  EXPECT_EQ(out[0], 3 - 7);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 128 - 127);
  EXPECT_EQ(out[3], 0);
}

TEST(SoundbenchSum, ReadsTheSecondFilesOwnCountWithinTheArrays) {
  DriveFolder drive;
  write_file(drive / "A.WAV", wave16(ramp(1000), 8000));
  write_file(drive / "B.WAV", wave16(std::vector<int>(500, 100), 8000));
  write_file(drive / "C.WAV", wave16(std::vector<int>(3000, 1), 8000));
  // C is longer than the 1024 points set by A, so its message about left-out samples needs an
  // extra C/R that B does not. A sum never enlarges the arrays: 3000 - 1024 = 1976 samples are
  // dropped.
  const ProgramRun program = run_soundbench("A\r" "y" + ESC + "5" "4" "B.WAV\r" + ESC +
                                            "5" "4" "C.WAV\r" "\r" + ESC + "5" "2" "n" "OUT.WAV\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows(" 3000  AFTER WORDSIZE\nONLY 1024 SAMPLES FIT: 1976 LEFT OUT"));
  EXPECT_TRUE(program.shows("FILE = C:\\B.WAV"));
  const std::vector<long> out = saved(drive, "OUT.WAV");
  const std::vector<int> a = ramp(1000);
  ASSERT_EQ(out.size(), 1024u);
  for (int i = 0; i < 1024; ++i) {
    // Three regions check that each file stops at its own count: sample 0 is -1000 + 100 + 1 =
    // -899, sample 700 is -100 + 0 + 1 = -99, and sample 1010 holds only the 1 from C.
    const long expected = (i < 1000 ? a[i] : 0) + (i < 500 ? 100 : 0) + 1;
    ASSERT_EQ(out[i], expected) << i;
  }
}

TEST(SoundbenchSum, TheWindowWeightsOnlyTheAddedSamples) {
  DriveFolder drive;
  write_file(drive / "A.WAV", wave16(std::vector<int>(1024, 1000), 8000));
  write_file(drive / "B.WAV", wave16(std::vector<int>(1024, 2000), 8000));
  const ProgramRun program = run_soundbench("A\r" "y" + ESC + "5" "7" "y" "5" "1" + ESC +
                                            "5" "4" "B.WAV\r" + ESC + "5" "2" "n" "OUT.WAV\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  const std::vector<long> out = saved(drive, "OUT.WAV");
  ASSERT_EQ(out.size(), 1024u);
  for (int i = 0; i < 1024; ++i) {
    // A already carries the weight w when B is added, so weighting the whole array again would
    // give 1000 * w * w + 2000 * w. At i = 256, w is 0.125: the right sum is 375, the doubly
    // weighted one about 266.
    const double w = std::pow(std::sin(i * 3.1415927 / 1024), 6);
    // Saved samples are whole numbers while 3000 * w mostly is not, hence a tolerance just above
    // 1.
    ASSERT_NEAR(out[i], 3000 * w, 1.01) << i;
  }
}

TEST(SoundbenchSilence, LoadsShowsAndAsksForTheGainWithoutAMaximum) {
  DriveFolder drive;
  write_file(drive / "QUIET.WAV", wave16(std::vector<int>(1000, 0), 8000));
  // Both transforms run on the silent signal before the save. The gain 0 is typed first and must
  // be turned down, so that 3 answers the repeated question.
  const ProgramRun program = run_soundbench("QUIET\r" "y" + ESC + "1" + ESC + "2" + ESC +
                                            "5" "2" "y" "0\r" "3\r" "\r" "OUT.WAV\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows("THE PEAK VALUE IN THE ARRAY IS  0\nNEW GAIN = ?")) << program.all();
  EXPECT_FALSE(program.shows("MAXIUM GAIN"));
  EXPECT_TRUE(program.shows("GAIN =  3"));
  const std::vector<long> out = saved(drive, "OUT.WAV");
  ASSERT_EQ(out.size(), 1024u);
  for (long v : out) ASSERT_EQ(v, 0);
}

// Transforms pressed again and again: the forward transform's 1/N makes the
// signal ever fainter (the displays still scale it to full height, the gain
// dialogue has no maximum to suggest once 4096 / peak leaves the single range),
// and the inverse transform's sums grow until they would leave it.
TEST(SoundbenchRepeatedTransforms, KeepTheProgramRunning) {
  DriveFolder drive;
  write_file(drive / "A.WAV", wave16(ramp(1000), 8000));
  std::string forward;
  for (int i = 0; i < 22; ++i) forward += "1" + ESC;
  // A peak near 1E-37 still fits in a single, but 4096 divided by it is about 4E40, beyond the
  // limit of about 3.4E38.
  const ProgramRun faint = run_soundbench("A\r" "y" + ESC + forward + "7" "1" + ESC +
                                          "5" "2" "y" "3\r" "\r" "OUT.WAV\r" "9");
  EXPECT_EQ(faint.status, 0) << faint.all();
  EXPECT_TRUE(faint.shows("E-37\nNEW GAIN = ?")) << faint.all();
  EXPECT_FALSE(faint.shows("MAXIUM GAIN"));
  EXPECT_TRUE(faint.shows("GAIN =  3"));

  std::string inverse;
  for (int i = 0; i < 30; ++i) inverse += "2" + ESC;
  const ProgramRun loud = run_soundbench("A\r" "y" + ESC + inverse + "\r" "9");
  EXPECT_EQ(loud.status, 0) << loud.all();
  EXPECT_TRUE(loud.shows("VALUES TOO LARGE TO TRANSFORM: NOTHING CHANGED\nC/R TO CONTINUE?")) << loud.all();
}

// A transform whose result lies beyond the single range leaves the arrays and
// the elapsed time as they were; outside song mode it says so and pauses.
TEST(SoundbenchTransform, ResultBeyondTheSingleRangeChangesNothing) {
  struct Case {
    bool forward;
    int song_mode;
  };
  for (const Case c : {Case{true, 0}, Case{false, 0}, Case{false, 1}}) {
    std::string screen;
    // Starts as true so that the check for false fails if the transform's result is never stored.
    bool done = true;
    std::vector<float> before, after;
    const int status = run_on_state("\r", [&](State& st) {
      prepare_arrays(st, 10, 8000);
      // The arrays run from 0 to 1024 inclusive, one element more than the point count, and the
      // last one is checked too. Both 2E38 and 3E38 fit in a single, so what leaves the range is
      // the transform's result, not its input.
      for (int i = 0; i <= 1024; ++i) {
        st.arrays.S[i] = 3E38L;
        st.arrays.C[i] = i <= 512 ? 2E38L : 0;
      }
      st.elapsed_seconds = 1.5L;
      st.song_mode = c.song_mode;
      const auto values = [&] {
        std::vector<float> v;
        for (int i = 0; i <= 1024; ++i) v.insert(v.end(), {st.arrays.C[i].get(), st.arrays.S[i].get()});
        v.push_back(st.elapsed_seconds.get());
        return v;
      };
      before = values();
      done = c.forward ? transform_to_spectrum(st) : transform_to_time(st);
      after = values();
      // The screen is copied here because the state and its console exist only while the action
      // runs.
      screen = st.con.screen().text();
    });
    ASSERT_EQ(status, 0) << c.forward << screen;
    EXPECT_FALSE(done) << c.forward;
    EXPECT_EQ(after, before) << c.forward;
    EXPECT_EQ(screen.find("VALUES TOO LARGE TO TRANSFORM: NOTHING CHANGED\nC/R TO CONTINUE?") !=
                  std::string::npos,
              c.song_mode == 0)
        << screen;
  }
}

TEST(SoundbenchSave, ReplacesALongerFileWholeAndRefusesBadNames) {
  DriveFolder drive;
  write_file(drive / "A.WAV", wave16(ramp(1000), 8000));
  // Far longer than the new file, so overwriting in place without shortening would leave old bytes
  // behind the samples.
  write_file(drive / "OUT.WAV", std::string(100000, '\x55'));
  const ProgramRun program = run_soundbench("A\r" "y" + ESC + "5" "2" "n" "NODIR\\OUT.WAV\r" "\r" +
                                            "5" "2" "n" "OUT.WAV\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows("CANNOT WRITE C:\\NODIR\\OUT.WAV: NOTHING SAVED")) << program.all();
  // 44 bytes of header and 1024 samples of 2 bytes, 2092 in all.
  EXPECT_EQ(std::filesystem::file_size(drive / "OUT.WAV"), 44u + 2048);
  EXPECT_EQ(sox_info(drive / "OUT.WAV").samples, 1024);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(drive.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2);  // A.WAV and OUT.WAV: nothing left beside them
}

TEST(SoundbenchSampleRate, MustBeAbove0AndAtMost44100) {
  DriveFolder drive;
  write_file(drive / "A.WAV", wave16(ramp(1000), 8000));
  // The limit applies to a typed rate: a file at 96000 loads with its rate kept. A refused value
  // brings the question back at once, without a pause, so the four answers follow each other
  // directly.
  const ProgramRun program = run_soundbench("A\r" "y" + ESC + "5" "5" "-8000\r" "0\r" "50000\r" "11025\r" +
                                            "5" "2" "n" "OUT.WAV\r" "9");
  EXPECT_EQ(program.status, 0) << program.all();
  EXPECT_TRUE(program.shows("NEW SAMPLE RATE? -8000\nNEW SAMPLE RATE? 0\nNEW SAMPLE RATE? 50000\nNEW SAMPLE RATE?"))
      << program.all();
  EXPECT_EQ(sox_info(drive / "OUT.WAV").rate, 11025);
}

}  // namespace
}  // namespace dftlab::soundbench
