// Test patterns of the function menus: the sinc family, the star and the disc.
// Each clears the screen, reads its values, replaces grid(0..M-1, 0..M-1)
// (row and column M stay as they are), shows the pattern and pauses.
#pragma once

#include "imaging/two_d_workspace.h"

namespace dftlab::imaging {

// One "*" for a row about to be computed, the stars running on along the lines.
void print_progress_star(Console& con);

// "WIDTH" W (0 taken as 1; asked again while 2 pi / W puts the pattern beyond
// the single range): M (sin r / r)^2 about (M/2, M/2) with r = 2 pi / W times
// the distance, imaginary part 0; plotted at -130 / M per unit.
void generate_sinc_squared(Console& con, TwoDWorkspace& ws);

// The same with M sin r / r, shown by display_with_time.
void generate_sinc(Console& con, TwoDWorkspace& ws);

// "WIDTH" and "SEPARATION" S: the sinc squared pattern plus a second one whose
// centre lies S further along the second index; display_with_time.
void generate_double_star(Console& con, TwoDWorkspace& ws);

// "INPUT LOCATION (REL. TO 0,0)" P, Q (asked again unless (M/2 - P, M/2 + Q)
// rounds to a point of the grid): that point M^2, every other point 0;
// display_with_time and "C/R TO CONTINUE".
void generate_star(Console& con, TwoDWorkspace& ws);

// Where the centre typed for a disc lies: relative to the grid centre
// (opticsbench), or as grid indices (patternbench).
enum class CircCentre { relative_to_grid_centre, absolute };

// "DIAMETER" D (asked again while below 0) and "CENTERED ON (X,Y)": height M
// where the distance from (Y, X) is at most D (D serves as the radius), 0
// elsewhere; display_with_time.
void generate_circ(Console& con, TwoDWorkspace& ws, CircCentre centre);

}  // namespace dftlab::imaging
