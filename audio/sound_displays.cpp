// The time trace with its expand and offset keys, and the spectrum display with
// its pages, cursor and readout.
#include <algorithm>

#include "audio/soundbench.h"

namespace dftlab::soundbench {

namespace {

// The elapsed time as shown: cut to hundredths towards minus infinity.
Single shown_elapsed(const Workbench& st) { return floor_value(100 * Real(st.elapsed_seconds)) / 100; }


// Whether the time trace can be drawn at `expand`: the pixels per sample and
// both ends of the trace at its farthest offset lie within the single range.
bool trace_fits(const Workbench& st, Real expand) {
  const Real x_scale = 600 * expand / st.points.n;
  const Real farthest_offset = 10 - 600 * (expand - 1) - 60;
  return fits_single(expand) && fits_single(x_scale) && fits_single(farthest_offset) &&
         fits_single(10 + (st.points.n - 1) * Real(Single(x_scale))) &&
         fits_single(farthest_offset + (st.points.n - 1) * Real(Single(x_scale)));
}

void draw_time_trace(Workbench& st) {
  Console& con = st.con;
  const int n = st.points.n;
  console_clear(con);
  st.plot_x_scale = 600 * Real(st.trace_expand) / n;
  Single peak = 0;
  for (int i = 0; i < n; ++i)
    if (absolute(st.arrays.S[i]) > peak) peak = absolute(st.arrays.S[i]);
  st.plot_y_scale = height_scale(145, peak);
  const Real x0 = st.trace_start_x;
  graphics_line(con, x0, 170, x0, 170);
  console_color(con, 7, 1);
  for (int i = 0; i < n; ++i)
    graphics_line_to(con, x0 + i * Real(st.plot_x_scale), 170 - st.arrays.S[i] * st.plot_y_scale);
  console_color(con, 15, 1);
  graphics_line(con, 10, 20, 10, 320);
  graphics_line(con, 10, 170, 610, 170);
  for (int k = 1; k <= 10; ++k) graphics_line(con, 10 + 60 * k, 175, 10 + 60 * k, 165);
  console_locate(con, 1, 1);
  console_print(con, "XFORM TIME = ", shown_elapsed(st), " SEC.");
  console_locate(con, 1, 35);
  console_print(con, "FILE = ", st.wave_file_name);
  console_locate(con, 22, 60);
  console_print(con, "Tmax =", Real(st.record_seconds) / st.trace_expand, semicolon);
  console_locate(con, 22, 1);
  console_print(con, "M = EXPAND: O = OFFSET", semicolon);
}

// The cursor at the start of a page: N/4 - 1 bins into the page at zoom 1, on a
// whole bin where the profile says so; held at bin 0, which N = 2 would pass.
Real start_cursor_bin(const Workbench& st) {
  Real bin = Real(st.quarter_minus_one) / st.spectrum_zoom + st.page_first_bin;
  if (st.profile.whole_cursor_bin) bin = floor_value(bin);
  return std::max<Real>(bin, 0);
}

void draw_spectrum_cursor(Workbench& st) {
  const Real x = (st.cursor_bin - st.page_first_bin) * Real(st.plot_x_scale) + 10;
  graphics_line(st.con, x, 310, x, 80);
}

// A new page: the spectrum, the cursor at its start position and the readout.
void show_spectrum_page(Workbench& st) {
  const int half = st.points.half;
  st.plot_x_scale = st.spectrum_zoom * 600 / Real(half);
  plot_spectrum_page(st);
  st.cursor_bin = start_cursor_bin(st);
  draw_spectrum_cursor(st);
  show_spectrum_readout(st);
}

// Cursor steps of the extended keys: s = (scan code - 70) / 2, cut down.
void move_spectrum_cursor(Workbench& st, int step_key) {
  const Real low = 3, high = st.points.half - 3;
  Real bin = st.cursor_bin;
  switch (step_key) {
    case 1: bin = std::min(bin + 10, high); break;
    case 2: bin = std::max(bin - 1, low); break;
    case 3:
    case 4: bin = std::min(bin + 1, high); break;
    case 5: bin = std::max(bin - 10, low); break;
  }
  // For N = 4 and below N/2 - 3 lies below bin 0: the cursor stays at bin 0 or above.
  st.cursor_bin = std::max<Real>(bin, 0);
}

}  // namespace

Real magnitude(const Workbench& st, Real bin) {
  return square_root(power(st.arrays.C(bin), 2) + power(st.arrays.S(bin), 2));
}

void show_time_graph(Workbench& st) {
  if (st.song_mode == 1) return;
  Console& con = st.con;
  screen_mode(con, 9, 1, 1);
  console_color(con, 7, 1);
  st.trace_expand = 1;
  st.trace_start_x = 10;
  for (;;) {
    draw_time_trace(st);
    const std::string& key = wait_menu_key(st.con, st.menu.key);
    if (key == "M") {
      // The expansion stops where the next step would not fit.
      if (trace_fits(st, 2 * Real(st.trace_expand))) st.trace_expand = 2 * Real(st.trace_expand);
    } else if (key == "m") {
      st.trace_expand = Real(st.trace_expand) / 2;
      if (st.trace_expand < 1) st.trace_expand = 1;
    } else if (key == "O") {
      if (st.trace_start_x > 10 - 600 * (Real(st.trace_expand) - 1)) st.trace_start_x -= 60;
    } else if (key == "o") {
      st.trace_start_x += 60;
      if (st.trace_start_x > 10) st.trace_start_x = 10;
    } else if (char_code(key) == 27) {
      return;
    }
  }
}

void show_spectrum_graph(Workbench& st) {
  if (st.song_mode == 1) return;
  Console& con = st.con;
  console_clear(con);
  screen_mode(con, 9, 1, 1);
  console_color(con, 7, 1);
  st.spectrum_zoom = 1;
  st.spectrum_page = 0;
  st.page_first_bin = 0;
  // Held as a single-precision value where it fits: a bin whose parts are both
  // near the largest single (an instrument from a harmonics file) has a
  // magnitude beyond that range.
  Real peak = 0;
  for (int k = 0; k <= st.points.half; ++k) peak = std::max(peak, magnitude(st, k));
  if (fits_single(peak)) peak = Single(peak);
  st.plot_y_scale = height_scale(200, peak);
  show_spectrum_page(st);
  for (;;) {
    const std::string& key = wait_menu_key(st.con, st.menu.key);
    const int code = char_code(key);
    if (key == std::string(1, char(27))) {
      st.spectrum_zoom = 1;
      st.spectrum_page = 0;
      return;
    }
    if (code != 0) {
      if (key == "M" && st.spectrum_zoom < 16) {
        st.spectrum_zoom = 2 * Real(st.spectrum_zoom);
        st.spectrum_page = 2 * Real(st.spectrum_page);
      } else if (key == "m" && st.spectrum_zoom > 1) {
        st.spectrum_zoom = Real(st.spectrum_zoom) / 2;
        st.spectrum_page = floor_value(Real(st.spectrum_page) / 2);
      } else if (key == "O" && st.spectrum_page < st.spectrum_zoom) {
        st.spectrum_page += 1;
      } else if (key == "o" && st.spectrum_page > 0) {
        st.spectrum_page -= 1;
      } else if (key != "M" && key != "m" && key != "O" && key != "o") {
        continue;  // no redraw
      }
      st.page_first_bin = st.spectrum_page * Real(st.points.half) / st.spectrum_zoom;
      console_clear(con);
      show_spectrum_page(st);
      continue;
    }
    const int step_key = int(floor_value((Real(char_code(right_part(key, 1))) - 70) / 2));
    if (step_key < 1 || step_key > 5) continue;
    erase_spectrum_cursor(st);
    move_spectrum_cursor(st, step_key);
    show_spectrum_readout(st);
    draw_spectrum_cursor(st);
  }
}

void plot_spectrum_page(Workbench& st) {
  Console& con = st.con;
  graphics_line(con, 10, 300, 10, 300);
  const Real first = st.page_first_bin;
  const Real last = first + Real(st.points.half) / st.spectrum_zoom;
  Single bin;
  for (CountedLoop<Single> loop(bin, first, last); loop.more(); loop.next())
    graphics_line_to(con, 10 + (bin - first) * Real(st.plot_x_scale),
                     300 - magnitude(st, bin) * st.plot_y_scale);
  graphics_line(con, 10, 100, 10, 300);
  graphics_line(con, 10, 300, 610, 300);
}

void erase_spectrum_cursor(Workbench& st) {
  Console& con = st.con;
  console_color(con, 1, 1);
  for (int j = -1; j <= 1; ++j) {
    const Real x = (st.cursor_bin - st.page_first_bin + j) * Real(st.plot_x_scale) + 10;
    graphics_line(con, x, 310, x, 80);
  }
  graphics_line(con, 10, 300, 10, 300);
  console_color(con, 7, 1);
  plot_spectrum_page(st);
}

void show_spectrum_readout(Workbench& st) {
  Console& con = st.con;
  console_color(con, 15, 1);
  console_locate(con, 24, 1);
  console_print(con, "USE ARROWS TO MOVE CURSOR/ESC TO EXIT", semicolon);
  console_locate(con, 2, 1);
  console_print(con, "XFORM TIME = ", shown_elapsed(st));
  console_locate(con, 1, 60);
  console_print(con, "Fc =", Real(st.cursor_bin) / st.record_seconds);
  console_locate(con, 2, 60);
  console_print(con, "MAGNITUDE = ", semicolon);
  format_using(con, "###.###", {magnitude(st, st.cursor_bin) * st.plot_y_scale / 2});
  console_locate(con, 1, 1);
  console_print(con, "FILE = ", st.wave_file_name);
  console_color(con, 7, 1);
}

}  // namespace dftlab::soundbench
