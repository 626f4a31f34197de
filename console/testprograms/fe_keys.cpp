// A text-mode program for the front-end tests: prints the codes of each key,
// reads a line after "i", computes while polling after "c" (COMPUTING, a
// count on row 25, then COMPUTED on row 24), pauses a second
// after "p", ends after "q" (or "s" with the stop notice).
#include <string>

#include "console/console.h"
#include "console/testprograms/fe_common.h"

namespace {

void run(dftlab::Console& con) {
  using namespace dftlab;
  console_color(con, 15, 1);
  console_clear(con);
  console_print(con, "KEY TEST: I INPUT, C COMPUTE, P PAUSE, S STOP, Q END");
  console_color(con, 14, 1);
  for (;;) {
    std::string key = wait_key(con);
    if (key == "q") program_end(con);
    if (key == "s") program_stop(con);
    if (key == "i") {
      std::string name;
      input_line(con, "NAME", {name});
      console_print(con, "HELLO ", semicolon, name);
      continue;
    }
    if (key == "p") {
      pause_seconds(con, 1);
      console_print(con, "PAUSED");
      continue;
    }
    if (key == "c") {
      // Polls for two seconds, showing a count, so a break can end it. The
      // screen log gets the COMPUTING line first: tests wait for it.
      console_print(con, "COMPUTING");
      con.record_screen();
      float start = clock_seconds(con);
      long passes = 0;
      while (elapsed_since(con, start) < 2 && read_key(con).empty()) {
        ++passes;
        if (passes % 1000 == 0) {
          console_locate(con, 25, 1);
          console_print(con, "PASS ", semicolon, passes, semicolon);
        }
      }
      console_locate(con, 24, 1);
      console_print(con, "COMPUTED");
      continue;
    }
    console_print(con, "KEY ", semicolon, fe_test::key_codes(key));
  }
}

}  // namespace

int main() { return dftlab::run_program("fe_keys", run); }
