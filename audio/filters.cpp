// The spectrum filters (notch, band-pass, truncation, Gaussian low pass) and the
// sine-power window.
#include <algorithm>
#include <cmath>

#include "audio/soundbench.h"

namespace dftlab::soundbench {

std::string number_text(Real value) { return format_number(store_single(value), NumberKind::single); }

namespace {

constexpr float GAUSSIAN_3DB_FACTOR = -0.3453878f;  // ln(10^(-3/20))

// Bin counters round to the nearest index, halves to even: the counters from -0.5
// to N + 0.5 address bins 0..N.
constexpr Real lowest_counter = -0.5;

// A range of bin counters, start to limit in steps of 1, cut to the counters that
// address bins 0..N: whole steps are skipped at the start (so fractional bins keep
// their rounding), and the limit is lowered to N + 0.5.
struct BinRange {
  Real start, limit;
};
BinRange bins_within_arrays(const Workbench& st, Real start, Real limit) {
  const Real highest = st.points.n + 0.5L;
  if (start < lowest_counter)
    start = start < -1e6L ? 0 : start + std::ceil(lowest_counter - start);
  return {std::min(start, highest + 1), std::clamp(limit, lowest_counter - 1, highest)};
}

// Typed hertz as a bin, held in single precision like the typed value. Values far
// beyond any array are held at 1E30, which addresses no bin either.
Real bins_of(Workbench& st, Real hertz) {
  const Real bins = hertz * Real(st.record_seconds);
  return Single(std::clamp<Real>(bins, -1e30L, 1e30L));
}

void clear_bin(Workbench& st, Real bin) {
  st.arrays.C(bin) = 0;
  st.arrays.S(bin) = 0;
}

// Clears bin I and its mirror N - I for every counter I of the range.
void clear_bins_and_mirrors(Workbench& st, BinRange range) {
  Single bin;
  for (CountedLoop<Single> loop(bin, range.start, range.limit); loop.more(); loop.next()) {
    clear_bin(st, bin);
    clear_bin(st, st.points.n - Real(bin));
  }
}

// Centre frequency and bandwidth in bins.
struct Band {
  Real centre, width;
};
Band ask_band(Workbench& st, const char* title) {
  console_print(st.con);
  console_print(st.con, title);
  Single fc = 0, bw = 0;
  input_line(st.con, "CENTER FREQUENCY & BANDWIDTH", {fc, bw});
  return {bins_of(st, fc), bins_of(st, bw)};
}

void notch(Workbench& st) {
  const Band band = ask_band(st, "NOTCH FILTER ROUTINE");
  const BinRange range = bins_within_arrays(st, band.centre - band.width, band.centre + band.width);
  Single bin;
  for (CountedLoop<Single> loop(bin, range.start, range.limit); loop.more(); loop.next())
    clear_bin(st, bin);
}

void band_pass(Workbench& st) {
  const Band band = ask_band(st, "BANDPASS FILTER ROUTINE");
  clear_bins_and_mirrors(st, bins_within_arrays(st, 0, band.centre - band.width));
  clear_bins_and_mirrors(st, bins_within_arrays(st, band.centre + band.width, st.points.half));
}

// The cutoff in bins, asked again while problem() has a line that refuses it.
template <typename Problem>
Real ask_cutoff(Workbench& st, const char* title, const char* prompt, Problem problem) {
  console_print(st.con);
  console_print(st.con, title);
  for (;;) {
    Single kc = 0;
    input_line(st.con, prompt, {kc});
    const Real bins = bins_of(st, kc);
    const std::string refusal = problem(bins);
    if (refusal.empty()) return bins;
    console_print(st.con, refusal);
  }
}

// Every Gaussian weight divides by the square of the cutoff in bins, held in
// single precision: the cutoff must lie between these (the square a normal,
// finite single).
constexpr Real lowest_gaussian_cutoff = 1.1E-19L;
constexpr Real highest_gaussian_cutoff = 1.8E19L;

std::string gaussian_cutoff_problem(const Workbench& st, Real bins) {
  if (!(bins > 0)) return "CUTOFF MUST BE ABOVE 0 HZ";
  const auto hertz = [&](Real b) { return number_text(b / Real(st.record_seconds)); };
  if (bins <= lowest_gaussian_cutoff)
    return "CUTOFF MUST BE ABOVE" + hertz(lowest_gaussian_cutoff) + " HZ";
  if (bins >= highest_gaussian_cutoff)
    return "CUTOFF MUST BE BELOW" + hertz(highest_gaussian_cutoff) + " HZ";
  return "";
}

void truncate_upper_spectrum(Workbench& st) {
  const Real kc = ask_cutoff(st, "TRUNCATE UPPER SPECTRUM ROUTINE", "CUTOFF FREQUENCY",
                             [](Real bins) { return bins >= lowest_counter ? "" : "CUTOFF BELOW 0 HZ"; });
  clear_bins_and_mirrors(st, bins_within_arrays(st, kc, st.points.half));
}

void gaussian_low_pass(Workbench& st) {
  const Real kc = ask_cutoff(st, "GAUSSIAN LOW PASS FILTER ROUTINE", "INPUT CUTOFF FREQUENCY",
                             [&](Real bins) { return gaussian_cutoff_problem(st, bins); });
  const Single kc2 = kc * kc;
  const int n = st.points.n;
  for (int i = 0; i <= st.points.half; ++i) {
    const Single w = exponential(Real(GAUSSIAN_3DB_FACTOR) * i * i / kc2);
    st.arrays.C[i] *= w;
    st.arrays.S[i] *= w;
    st.arrays.C[n - i] *= w;
    st.arrays.S[n - i] *= w;
  }
}

}  // namespace

void filter_spectrum(Workbench& st) {
  Console& con = st.con;
  for (;;) {
    console_clear(con);
    console_print(con, "LOWPASS, BANDPASS OR NOTCH (L/B/N)");
    const std::string key = wait_menu_key(st.con, st.menu.key);
    if (key == "N" || key == "n") return notch(st);
    if (key == "B" || key == "b") return band_pass(st);
    if (key == "L" || key == "l") break;
  }
  console_print(con, "GAUSSIAN OR TRUNCATE (G/T)");
  const std::string key = wait_menu_key(st.con, st.menu.key);
  if (key == "T" || key == "t") return truncate_upper_spectrum(st);
  gaussian_low_pass(st);
}

void apply_sine_power_weighting(Workbench& st) {
  apply_sine_power_window(st.arrays.S, st.points.n, st.points.n);
}

}  // namespace dftlab::soundbench
