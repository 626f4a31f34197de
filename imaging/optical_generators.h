// Optical test patterns of the function menus: the diffraction apertures (a
// slit, a hexagon, an octagon), sinusoidal bars, the Airy amplitude as a power
// series, a Gaussian spot and the disc synthesis of cosine gratings. Each
// replaces the grid's M x M area, shows it and pauses.
#pragma once

#include "imaging/two_d_workspace.h"

namespace dftlab::imaging {

// "INPUT SLIT WIDTH, LENGTH (I.E. TO 2,20)": W = 0 the hexagon, else L = 0 the
// octagon (both of height M^2, refused with a line below M = 16), else the slit
// of rows M/2-W+1..M/2+W and columns M/2-L..M/2+L-1 at M^2; W and L are asked
// again unless whole with 1 <= W < M/2 and 1 <= L <= M/2 (at M = 2, where none
// fits, a slit is refused with a line). Plot, "C/R TO CONTINUE".
void generate_diffraction_test(Console& con, TwoDWorkspace& ws);

// Bars sin^2(PI/M (FV J - FH I)) written from the last row up, FH and FV asked
// again until both lie in 0..M/2; drawn with the height factor -100.
void generate_sinusoidal_bars(Console& con, TwoDWorkspace& ws);

// 2 J1(z) / z summed as its power series in double precision for every point
// (WIDTH asked again below 1), a star per row; the plot scaled to its largest value.
void generate_bessel_series(Console& con, TwoDWorkspace& ws);

// (M/D)^2 / PI exp(-(r/D)^2) about the centre plus C times that height at the
// centre; row and column 0 stay 0. D = 0, a D whose height leaves the single
// range and a C whose spike does are asked again. Shown as magnitudes.
void generate_gaussian(Console& con, TwoDWorkspace& ws);

// The cosine synthesis of the lattice frequencies K^2 + L^2 <= R^2 (K, L >= 0,
// halved on the axes), R asked again unless from 0 to M/2; the border cleared
// too. The plot is drawn after every frequency row K and once more at the end.
void generate_bessel_disc_synthesis(Console& con, TwoDWorkspace& ws);

}  // namespace dftlab::imaging
