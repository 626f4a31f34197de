// The stretching theorem: a 16-point function and its 32-point stretch, each
// analysed by a direct transform of the positive frequencies and shown as a
// time table, a magnitude-and-phase table and a two-panel graph.
#pragma once

#include <string>

#include "console/console.h"

namespace stretchdemo {

using dftlab::Console;
using dftlab::Real;
using dftlab::Single;

struct StretchState {
  Single point_count = 32;  // N
  Single angle_step;        // K1 = TWOPI / N
  Single half_count;        // Q = N / 2
  // Rows 1 (time function) and 2 (spectrum) of points 0..32; row 0 is unused.
  dftlab::Array2<Single> re_table, im_table;
  std::string display_form;  // "P": the spectrum row is tabulated as magnitude and phase
  int dft_source_row = 1, dft_target_row = 2;
  Single dft_divisor, dft_sign;
  Single full_mag = 4, full_time = 64;
};

// The whole program: start-up and the main menu until entry 2.
void run(Console& con);
void run(Console& con, StretchState& state);

// Sets N and the values derived from it (K1, Q).
void set_point_count(StretchState& state, Real n);

// Row dft_target_row = transform of row dft_source_row over bins 0..Q by direct
// sums, each bin divided by dft_divisor; bins above Q are not touched.
void direct_dft(StretchState& state);

// Phase in degrees of re + i im, in the quadrant of the point: -180 < phase <= 180,
// 0 for the origin.
Real polar_phase(Real re, Real im);

// Row 2, points 0..N-1: the sums become magnitude (re_table) and phase (im_table).
void convert_to_polar(StretchState& state);

}  // namespace stretchdemo
