// patternbench: test patterns (sinusoidal bars, sinc squared, Bessel
// functions, discs, stars), transformed in the swap form.
#include "imaging/optical_generators.h"
#include "imaging/pattern_generators.h"
#include "imaging/two_d_programs.h"

namespace dftlab::patternbench {

using namespace imaging;

// Keys 7 and 8 have no entry and show the menu again.
void run_function_menu(Console& con, TwoDWorkspace& ws) {
  imaging::run_function_menu(
      con, ws,
      {" 1 = SINUSOIDAL BARS FUNCTION      2 = SINC^2 FUNCTION",
       " 3 = BESSEL FUNCTION               4 = BESSEL II",
       " 5 = CIRCULAR FUNCTION             6 = STAR FUNCTION:", function_menu_exit},
      {[&] { generate_sinusoidal_bars(con, ws); },
       [&] { generate_sinc_squared(con, ws); },
       [&] { generate_bessel_series(con, ws); },
       [&] { generate_bessel_disc_synthesis(con, ws); },
       [&] { generate_circ(con, ws, CircCentre::absolute); },
       [&] { generate_star(con, ws); }});
}

void run(Console& con) {
  TwoDWorkspace ws;
  set_up_two_d_workspace(con, ws, TwoDProgram::patternbench);
  run_main_menu(con, 4,
                {" 1 = TRANSFORM FUNCTION", " 2 = INVERSE TRANSFORM ",
                 " 3 = GENERATE FUNCTIONS" "              ", " 4 = EXIT" "              "},
                {[&] { transform_forward_2d(con, ws); }, [&] { transform_inverse_2d(con, ws); },
                 [&] { run_function_menu(con, ws); }, [&] { menu_no_op(con); }});
}

}  // namespace dftlab::patternbench
