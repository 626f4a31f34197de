// The time trace and the spectrum display: their keys, the cursor and the readout.
#include "audio/tests/soundbench_harness.h"

namespace dftlab::soundbench {
namespace {

using namespace bench_test;

const std::string ESC = "\x1b";
std::string extended(int scan) { return std::string(1, '\0') + char(scan); }
std::string times(int n, const std::string& key) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key;
  return s;
}

struct Shown {
  int status = -1;
  float trace_expand = 0, trace_start_x = 0, cursor_bin = 0, spectrum_zoom = 0, spectrum_page = 0;
  std::string screen;
};

// N = 1024 at rate 1024 (hertz are bins); the arrays hold a cosine at bin 300
// and a smaller one at bin 128, both times `gain` (nothing at gain 0).
Shown show(bool spectrum, const std::string& keys, Real gain = 1) {
  Shown s;
  s.status = run_on_state(keys, [&](State& st) {
    prepare_arrays(st, 10, 1024);
    st.wave_file_name = "C:\\TONES.WAV";
    if (gain != 0)
      for (int n = 0; n < 1024; ++n)
        st.arrays.S[n] = gain * (1000 * std::cos(2 * M_PI * 300 * n / 1024) +
                                 300 * std::cos(2 * M_PI * 128 * n / 1024));
    if (spectrum) {
      real_fft_forward(st.con, st.arrays, st.points, st.elapsed_seconds);
      show_spectrum_graph(st);
    } else {
      show_time_graph(st);
    }
    s.trace_expand = st.trace_expand.get();
    s.trace_start_x = st.trace_start_x.get();
    s.cursor_bin = st.cursor_bin.get();
    s.spectrum_zoom = st.spectrum_zoom.get();
    s.spectrum_page = st.spectrum_page.get();
    s.screen = st.con.screen().text();
  });
  return s;
}

TEST(TimeTrace, ExpandAndOffsetKeys) {
  struct Case {
    std::string keys;
    float expand, start_x;
  };
  const Case cases[] = {
      {"O" "o", 1, 10},                          // at M = 1 the trace does not move
      {"M" + times(10, "O"), 2, -590},           // left until its end meets the axis end
      {"M" + times(12, "O"), 2, -590},
      {"M" + times(12, "O") + "ooo", 2, -410},
      {"M" + times(3, "O") + times(5, "o"), 2, 10},
      {"m", 1, 10},
      {"MMMMM", 32, 10},
      {"MMm" + extended(72) + "x", 2, 10},       // other keys only redraw
      // The expansion stops where 600 times the next step would leave the single range.
      {times(130, "M"), 0x1p118f, 10},
      {times(130, "M") + "m", 0x1p117f, 10},
  };
  for (const Case& c : cases) {
    const Shown s = show(false, c.keys + ESC);
    ASSERT_EQ(s.status, 0) << c.keys;
    EXPECT_EQ(s.trace_expand, c.expand) << c.keys;
    EXPECT_EQ(s.trace_start_x, c.start_x) << c.keys;
  }
  // A refused step leaves the display as it was.
  EXPECT_EQ(show(false, times(130, "M") + ESC).screen, show(false, times(118, "M") + ESC).screen);
}

// A faint signal, whose height scale lies beyond the single range, is drawn at
// full height like any other.
TEST(Displays, FaintSignalsAreScaledLikeLoudOnes) {
  const std::string to_peak = std::string(4, 'x') + times(4, extended(72)) + times(5, extended(77)) + ESC;
  const Shown loud = show(true, to_peak), faint = show(true, to_peak, 1E-40L);
  ASSERT_EQ(faint.status, 0) << faint.screen;
  EXPECT_EQ(faint.cursor_bin, 300.0f);
  EXPECT_NE(faint.screen.find("MAGNITUDE = 100.000"), std::string::npos) << faint.screen;
  const Shown trace = show(false, "M" + ESC, 1E-40L);
  ASSERT_EQ(trace.status, 0) << trace.screen;
  EXPECT_EQ(trace.screen, show(false, "M" + ESC).screen);
}

// A bin whose two parts are near the largest single (a note built from a
// harmonics file of such values) has a magnitude beyond the single range: the
// spectrum is still scaled to it.
TEST(Displays, MagnitudeBeyondTheSingleRangeIsScaledLikeAnyOther) {
  std::string screen;
  const int status = run_on_state(ESC, [&](State& st) {
    prepare_arrays(st, 10, 1024);
    st.arrays.C[255] = 3E38L;  // the bin of the first cursor
    st.arrays.S[255] = -3E38L;
    st.arrays.C[100] = 1E38L;
    show_spectrum_graph(st);
    screen = st.con.screen().text();
  });
  ASSERT_EQ(status, 0) << screen;
  EXPECT_NE(screen.find("MAGNITUDE = 100.000"), std::string::npos) << screen;
}

TEST(TimeTrace, TextsAndASilentSignal) {
  const Shown s = show(false, "M" + ESC);
  EXPECT_NE(s.screen.find("XFORM TIME =  0  SEC."), std::string::npos) << s.screen;
  EXPECT_NE(s.screen.find("FILE = C:\\TONES.WAV"), std::string::npos);
  EXPECT_NE(s.screen.find("M = EXPAND: O = OFFSET"), std::string::npos);
  EXPECT_NE(s.screen.find("Tmax = .5"), std::string::npos);
  // Silence is drawn flat instead of dividing by its peak of 0.
  EXPECT_EQ(show(false, "M" + ESC, 0).status, 0);
}

TEST(SpectrumDisplay, CursorKeys) {
  const std::string up = extended(72), down = extended(80), left = extended(75), right = extended(77);
  struct Case {
    std::string keys;
    float cursor;
  };
  const Case cases[] = {
      {"", 255},
      {times(25, up), 505},
      {times(26, up), 509},  // N/2 - 3
      {times(30, down), 3},
      {times(25, down) + right + right + up + down + down, 3},  // 5 + 2 + 10, -10 from 7 stops at 3
      {times(260, left), 3},
      {extended(73) + extended(81) + extended(74) + extended(79), 255 - 1 + 1},
      {extended(76) + extended(78), 257},                        // keypad centre and End: right
      {extended(71) + extended(82) + extended(59) + "x", 255},  // Home, Insert, F1, a letter
      {"M", 127.5},
      {"MMMMM", 255.0f / 16},
      {"O", 255 + 512},
  };
  for (const Case& c : cases) {
    const Shown s = show(true, c.keys + ESC);
    ASSERT_EQ(s.status, 0) << s.screen;
    EXPECT_EQ(s.cursor_bin, c.cursor) << "keys of length " << c.keys.size();
    EXPECT_EQ(s.spectrum_zoom, 1.0f);  // Escape leaves zoom 1, page 0
    EXPECT_EQ(s.spectrum_page, 0.0f);
  }
}

TEST(SpectrumDisplay, PagesAndZoom) {
  // Pages as the cursor start shows them: (N/4 - 1) / zoom + page x (N/2) / zoom.
  struct Case {
    std::string keys;
    float cursor;
  };
  const Case cases[] = {
      {"MMMMMM", 255.0f / 16},        // a sixth M only redraws
      {"OO", 255 + 512},              // at zoom 1 the last page is bins 512..1024
      {"MOO", 127.5f + 512},          // zoom 2, page 2
      {"MOOm", 255 + 512},            // page 2 of 2 becomes page 1 of 1
      {"MOOmmo", 255},
  };
  for (const Case& c : cases) {
    const Shown s = show(true, c.keys + ESC);
    EXPECT_EQ(s.cursor_bin, c.cursor) << c.keys;
  }
}

TEST(SpectrumDisplay, Readout) {
  const Shown start = show(true, ESC);
  EXPECT_NE(start.screen.find("FILE = C:\\TONES.WAV"), std::string::npos) << start.screen;
  EXPECT_NE(start.screen.find("USE ARROWS TO MOVE CURSOR/ESC TO EXIT"), std::string::npos);
  EXPECT_NE(start.screen.find("XFORM TIME =  0"), std::string::npos);
  EXPECT_NE(start.screen.find("Fc = 255"), std::string::npos);
  EXPECT_NE(start.screen.find("MAGNITUDE =   0.000"), std::string::npos);
  // On the largest bin the readout is 100; at zoom 2 the cursor at 127.5 reads bin 128.
  const Shown peak = show(true, std::string(4, 'x') + times(4, extended(72)) + times(5, extended(77)) + ESC);
  EXPECT_EQ(peak.cursor_bin, 300.0f);
  EXPECT_NE(peak.screen.find("MAGNITUDE = 100.000"), std::string::npos) << peak.screen;
  const Shown half = show(true, "M" + ESC);
  EXPECT_NE(half.screen.find("Fc = 127.5"), std::string::npos) << half.screen;
  EXPECT_NE(half.screen.find("MAGNITUDE =  30.000"), std::string::npos) << half.screen;
  // An all-zero spectrum is drawn flat.
  const Shown silent = show(true, "M" + extended(72) + ESC, 0);
  EXPECT_EQ(silent.status, 0);
  EXPECT_NE(silent.screen.find("MAGNITUDE =   0.000"), std::string::npos) << silent.screen;
}

// Palette index of pixel (x, y) of the screen as the display left it.
int colour_at(const Screen& screen, int x, int y) {
  return screen.pixels[std::size_t(y) * std::size_t(screen.width) + std::size_t(x)];
}

TEST(TimeTrace, AxesTicksAndTraceWhereTheyBelong) {
  std::vector<std::pair<int, int>> white, blue;
  int first_sample = -1, last_point = -1, status = -1;
  status = run_on_state(ESC, [&](State& st) {
    prepare_arrays(st, 10, 1024);
    st.arrays.S[2] = 1000;  // the peak: 145 pixels above the zero line, at x = 11.2
    st.arrays.S[1023] = -500;
    show_time_graph(st);
    const Screen& screen = st.con.screen();
    for (const auto& [x, y] : {std::pair{10, 20}, {10, 320}, {610, 170}, {70, 165}, {70, 175}, {610, 165}})
      white.push_back({x, colour_at(screen, x, y)});
    for (const auto& [x, y] : {std::pair{10, 19}, {10, 321}, {611, 170}, {70, 176}, {70, 164}})
      blue.push_back({x, colour_at(screen, x, y)});
    first_sample = colour_at(screen, 11, 25);
    last_point = colour_at(screen, int(std::lround(10 + 1023 * 600.0 / 1024)), 170 + 72);
  });
  ASSERT_EQ(status, 0);
  for (const auto& [x, colour] : white) EXPECT_EQ(colour, 15) << x;
  for (const auto& [x, colour] : blue) EXPECT_EQ(colour, 1) << x;
  EXPECT_EQ(first_sample, 7);
  EXPECT_EQ(last_point, 7);
}

TEST(SpectrumDisplay, CursorLineAndAxesWhereTheyBelong) {
  // N = 1024: 600 / 512 pixels a bin; the cursor starts on bin 255 at x = 308.8,
  // a Right key moves it to bin 256 at x = 310 and erases the old line.
  struct Columns {
    int start_top = -1, start_bottom = -1, above = -1, below = -1, axis_top = -1, axis_end = -1;
    int moved = -1, erased = -1;
  } seen;
  const auto run = [&](const std::string& keys, bool moved) {
    return run_on_state(ESC + keys + ESC, [&](State& st) {
      prepare_arrays(st, 10, 1024);
      st.arrays.S[3] = 100;
      show_time_graph(st);  // as after a load: the graphics screen on its background
      real_fft_forward(st.con, st.arrays, st.points, st.elapsed_seconds);
      show_spectrum_graph(st);
      const Screen& screen = st.con.screen();
      if (moved) {
        seen.moved = colour_at(screen, 310, 200);
        seen.erased = colour_at(screen, 309, 200);
        return;
      }
      seen.start_top = colour_at(screen, 309, 80);
      seen.start_bottom = colour_at(screen, 309, 310);
      seen.above = colour_at(screen, 309, 79);
      seen.below = colour_at(screen, 309, 311);
      seen.axis_top = colour_at(screen, 10, 100);
      seen.axis_end = colour_at(screen, 610, 300);
    });
  };
  ASSERT_EQ(run("", false), 0);
  ASSERT_EQ(run(extended(77), true), 0);
  EXPECT_EQ(seen.start_top, 7);
  EXPECT_EQ(seen.start_bottom, 7);
  EXPECT_EQ(seen.above, 1);
  EXPECT_EQ(seen.below, 1);
  EXPECT_EQ(seen.axis_top, 7);
  EXPECT_EQ(seen.axis_end, 7);
  EXPECT_EQ(seen.moved, 7);
  EXPECT_EQ(seen.erased, 1);
}

}  // namespace
}  // namespace dftlab::soundbench
