// picturebench: .BMP pictures, Bessel and Gaussian functions, picture and
// spectrum operations on a grid transformed in the swap form.
#include "imaging/two_d_programs.h"

namespace dftlab::picturebench {

using namespace imaging;

void run_function_menu(Console& con, TwoDWorkspace& ws) {
  imaging::run_function_menu(con, ws, {" 1 = BESSEL FUNCTION               2 = GAUSSAIN", function_menu_exit},
                    {[&] { menu_no_op(con); },    // generate_bessel_series
                     [&] { menu_no_op(con); }});  // generate_gaussian
}

void run(Console& con) {
  TwoDWorkspace ws;
  set_up_two_d_workspace(con, ws, TwoDProgram::picturebench);
  run_main_menu(con, 9,
                {" 1 = LOAD .BMP FILE", " 2 = TRANSFORM FUNCTION", " 3 = INVERSE TRANSFORM ",
                 " 4 = MODIFY TRANSFORM" "              ", " 5 = SAVE FILE" "              ",
                 " 6 = GENERATE FUNCTIONS" "              ", " 7 = MODIFY SPACE DOMAIN FUNCTION",
                 " 9 = EXIT" "              "},
                {[&] { menu_no_op(con); },  // load_bmp_picture
                 [&] { transform_forward_2d(con, ws); },
                 [&] { transform_inverse_2d(con, ws); },
                 [&] { menu_no_op(con); },  // choose_spectrum_operation
                 [&] { menu_no_op(con); },  // save_bmp_picture
                 [&] { run_function_menu(con, ws); },
                 [&] { menu_no_op(con); }});  // choose_space_domain_operation
}

}  // namespace dftlab::picturebench
