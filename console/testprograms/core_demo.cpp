// A small program over the console core, driven by the end-to-end tests: it
// shows two values and takes one key at a time.
//   I  asks "A, B" (on the end of the key input it shows A and B first)
//   P  polls read_key, counting the empty polls, then shows the key
//   S  stop notice      E  division by zero      O  overflow      Q  own end
#include "console/console.h"

namespace {

using namespace dftlab;

void run(Console& con) {
  Single a = 1.5, b = -2;
  console_print(con, "CORE DEMO");
  for (;;) {
    console_print(con, "A =", a, semicolon, "B =", b);
    std::string key = wait_key(con);
    if (key == "I") {
      try {
        input_line(con, "A, B", {a, b});
      } catch (const EndOfInput&) {
        console_print(con, "AT END A =", a, semicolon, "B =", b);
        throw;
      }
    } else if (key == "P") {
      int empty_polls = 0;
      std::string polled;
      while ((polled = read_key(con)).empty()) ++empty_polls;
      console_print(con, "EMPTY POLLS", empty_polls, semicolon, "KEY", char_code(polled));
    } else if (key == "S") {
      program_stop(con);
    } else if (key == "E") {
      Single zero = 0;
      Single x = 1 / Real(zero);
      console_print(con, x);
    } else if (key == "O") {
      Single big = 1e30;
      Single y = big * big;
      console_print(con, y);
    } else if (key == "Q") {
      program_end(con);
    }
  }
}

}  // namespace

int main() { return dftlab::run_program("core_demo", run); }
