// The analysers' shared pieces: the grid of the decibel graph for both origins,
// the transform timing across midnight, the setup dialogues and the menu of
// sizes with its invalid-key echo.
#include "analysers/analyser_common.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "analysers/tests/analyser_runs.h"
#include "console/console_impl.h"
#include "console/front_end.h"

namespace dftlab::analysers {
namespace {

using analyser_tests::ESCAPE;
using analyser_tests::LEFT;
using analyser_tests::RIGHT;

// A console in the graphics mode, keys from `keys`.
struct GraphicsConsole {
  // The headless front end takes its keys from the string in order. A test must supply as many as
  // the code reads, because a wait with none left throws EndOfInput.
  explicit GraphicsConsole(const std::string& keys = "")
      : con("analyser", make_headless_front_end(keys)) {
    screen_mode(con, 9, 1);
    console_color(con, 15, 1);
  }
  Console con;
};

TEST(DecibelGraph, GridAndLabelRowsForBothOrigins) {
  SpectrumArrays arrays;
  TwiddleTables tables;
  // The arrays stay 0, so each bin is plotted at -160 dB, 376 pixels below the origin. That is off
  // the 350-row screen for both layouts, and the trace cannot colour a pixel checked below.
  allocate_analyser_arrays(arrays, tables, 32);
  const PointCount p = make_point_count(6);
  const char* labels[] = {" 20.", " 40.", " 60.", " 80.", "100.", "120.", "140."};
  // 20 dB are 47.005 pixels, and rounding the negative offset down gives 48 rather than 47. The
  // seventh line, at 329.03 pixels, becomes 330 in the same way.
  const int offsets[] = {48, 95, 142, 189, 236, 283, 330};
  for (const DbGraphLayout layout : {DbGraphLayout{10, 11, 330, 70, "###.#"},
                                     DbGraphLayout{15, 15, 345, 66, "#####.###"}}) {
    GraphicsConsole g;
    plot_db_spectrum(g.con, arrays, p, {2, 500.0 / 32, db_graph_pixels_per_db()}, layout, 16);
    const Screen& screen = g.con.screen();
    for (int k = 0; k < 7; ++k) {
      // Grid lines are 47 pixels apart, which is three text rows of 15.666 pixels, so the labels
      // stand on rows 4, 7 and so on to 22 for both origins.
      const int row = 4 + 3 * k;
      // Labels start in column 2, so the first character of the row is dropped.
      EXPECT_EQ(screen.row_text(row).substr(1), labels[k]) << "Y0 " << layout.y0 << " row " << row;
      // Pixels are stored row by row, 640 to a row. x = 300 lies inside the grid lines, which run
      // from 50 to 550, and 15 is the drawing colour.
      EXPECT_EQ(screen.pixels[std::size_t((layout.y0 + offsets[k]) * 640 + 300)], 15)
          << "grid line " << labels[k] << " at Y0 " << layout.y0;
    }
    EXPECT_EQ(screen.pixels[std::size_t((layout.y0 + 1) * 640 + 300)], 15) << "0 dB line";
    // Both ends of the vertical axis are checked, at x = 49.
    EXPECT_EQ(screen.pixels[std::size_t(layout.axis_top * 640 + 49)], 15);
    EXPECT_EQ(screen.pixels[std::size_t(layout.axis_bottom * 640 + 49)], 15);
  }
}

TEST(DecibelGraph, FrequencyLabelMasks) {
  SpectrumArrays arrays;
  TwiddleTables tables;
  allocate_analyser_arrays(arrays, tables, 32);
  const PointCount p = make_point_count(6);
  GraphicsConsole size_graph;
  // The scale is a plain 2.35 here because only the label on row 1 is examined.
  plot_db_spectrum(size_graph.con, arrays, p, {2, 500.0 / 32, 2.35}, {10, 11, 330, 70, "###.#"},
                   Single(16.3f));
  // Label column 70 is index 69 in the row text. The mask "###.#" pads 16.3 to five places, hence
  // the second blank after the equals sign.
  EXPECT_EQ(size_graph.con.screen().row_text(1).substr(69), "F =  16.3");
  GraphicsConsole tune_graph;
  plot_db_spectrum(tune_graph.con, arrays, p, {2, 500.0 / 32, 2.35},
                   {15, 15, 345, 66, "#####.###"}, 100000);
  // 100000 has six digits before the point and the mask has room for five, so the number is
  // printed in full behind a "%".
  EXPECT_EQ(tune_graph.con.screen().row_text(1).substr(65), "F = %100000.000");
}

TEST(SpectrumTable, EveryRowStartsInColumnOne) {
  // Where the cursor stands when a table begins: below the first screen's
  // notice, and behind the analysis prompt of each program after an arrow key.
  struct Case {
    const char* name;
    std::function<void(Console&)> before;
    std::string prompt_row;  // the row the cursor stood in, as it reads afterwards
  };
  const Case cases[] = {
      {"column 1", [](Console& con) { show_preparing_data(con); },
       "                    PREPARING DATA - PLEASE WAIT"},
      {"behind RETURN TO EXIT",
       [](Console& con) {
         console_locate(con, 24, 65);
         console_print(con, "RETURN TO EXIT", semicolon);
       },
       std::string(64, ' ') + "RETURN TO EXIT"},
      {"behind ANY KEY TO CONTINUE",
       [](Console& con) {
         console_print(con);
         console_print(con, "ANY KEY TO CONTINUE", semicolon);
       },
       "ANY KEY TO CONTINUE"},
  };
  SpectrumArrays arrays;
  TwiddleTables tables;
  allocate_analyser_arrays(arrays, tables, 32);
  const PointCount p = make_point_count(6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The one key is the Enter that ends the pause after the table.
    GraphicsConsole g("\r");
    c.before(g.con);
    std::string key;
    print_half_spectrum_table(g.con, arrays, p, 0, key);
    std::vector<std::string> rows;
    // The rows are collected after the table has scrolled the screen, so the test searches for the
    // first table row instead of expecting it at a fixed place.
    for (int row = 1; row <= 24; ++row) rows.push_back(g.con.screen().row_text(row));
    const auto first = std::find(rows.begin(), rows.end(),
                                 "   0    +0.00000    +0.00000       16    +0.00000    +0.00000");
    // Without a match the iterator points past the last row and must not be read, so the case is
    // reported and skipped.
    if (first == rows.end()) {
      ADD_FAILURE() << "no row of bin 0 in column 1";
      continue;
    }
    // The row directly above must be the old prompt alone: the table ended that line without
    // adding to it or leaving an empty row between.
    EXPECT_EQ(*(first - 1), c.prompt_row);
    // 64 points give N/4 = 16 rows.
    for (int i = 0; i < 16; ++i) {
      const std::string& row = *(first + i);
      // The fields and gaps add up to 4 + 3 + 9 + 3 + 9 + 5 + 4 + 3 + 9 + 3 + 9 = 61 characters.
      EXPECT_EQ(row.size(), 61u) << row;
      EXPECT_EQ(row.substr(0, 4), (i < 10 ? "   " : "  ") + std::to_string(i)) << row;
    }
    // A number is printed with a place for its sign, so two blanks stand before the 0.
    EXPECT_EQ(*(first + 16), "T =  0");
  }
}

TEST(TransformTiming, CountsThroughMidnight) {
  // Stops the clock at 86399 seconds, one second before midnight.
  analyser_tests::ScopedEnvironment clock("DFTLAB_CLOCK", "23:59:59");
  Console con("analyser", make_headless_front_end(""));
  Single elapsed = -1;
  // The transform starts a second before midnight and ends a second after it.
  time_transform(con, elapsed, [&] { con.impl().frozen_seconds = 1; });
  // The clock goes from 86399 to 1: the difference of -86398 plus the 86400 seconds of a day is 2.
  EXPECT_EQ(Real(elapsed), 2);
}

TEST(TransformTiming, TimedTransformGivesTheHalfSpectrum) {
  // With the clock standing still the elapsed time is exactly 0, so it can be compared without a
  // tolerance.
  analyser_tests::ScopedEnvironment clock("DFTLAB_CLOCK", "10:00:00");
  Console con("analyser", make_headless_front_end(""));
  SpectrumArrays arrays;
  TwiddleTables tables;
  allocate_analyser_arrays(arrays, tables, 32);
  const PointCount p = make_point_count(6);
  // The tables must be built for the same point count before the transform uses them.
  build_analyser_tables(tables, p);
  // Exactly 16 cycles in 64 samples, so the tone falls on bin 16 without spreading into others.
  for (int i = 0; i < 64; ++i) arrays.S[i] = sine(16 * Real(p.angle_step) * i);
  Single elapsed = -1;
  timed_forward_transform(con, arrays, p, tables, elapsed);
  EXPECT_EQ(Real(elapsed), 0);
  // A unit sine appears in S with half its amplitude, and its C part is 0. The factor 2 in
  // sizeanalyser's amplitude scale rests on this.
  EXPECT_NEAR(Real(arrays.S[16]), 0.5, 1e-6);
  EXPECT_NEAR(Real(arrays.C[16]), 0, 1e-6);
}

TEST(SetupDialogues, WeightingAnswers) {
  struct Case {
    const char* keys;
    Real start_exponent;
    int flag;
    Real exponent;
    float gain;
  };
  // The keys answer the dialogue in order: window on, change the exponent, then the choice. In
  // "Xx7a2" the first two mean yes, "7" and "a" are ignored, and "2" selects exponent 4 with gain
  // 2.6666667.
  const Case cases[] = {
      {"n", 6, 1, 6, 1},                // off: the exponent stays
      {"N", 2, 1, 2, 1},
      {"yn", 6, 2, 6, 3.2f},            // on, the start-up exponent's gain
      {"\rn", 2, 2, 2, 2},              // any key but N is yes; after SIN^2 the gain is 2
      {"yy1", 6, 2, 2, 2},
      {"Xx7a2", 6, 2, 4, 2.6666667f},   // other keys wait for 1 to 3 without a message
      {"yY3", 2, 2, 6, 3.2f},
  };
  for (const Case& c : cases) {
    Console con("analyser", make_headless_front_end(c.keys));
    AnalyserSettings settings;
    // Starting from different exponents shows that a "no" to the change keeps the present one and
    // does not fall back to the default of 6.
    settings.weighting_exponent = c.start_exponent;
    choose_weighting(con, settings, "WEIGHTING FUNCTION ON (Y/N)");
    EXPECT_EQ(settings.weighting_flag, c.flag) << c.keys;
    EXPECT_EQ(Real(settings.weighting_exponent), c.exponent) << c.keys;
    // Compared as float, because 2.6666667 is stored rounded to single precision.
    EXPECT_EQ(settings.weighting_gain.get(), c.gain) << c.keys;
  }
}

TEST(SetupDialogues, WeightingScreens) {
  Console con("analyser", make_headless_front_end("yy1"));
  AnalyserSettings settings;
  // The question is passed with its closing "?" here, to show that it is printed as given.
  choose_weighting(con, settings, "WEIGHTING FUNCTION ON (Y/N)?");
  // The last row is empty because the chosen digit is not echoed.
  const char* rows[] = {"WEIGHTING FUNCTION ON (Y/N)?", "CHANGE WEIGHTING FUNCTION EXPONENT?",
                        "1 = SIN^2", "2 = SIN^4", "3 = SIN^6", ""};
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(con.screen().row_text(row), rows[row - 1]);
}

TEST(SetupDialogues, FractionsIgnoreOtherKeys) {
  // In the last case "0", "x", "9", "7", Escape and "n" are all ignored, and "5" then gives 2^4 =
  // 16.
  const std::pair<const char*, float> cases[] = {
      {"1", 1}, {"2", 2}, {"3", 4}, {"4", 8}, {"5", 16}, {"6", 32}, {"0x97\033n5", 16}};
  for (const auto& [keys, divisor] : cases) {
    Console con("analyser", make_headless_front_end(keys));
    AnalyserSettings settings;
    choose_fractional_frequency(con, settings);
    EXPECT_EQ(settings.fraction_divisor.get(), divisor) << keys;
    // The dialogue starts with an empty line, so its heading is on row 2 and the fractions on rows
    // 4 to 6.
    EXPECT_EQ(con.screen().row_text(2), "SELECT FRACTIONAL FREQUENCY FOR ANALYSIS");
    EXPECT_EQ(con.screen().row_text(4), "1 = 1/1                    4 = 1/8");
    EXPECT_EQ(con.screen().row_text(6), "3 = 1/4                    6 = 1/32");
  }
}

TEST(SetupMenu, RedrawsWholeForKeysOutsideItsDigits) {
  const std::vector<std::string> entries = {"1 = A", "2 = B", "3 = C"};
  // The length 6 is given because the string contains a zero character, which would otherwise end
  // it. That character and "H" form one extended key, so "0", "4", "x" and this key are refused
  // before "3".
  Console con("analyser", make_headless_front_end(std::string("04x\0H3", 6)));
  AnalyserSettings settings;
  // Starts at 2, so the check below proves that the menu itself sets the flag to 1.
  settings.setup_menu_flag = 2;
  EXPECT_EQ(setup_menu_choice(con, settings, entries, 0, 3), 3);
  EXPECT_EQ(settings.setup_menu_flag, 1);
  EXPECT_EQ(settings.key, "3");
  const Screen& screen = con.screen();
  // The 20 blanks printed first and the 7 inside the title make 27.
  EXPECT_EQ(screen.row_text(1), "                           SYSTEM SETUP MENU");
  EXPECT_EQ(screen.row_text(5), "1 = A");
  EXPECT_EQ(screen.row_text(7), "2 = B");
  EXPECT_EQ(screen.row_text(9), "3 = C");
  EXPECT_EQ(screen.row_text(10), "");
}

TEST(SizeMenu, InvalidKeysAreEchoedAndTheEntriesRedrawn) {
  std::vector<std::string> entries = array_size_entries();
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries.front(), "1 = ANALYZE 64 POINT ARRAY");
  EXPECT_EQ(entries.back(), "7 = ANALYZE 4096 POINT ARRAY");
  entries.push_back("8 = CHANGE SYSTEM SETUP");
  entries.push_back("9 = END");
  Console con("analyser", make_headless_front_end("0"));
  std::string key;
  // After the one invalid key the menu draws itself again and waits. The end of the input breaks
  // that wait off, which leaves the redrawn screen to be examined.
  EXPECT_THROW(analyser_menu_choice(con, key, entries), EndOfInput);
  const Screen& screen = con.screen();
  // The echo's line end on row 24 scrolls the text area up one row; the
  // entries are then drawn again from row 6.
  EXPECT_EQ(screen.row_text(23), "          MAKE SELECTION: 0 = INVALID KEY");
  EXPECT_EQ(screen.row_text(1), "                             ANALYZER SETUP MENU");
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(screen.row_text(4 + 2 * k), "     " + entries[k - 1]);
  // The prompt is printed with a blank at its end, which the row text does not keep.
  EXPECT_EQ(screen.row_text(24), "          MAKE SELECTION:");

  // A letter and an extended key are both refused, and `key` ends up with the digit alone.
  Console again("analyser", make_headless_front_end("x" + LEFT + "7"));
  EXPECT_EQ(analyser_menu_choice(again, key, entries), 7);
  EXPECT_EQ(key, "7");
}

TEST(ToneStep, OnlyLeftAndRightMoveTheTone) {
  Single f = 16;
  EXPECT_TRUE(step_tone_frequency(RIGHT, f));
  // The sum is formed in Real and then rounded to single, so the expected value is built the same
  // way and compared exactly.
  EXPECT_EQ(f.get(), float(16 + Real(0.1f)));
  EXPECT_TRUE(step_tone_frequency(LEFT, f));
  EXPECT_TRUE(step_tone_frequency(LEFT, f));
  // Each step rounds again, so after three steps only a close match can be expected.
  EXPECT_NEAR(Real(f), 15.9, 1e-5);
  // "M" and "K" are in the list because their character codes, 77 and 75, equal the scan codes of
  // Right and Left.
  for (const std::string& key : {analyser_tests::UP, analyser_tests::DOWN, analyser_tests::CENTRE,
                                 ESCAPE, std::string("M"), std::string("K")}) {
    Single g = 16;
    EXPECT_FALSE(step_tone_frequency(key, g));
    EXPECT_EQ(Real(g), 16);
  }
}

}  // namespace
}  // namespace dftlab::analysers
