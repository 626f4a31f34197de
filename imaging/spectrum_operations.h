// picturebench's operations on the centred spectrum that a forward transform
// leaves in the grid: keep a copy (the stored spectrum), multiply or divide the
// grid by it, a smooth radial low-pass, a cut-off above a radius. None checks
// that the grid holds a spectrum; each leaves the display state as it was.
#pragma once

#include "imaging/two_d_workspace.h"

namespace dftlab::imaging {

// The phase of re + j im in radians: the arc tangent of im / re, stored in
// single precision, plus PI when re < 0 (so -PI/2 .. 3PI/2); on the imaginary
// axis PI/2 above 0, -PI/2 below, 0 at 0. PI is the single-precision constant.
Real spectrum_phase(Real re, Real im);

// Whether picturebench has stored a spectrum in this run.
struct SpectrumStore {
  bool stored = false;
};

// "MODIFY TRANSFORM": the MODIFY SPECTRUM MENU until a key "1".."9", then the
// chosen operation (1 multiply, 2 divide, 3 filter, 4 truncate, 5 store; 6 to 9
// nothing), back to the main menu.
void choose_spectrum_operation(Console& con, TwoDWorkspace& ws, SpectrumStore& store);

// grid := grid x stored, point by point; refused with a line, the grid kept,
// when a product would leave the single range. Plot and pause.
void multiply_by_stored_spectrum(Console& con, TwoDWorkspace& ws);

// grid := current / stored (key C) or stored / current (key S) in magnitude and
// phase (the two-argument arc tangent). A zero divisor or a quotient beyond the
// single range gives 0 there, and the number of such points is shown. Refused
// when nothing is stored. Pause.
void divide_spectra(Console& con, TwoDWorkspace& ws, const SpectrumStore& store);

// Every point (M/2 + I, M/2 + J), I, J = -M/2..M/2, times 10^(-0.15 (r / fc)^3)
// with r = sqrt(I^2 + J^2); a cutoff fc of 0 or below is asked again. Plot and pause.
void filter_spectrum_radially(Console& con, TwoDWorkspace& ws);

// Every point at distance H or more from (M/2, M/2) set to 0. Plot and pause.
void truncate_spectrum_radially(Console& con, TwoDWorkspace& ws);

// stored := grid (0..M-1 both ways). No message.
void store_current_spectrum(TwoDWorkspace& ws, SpectrumStore& store);

// A and B at (M/2 + I, M/2 + J), (M/2 + I, M/2 - J), (M/2 - I, M/2 - J) and
// (M/2 - I, M/2 + J) times `gain`, in this order (points on the centre lines
// twice, the centre four times).
void scale_four_symmetric_points(TwoDWorkspace& ws, Real row_offset, Real column_offset, Real gain);

}  // namespace dftlab::imaging
