// The main and function menus of the two-dimensional programs.
#include "imaging/two_d_programs.h"

#include "imaging/pattern_generators.h"

namespace dftlab::imaging {

namespace {

MainMenuLayout two_d_layout(const char* title, int exit_key, int prompt_empty_lines) {
  MainMenuLayout layout;
  layout.title = title;
  layout.title_blanks = 15;
  layout.leading_empty_lines = 2;
  layout.entry_blanks = 0;
  layout.prompt = "MAKE SELECTION";
  layout.prompt_blanks = 12;
  layout.prompt_empty_lines = prompt_empty_lines;
  layout.exit_choice = exit_key;
  return layout;
}

}  // namespace

void run_main_menu(Console& con, int exit_key, MenuEntries lines, MenuTargets targets) {
  const MainMenuLayout layout = two_d_layout("MAIN MENU", exit_key, 2);
  MenuKey menu_choice;
  // Nothing here leaves the loop, as the [[noreturn]] declaration requires; the exit key has to
  // take effect inside main_menu_pass.
  for (;;) main_menu_pass(con, menu_choice, layout, lines, targets);
}

void run_function_menu(Console& con, TwoDWorkspace& ws, MenuEntries lines, MenuTargets targets) {
  const MainMenuLayout layout = two_d_layout("FUNCTION MENU", 0, 1);
  // Counted from the targets, not the lines, since one text line can offer two entries and the
  // last holds only the exit.
  const int entry_count = int(targets.size());
  for (;;) {
    // Cleared on every round because a forward transform leaves it at 1, and a new pattern is to
    // be plotted by its real part.
    ws.show_magnitude = 0;
    MenuKey key;
    main_menu_pass(con, key, layout, lines, targets);
    if (!is_digit_key(key.key)) continue;
    const int choice = round_to_int(key.choice);
    // With two targets, 1, 2 and 9 return, while 5 shows the menu again.
    if (choice <= entry_count || choice == 9) return;
  }
}

void run_sinc_function_menu(Console& con, TwoDWorkspace& ws) {
  // The targets' order must match the numbers in the text.
  run_function_menu(con, ws,
                    {" 1 = GENERATE SINC^2 FUNCTION      2 = SINC FUNCTION", function_menu_exit},
                    {[&] { generate_sinc_squared(con, ws); }, [&] { generate_sinc(con, ws); }});
}

}  // namespace dftlab::imaging
