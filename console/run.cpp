// Running a program body: the choice of front end, and the one place where the
// endings, the error report and the end of key input become an exit status.
#include <unistd.h>

#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "console/console_impl.h"

namespace dftlab {

namespace {

bool display_available() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

std::unique_ptr<FrontEnd> choose_front_end(const std::string& name) {
  const char* forced = std::getenv("DFTLAB_DISPLAY");
  std::string choice = forced ? forced : "";
  if (choice == "headless") return make_stdin_front_end();
  if (choice == "window") {
    if (auto fe = make_window_front_end()) return fe;
    std::fprintf(stderr, "%s: no window can be opened; using the terminal\n", name.c_str());
  }
  if (choice == "window" || choice == "terminal") {
    if (auto fe = make_terminal_front_end()) return fe;
    std::fprintf(stderr, "%s: the terminal cannot be used; reading keys from standard input\n",
                 name.c_str());
    return make_stdin_front_end();
  }
  if (!isatty(0)) return make_stdin_front_end();
  if (display_available())
    if (auto fe = make_window_front_end()) return fe;
  if (auto fe = make_terminal_front_end()) return fe;
  return make_stdin_front_end();
}

}  // namespace

int run_program(const std::string& name, const std::function<void(Console&)>& body) {
  return run_program_on(name, body, choose_front_end(name));
}

int run_program_on(const std::string& name, const std::function<void(Console&)>& body,
                   std::unique_ptr<FrontEnd> front_end) {
  std::feclearexcept(FE_ALL_EXCEPT);  // a fault is judged by the flags of this run only
  Console con(name, std::move(front_end));
  int status = 0;
  try {
    body(con);
    exit_program(con);  // the end of a single run, as the exit entry ends
  } catch (const ProgramExit& e) {
    status = e.status;
  } catch (const FatalError& e) {
    status = show_error_report(con, e.message, e.location);
  } catch (const EndOfInput&) {
    close_files_quietly(con);
    std::fprintf(stderr, "%s: end of key input\n", name.c_str());
    status = 3;
  } catch (const WindowClosed&) {
    close_files_quietly(con);
    status = 0;
  } catch (const std::bad_alloc&) {
    status = show_error_report(con, "Out of memory", code_location("Out of memory"));
  } catch (...) {
    status = show_error_report(con, "Unprintable error", code_location("Unprintable error"));
  }
  try {
    con.front_end().present(con.screen(), true);
    con.front_end().shut_down();
  } catch (...) {
  }
  return status;
}

}  // namespace dftlab
