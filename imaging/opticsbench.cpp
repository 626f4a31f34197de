// opticsbench: optical test patterns (sinc family, stars, discs, slits, Bessel
// and Gaussian functions) and a table of phases, transformed in the swap form.
#include "imaging/optical_generators.h"
#include "imaging/pattern_generators.h"
#include "imaging/phase_table.h"
#include "imaging/two_d_programs.h"

namespace dftlab::opticsbench {

using namespace imaging;

// Actions stand in the order of the printed numbers, so a pattern added to one list needs the same
// place in the other. The disc's centre is typed from the grid centre here: with M = 64, typing 0,
// 0 means the point (32, 32).
void run_function_menu(Console& con, TwoDWorkspace& ws) {
  // The qualified name reaches the shared menu of the same name, which takes the texts and the
  // actions; the two-argument function here supplies them.
  imaging::run_function_menu(
      con, ws,
      {" 1 = GENERATE SINC^2 FUNCTION      2 = GENERATE STAR",
       " 3 = DIFFRACTED DOUBLE STAR        4 = CIRC FUNCTION",
       " 5 = DIFFRACTION TEST              6 = SINC FUNCTION:",
       " 7 = BESSEL                        8 = GAUSSIAN FUNCTION", function_menu_exit},
      {[&] { generate_sinc_squared(con, ws); }, [&] { generate_star(con, ws); },
       [&] { generate_double_star(con, ws); },
       [&] { generate_circ(con, ws, CircCentre::relative_to_grid_centre); },
       [&] { generate_diffraction_test(con, ws); },
       [&] { generate_sinc(con, ws); },
       [&] { generate_bessel_series(con, ws); },
       [&] { generate_gaussian(con, ws); }});
}

void run(Console& con) {
  // One workspace is captured by reference in all four actions, so the grid filled by 1 is the one
  // that 2 and 3 transform and 4 prints.
  TwoDWorkspace ws;
  set_up_two_d_workspace(con, ws, TwoDProgram::opticsbench);
  run_main_menu(con, 9,
                {" 1 = GENERATE FUNCTION", " 2 = TRANSFORM FUNCTION", " 3 = INVERSE TRANSFORM ",
                 " 4 = PRINT FUNCTION" "   ", " 9 = EXIT" "              "},
                {[&] { run_function_menu(con, ws); }, [&] { transform_forward_2d(con, ws); },
                 [&] { transform_inverse_2d(con, ws); },
                 [&] { print_phase_table(con, ws); }});
}

}  // namespace dftlab::opticsbench
