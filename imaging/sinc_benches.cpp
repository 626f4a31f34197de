// planebench and sincbench: sinc and sinc squared patterns, transformed in the
// sign form (planebench: zero frequency at the centre) or the plain form.
#include "imaging/two_d_programs.h"

namespace dftlab::imaging {

namespace {

void run_sinc_bench(Console& con, TwoDProgram program) {
  TwoDWorkspace ws;
  set_up_two_d_workspace(con, ws, program);
  run_main_menu(con, 4,
                {" 1 = TRANSFORM FUNCTION", " 2 = INVERSE TRANSFORM ",
                 " 3 = GENERATE FUNCTIONS" "              ", " 4 = EXIT" "              "},
                {[&] { transform_forward_2d(con, ws); }, [&] { transform_inverse_2d(con, ws); },
                 [&] { run_sinc_function_menu(con, ws); }, [&] { menu_no_op(con); }});
}

}  // namespace

}  // namespace dftlab::imaging

namespace dftlab::planebench {
void run(Console& con) { imaging::run_sinc_bench(con, imaging::TwoDProgram::planebench); }
}  // namespace dftlab::planebench

namespace dftlab::sincbench {
void run(Console& con) { imaging::run_sinc_bench(con, imaging::TwoDProgram::sincbench); }
}  // namespace dftlab::sincbench
