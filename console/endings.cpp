// The endings of a program: its own end, the stop notice, the error report and
// the break notice, with the hit-any-key rule.
//
// The address in " at address SSSS:OOOO" is code_location of the notice's text
// ("STOP" or the error message): fixed, so the same fault shows the same line
// in every run and build.
#include <chrono>
#include <cstdio>
#include <thread>

#include "console/console_impl.h"

namespace dftlab {

namespace {
// Only when keyboard and screen are a person's: the notice stays until a key.
void hit_any_key(Console& con) {
  FrontEnd& fe = con.front_end();
  if (!fe.interactive()) return;
  TextOutput& out = con.screen_output();
  try {
    out.new_line();
    out.write("Hit any key to return to system");
    fe.present(con.screen(), true);
    // A short pause, so that a key already on its way does not end the notice.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    fe.flush_keys();
    con.record_screen();
    fe.wait_key(con.screen());
    out.new_line();
  } catch (const EndOfInput&) {
  } catch (const WindowClosed&) {
  }
}

[[noreturn]] void end_with(Console& con, int status) {
  close_files_quietly(con);
  throw ProgramExit{status};
}
}  // namespace

void close_files_quietly(Console& con) {
  try {
    file_close(con);
  } catch (...) {
  }
}

void exit_program(Console& con) {
  file_close(con);  // a failure to close shows the error report
  throw ProgramExit{0};
}

void stop_program(Console& con) {
  TextOutput& out = con.screen_output();
  out.new_line();
  out.new_line();
  out.write("STOP" + location_suffix(con.program_name(), code_location("STOP")));
  out.new_line();
  hit_any_key(con);
  end_with(con, 0);
}

void report_fatal_error(Console&, const std::string& message) { raise_error(message); }

void program_end(Console& con) { exit_program(con); }
void program_stop(Console& con) { stop_program(con); }

int show_error_report(Console& con, const std::string& message, unsigned location) {
  std::string line = message + location_suffix(con.program_name(), location);
  try {
    TextOutput& out = con.screen_output();
    out.new_line();
    out.write(line);
    out.new_line();
  } catch (...) {
  }
  if (!con.front_end().interactive()) std::fprintf(stderr, "%s\n", line.c_str());
  hit_any_key(con);
  close_files_quietly(con);
  return 1;
}

void break_program(Console& con) {
  con.front_end().flush_keys();
  con.screen_output().write("*Break*");
  hit_any_key(con);
  end_with(con, 2);
}

void check_break(Console& con) {
  if (con.front_end().take_break()) break_program(con);
}

}  // namespace dftlab
