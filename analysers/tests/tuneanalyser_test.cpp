#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "analysers/tests/analyser_runs.h"
#include "analysers/tuneanalyser.h"
#include "console/testing/recorded_run.h"

namespace {

using dftlab::testing::RecordedRun;
using dftlab::testing::RecordOptions;
using dftlab::testing::Shot;

using analyser_tests::DOWN;
using analyser_tests::LEFT;
using analyser_tests::RIGHT;
using analyser_tests::UP;
const std::string& ESC = analyser_tests::ESCAPE;
const std::string NO_KEY("\0\0", 2);

std::string times(int n, const std::string& keys) {
  std::string out;
  for (int i = 0; i < n; ++i) out += keys;
  return out;
}

// A whole run on scripted keys; the program's state stays for the checks.
struct TuneRun {
  RecordedRun run;
  std::unique_ptr<tuneanalyser::TuneState> state = std::make_unique<tuneanalyser::TuneState>();
};

TuneRun run_tune(const std::string& keys, const RecordOptions& options = {}) {
  TuneRun out;
  out.run = dftlab::testing::run_recorded(
      "tuneanalyser", [&](dftlab::Console& con) { tuneanalyser::run(con, *out.state); }, keys,
      options);
  return out;
}

// Leaves the first setup menu and starts at `hertz`.
std::string start_at(const std::string& hertz) { return "4" + hertz + "\r"; }

// The text of row `row` (1-based) of a shot.
std::string row_of(const Shot& shot, int row) {
  const auto lines = dftlab::testing::lines_of(shot.text);
  return row <= int(lines.size()) ? lines[std::size_t(row - 1)] : "";
}

// The frequency after `steps` semitones up from `start`, stored as the program stores it.
float semitones_up(float start, int steps) {
  float f = start;
  for (int i = 0; i < steps; ++i) f = float(dftlab::Real(f) * dftlab::Real(1.0594631f));
  return f;
}

std::string label_of(float hertz) {
  char text[32];
  std::snprintf(text, sizeof text, "F = %9.3f", double(hertz));
  return text;
}

TEST(TuneAnalyser, At1000HertzTheToneHasAbout371Point5CyclesAndItsPeakThere) {
  TuneRun r = run_tune(start_at("1000") + NO_KEY);
  EXPECT_EQ(r.run.status, 3);
  EXPECT_NEAR(r.state->array_cycles, 1000.0 * 4 * 2048 / 22050, 1e-3);  // 371.52
  EXPECT_NEAR(r.state->array_cycles, 371.52, 0.005);
  const Shot& graph = r.run.last;
  EXPECT_EQ(row_of(graph, 1).substr(39), "ESC TO CHANGE SYSTEM:     F =  1000.000");
  // Bin 371.5 lies at x = 50 + 371.5 * 500 / 2048, about 140.7; its level is near
  // 0 dB (y = 15), while far from the tone the trace stays below -100 dB.
  int peak_top = 999;
  for (int x = 136; x <= 146; ++x)
    for (int y = 0; y < 40; ++y)
      if (graph.colour(x, y) == 15 && y != 16) peak_top = std::min(peak_top, y);
  EXPECT_LE(peak_top, 20);
  const std::set<int> grid_rows = {16, 63, 110, 157, 204, 251, 298, 345};
  int lit_far_above = 0;
  for (int x = 250; x <= 540; ++x)
    for (int y = 17; y < 15 + 235; ++y)
      if (!grid_rows.count(y) && graph.colour(x, y) == 15) ++lit_far_above;
  EXPECT_EQ(lit_far_above, 0);
}

TEST(TuneAnalyser, TwelveRightsFrom440HertzReachAbout880) {
  TuneRun r = run_tune(start_at("440") + times(12, RIGHT) + NO_KEY);
  const float want = semitones_up(440, 12);
  EXPECT_EQ(r.state->tone_frequency.get(), want);
  EXPECT_NEAR(want, 880, 0.01);
  EXPECT_NE(want, 880.0f);  // single-precision steps leave it slightly off
  EXPECT_NE(r.run.last.text.find(label_of(want)), std::string::npos) << r.run.last.text;
  // And back down by Left.
  TuneRun back = run_tune(start_at("440") + times(12, RIGHT) + times(12, LEFT) + NO_KEY);
  EXPECT_NEAR(back.state->tone_frequency, 440, 0.01);
}

TEST(TuneAnalyser, AmplitudeStaysBetween1And0Point00001) {
  struct Case {
    std::string keys;
    float amplitude;
  } cases[] = {
      {UP, 1},
      {DOWN, 0.1f},
      {times(4, DOWN) + UP, 0.001f},
      {times(7, DOWN), 0.00001f},
      {times(9, DOWN) + UP, 0.0001f},
  };
  for (const Case& c : cases) {
    TuneRun r = run_tune(start_at("1000") + c.keys + NO_KEY);
    EXPECT_NEAR(r.state->tone_amplitude, c.amplitude, c.amplitude * 1e-6) << c.keys.size();
  }
  // Five Downs reach the bound; further ones leave it exactly there. With the
  // window off the record then holds only 0 and -1/32768: the converter's floor.
  TuneRun five = run_tune(start_at("1000") + times(5, DOWN) + NO_KEY);
  EXPECT_NEAR(five.state->tone_amplitude, 0.00001, 1e-11);
  TuneRun r = run_tune("2n4" + std::string("1000\r") + times(8, DOWN) + NO_KEY);
  EXPECT_EQ(r.state->tone_amplitude.get(), tuneanalyser::LOWEST_AMPLITUDE);
  tuneanalyser::make_quantised_tone(*r.state);  // the arrays hold the spectrum now
  std::set<float> values;
  for (int i = 0; i < r.state->record_length; ++i) values.insert(r.state->arrays.S[i].get());
  EXPECT_EQ(values, (std::set<float>{-1.0f / 32768, 0.0f}));
}

TEST(TuneAnalyser, RightFrom5400HertzBringsUpTheRangeDialogue) {
  // 5400 * 1.0594631 = 5721.1, at or above 44100 / 2 / 4 = 5512.5. An answer above
  // the range is taken as it stands and shown folded.
  TuneRun r = run_tune(start_at("5400") + RIGHT + "\r" + "7000\r" + NO_KEY);
  const Shot* dialogue = r.run.first_with("FREQ OUT OF RANGE");
  ASSERT_NE(dialogue, nullptr);
  EXPECT_EQ(row_of(*dialogue, 10).substr(9), "FREQ OUT OF RANGE - ENTER TO CONTINUE?");
  const Shot* second = r.run.first_with("PLEASE SELECT STARTING FREQ");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(row_of(*second, 11), "PLEASE SELECT STARTING FREQ?");
  EXPECT_EQ(r.state->tone_frequency.get(), 7000.0f);
  EXPECT_NE(r.run.last.text.find(label_of(7000)), std::string::npos);
  // Below the limit nothing is asked.
  TuneRun below = run_tune(start_at("5000") + RIGHT + NO_KEY);
  EXPECT_FALSE(below.run.seen("FREQ OUT OF RANGE"));
  // A start above the range is shown folded until an arrow key.
  TuneRun folded = run_tune(start_at("9000") + NO_KEY + NO_KEY + UP + "\r" + "1000\r" + NO_KEY);
  EXPECT_TRUE(folded.run.seen(label_of(9000)));
  EXPECT_TRUE(folded.run.seen("FREQ OUT OF RANGE"));
  EXPECT_EQ(folded.state->tone_frequency.get(), 1000.0f);
}

TEST(TuneAnalyser, TheArraySizeChosenInTheFirstSetupMenuIsKept) {
  TuneRun r = run_tune("51" + start_at("1000") + NO_KEY);
  EXPECT_EQ(r.state->points.n, 64);
  EXPECT_EQ(r.state->record_length, 16);
  EXPECT_EQ(r.state->pixels_per_bin, 500.0f / 32);
  // The trace of 32 bins ends at x = 50 + 31 * 15.625.
  const Shot& graph = r.run.last;
  int last_x = 0;
  for (int x = 51; x < 640; ++x)
    for (int y = 17; y < 350; ++y)
      if (graph.lit(x, y) && !graph.lit(x, y - 1) && !graph.lit(x, y + 1) && x > 500) last_x = x;
  EXPECT_LE(last_x, 535);
}

TEST(TuneAnalyser, ASettingsRunFromStartToEnd) {
  // Summary, window off, fraction 1/8, an invalid key in the array-size menu,
  // 1024 points, a new sampling rate, keys 7 and 8, then the live display, a
  // letter, Escape and the end.
  const std::string keys = "1\r" "2n" "1\r" "34" "5x0" "5" "648000\r" "78" "4" "1000\r" +
                           NO_KEY + "q" + NO_KEY + ESC + "2yn" "9" "z";
  RecordOptions polls;
  polls.record_polls = true;
  TuneRun r = run_tune(keys, polls);
  EXPECT_EQ(r.run.status, 0);
  const Shot* summary = r.run.first_with("SYSTEM SUMMARY");
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->rows(),
            (std::vector<std::string>{"                    SYSTEM SUMMARY",
                                      "FRACTIONAL FREQUENCY = 1/ 4",
                                      "WEIGHTING FUNCTION = SIN^ 6  - WEIGHTING IS ON",
                                      "ARRAY SIZE IS  4096", "ENTER TO CONTINUE ?"}));
  const Shot* off = r.run.find("WEIGHTING IS OFF") >= 0 ? r.run.first_with("WEIGHTING IS OFF")
                                                        : nullptr;
  ASSERT_NE(off, nullptr);
  const Shot* menu = r.run.first_with("SYSTEM SETUP MENU");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(row_of(*menu, 1), "                           SYSTEM SETUP MENU");
  EXPECT_EQ(row_of(*menu, 5), "1 = SUMMARY               5 = ARRAY SIZE");
  EXPECT_EQ(row_of(*menu, 7), "2 = WEIGHTING FUNCTION    6 = SET FREQUENCY");
  EXPECT_EQ(row_of(*menu, 9), "3 = FRACTIONAL FREQUENCY");
  EXPECT_EQ(row_of(*menu, 11), "4 = EXIT MENU             9 = TERMINATE PROGRAM");
  // Invalid keys in the array-size menu are echoed one below the other; the
  // menu is not drawn again.
  const Shot* sizes = r.run.first_with("0 = INVALID KEY");
  ASSERT_NE(sizes, nullptr);
  EXPECT_EQ(row_of(*sizes, 2), "                             ANALYZER SETUP MENU");
  EXPECT_EQ(row_of(*sizes, 6), "     1 = ANALYZE 64 POINT ARRAY");
  EXPECT_EQ(row_of(*sizes, 18), "     7 = ANALYZE 4096 POINT ARRAY");
  EXPECT_EQ(row_of(*sizes, 20), "     9 = EXIT MENU");
  EXPECT_EQ(row_of(*sizes, 22), "          MAKE SELECTION: x = INVALID KEY");
  EXPECT_EQ(row_of(*sizes, 23), "0 = INVALID KEY");
  EXPECT_TRUE(r.run.seen("ENTER FREQUENCY OF SAMPLING RATE (IN SPS)? 48000"));
  // The live display ran with 1/8 of 1024 points at 48000 per second.
  EXPECT_TRUE(r.run.seen("ESC TO CHANGE SYSTEM:     F =  1000.000"));
  EXPECT_EQ(r.state->points.n, 1024);
  EXPECT_EQ(r.state->settings.fraction_divisor, 8);
  EXPECT_EQ(r.state->record_length, 128);
  EXPECT_EQ(r.state->sample_rate, 48000);
  EXPECT_NEAR(r.state->array_cycles, 1000.0 * 8 * 512 / 24000, 1e-4);
  // The window was turned on again with its exponent kept: gain 3.2.
  EXPECT_EQ(r.state->settings.weighting_flag, 2);
  EXPECT_EQ(r.state->amplitude_scale, 2 * 3.2f * 8);
  EXPECT_EQ(r.run.last.rows(), std::vector<std::string>{"ANY KEY TO CONTINUE"});
}

TEST(TuneAnalyser, ChangingTheFractionStartsTheToneAgainAt440) {
  TuneRun r = run_tune(start_at("1000") + times(3, RIGHT) + ESC + "34" "4" + NO_KEY);
  EXPECT_EQ(r.state->tone_frequency.get(), 440.0f);
  EXPECT_EQ(r.state->settings.fraction_divisor, 8);
  EXPECT_EQ(r.state->record_length, 512);
  EXPECT_NE(r.run.last.text.find(label_of(440)), std::string::npos);
}

TEST(TuneAnalyser, ExitKeysOfTheArraySizeMenuLeaveTheSetupMenuToo) {
  for (const char* key : {"8", "9"}) {
    TuneRun r = run_tune(start_at("1000") + ESC + "5" + key + NO_KEY);
    EXPECT_EQ(r.run.status, 3);
    EXPECT_NE(r.run.last.text.find("ESC TO CHANGE SYSTEM:"), std::string::npos) << key;
  }
}

// Typed values that would end the program with "Division by zero" or
// "Overflow" at the next tone, or a frequency of 0 or below, are asked again.
TEST(TuneAnalyser, UnusableTypedValuesAreAskedAgain) {
  struct Case {
    std::string keys, message, prompt;
  } cases[] = {
      {start_at("0") + "-5\r" "1000\r", "FREQUENCY MUST BE ABOVE 0",
       "PLEASE SPECIFY STARTING FREQUENCY"},
      // W = F * 4 * 2048 / 0.5 beyond the single range at a rate of 1.
      {"61\r" + start_at("1E35") + "1000\r", "FREQUENCY TOO LARGE",
       "PLEASE SPECIFY STARTING FREQUENCY"},
      // One semitone up from 3.3E38 overflows.
      {start_at("3.3E38") + "1000\r", "FREQUENCY TOO LARGE", "PLEASE SPECIFY STARTING FREQUENCY"},
      {"60\r" "1E-40\r" "44100\r" + start_at("1000"), "SAMPLING RATE TOO SMALL",
       "ENTER FREQUENCY OF SAMPLING RATE (IN SPS)"},
      {start_at("5400") + RIGHT + "\r" "0\r" "1000\r", "FREQUENCY MUST BE ABOVE 0",
       "PLEASE SELECT STARTING FREQ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message + " / " + c.prompt);
    TuneRun r = run_tune(c.keys + NO_KEY);
    EXPECT_EQ(r.run.status, 3);  // the end of the keys, not an error report
    EXPECT_TRUE(r.run.seen(c.message));
    const Shot* asked = r.run.last_with(c.message);
    ASSERT_NE(asked, nullptr);
    EXPECT_GE(dftlab::testing::lines_with(asked->text, c.prompt).size(), 2u) << asked->text;
    EXPECT_EQ(r.state->tone_frequency.get(), 1000.0f);
    EXPECT_NE(r.run.last.text.find(label_of(1000)), std::string::npos);
  }
  // The sampling rate asked again twice kept the rate that was typed last.
  TuneRun rate = run_tune("60\r" "1E-40\r" "44100\r" + start_at("1000") + NO_KEY);
  EXPECT_EQ(
      dftlab::testing::lines_with(rate.run.last_with("TOO SMALL")->text, "TOO SMALL").size(), 2u);
  EXPECT_EQ(rate.state->sample_rate, 44100);
}

// A rate is refused only where W would leave the single range: at the present
// tone, or at the 440 Hz of the next size set-up in the largest array and fraction.
TEST(TuneAnalyser, ASamplingRateIsRefusedOnlyWhereTheToneWouldLeaveTheRange) {
  struct Case {
    const char* start;
    const char* rate;
    bool refused;
  } cases[] = {
      {"3.2E38", "44100", false},  // the rate in use, at the highest tone that can be typed
      {"3.2E38", "1", true},
      {"1000", "1E-30", false},
      {"1000", "1E-34", true},  // 440 Hz in 4096 points at 1/32 would not fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " Hz at " + c.rate);
    const std::string again = c.refused ? "48000\r" : "";
    TuneRun r =
        run_tune(start_at(c.start) + NO_KEY + ESC + "6" + c.rate + "\r" + again + "4" + NO_KEY);
    EXPECT_EQ(r.run.status, 3);
    EXPECT_EQ(r.run.seen("SAMPLING RATE TOO SMALL"), c.refused);
    EXPECT_EQ(r.state->sample_rate.get(), c.refused ? 48000.0f : std::stof(c.rate));
  }
}

// Each poll takes one key or one "no key waiting" pair, so a long scripted run
// moves the tone exactly as its keys say and ends with them; every frame after
// the first waits out the rest of its sixtieth of a second instead of spinning.
TEST(TuneAnalyser, ALongRunOfPollsTakesEachKeyOnceAndPacesItsFrames) {
  const std::string steps[4] = {RIGHT, DOWN, LEFT, UP};
  std::string keys = "51" + start_at("440");
  float frequency = 440, amplitude = 1;
  int polls = 0;
  for (int i = 0; i < 1000; ++i) {
    keys += NO_KEY + NO_KEY + "x" + steps[i % 4];
    polls += 4;
    const dftlab::Real ratio = dftlab::Real(1.0594631f);
    if (i % 4 == 0) frequency = float(frequency * ratio);
    if (i % 4 == 1) amplitude = float(dftlab::Real(amplitude) / 10);
    if (i % 4 == 2) frequency = float(frequency / ratio);
    if (i % 4 == 3) amplitude = std::min(1.0f, float(dftlab::Real(amplitude) * 10));
    if (i % 100 == 99) {
      keys += ESC + "4";  // the setup menu and back
      polls += 1;
    }
  }
  std::vector<double> pauses;
  RecordOptions options;
  options.pauses = &pauses;
  options.keep_pixels = false;
  TuneRun r = run_tune(keys, options);
  EXPECT_EQ(r.run.status, 3);
  EXPECT_EQ(r.state->tone_frequency.get(), frequency);
  EXPECT_EQ(r.state->tone_amplitude.get(), amplitude);
  // One frame a poll; a pass of 64 points takes far less than a frame, so nearly
  // every frame waits (a loaded machine may make a few late).
  EXPECT_LE(pauses.size(), std::size_t(polls));
  EXPECT_GE(pauses.size(), std::size_t(polls / 2));
  for (double p : pauses) {
    EXPECT_GT(p, 0);
    EXPECT_LE(p, 1.0 / 60 + 1e-9);
  }
}

}  // namespace
