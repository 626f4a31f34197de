// What the three analysers (sizeanalyser, tuneanalyser, sliceanalyser) share:
// the arrays and tables they allocate, the setup menus and their dialogues, the
// "ANALYZER SETUP MENU" of array sizes, the timed table-driven transform, the
// arrow-key tone step, the spectrum table and the decibel graph.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "transform/real_fft.h"

namespace dftlab::analysers {

// Every analyser holds its arrays for indices 0..MAX_POINTS (N <= 4096 and the zero fill).
inline constexpr int MAX_POINTS = 8192;

// The settings the setup menus change. The start values are sizeanalyser's;
// a program with other start values sets them at its start-up.
struct AnalyserSettings {
  int display_mode = 2;          // 1 table, 2 graph
  int weighting_flag = 1;        // 1 window off, 2 on
  Single weighting_exponent = 6; // p of the sin^p window: 2, 4 or 6
  Single weighting_gain = 1;     // 1 (off), 2, 2.6666667 or 3.2
  Single fraction_divisor = 1;   // 1, 2, 4, 8, 16 or 32: the record is N / fraction_divisor
  int setup_menu_flag = 0;       // 1 while the setup menu is shown again, 2 to leave it
  std::string key;               // the last key (or pause line) the menus and dialogues read
};

// The screen of every analyser: 640 x 350 in 16 colours, white on blue, cleared.
void open_analyser_screen(Console& con);

// The spectrum arrays C and S with indices 0..MAX_POINTS and the twiddle tables
// with indices 0..table_upper, all 0: allocated once, at start-up.
void allocate_analyser_arrays(SpectrumArrays& arrays, TwiddleTables& tables, int table_upper);

// The tables for N = p.n, entries 0..N/2 - 1 (what every analyser builds).
void build_analyser_tables(TwiddleTables& tables, const PointCount& p);

// The start-up of sizeanalyser and sliceanalyser: the screen opened, the arrays
// allocated with tables for indices 0..2048, the tables built for `start` (4096).
void start_analyser(Console& con, SpectrumArrays& arrays, TwiddleTables& tables,
                    const PointCount& start);

// Runs `core`, the seconds it took into `elapsed_seconds`, counted through
// midnight (the clock restarts at 0 there).
template <typename Core>
void time_transform(Console& con, Single& elapsed_seconds, Core&& core) {
  const float start = clock_seconds(con);
  core();
  elapsed_seconds = elapsed_since(con, start);
}

// The table-driven forward transform of the N samples in arrays.S, timed into
// elapsed_seconds. Prints nothing.
void timed_forward_transform(Console& con, SpectrumArrays& arrays, const PointCount& p,
                             const TwiddleTables& tables, Single& elapsed_seconds);

// ---- menus

// The seven size entries, "1 = ANALYZE 64 POINT ARRAY" to "7 = ANALYZE 4096 POINT ARRAY".
std::vector<std::string> array_size_entries();

// The screen cleared and "ANALYZER SETUP MENU" on row 2 from column 30, with a line end.
void print_analyser_menu_title(Console& con);

// From row 6, column 1: each entry after 5 blanks with a line end, then an empty
// line; then 10 blanks and "MAKE SELECTION: " without a line end.
void print_analyser_menu_entries(Console& con, const std::vector<std::string>& entries);

// A menu of the entries under print_analyser_menu_title: a key other than "1" to
// "9" is echoed after the prompt with " = INVALID KEY" and a line end, and the
// entries and prompt are drawn again over the old ones (the screen is not cleared)
// until a digit key comes. Returns its value 1..9; the key is kept in `key`.
int analyser_menu_choice(Console& con, std::string& key, const std::vector<std::string>& entries);

// One drawing of the system setup menu and its key: the screen cleared,
// setup_menu_flag = 1, the title "       SYSTEM SETUP MENU" after 20 blanks and
// an empty line, then from row 5 each entry with a line end and an empty line
// after every entry but the last, and `empty_lines_after_last` after the last.
// A key other than "1" to the digit `last_digit` draws the whole menu again.
// Returns the value of the accepted key (kept in settings.key). No prompt.
int setup_menu_choice(Console& con, AnalyserSettings& settings,
                      const std::vector<std::string>& entries, int empty_lines_after_last,
                      int last_digit);

// The gain that keeps a windowed unit tone at 0 dB: 2, 2.6666667 or 3.2 for the
// exponents 2, 4 and 6 (the reciprocal of the mean of sin^p).
Single weighting_gain_for(Real exponent);

// Setup key 2: `question` ("WEIGHTING FUNCTION ON (Y/N)" or the same with "?"),
// one key. "N" or "n" turns the window off (gain 1, the exponent kept); any
// other key turns it on and asks "CHANGE WEIGHTING FUNCTION EXPONENT?": "N" or
// "n" keeps the exponent and sets its gain, any other key offers "1 = SIN^2" to
// "3 = SIN^6" and waits (other keys ignored) for one of them.
void choose_weighting(Console& con, AnalyserSettings& settings, const char* question);

// Setup key 3: the six fractions 1/1 to 1/32; keys other than "1" to "6" are
// ignored. Sets fraction_divisor only; the caller recomputes what depends on it.
void choose_fractional_frequency(Console& con, AnalyserSettings& settings);

// setup_menu_flag = 2: the setup menu returns after this entry.
void leave_setup_menu(AnalyserSettings& settings);

// ---- the analysis loop

// The screen cleared, two empty lines, then "PREPARING DATA - PLEASE WAIT"
// after 20 blanks with a line end.
void show_preparing_data(Console& con);

// The plain test record: for I = 0..record_length - 1, C(I) = 0 and S(I) =
// sine(array_cycles * angle_step * I); C and S are 0 from record_length to N.
void make_sine_record(SpectrumArrays& arrays, int record_length, Real array_cycles,
                      const PointCount& p);

// The analysis display of sizeanalyser and sliceanalyser: `show` (transform and
// display), redo_flag = 0, `prompt`, one key into `key`; an extended key runs
// `step_by_arrow`, which sets redo_flag = 1 when the tone moved. Repeats while
// redo_flag is 1.
void run_analysis_loop(Console& con, std::string& key, int& redo_flag,
                       const std::function<void()>& show, const std::function<void()>& prompt,
                       const std::function<void()>& step_by_arrow);

// The arrow step of the analysis display: Left lowers the tone by 0.1 cycle per
// record, Right raises it; true for those two. Any other key (Up, Down, the
// keypad centre, a character) changes nothing and gives false.
bool step_tone_frequency(const std::string& key, Single& tone_frequency);

// ---- displays

// The half spectrum as a table from the cursor on (no clearing, no paging),
// its first row on a line of its own when the cursor is not in column 1: for
// I = 0..N/4 - 1 one row of bin I and bin I + N/4, each "####" with its C and S
// through "+##.#####"; then "T = " and elapsed_seconds, and the pause
// "ENTER TO CONTINUE" into `key`.
void print_half_spectrum_table(Console& con, const SpectrumArrays& arrays, const PointCount& p,
                               Single elapsed_seconds, std::string& key);

// Pixels per decibel of the decibel graph: ln(224) / ln(10).
Single db_graph_pixels_per_db();

// Where one program puts its decibel graph.
struct DbGraphLayout {
  int y0;                  // the 0 dB row; the graph starts at x = 50
  int axis_top;            // the vertical axis at x = 49 runs from axis_top ...
  int axis_bottom;         // ... to axis_bottom
  int label_column;        // "F = " and the frequency on row 1 from this column
  const char* label_mask;  // the mask of the frequency
};

// The scales of the graph.
struct DbGraphScales {
  Real amplitude_scale;  // a bin's magnitude times this is its level (1 = 0 dB)
  Real pixels_per_bin;
  Real pixels_per_db;
};

// The screen cleared, the axis, the 0 dB line, the grid lines every 20 dB with
// their labels " 20." to "140." on text rows 4 to 22, the trace of bins 0..N/2 - 1
// (a magnitude of 0 at -160 dB) and the label "F = " with tone_frequency.
void plot_db_spectrum(Console& con, const SpectrumArrays& arrays, const PointCount& p,
                      const DbGraphScales& scales, const DbGraphLayout& layout,
                      Real tone_frequency);

}  // namespace dftlab::analysers
