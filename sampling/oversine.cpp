/*
 * Supplies one weighted-tone experiment to the shared bench routines, handing them its plots,
 * window removal and texts. The single State made in run is captured by reference by the menu
 * entries, so arrays, size and frequency carry over between choices. Entry 1 resets the size and
 * refills the arrays; the inverse and the zero extension work on whatever the arrays then hold.
 */
#include "sampling/oversine.h"

#include "sampling/sampling_common.h"
#include "transform/window.h"

namespace dftlab::oversine {

void plot_magnitude_dots(Console& con, const State& st) {
  oversampling::plot_magnitudes(con, st, false);
}

// The window is close to 0 at its ends, so dividing it out magnifies small errors there; the limit
// 1000 keeps such samples off the plot.
void plot_time_dots(Console& con, const State& st) { oversampling::plot_samples(con, st, 1000); }

void setup_size(State& st) { oversampling::allocate_arrays(st, oversampling_factor); }

void input_size(Console& con, State& st) {
  st.base_exponent = sampling::ask_point_exponent(con, ". ", lowest_exponent, highest_exponent);
  setup_size(st);
}

void make_test_cosine(Console& con, State& st) {
  const Real angle_step = st.points.angle_step;
  for (int i = 0; i < st.points.n; ++i) {
    st.arrays.C(i) = 0;
    st.arrays.S(i) = cosine(st.tone_frequency * angle_step * i);
  }
  apply_sine_power_window(st.arrays.S, st.points.n, st.points.n);
  plot_time_dots(con, st);
  console_locate(con, 3, 50);
  console_print(con, "WEIGHTED SINUSOID WAVE");
  sampling::pause_for_enter(con, "");
}

void start_cosine_analysis(Console& con, State& st) {
  console_clear(con);
  console_print(con);
  console_print(con);
  // Returns N to 2^Q0 after an earlier extension. With Q0 = 5, entry 4 takes N from 32 to 256, the
  // last index of the arrays; without this reset another extension would need 2048.
  setup_size(st);
  input_line(con, "PLEASE SPECIFY FREQUENCY ", {st.tone_frequency});
  console_print(con, "PREPARING DATA INPUT - PLEASE WAIT!");
  make_test_cosine(con, st);
  real_fft_forward(con, st);
}

void real_fft_forward(Console& con, State& st) {
  oversampling::transform_and_show(con, st, [&] { plot_magnitude_dots(con, st); });
  console_locate(con, 10, 40);
  console_print(con, "TRANSFORM OF WEIGHTED SINUSOID");
  console_locate(con, 22, 20);
  sampling::pause_for_enter(con, "ENTER TO CONTINUE:");
}

void remove_sine_power_weighting(State& st) {
  // Uses the current N: after an extension from 32 to 256 points the window is spread over 256, in
  // step with the interpolated samples.
  remove_sine_power_window(st.arrays.S, st.points.n, st.points.n);
}

void real_fft_inverse(Console& con, State& st) {
  oversampling::transform_back(
      con, st, [&] { remove_sine_power_weighting(st); }, [&] { plot_time_dots(con, st); });
}

void choose_display_mode(Console& con, State& st) {
  oversampling::ask_graphic_display(con, st, {"Y", "y"});
}

void oversample_spectrum(Console& con, State& st) {
  // The step 3 must agree with the factor 8 that setup_size reserves: 2^3 = 8.
  oversampling::extend_spectrum(con, st, oversampling_exponent_step,
                                "OVERSAMPLED ALREADY - ANALYZE AGAIN FIRST",
                                [&] { plot_magnitude_dots(con, st); });
}

void run(Console& con) {
  State st;
  oversampling::show_intro(
      con, {"THIS PROGRAM ILLUSTRATES 8:1 OVERSAMPLING W/ WEIGHTING.  USE",
            "WITH N=5 (Q^N = 32) AND F=4.5.  YOU SHOULD TRY THIS ILLUSTRATION",
            "WITH LARGER ARRAY SIZES (N=6 THRU 8) TO SEE THE EFFECT OF ARRAY SIZE",
            "ON THIS FORM OF GIBBS PHENOMENON."});
  st.display_mode = 2;
  input_size(con, st);
  oversampling::run_main_menu(
      con, "1 = ANALYZE SINE FUNCTION",
      {[&] { start_cosine_analysis(con, st); }, [&] { real_fft_inverse(con, st); },
       [&] { choose_display_mode(con, st); }, [&] { oversample_spectrum(con, st); }});
}

}  // namespace dftlab::oversine
