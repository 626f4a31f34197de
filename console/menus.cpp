// Menus, prompts and pauses shared by the programs.
#include "console/menus.h"

namespace dftlab {

namespace {

// Blanks and text are separate print items, so a text too long for the rest of the 80 columns
// starts a new line: after 30 blanks, 50 characters still fit.
void menu_line(Console& con, int blanks, const char* text) {
  console_print(con, console_spaces(blanks), text);
}

}  // namespace

bool is_digit_key(const std::string& key) {
  const int code = char_code(key);
  return code >= 49 && code <= 57;
}

// The returned reference is the caller's own `key`, so it changes with the next wait.
const std::string& wait_menu_key(Console& con, std::string& key) {
  key = wait_key(con);
  return key;
}

void print_menu_lines(Console& con, int title_blanks, const char* title, MenuEntries entries) {
  menu_line(con, title_blanks, title);
  console_print(con);
  console_print(con);
  for (const char* entry : entries) menu_line(con, 5, entry);
}

void main_menu_pass(Console& con, MenuKey& menu, const MainMenuLayout& layout, MenuEntries entries,
                    MenuTargets targets) {
  console_clear(con);
  for (int i = 0; i < layout.leading_empty_lines; ++i) console_print(con);
  menu_line(con, layout.title_blanks, layout.title);
  for (int i = 0; i < layout.extra_empty_lines; ++i) console_print(con);
  for (const char* entry : entries) {
    console_print(con);
    menu_line(con, layout.entry_blanks, entry);
  }
  for (int i = 0; i < layout.prompt_empty_lines; ++i) console_print(con);
  console_print(con, console_spaces(layout.prompt_blanks), layout.prompt, semicolon);
  // Any other key, "0" included, leaves here with `menu.key` replaced but `menu.choice` still
  // holding the earlier digit.
  if (!is_digit_key(wait_menu_key(con, menu.key))) return;
  menu.choice = string_value(menu.key);
  select_by_number(round_to_int(menu.choice), targets);
  // Tested after the target has run, so a target that changes `menu.choice` also changes whether
  // the program ends here.
  if (layout.exit_choice != 0 && menu.choice == layout.exit_choice) program_end(con);
}

void file_menu_pass(Console& con, std::string& key, MenuEntries entries, MenuTargets targets) {
  console_clear(con);
  print_menu_lines(con, 30, "FILE HANDLER MENU ", entries);
  wait_menu_key(con, key);
  // Unlike the main menu, no digit test comes first: the value of whatever key arrived is passed
  // on.
  select_by_number(round_to_int(string_value(key)), targets);
}

void pause_with_message(Console& con, const std::string& text, std::string& key) {
  console_print(con, text);
  // input_line adds "? " to this prompt.
  input_line(con, "C/R TO CONTINUE", {key});
}

}  // namespace dftlab
