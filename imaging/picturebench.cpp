// picturebench: .BMP pictures, Bessel and Gaussian functions, picture and
// spectrum operations on a grid transformed in the swap form.
#include "imaging/bmp_picture.h"
#include "imaging/optical_generators.h"
#include "imaging/picture_operations.h"
#include "imaging/spectrum_operations.h"
#include "imaging/two_d_programs.h"

namespace dftlab::picturebench {

using namespace imaging;

// Both generators replace the grid's values, so a loaded picture held there gives way to the
// pattern.
void run_function_menu(Console& con, TwoDWorkspace& ws) {
  imaging::run_function_menu(
      con, ws, {" 1 = BESSEL FUNCTION               2 = GAUSSAIN", function_menu_exit},
      {[&] { generate_bessel_series(con, ws); }, [&] { generate_gaussian(con, ws); }});
}

void run(Console& con) {
  // These three objects live as long as the menu and carry state between choices: load and save
  // share the kept picture, while the store holds the flag that a spectrum was saved. The saved
  // values themselves lie in the workspace.
  TwoDWorkspace ws;
  KeptPicture picture;
  SpectrumStore store;
  set_up_two_d_workspace(con, ws, TwoDProgram::picturebench);
  // The seven actions answer to the texts 1 to 7 in order; 9 is the exit and 8 has neither text
  // nor action.
  run_main_menu(con, 9,
                {" 1 = LOAD .BMP FILE", " 2 = TRANSFORM FUNCTION", " 3 = INVERSE TRANSFORM ",
                 " 4 = MODIFY TRANSFORM" "              ", " 5 = SAVE FILE" "              ",
                 " 6 = GENERATE FUNCTIONS" "              ", " 7 = MODIFY SPACE DOMAIN FUNCTION",
                 " 9 = EXIT" "              "},
                {[&] { load_bmp_picture(con, ws, picture); },
                 [&] { transform_forward_2d(con, ws); },
                 [&] { transform_inverse_2d(con, ws); },
                 [&] { choose_spectrum_operation(con, ws, store); },
                 [&] { save_bmp_picture(con, ws, picture); },
                 [&] { run_function_menu(con, ws); },
                 [&] { choose_space_domain_operation(con, ws); }});
}

}  // namespace dftlab::picturebench
