// The five two-dimensional programs: their main menus, function menus and exit
// keys. Each program's body is its `run`.
#pragma once

#include "console/menus.h"
#include "imaging/two_d_workspace.h"

namespace dftlab::imaging {

// A main menu: "               MAIN MENU" on row 3, the entries on rows 5, 7, ...,
// "            MAKE SELECTION" three rows below the last; one key, no echo. A
// key 1 to the number of targets runs its target; `exit_key` ends the program;
// every other key shows the menu again. Never returns.
[[noreturn]] void run_main_menu(Console& con, int exit_key, MenuEntries lines, MenuTargets targets);

// The last line of every function menu.
inline constexpr const char* function_menu_exit = " 9 = EXIT:";

// A function menu: show_magnitude 0, "               FUNCTION MENU" on row 3,
// the lines (the last of them function_menu_exit) on rows 5, 7, ..., the
// prompt two rows below. Key n (1 to the number of targets) runs target n and returns; 9
// returns with the grid unchanged; any other key shows the menu again.
void run_function_menu(Console& con, TwoDWorkspace& ws, MenuEntries lines, MenuTargets targets);

// planebench's and sincbench's function menu: sinc squared, sinc.
void run_sinc_function_menu(Console& con, TwoDWorkspace& ws);

}  // namespace dftlab::imaging

namespace dftlab::picturebench {
void run_function_menu(Console& con, imaging::TwoDWorkspace& ws);
void run(Console& con);
}  // namespace dftlab::picturebench

namespace dftlab::planebench {
void run(Console& con);
}  // namespace dftlab::planebench

namespace dftlab::sincbench {
void run(Console& con);
}  // namespace dftlab::sincbench

namespace dftlab::opticsbench {
void run_function_menu(Console& con, imaging::TwoDWorkspace& ws);
void run(Console& con);
}  // namespace dftlab::opticsbench

namespace dftlab::patternbench {
void run_function_menu(Console& con, imaging::TwoDWorkspace& ws);
void run(Console& con);
}  // namespace dftlab::patternbench
