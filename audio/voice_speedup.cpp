// The speed-up operations of voicebench: the menu, the stretch of the sidebands
// around a carrier and the fractional stretch that packs the spectrum around one
// eighth of a centre bin and divides the point count by 8.
#include <algorithm>
#include <string>

#include "audio/voicebench.h"

namespace dftlab::voicebench {

using namespace soundbench;

namespace {

// Typed hertz as a bin of the present N, with 64-bit mantissas: a value far
// beyond the arrays is refused before it is stored or rounded.
Real bins_of_hertz(const State& st, Real hertz) { return hertz * st.points.n / st.sample_rate; }

Real hertz_of_bins(const State& st, Real bins) { return bins * st.sample_rate / st.points.n; }

// The last index both arrays hold (they keep the size of the last load).
int last_element(const State& st) { return std::min(st.arrays.C.upper(), st.arrays.S.upper()); }

// Every subscript from round(low) to round(high) lies within the arrays.
bool subscripts_fit(const State& st, Real low, Real high) {
  const int last = last_element(st);
  if (!(low >= -1 && high <= last + 1)) return false;  // also keeps round_to_int in range
  return round_to_int(low) >= 0 && round_to_int(high) <= last;
}

// The line that refuses a typed frequency, with the range that would be taken.
std::string range_message(const State& st, const char* what, Real lowest_bin, Real highest_bin) {
  return std::string(what) + " MUST LIE FROM" + number_text(hertz_of_bins(st, lowest_bin)) +
         " TO" + number_text(hertz_of_bins(st, highest_bin)) + " HZ";
}

// The bins a fractional stretch addresses for the whole centre bin k and `stride`.
struct FractionBins {
  int centre;      // k
  int target;      // c = round(k / 8)
  int last;        // the farthest source offset, floor(k * stride / 8)
  int last_j;      // the farthest target offset, the number of copy passes - 1
  bool fits(int last_index) const {
    return centre >= 0 && centre + last <= last_index && centre - last >= 0 &&
           target - last_j >= 0 && target + last_j <= last_index;
  }
};
FractionBins fraction_bins(int k, int stride) {
  const int last = int(floor_value(Real(k) * stride / 8));
  return {k, round_to_int(Real(k) / 8), last, last / stride};
}

// The largest whole centre bin a fractional stretch with `stride` can take.
int largest_fraction_centre(const State& st, int stride) {
  int k = last_element(st);
  while (k > 0 && !fraction_bins(k, stride).fits(last_element(st))) --k;
  return k;
}

// Copies the sources k - stride j .. k + stride j into the bins c - j .. c + j, in
// the order that lets a later pass read what an earlier one wrote, then clears
// every bin above c + j below the old N.
void pack_fraction(State& st, const FractionBins& b, int stride) {
  Array1<Single>& C = st.arrays.C;
  Array1<Single>& S = st.arrays.S;
  int j = -1;
  for (int i = 0; i <= b.last; i += stride) {
    ++j;
    C[b.target + j] = C[b.centre + i];
    S[b.target + j] = S[b.centre + i];
    C[b.target - j] = C[b.centre - i];
    S[b.target - j] = S[b.centre - i];
  }
  for (int i = b.target + j + 1; i <= st.points.n - 1; ++i) {
    C[i] = 0;
    S[i] = 0;
  }
}

// N divided by 8, and everything derived from it: the transform sizes and angle
// step, the first cursor and the record length that turns hertz into bins.
void divide_point_count(State& st) {
  st.points = make_point_count(st.points.q - 3);
  st.quarter_minus_one = st.points.n / 4 - 1;
  st.record_seconds = Real(st.points.n) / st.sample_rate;
}

}  // namespace

void show_speedup_menu(State& st) {
  console_clear(st.con);
  console_print(st.con);
  console_print(st.con);
  print_menu_lines(st.con, 20, "VOICE SPEEDUP MENU",
                   {"1 = STRETCH SIDEBANDS     2 = FRACTIONAL STRETCH", "9 = EXIT"});
  wait_menu_key(st.con, st.menu.key);
  const auto none = [&] { menu_no_op(st.con); };
  select_by_number(round_to_int(string_value(st.menu.key)),
                   {[&] { stretch_sidebands(st); }, [&] { stretch_fractional(st); }, none, none,
                    none, none, none, none, none});
}

void stretch_sidebands(State& st) {
  // Offsets up to 200 bins on either side of the carrier are addressed.
  Single k = 0;
  for (;;) {
    Single hertz = 0;
    input_line(st.con, "CARRIER FREQUENCY IS", {hertz});
    const Real bins = bins_of_hertz(st, hertz);
    if (subscripts_fit(st, bins - 200, bins + 200)) {
      k = bins;
      if (subscripts_fit(st, k - 200, k + 200)) break;
    }
    console_print(st.con, range_message(st, "CARRIER FREQUENCY", 200, last_element(st) - 200));
  }
  Array1<Single>& C = st.arrays.C;
  Array1<Single>& S = st.arrays.S;
  // From the outside in, so each source bin is read before a write reaches it.
  for (int i = 100; i >= 0; --i) {
    C(k + 2 * i) = C(k + i);
    S(k + 2 * i) = S(k + i);
    C(k + 2 * i - 1) = 0;
    S(k + 2 * i - 1) = 0;
    C(k - 2 * i) = C(k - i);
    S(k - 2 * i) = S(k - i);
    C(k - (2 * i - 1)) = 0;
    S(k - (2 * i - 1)) = 0;
  }
}

void stretch_fractional(State& st) {
  Console& con = st.con;
  if (st.points.q - 3 < 1) {
    console_clear(con);
    pause_with_message(st.con, "ONLY" + number_text(st.points.n) +
                               " POINTS: A FRACTIONAL STRETCH NEEDS 16 OR MORE", st.menu.key);
    return;
  }
  std::string problem;
  for (;;) {
    console_clear(con);
    if (!problem.empty()) console_print(con, problem);
    problem.clear();
    Single hertz = 0;
    input_line(con, "SELECT CENTER FREQUENCY", {hertz});
    const Real bins = bins_of_hertz(st, hertz);
    print_menu_lines(st.con, 20, "SELECT SPEEDUP FRACTION",
                     {"1 = -3/4         5 = +1/4", "2 = -1/2         6 = +1/2",
                      "3 = -1/4         7 = +3/4", "4 = 0            8 = N/A", "9 = EXIT"});
    if (!is_digit_key(wait_menu_key(st.con, st.menu.key))) continue;
    const Real selection = string_value(st.menu.key);
    if (selection == 9) return;
    const int fraction = std::min(int(selection) - 4, 3);  // key 8 acts as key 7
    const int stride = 4 - fraction;
    if (subscripts_fit(st, bins, bins)) {
      const FractionBins b = fraction_bins(round_to_int(Single(bins)), stride);
      if (b.fits(last_element(st))) {
        pack_fraction(st, b, stride);
        divide_point_count(st);
        return;
      }
    }
    problem = range_message(st, "CENTER FREQUENCY", 0, largest_fraction_centre(st, stride));
  }
}

}  // namespace dftlab::voicebench
