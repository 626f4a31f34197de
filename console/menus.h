// Menus, prompts and pauses that the programs draw the same way: a title with
// its entries, the one-key main and file menus, and the problem line with its
// "C/R TO CONTINUE" pause.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "console/console.h"

namespace dftlab {

using MenuEntries = std::initializer_list<const char*>;
using MenuTargets = std::initializer_list<std::function<void()>>;

// The code of the key's first character is that of "1" to "9".
bool is_digit_key(const std::string& key);

// Waits for a key, keeps it in `key` and returns it.
const std::string& wait_menu_key(Console& con, std::string& key);

// A menu title after `title_blanks` blanks, two empty lines, then the entries
// after 5 blanks, each on its line.
void print_menu_lines(Console& con, int title_blanks, const char* title, MenuEntries entries);

// How a main menu is laid out and left.
struct MainMenuLayout {
  const char* title = "MAIN MENU";
  int title_blanks = 30;
  int extra_empty_lines = 0;  // empty lines after the title, before the first entry
  const char* prompt = "MAKE SELECTION :";
  int prompt_blanks = 10;
  int exit_choice = 9;  // the entry that ends the program after its target (0: none)
  int leading_empty_lines = 0;  // empty lines above the title
  int entry_blanks = 5;         // blanks before each entry
  int prompt_empty_lines = 1;   // empty lines between the last entry and the prompt
};

// What one pass of a main menu read.
struct MenuKey {
  std::string key;  // every key wait of the menu stores its key here
  Single choice = 0;  // the value of the last digit key
};

// One pass of a main menu: the screen cleared, the leading empty lines, the
// title, the extra empty lines, each entry after an empty line, the prompt's
// empty lines and the prompt without a line end. A key "1" to "9" runs its
// target; the exit choice then ends the program.
void main_menu_pass(Console& con, MenuKey& menu, const MainMenuLayout& layout, MenuEntries entries,
                    MenuTargets targets);

// The file handler menu with these entries: the screen cleared, the title
// "FILE HANDLER MENU " after 30 blanks, one key, one target, then back.
void file_menu_pass(Console& con, std::string& key, MenuEntries entries, MenuTargets targets);

// One problem line, then the "C/R TO CONTINUE" pause; the typed line goes to `key`.
void pause_with_message(Console& con, const std::string& text, std::string& key);

}  // namespace dftlab
