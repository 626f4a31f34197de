// picturebench's operations on the picture itself (the real part of the grid):
// fewer grey levels, or a contrast stretched about the darkest or the brightest
// value. The imaginary part, the display state and the stored spectrum stay.
#pragma once

#include "imaging/two_d_workspace.h"

namespace dftlab::imaging {

// "MODIFY SPACE DOMAIN FUNCTION": the MENU, one key, the chosen operation
// (1 grey scale, 2 contrast; any other key runs nothing), back to the main menu.
void choose_space_domain_operation(Console& con, TwoDWorkspace& ws);

// A(I, J) := the number of its grey level, floor((A - min) / step), for 2^NB
// levels between min (at most 0) and max (at least 1); NB is asked again until
// it is whole and from 1 to 15. Prints the step and the minimum.
void quantise_grey_scale(Console& con, TwoDWorkspace& ws);

// A scaled by a factor about AMIN (B: black held) or AMAX (W: white held), then
// plotted with the last height factor; a factor whose results would leave the
// single range is asked again.
void modify_contrast(Console& con, TwoDWorkspace& ws);

}  // namespace dftlab::imaging
