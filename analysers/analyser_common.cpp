// The analysers' shared arrays, menus, dialogues, transform timing and displays.
#include "analysers/analyser_common.h"

#include "console/menus.h"

namespace dftlab::analysers {

namespace {

// Dialogue keys: wait until one has a code from `first` to `last`; others are ignored.
int wait_code_between(Console& con, std::string& key, int first, int last) {
  // Each key read replaces the one before in `key`, so on return it holds the accepted one. An
  // extended key has code 0 and so falls below any `first` of 49 ("1").
  for (;;) {
    const int code = char_code(wait_menu_key(con, key));
    if (code >= first && code <= last) return code;
  }
}

bool is_no(const std::string& key) { return key == "N" || key == "n"; }

}  // namespace

void open_analyser_screen(Console& con) {
  screen_mode(con, 9, 1);
  console_color(con, 15, 1);
  console_clear(con);
}

void allocate_analyser_arrays(SpectrumArrays& arrays, TwiddleTables& tables, int table_upper) {
  array_dim(arrays.C, 0, MAX_POINTS);
  array_dim(arrays.S, 0, MAX_POINTS);
  array_dim(tables.TC, 0, table_upper);
  array_dim(tables.TS, 0, table_upper);
}

void build_analyser_tables(TwiddleTables& tables, const PointCount& p) {
  // The last entry filled must not pass the upper index given to allocate_analyser_arrays: 4096
  // points need entry 2047, which fits the 2048 that start_analyser asks for.
  build_twiddle_tables(tables, p, p.half_minus_one);
}

void start_analyser(Console& con, SpectrumArrays& arrays, TwiddleTables& tables,
                    const PointCount& start) {
  open_analyser_screen(con);
  allocate_analyser_arrays(arrays, tables, 2048);
  build_analyser_tables(tables, start);
}

void timed_forward_transform(Console& con, SpectrumArrays& arrays, const PointCount& p,
                             const TwiddleTables& tables, Single& elapsed_seconds) {
  // The transform works in place: the samples in arrays.S are replaced by the spectrum in C and S.
  // A caller must generate its record again before it transforms again.
  time_transform(con, elapsed_seconds, [&] { real_fft_forward(arrays, p, tables); });
}

// ---- menus

std::vector<std::string> array_size_entries() {
  std::vector<std::string> entries;
  // 32 << k ties the key to the size: k = 1 gives 64 and k = 7 gives 4096, that is N = 2^(k + 5).
  for (int k = 1; k <= 7; ++k)
    entries.push_back(std::to_string(k) + " = ANALYZE " + std::to_string(32 << k) +
                      " POINT ARRAY");
  return entries;
}

void print_analyser_menu_title(Console& con) {
  console_clear(con);
  console_locate(con, 2, 30);
  console_print(con, "ANALYZER SETUP MENU");
}

void print_analyser_menu_entries(Console& con, const std::vector<std::string>& entries) {
  console_locate(con, 6, 1);
  // An entry takes two rows, so nine entries from row 6 end on row 23 and the prompt stands on row
  // 24.
  for (const std::string& entry : entries) {
    console_print(con, console_spaces(5), entry);
    console_print(con);
  }
  // The cursor stays behind the prompt, where the callers echo a key.
  console_print(con, console_spaces(10), "MAKE SELECTION: ", semicolon);
}

int analyser_menu_choice(Console& con, std::string& key, const std::vector<std::string>& entries) {
  print_analyser_menu_title(con);
  // The title is drawn once, outside the loop. With nine entries the echo's line end on row 24
  // scrolls the screen, so the title moves up a row while the entries start at row 6 again.
  for (;;) {
    print_analyser_menu_entries(con, entries);
    // "7" has code 55 and gives 7. "0" counts as invalid here, so the result can index a list that
    // starts at 1.
    if (is_digit_key(wait_menu_key(con, key))) return char_code(key) - 48;
    console_print(con, key, " = INVALID KEY");
  }
}

int setup_menu_choice(Console& con, AnalyserSettings& settings,
                      const std::vector<std::string>& entries, int empty_lines_after_last,
                      int last_digit) {
  for (;;) {
    console_clear(con);
    // Set again at each drawing, so the caller's loop goes on after every entry except the one
    // that calls leave_setup_menu.
    settings.setup_menu_flag = 1;
    console_print(con, console_spaces(20), "       SYSTEM SETUP MENU");
    console_print(con);
    console_locate(con, 5);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      console_print(con, entries[i]);
      if (i + 1 < entries.size()) console_print(con);
    }
    for (int i = 0; i < empty_lines_after_last; ++i) console_print(con);
    const int code = char_code(wait_menu_key(con, settings.key));
    // Codes 49 to 48 + last_digit are the digits "1" to last_digit: with 5, codes 49 to 53.
    // Extended keys have code 0 and lead to a new drawing.
    if (code >= 49 && code <= 48 + last_digit) return code - 48;
  }
}

// The means of sin^2, sin^4 and sin^6 are 1/2, 3/8 and 5/16, which gives 2, 2.6666667 and 3.2. Any
// exponent other than 2 and 4 gets the last gain.
Single weighting_gain_for(Real exponent) {
  if (exponent == 2) return 2;
  if (exponent == 4) return 2.6666667f;
  return 3.2f;
}

void choose_weighting(Console& con, AnalyserSettings& settings, const char* question) {
  console_clear(con);
  console_print(con, question, semicolon);
  if (is_no(wait_menu_key(con, settings.key))) {
    settings.weighting_flag = 1;
    // The gain must go back to 1 with the window off, because sizeanalyser multiplies it into its
    // amplitude scale without looking at weighting_flag.
    settings.weighting_gain = 1;
    return;
  }
  settings.weighting_flag = 2;
  console_print(con);
  console_print(con, "CHANGE WEIGHTING FUNCTION EXPONENT?");
  if (is_no(wait_menu_key(con, settings.key))) {
    // Needed although the exponent is unchanged: if the window was off, the gain is still 1.
    settings.weighting_gain = weighting_gain_for(settings.weighting_exponent);
    return;
  }
  console_print(con, "1 = SIN^2");
  console_print(con, "2 = SIN^4");
  console_print(con, "3 = SIN^6");
  const int choice = wait_code_between(con, settings.key, 49, 51) - 48;
  // Choice 2 gives exponent 4, and the gain that follows is 2.6666667. The exponent has to be
  // stored first, since the next line reads it back.
  settings.weighting_exponent = 2 * choice;
  settings.weighting_gain = weighting_gain_for(settings.weighting_exponent);
}

void choose_fractional_frequency(Console& con, AnalyserSettings& settings) {
  console_clear(con);
  console_print(con);
  console_print(con, "SELECT FRACTIONAL FREQUENCY FOR ANALYSIS");
  console_print(con);
  console_print(con, "1 = 1/1", console_spaces(20), "4 = 1/8");
  console_print(con, "2 = 1/2", console_spaces(20), "5 = 1/16");
  console_print(con, "3 = 1/4", console_spaces(20), "6 = 1/32");
  const int code = wait_code_between(con, settings.key, 49, 54);
  // Key "4" has code 52, so the divisor is 2^3 = 8.
  settings.fraction_divisor = power(2, code - 49);
}

void leave_setup_menu(AnalyserSettings& settings) { settings.setup_menu_flag = 2; }

// ---- the analysis loop

void show_preparing_data(Console& con) {
  console_clear(con);
  console_print(con);
  console_print(con);
  console_print(con, console_spaces(20), "PREPARING DATA - PLEASE WAIT");
}

void make_sine_record(SpectrumArrays& arrays, int record_length, Real array_cycles,
                      const PointCount& p) {
  const Real step = p.angle_step;
  for (int i = 0; i < record_length; ++i) {
    arrays.C[i] = 0;
    // With array_cycles = 16 and N = 64 the sine completes 16 cycles over the array, and its peak
    // falls in bin 16.
    arrays.S[i] = sine(array_cycles * step * i);
  }
  // This clears what the last transform left behind the record. The bound includes index N, so the
  // arrays need N + 1 entries; for a full-length record only that entry is written.
  for (int i = record_length; i <= p.n; ++i) {
    arrays.C[i] = 0;
    arrays.S[i] = 0;
  }
}

void run_analysis_loop(Console& con, std::string& key, int& redo_flag,
                       const std::function<void()>& show, const std::function<void()>& prompt,
                       const std::function<void()>& step_by_arrow) {
  do {
    show();
    // Cleared before the key is read. Otherwise the 1 left by an earlier arrow step would repeat
    // the display after a key that should end the loop.
    redo_flag = 0;
    prompt();
    // An extended key is a two-character string that starts with code 0. step_by_arrow has to read
    // the same `key` and set the same flag that were passed in here; if it leaves the flag at 0,
    // the loop ends.
    if (char_code(wait_menu_key(con, key)) == 0) step_by_arrow();
  } while (redo_flag == 1);
}

bool step_tone_frequency(const std::string& key, Single& tone_frequency) {
  // The letters "K" and "M" have codes 75 and 77, the same as the scan codes of Left and Right.
  // The length and the leading 0 keep them from moving the tone.
  if (key.size() != 2 || char_code(key) != 0) return false;
  const int scan = char_code(right_part(key, 1));
  if (scan == 75) {
    tone_frequency = tone_frequency - Real(0.1f);
    return true;
  }
  if (scan == 77) {
    tone_frequency = tone_frequency + Real(0.1f);
    return true;
  }
  return false;
}

// ---- displays

void print_half_spectrum_table(Console& con, const SpectrumArrays& arrays, const PointCount& p,
                               Single elapsed_seconds, std::string& key) {
  // After an arrow key the cursor stands behind the analysis prompt: the
  // first row would start there and stand out of line with the others.
  if (con.screen_output().column() != 0) console_print(con);
  // For N = 64 there are 16 rows: row 0 pairs bins 0 and 16, row 15 pairs bins 15 and 31. Bin N/2
  // is not listed.
  const int quarter = p.n / 4;
  for (int i = 0; i < quarter; ++i) {
    const int j = i + quarter;
    // `false` holds back the line end, so a row is built from several calls and only the last one
    // ends it.
    format_using(con, "####", {i}, false);
    console_print(con, "   ", semicolon);
    format_using(con, "+##.#####", {arrays.C[i]}, false);
    console_print(con, "   ", semicolon);
    format_using(con, "+##.#####", {arrays.S[i]}, false);
    console_print(con, "     ", semicolon);
    format_using(con, "####", {j}, false);
    console_print(con, "   ", semicolon);
    format_using(con, "+##.#####", {arrays.C[j]}, false);
    console_print(con, "   ", semicolon);
    format_using(con, "+##.#####", {arrays.S[j]});
  }
  console_print(con, "T = ", elapsed_seconds);
  // The pause line goes into the caller's key string, which the analysis prompt then overwrites.
  input_line(con, "ENTER TO CONTINUE", {key});
}

Single db_graph_pixels_per_db() { return natural_log(224) / natural_log(10); }

void plot_db_spectrum(Console& con, const SpectrumArrays& arrays, const PointCount& p,
                      const DbGraphScales& scales, const DbGraphLayout& layout,
                      Real tone_frequency) {
  constexpr int x0 = 50;
  const int y0 = layout.y0;
  console_clear(con);
  graphics_line(con, x0 - 1, layout.axis_top, x0 - 1, layout.axis_bottom);
  // The line lies one pixel below y0, so a trace at exactly 0 dB does not cover it.
  graphics_line(con, x0, y0 + 1, x0 + 500, y0 + 1);
  for (int k = 2; k <= 14; k += 2) {
    // 1 / 10^k stands for -10k dB. For k = 2 that is -20 dB times about 2.35 = -47.005, rounded
    // down to -48, so the line is drawn 48 pixels below y0.
    const Single t = floor_value(natural_log(1 / power(10, k)) * scales.pixels_per_db * 10 /
                                 natural_log(10));
    graphics_line(con, x0, y0 - t, x0 + 500, y0 - t);
    // Turns a pixel row into a text row: with y0 = 10 the 20 dB line is at y = 58, and 58 / 15.666
    // + 0.4 = 4.1 gives row 4.
    const int row = round_to_int((y0 - t) / Real(15.666f) + Real(0.4f));
    if (row <= 25) {
      console_locate(con, row, 2);
      format_using(con, "###.", {10 * k}, false);
    }
  }
  const auto level_y = [&](int i) {
    const Single magnitude =
        square_root(Real(arrays.C[i]) * arrays.C[i] + Real(arrays.S[i]) * arrays.S[i]) *
        scales.amplitude_scale;
    // A silent bin has no logarithm. At -160 dB and y0 = 10 its point lies at y = 386, below the
    // last pixel row 349.
    const Single db = magnitude == 0 ? Real(-160) : 20 * natural_log(magnitude) / natural_log(10);
    return y0 - scales.pixels_per_db * db;
  };
  const Real first_y = level_y(0);
  // A line of zero length sets the point from which the first graphics_line_to draws on.
  graphics_line(con, x0, first_y, x0, first_y);
  for (int i = 0; i < p.half; ++i) graphics_line_to(con, x0 + scales.pixels_per_bin * i, level_y(i));
  console_locate(con, 1, layout.label_column);
  console_print(con, "F = ", semicolon);
  format_using(con, layout.label_mask, {tone_frequency});
}

}  // namespace dftlab::analysers
