// opticsbench: optical test patterns (sinc family, stars, discs, slits, Bessel
// and Gaussian functions) and a table of phases, transformed in the swap form.
#include "imaging/pattern_generators.h"
#include "imaging/two_d_programs.h"

namespace dftlab::opticsbench {

using namespace imaging;

void run_function_menu(Console& con, TwoDWorkspace& ws) {
  imaging::run_function_menu(
      con, ws,
      {" 1 = GENERATE SINC^2 FUNCTION      2 = GENERATE STAR",
       " 3 = DIFFRACTED DOUBLE STAR        4 = CIRC FUNCTION",
       " 5 = DIFFRACTION TEST              6 = SINC FUNCTION:",
       " 7 = BESSEL                        8 = GAUSSIAN FUNCTION", function_menu_exit},
      {[&] { generate_sinc_squared(con, ws); }, [&] { generate_star(con, ws); },
       [&] { generate_double_star(con, ws); },
       [&] { generate_circ(con, ws, CircCentre::relative_to_grid_centre); },
       [&] { menu_no_op(con); },  // generate_diffraction_test
       [&] { generate_sinc(con, ws); },
       [&] { menu_no_op(con); },    // generate_bessel_series
       [&] { menu_no_op(con); }});  // generate_gaussian
}

void run(Console& con) {
  TwoDWorkspace ws;
  set_up_two_d_workspace(con, ws, TwoDProgram::opticsbench);
  run_main_menu(con, 9,
                {" 1 = GENERATE FUNCTION", " 2 = TRANSFORM FUNCTION", " 3 = INVERSE TRANSFORM ",
                 " 4 = PRINT FUNCTION" "   ", " 9 = EXIT" "              "},
                {[&] { run_function_menu(con, ws); }, [&] { transform_forward_2d(con, ws); },
                 [&] { transform_inverse_2d(con, ws); },
                 [&] { menu_no_op(con); }});  // print_phase_table
}

}  // namespace dftlab::opticsbench
