// The song writer: samples and records per note, rests, the note table with its
// octave mark, the listing, the header, and the file written whole.
#include "audio/tests/soundbench_harness.h"

namespace dftlab::soundbench {
namespace {

using namespace bench_test;

constexpr int N = 1024;
constexpr int RATE = 8000;
constexpr int CENTRE = 18;  // the instrument's one line, in bins
constexpr Real AMPLITUDE = 8000;

// An instrument of one line: element 0 is the cosine of bin CENTRE; the other
// elements sit at bin 900 with empty bands (moved past N by the higher notes).
void set_one_line_instrument(State& st) {
  HarmonicTable& t = st.synth.harmonics;
  st.synth.synth_bandwidth = 1;
  for (int e = 1; e < 11; ++e) t.CD[2 * e] = 900;
  t.CD[0] = CENTRE;
  t.CD[1] = AMPLITUDE / 2;
}

// The samples of that instrument at `bin`.
long line_sample(int bin, int i) { return std::lround(AMPLITUDE * std::cos(2 * M_PI * bin * i / N)); }

struct SongRun {
  int status = -1;
  std::string screen;
  long next_song_record = 0;
  Real note_semitones = 0;
  int octave_down_mark = 0;
};

// write_song on a fresh state with N = 1024 at 8000 Hz, the one-line
// instrument, and `keys`; `prepare` may change the state first.
template <typename Prepare>
SongRun run_song(const std::string& keys, Prepare prepare) {
  SongRun run;
  run.status = run_on_state(keys, [&](State& st) {
    prepare_arrays(st, 10, RATE);
    read_header_template(st);
    set_one_line_instrument(st);
    prepare(st);
    st.song_mode = 1;
    write_song(st);
    run.screen = st.con.screen().text();
    run.next_song_record = st.synth.song.next_song_record;
    run.note_semitones = st.synth.note_semitones;
    run.octave_down_mark = st.synth.song.octave_down_mark;
    EXPECT_EQ(st.song_mode, 0);
  });
  return run;
}
SongRun run_song(const std::string& keys) {
  return run_song(keys, [](State&) {});
}

long header_value(const std::string& bytes, int offset) {
  long v = 0;
  for (int i = 3; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(bytes[std::size_t(offset + i)]);
  return v;
}

std::vector<int> record_values(const std::string& bytes) {
  std::vector<int> v;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
    v.push_back(int16_t(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8));
  return v;
}

TEST(SongWriter, QuarterNotesWrite257SamplesAndTheNextStartsAtRecord280) {
  DriveFolder drive;
  const SongRun run = run_song("SONG.WAV\r" "A\r" "4\r" "C\r" "4\r" "X\r");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.next_song_record, 23 + 2 * 257);
  const SoxInfo info = sox_info(drive / "SONG.WAV");
  EXPECT_EQ(info.rate, RATE);
  EXPECT_EQ(info.samples, 2 * 257);
  const std::vector<long> samples = sox_samples(drive / "SONG.WAV");
  ASSERT_EQ(samples.size(), 514u);
  // A is the stored line; C is three semitones up: 18 * 1.0594631^3 moves it by 3 bins.
  for (int i = 0; i < 257; ++i) {
    ASSERT_NEAR(samples[std::size_t(i)], line_sample(CENTRE, i), 1) << i;
    ASSERT_NEAR(samples[std::size_t(257 + i)], line_sample(CENTRE + 3, i), 1) << i;
  }
  // Record 280 (bytes 558 and 559) holds the second note's first sample.
  const std::string bytes = read_file(drive / "SONG.WAV");
  ASSERT_EQ(bytes.size(), 2u * 536);
  EXPECT_EQ(record_values(bytes)[279 - 22], 8000);
  EXPECT_EQ(record_values(bytes)[278 - 22], -8000);
  EXPECT_EQ(header_value(bytes, 4), 2 * 537 - 10);
  EXPECT_EQ(header_value(bytes, 40), 2 * 537 - 46);
  EXPECT_EQ(header_value(bytes, 24), RATE);
  EXPECT_EQ(header_value(bytes, 28), 2 * RATE);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(bytes.substr(36, 4), "data");
  // The screen: the header with the next note's number, each note listed at column 68.
  EXPECT_EQ(run.screen.substr(0, run.screen.find('\n')), "SONG.WAV  NOTE 3");
  std::istringstream rows(run.screen);
  std::string row1, row2, row3;
  std::getline(rows, row1);
  std::getline(rows, row2);
  std::getline(rows, row3);
  EXPECT_EQ(row2.substr(std::min<std::size_t>(67, row2.size())), "A, 1/ 4");
  EXPECT_EQ(row3.substr(std::min<std::size_t>(67, row3.size())), "C, 1/ 4");
}

TEST(SongWriter, WholeNotesTakeTheSpareElementAndLongerNotesRest) {
  struct Case {
    const char* duration;
    std::size_t samples;
  };
  const Case cases[] = {{"1", N + 1}, {"0.5", 2 * (N + 1)}, {"0.75", N + 1 + 342}};
  for (const Case& c : cases) {
    DriveFolder drive;
    const SongRun run = run_song("S.WAV\r" "A\r" + std::string(c.duration) + "\r" "X\r", [](State& st) {
      // A value in the spare element N, where the note builder puts element 1.
      st.synth.harmonics.CD[2] = N;
      st.synth.harmonics.SD[3] = 77;
    });
    EXPECT_EQ(run.status, 0) << c.duration;
    const std::vector<long> samples = sox_samples(drive / "S.WAV");
    ASSERT_EQ(samples.size(), c.samples) << c.duration;
    EXPECT_NEAR(samples[N - 1], line_sample(CENTRE, N - 1), 1);
    EXPECT_EQ(samples[N], 77) << c.duration;
    for (std::size_t i = N + 1; i < c.samples; ++i) ASSERT_EQ(samples[i], REST_SAMPLE_VALUE) << i;
    EXPECT_EQ(run.next_song_record, 23 + long(c.samples));
  }
}

TEST(SongWriter, NoteTableAndOctaveMark) {
  struct Case {
    const char* text;
    int mark_before, offset, mark_after;
  };
  const Case cases[] = {
      {"A", 0, 0, 0},    {"B", 0, 2, 0},    {"C", 0, 3, 0},     {"D", 0, 5, 0},   {"E", 0, 7, 0},
      {"F", 0, -4, 0},   {"G", 0, -2, 0},   {"A#", 0, 1, 0},    {"Bb", 0, 1, 0},  {"Ab", 0, -1, 0},
      {"END", 0, 7, 0},  {"A", -1, -12, 0}, {"B", -1, -10, 0},  {"C", -1, -9, 0}, {"D", -1, -7, 0},
      {"E", -1, -5, 0},  {"F", -1, -4, 0},  {"G", -1, -2, 0},   {"C#", -1, -8, 0},
  };
  for (const Case& c : cases) {
    int mark = c.mark_before;
    EXPECT_EQ(note_semitone_offset(c.text, mark), c.offset) << c.text << c.mark_before;
    EXPECT_EQ(mark, c.mark_after) << c.text << c.mark_before;
  }
}

TEST(SongWriter, NoteLinesInTheDialogue) {
  struct Case {
    const char* keys;
    int semitones, mark;
    long records;
  };
  const Case cases[] = {
      {"o\r" "C\r" "4\r" "X\r", -9, 0, 257},
      {"o\r" "F\r" "4\r" "X\r", -4, 0, 257},
      {"END\r" "4\r" "X\r", 7, 0, 257},
      {"o\r" "x\r", 0, -1, 0},                // the mark outlives the song
      {"1\r" "#\r" "A#\r" "8\r" "X\r", 1, 0, 129},  // below A: the header again
      {"\r" "\r" "G\r" "4\r" "X\r", -2, 0, 257},    // empty lines are asked again
  };
  for (const Case& c : cases) {
    DriveFolder drive;
    const SongRun run = run_song("S\r" + std::string(c.keys));
    EXPECT_EQ(run.status, 0) << c.keys;
    EXPECT_EQ(run.note_semitones, c.semitones) << c.keys;
    EXPECT_EQ(run.octave_down_mark, c.mark) << c.keys;
    EXPECT_EQ(run.next_song_record, 23 + c.records) << c.keys;
  }
}

TEST(SongWriter, ASongOfNoNotesIsTheHeaderAlone) {
  DriveFolder drive;
  const SongRun run = run_song("EMPTY.WAV\r" "X\r");
  EXPECT_EQ(run.status, 0);
  const std::string bytes = read_file(drive / "EMPTY.WAV");
  ASSERT_EQ(bytes.size(), 44u);
  EXPECT_EQ(header_value(bytes, 4), 36);
  EXPECT_EQ(header_value(bytes, 40), 0);
  EXPECT_EQ(sox_info(drive / "EMPTY.WAV").samples, 0);
}

TEST(SongWriter, TheListingScrollsFromTheTwentySecondNote) {
  DriveFolder drive;
  std::string keys = "S\r";
  for (int note = 1; note <= 24; ++note) keys += "A\r" + std::to_string(64 + note) + "\r";
  const SongRun run = run_song(keys + "X\r");
  EXPECT_EQ(run.status, 0);
  std::istringstream rows(run.screen);
  std::vector<std::string> row(1);
  for (std::string line; std::getline(rows, line);) row.push_back(line);
  ASSERT_GE(row.size(), 23u);
  // Three scrolls: note j now stands on row j - 2.
  for (int r = 1; r <= 22; ++r) {
    const std::string& text = row[std::size_t(r)];
    ASSERT_GE(text.size(), 68u) << r;
    EXPECT_EQ(text.substr(67), "A, 1/ " + std::to_string(64 + r + 2)) << r;
  }
  EXPECT_EQ(row[1].substr(0, 11), "S  NOTE 25 ");
}

// ---- sound behaviour where a typed value or an odd duration used to end the
// program or leave a damaged file

TEST(SongWriter, DurationsOfZeroOrBelowAreAskedAgain) {
  DriveFolder drive;
  const SongRun run = run_song("S.WAV\r" "A\r" "0\r" "-2\r" "4\r" "X\r");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.next_song_record, 23 + 257);
  EXPECT_EQ(sox_info(drive / "S.WAV").samples, 257);
}

// Two thirds of a sample per note: every record is written, one after the other,
// and the header counts exactly those.
TEST(SongWriter, FractionalNoteLengthsLeaveNoUnwrittenRecord) {
  DriveFolder drive;
  const SongRun run = run_song("S\r" "A\r" "2048\r" "A\r" "2048\r" "A\r" "2048\r" "A\r" "3\r" "X\r");
  EXPECT_EQ(run.status, 0);
  const std::string bytes = read_file(drive / "S");
  ASSERT_EQ(bytes.size(), 44u + 2 * (3 + 342));
  const std::vector<int> values = record_values(bytes);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(values[std::size_t(i)], 8000) << i;  // each note's first sample
  for (int i = 0; i < 342; ++i) ASSERT_NEAR(values[std::size_t(3 + i)], line_sample(CENTRE, i), 1) << i;
  EXPECT_EQ(header_value(bytes, 4), long(bytes.size()) - 8);
  EXPECT_EQ(header_value(bytes, 40), long(bytes.size()) - 44);
}

TEST(SongWriter, SamplesBeyondSixteenBitsAreClippedAndCounted) {
  DriveFolder drive;
  const SongRun run = run_song("S.WAV\r" "A\r" "4\r" "X\r" "\r", [](State& st) { st.output_gain = 5; });
  EXPECT_EQ(run.status, 0);
  const std::vector<long> samples = sox_samples(drive / "S.WAV");
  ASSERT_EQ(samples.size(), 257u);
  long clipped = 0;
  for (int i = 0; i < 257; ++i) {
    const long expected = std::clamp(5 * line_sample(CENTRE, i), -32768L, 32767L);
    ASSERT_NEAR(samples[std::size_t(i)], expected, 5) << i;
    clipped += samples[std::size_t(i)] == 32767 || samples[std::size_t(i)] == -32768;
  }
  EXPECT_GT(clipped, 50);
  EXPECT_NE(run.screen.find("CLIPPED " + std::to_string(clipped) + " SAMPLES TO 16 BITS\nC/R TO CONTINUE?"),
            std::string::npos)
      << run.screen;
}

// A note whose samples lie beyond the single range (an instrument line of
// 3E38) is left out with a line on the problem row, and the same note number
// is asked again.
TEST(SongWriter, NotesBeyondTheSingleRangeAreLeftOut) {
  DriveFolder drive;
  const SongRun run = run_song("S.WAV\r" "A\r" "4\r" "C\r" "2\r" "Q\r",
                               [](State& st) { st.synth.harmonics.CD[1] = 3E38L; });
  EXPECT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(run.next_song_record, 23);
  const std::vector<std::string> rows = [&] {
    std::vector<std::string> r(1);
    std::istringstream lines(run.screen);
    for (std::string line; std::getline(lines, line);) r.push_back(line);
    return r;
  }();
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(rows[1], "S.WAV  NOTE 1");
  EXPECT_EQ(rows[5].substr(0, 23), "NOTE TOO LOUD: LEFT OUT") << run.screen;
  EXPECT_EQ(read_file(drive / "S.WAV").size(), 44u);
}

TEST(SongWriter, TheFileIsReplacedWholeAndOnlyWhenTheSongEnds) {
  DriveFolder drive;
  const std::string old_file(100000, 'x');
  write_file(drive / "S", old_file);
  // The key input ends in the middle of the song: the old file stays as it was.
  EXPECT_EQ(run_song("S\r" "A\r" "4\r" "B\r").status, 3);
  EXPECT_EQ(read_file(drive / "S"), old_file);
  // A finished song replaces it and keeps no tail of it.
  EXPECT_EQ(run_song("S\r" "A\r" "4\r" "X\r").status, 0);
  EXPECT_EQ(read_file(drive / "S").size(), 44u + 2 * 257);
  for (const auto& entry : std::filesystem::directory_iterator(drive.path()))
    EXPECT_EQ(entry.path().filename(), "S");  // nothing left beside it
}

TEST(SongWriter, ANameThatCannotBeWrittenIsAskedAgainBeforeTheFirstNote) {
  DriveFolder drive;
  // An empty name is asked again; the folder NONE does not exist.
  std::string screen_at_first_note;
  const SongRun run = run_song("\r" "PATH\r" "C:\\NONE\\\r" "S\r" "PATH\r" "C:\\\r" "T.WAV\r" "A\r" "4\r" "X\r");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(sox_info(drive / "T.WAV").samples, 257);
  EXPECT_FALSE(drive.has("NONE"));
}

TEST(SongWriter, ARefusedNameIsSaidOnTheScreen) {
  DriveFolder drive;
  std::string screen;
  const int status = run_on_state("S\r" "PATH\r" "C:\\\r" "T.WAV\r" "X\r", [&](State& st) {
    prepare_arrays(st, 10, RATE);
    read_header_template(st);
    st.save_path = "C:\\NONE\\";
    st.song_mode = 1;
    open_song_file(st);
    screen = st.con.screen().text();
  });
  EXPECT_EQ(status, 0);
  EXPECT_NE(screen.find("CANNOT WRITE C:\\NONE\\S: GIVE ANOTHER NAME\n"
                        "ENTER FILENAME FOR SONG (PATH TO CHANGE PATH)C:\\NONE\\? PATH\n"
                        "NEW PATH? C:\\\n"
                        "ENTER FILENAME FOR SONG (PATH TO CHANGE PATH)C:\\? T.WAV"),
            std::string::npos)
      << screen;
}

// The largest resident size of this process since `reset_peak_memory`, in kB.
long peak_memory_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}
bool reset_peak_memory() { return bool(std::ofstream("/proc/self/clear_refs") << "5"); }

// A note of 31250000 samples (N + 1 of the note, the rest of value 1024) is 62.5 MB of rest records: they go to the file as
// they are made, so the song never holds much of itself in memory.
TEST(SongWriter, SamplesGoToTheFileAsTheyAreMade) {
  DriveFolder drive;
  if (!reset_peak_memory()) GTEST_SKIP() << "no /proc/self/clear_refs";
  const long before = peak_memory_kb();
  const SongRun run = run_song("S.WAV\r" "A\r" "3.2768E-5\r" "X\r");
  const long grown = peak_memory_kb() - before;
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(std::filesystem::file_size(drive / "S.WAV"), 44u + 2u * (1025 + (31250000 - 1024) + 1));
  EXPECT_LT(grown, 16 * 1024) << "kB";
}

// A note that would carry the file past the 4 GiB its header can describe is
// refused before anything of it is written; the notes before it are kept.
TEST(SongWriter, ANoteBeyondFourGibibytesIsRefusedAndTheSongKept) {
  DriveFolder drive;
  const std::string log = drive / "screens.log";
  const SongRun run = [&] {
    ScopedEnvironment screen_log("DFTLAB_SCREEN_LOG", log);
    return run_song("S.WAV\r" "A\r" "4\r" "B\r" "1E-7\r" "4\r" "X\r");
  }();
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(read_file(log).find("ENTER DURATION AS 1/2 NOTE = 2, 1/4 = 4, ETC.)? 1E-7\n"
                                "NOTE TOO LONG FOR THE FILE"),
            std::string::npos);
  EXPECT_EQ(sox_info(drive / "S.WAV").samples, 2 * 257);
}

}  // namespace
}  // namespace dftlab::soundbench
