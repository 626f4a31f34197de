/*
 * Lets the user analyze a cosine, extend its spectrum with zeros to sixteen times the points and
 * transform it back. The work is done by the shared oversampling routines, to which these
 * functions pass their own plots, texts and limits. One State, made in run, carries data, size and
 * display choice from one menu entry to the next.
 */
#include "sampling/overcosine.h"

#include <optional>

#include "sampling/sampling_common.h"

namespace dftlab::overcosine {

void plot_magnitude_dots(Console& con, const State& st) {
  oversampling::plot_magnitudes(con, st, true);
}

void plot_time_dots(Console& con, const State& st) {
  // No limit is given, so no sample is left out for its size.
  oversampling::plot_samples(con, st, std::nullopt);
}

void make_test_cosine(State& st) {
  const Real angle_step = st.points.angle_step;
  // Runs to N inclusive because the time plot also draws element N. For a whole frequency that
  // element equals element 0.
  for (int i = 0; i <= st.points.n; ++i) {
    st.arrays.C(i) = 0;
    st.arrays.S(i) = cosine(st.tone_frequency * angle_step * i);
  }
}

void start_cosine_analysis(Console& con, State& st) {
  console_clear(con);
  console_print(con);
  console_print(con);
  input_line(con, "PLEASE SPECIFY FREQUENCY ", {st.tone_frequency});
  console_print(con, "PREPARING DATA INPUT - PLEASE WAIT!");
  make_test_cosine(st);
  real_fft_forward(con, st);
}

void real_fft_forward(Console& con, State& st) {
  oversampling::transform_and_show(con, st, [&] { plot_magnitude_dots(con, st); });
  console_locate(con, 23, 20);
  console_print(con);
  console_print(con);
  sampling::pause_for_enter(con, "ENTER TO CONTINUE:");
}

void real_fft_inverse(Console& con, State& st) {
  // The empty function means nothing is done to the data between the inverse core and the plot.
  oversampling::transform_back(con, st, [] {}, [&] { plot_time_dots(con, st); });
}

void choose_display_mode(Console& con, State& st) {
  // The comparison is exact, so a lower-case y selects the table.
  oversampling::ask_graphic_display(con, st, {"Y"});
}

void oversample_spectrum(Console& con, State& st) {
  oversampling::extend_spectrum(con, st, oversampling_exponent_step,
                                "OVERSAMPLED ALREADY - ONE OVERSAMPLING A RUN",
                                [&] { plot_magnitude_dots(con, st); });
}

void run(Console& con) {
  State st;
  oversampling::show_intro(
      con, {"THIS PROGRAM ILLUSTRATES 16:1 OVERSAMPLING.  BEST ILLUSTRATION IS",
            "WITH N=5 (Q = 32) AND F=15.  GENERATE SINUSOID AND RECONSTRUCT TO SEE",
            "THE INTERMODULATION DISTORTION.  GENERATE SINUSOID AGAIN (F = 15 AGAIN)",
            "THEN SELECT THE 'OVERSAMPLE' OPTION FROM THE MAIN MENU.  RECONSTRUCT",
            "THIS OVERSAMPLED WAVEFORM AND VIEW THE RESULTS."});
  st.base_exponent = sampling::ask_point_exponent(con, ". ", lowest_exponent, highest_exponent);
  // Needs the exponent just read. For Q = 5 the data arrays reach index 16 * 32 = 512, leaving
  // room for the later extension.
  oversampling::allocate_arrays(st, oversampling_factor);
  st.display_mode = 2;
  oversampling::run_main_menu(
      con, "1 = ANALYZE COSINE FUNCTION",
      {[&] { start_cosine_analysis(con, st); }, [&] { real_fft_inverse(con, st); },
       [&] { choose_display_mode(con, st); }, [&] { oversample_spectrum(con, st); }});
}

}  // namespace dftlab::overcosine
