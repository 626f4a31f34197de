// A drawing for the front-end tests: lines and text on a graphics screen (mode
// 9, or 11 with the argument "11"), then the codes of each key pressed, until q;
// "i" reads a line on row 24 (28 in mode 11).
#include <string>

#include "console/console.h"
#include "console/testprograms/fe_common.h"

namespace {

void draw(dftlab::Console& con, int mode) {
  using namespace dftlab;
  screen_mode(con, mode);
  int height = mode == 11 ? 480 : 350;
  console_color(con, 15, 1);
  console_clear(con);
  console_color(con, 14, 1);
  graphics_line(con, 0, 0, 639, height - 1);
  graphics_line(con, 0, height - 1, 639, 0);
  console_color(con, 12, 1);
  graphics_line(con, 20, height / 2, 620, height / 2);
  graphics_line_to(con, 620, 20);
  if (mode == 11) graphics_circle(con, 320, 240, 100, 1);
  console_color(con, 15, 1);
  console_locate(con, 2, 30);
  console_print(con, "FRONT END DRAWING");
  console_locate(con, 4, 5);
  console_print(con, "PRESS KEYS, Q TO END");
}

void run(dftlab::Console& con, int mode) {
  draw(con, mode);
  std::string typed = "KEYS:";
  for (;;) {
    std::string key = dftlab::wait_key(con);
    if (key == "q") dftlab::program_end(con);
    if (key == "i") {
      // A line typed in the graphics mode, low on the screen.
      std::string name;
      dftlab::console_locate(con, mode == 11 ? 28 : 24, 1);
      dftlab::input_line(con, "NAME", {name});
      dftlab::console_print(con, "HELLO ", dftlab::semicolon, name);
      continue;
    }
    typed += " " + fe_test::key_codes(key);
    dftlab::console_locate(con, 20, 1);
    dftlab::console_print(con, typed);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int mode = argc > 1 && std::string(argv[1]) == "11" ? 11 : 9;
  return dftlab::run_program("fe_draw", [mode](dftlab::Console& con) { run(con, mode); });
}
