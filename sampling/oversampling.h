// What oversine and overcosine share: the arrays sized for one oversampling of
// the start-up size, the size set-up with its tables, the main menu, the timed
// table-driven transforms, the zero extension of the half spectrum, the paged
// spectrum table and the two dot plots (each program's members of the plots
// pass their difference).
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>

#include "console/console.h"
#include "transform/real_fft.h"

namespace dftlab::oversampling {

struct Bench {
  int base_exponent = 0;  // Q0, typed at start-up
  PointCount points;      // N = 2^Q for the current Q
  SpectrumArrays arrays;  // C and S, indices 0..factor * 2^Q0
  TwiddleTables tables;   // indices 0..factor/2 * 2^Q0, filled 0..N/2 for the current N
  int display_mode = 2;   // 1 spectrum table, 2 spectrum graph
  Single tone_frequency = 0;
  Single elapsed_seconds = 0;
};

// The graphics screen in white on blue, the intro lines, an empty line, the
// pause "ENTER TO CONTINUE", and the screen cleared again.
void show_intro(Console& con, std::initializer_list<const char*> lines);

// Creates the arrays anew (all 0) for `factor` times 2^Q0 points and sets the
// size to Q0 with its tables.
void allocate_arrays(Bench& bench, int factor);

// N = 2^q with the values beside it, and the tables filled for i = 0..N/2.
void set_point_exponent(Bench& bench, int q);

// The main menu with its five entries until the fifth ends the program: the
// targets of entries 1 to 4 (analysis, inverse, display, oversampling).
void run_main_menu(Console& con, const char* first_entry,
                   std::initializer_list<std::function<void()>> targets);

// The timed forward core on the current N, then the table (display_mode 1) or
// the magnitude plot passed in (display_mode 2). No caption, no pause.
void transform_and_show(Console& con, Bench& bench, const std::function<void()>& plot_magnitude);

// An empty line, then `after_core` following the timed inverse core (the
// window's removal in oversine), the two as one step: a result beyond the
// single range is refused, the arrays and the time put back, with one line and
// a pause. Else `plot_time` and the pause "ENTER TO CONTINUE".
void transform_back(Console& con, Bench& bench, const std::function<void()>& after_core,
                    const std::function<void()>& plot_time);

// Zero-extends the half spectrum to 2^exponent_step times the points: bins
// N/2..N cleared, Q grown, the tables rebuilt; then `plot_magnitude` and an
// empty pause. Refused before anything is written, with `refusal` and a pause,
// when the arrays cannot hold the grown size.
void extend_spectrum(Console& con, Bench& bench, int exponent_step, const char* refusal,
                     const std::function<void()>& plot_magnitude);

// "GRAPHIC DISPLAY (Y/N)" on a cleared screen, read as a line: one of
// `graph_answers` selects the graph (display_mode 2), any other the table (1).
void ask_graphic_display(Console& con, Bench& bench,
                         std::initializer_list<const char*> graph_answers);

// The screen cleared, the header, rows k = 0..N/4 of bins k and k + N/4 paged
// every 20 rows with an empty pause, then "TIME =" with the elapsed time.
void print_spectrum_table(Console& con, const Bench& bench);
void print_spectrum_row(Console& con, const Bench& bench, int k);

// The screen cleared, the axes and a dot of magnitude sqrt(C^2 + S^2) for each
// bin 0..N/2 at 300 pixels a unit; with `origin_dot` also a dot at the origin.
void plot_magnitudes(Console& con, const Bench& bench, bool origin_dot);

// The screen cleared, the axes, a dot at the origin and a dot for each S(i),
// i = 0..N, at 100 pixels a unit; values larger in magnitude than
// `largest_shown` (when given) are left out.
void plot_samples(Console& con, const Bench& bench, std::optional<Real> largest_shown);

}  // namespace dftlab::oversampling
