// The fine-line spectrum (main-menu key 8): the Fourier sum of the time signal
// evaluated directly at frequencies a fraction of a bin apart, over a band
// around a centre, drawn as a polyline with the largest line reported.
#include <algorithm>

#include "audio/soundbench.h"
#include "transform/direct_sum.h"

namespace dftlab::soundbench {

namespace {

// Plot geometry: left axis, baseline, width, and the height of the centre line.
constexpr int plot_left = 10;
constexpr int plot_baseline = 300;
constexpr int plot_width = 600;
constexpr int centre_height = 200;

struct FineLineRequest {
  Single centre, bandwidth, fraction;  // hertz, hertz, points per bin
};

// Whether typed hertz give bins that round within the 16-bit range.
bool rounds_to_int(Real bins) { return bins >= -32768.5L && bins < 32767.5L; }

// Whether the single-precision counter still moves by `step` at `bins`.
bool counter_advances(Real bins, Real step) {
  const Single at = bins;
  return Single(at + step) != at;
}

// Why the typed values cannot be swept; empty when they can.
std::string request_problem(const State& st, const FineLineRequest& r) {
  const Real centre = r.centre * Real(st.record_seconds);
  const Real bandwidth = r.bandwidth * Real(st.record_seconds);
  if (!rounds_to_int(centre) || !rounds_to_int(bandwidth)) return "FREQUENCY OUT OF RANGE";
  const int centre_bin = round_to_int(centre), bins = round_to_int(bandwidth);
  if (bins == 0) return "BANDWIDTH MUST BE AT LEAST" + number_string(1 / Real(st.record_seconds)) + " HZ";
  if (!rounds_to_int(Real(centre_bin) - bins) || !rounds_to_int(Real(centre_bin) + bins))
    return "FREQUENCY OUT OF RANGE";
  if (r.fraction <= 0) return "FRACTION MUST BE ABOVE 0";
  if (!fits_single(1 / Real(r.fraction))) return "FRACTION TOO SMALL";
  const Real step = Single(1 / Real(r.fraction));
  if (!counter_advances(centre_bin - bins, step) || !counter_advances(centre_bin + bins, step))
    return "FRACTION TOO FINE FOR THIS BAND";
  return "";
}

// The prompt, asked again with the reason while the values cannot be swept.
FineLineRequest ask_fine_line_request(State& st) {
  std::string problem;
  for (;;) {
    console_clear(st.con);
    if (!problem.empty()) console_print(st.con, problem);
    console_print(st.con, "CENTER FREQ, BANDWIDTH, AND 1/FREQ FRACTION (E.G. 350,30,8)", semicolon);
    FineLineRequest r;
    input_line(st.con, " ", {r.centre, r.bandwidth, r.fraction});
    problem = request_problem(st, r);
    if (problem.empty()) return r;
  }
}

// The sum at the centre bin sets the height scale: the centre line is 200 pixels
// high. A silent centre draws the band flat.
void dft_at_centre_bin(State& st) {
  Console& con = st.con;
  FineLineState& fine = st.synth.fine;
  const DirectSum sum = direct_sum_at(st, fine.fine_centre_bin);
  console_locate(con, 1, 1);
  console_print(con, fine.fine_centre_bin, comma, "COS COMPONENT =", sum.cos_component, comma,
                "SIN COMPONENT =", sum.sin_component);
  const Single shown = sum.magnitude;
  fine.fine_y_scale = height_scale(centre_height, shown);
  console_print(con, shown > 0 ? Real(centre_height) / fine.fine_y_scale : Real(0));
  console_clear(con);
}

void draw_axes_and_labels(State& st) {
  Console& con = st.con;
  const FineLineState& fine = st.synth.fine;
  graphics_line(con, plot_left, 100, plot_left, plot_baseline);
  graphics_line(con, plot_left, plot_baseline, plot_left + plot_width, plot_baseline);
  const Real mark = plot_left + fine.fine_bandwidth * Real(fine.fine_x_scale);
  graphics_line(con, mark, 305, mark, 100);
  graphics_line(con, plot_left, plot_baseline, plot_left, plot_baseline);
  const Real seconds = st.record_seconds;
  console_locate(con, 20, 37);
  console_print(con, Single(fine.fine_centre_bin / seconds));
  console_locate(con, 20, 1);
  console_print(con, Single((fine.fine_centre_bin - fine.fine_bandwidth) / seconds));
  console_locate(con, 20, 70);
  console_print(con, Single((fine.fine_centre_bin + fine.fine_bandwidth) / seconds));
}

// The direct sums at each frequency (bins), summed together.
std::vector<DirectSum> direct_sums_at(const State& st, const std::vector<Real>& bins) {
  const int n = st.points.n;
  if (st.arrays.S.lower() != 0 || st.arrays.S.upper() < n - 1) raise_error("Subscript out of range");
  std::vector<float> angles;
  for (const Real f : bins) angles.push_back(Single(Real(SINGLE_TWO_PI) * f / n).get());
  std::vector<DirectSum> out;
  for (const DirectSums& sum : direct_sums(raw_floats(st.arrays.S), n, angles)) {
    const Single cos_component = sum.c / n, sin_component = sum.s / n;
    const Single magnitude = square_root(power(cos_component, 2) + power(sin_component, 2));
    out.push_back({cos_component, sin_component, magnitude});
  }
  return out;
}

// Ends a readout line that is redrawn in place: blanks up to the last column
// but one clear what a longer earlier value left there.
void end_readout_line(Console& con) {
  const int column = con.screen_output().column();
  console_print(con, std::string(std::size_t(std::max(0, 79 - column)), ' '));
}

// One point of the sweep: the readouts, the polyline on to it, and the maximum.
void draw_point(State& st, Single f, const DirectSum& sum, Single& previous_x,
                Single& previous_height) {
  Console& con = st.con;
  FineLineState& fine = st.synth.fine;
  const Real centre = fine.fine_centre_bin, bandwidth = fine.fine_bandwidth;
  console_locate(con, 1, 1);
  console_print(con, f, " COS COMPONENT =", sum.cos_component, comma, "SIN COMPONENT =",
                sum.sin_component, semicolon);
  end_readout_line(con);
  const Single x = (f - centre + bandwidth) * Real(fine.fine_x_scale);
  const Single height = fine.fine_y_scale * sum.magnitude;
  graphics_line(con, plot_left + previous_x, plot_baseline - previous_height, plot_left + x,
                plot_baseline - height);
  previous_x = x;
  previous_height = height;
  if (sum.magnitude > fine.fine_ymax) {
    fine.fine_ymax = sum.magnitude;
    fine.fine_f_at_max = f;
    console_locate(con, 2, 1);
    console_print(con, "YMAX =", fine.fine_ymax, comma, "@ F =",
                  Real(fine.fine_f_at_max) / st.record_seconds, semicolon);
    end_readout_line(con);
  }
}

// Frequencies of the sweep summed together before their points are drawn.
constexpr std::size_t sweep_batch = 64;

void sweep_band(State& st) {
  FineLineState& fine = st.synth.fine;
  const Real centre = fine.fine_centre_bin, bandwidth = fine.fine_bandwidth;
  Single previous_x = 0, previous_height = 0;
  fine.fine_ymax = 0;
  std::vector<Real> batch;
  const auto draw_batch = [&] {
    std::vector<DirectSum> sums;
    try {
      sums = direct_sums_at(st, batch);
    } catch (const FatalError&) {
      // A sum that overflows: point by point, so those before it are drawn.
      for (const Real at : batch) draw_point(st, at, direct_sum_at(st, at), previous_x, previous_height);
    }
    for (std::size_t k = 0; k < sums.size(); ++k)
      draw_point(st, batch[k], sums[k], previous_x, previous_height);
    batch.clear();
  };
  Single f;
  for (CountedLoop<Single> loop(f, centre - bandwidth, centre + bandwidth, fine.fine_step);
       loop.more(); loop.next()) {
    batch.push_back(f);
    if (batch.size() == sweep_batch) draw_batch();
  }
  if (!batch.empty()) draw_batch();
}

}  // namespace

DirectSum direct_sum_at(const State& st, Real bins) { return direct_sums_at(st, {bins})[0]; }

void show_fine_line_spectrum(State& st) {
  Console& con = st.con;
  FineLineState& fine = st.synth.fine;
  const FineLineRequest r = ask_fine_line_request(st);
  console_clear(con);
  screen_mode(con, 9, 1, 1);
  console_color(con, 7, 1);
  fine.fine_centre_bin = round_to_int(r.centre * Real(st.record_seconds));
  fine.fine_bandwidth = round_to_int(r.bandwidth * Real(st.record_seconds));
  fine.fine_x_scale = plot_width / (2 * Real(fine.fine_bandwidth));
  dft_at_centre_bin(st);
  draw_axes_and_labels(st);
  fine.fine_step = 1 / Real(r.fraction);
  console_color(con, 15, 1);
  sweep_band(st);
  console_locate(con, 3, 1);
  std::string unused;
  input_line(con, "ENTER TO RETURN", {unused});
}

}  // namespace dftlab::soundbench
