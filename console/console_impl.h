// Internal state of a Console, shared by the console's own source files.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "console/console.h"

namespace dftlab {

// Text output onto the screen: the cursor, the deferred wrap at column 80 and the
// scrolling area (every row but the last).
class ScreenOutput : public TextOutput {
 public:
  explicit ScreenOutput(Console& con) : con_(con) {}
  void write(std::string_view text) override;
  void new_line() override;
  int column() const override;
  // Moves the cursor back one cell and blanks it (line editing).
  void erase_back();

 private:
  void put(unsigned char ch);
  Console& con_;
};

struct Console::Impl {
  explicit Impl(Console& con);

  ScreenOutput output;
  std::string screen_log_path;  // DFTLAB_SCREEN_LOG
  std::string snapshot_dir;     // DFTLAB_SNAPSHOT_DIR
  int snapshot_count = 0;
  std::function<void(const Screen&)> recorded_screen_observer;
  std::chrono::nanoseconds last_present{};  // on the coarse monotonic clock
  std::optional<int> frozen_seconds;      // DFTLAB_CLOCK
  std::optional<std::string> frozen_date; // DFTLAB_DATE
};

// DFTLAB_CLOCK=HH:MM:SS as seconds since midnight, DFTLAB_DATE=MM-DD-YYYY;
// nothing when unset or not in that form (console/clock.cpp).
std::optional<int> frozen_clock_from_environment();
std::optional<std::string> frozen_date_from_environment();

// Temporary files beside their targets while they are written
// (console/temporary_files.cpp): a break or termination signal that ends the
// process removes the held ones first. make_held_temporary is mkostemp of the
// template (O_CLOEXEC), the name then held; -1 with errno when it fails.
int make_held_temporary(std::string& name_template);
// Lets go of a name once the file is renamed into place or removed.
void release_temporary(const std::string& name);

// Endings shared by the key routines and run_program (console/endings.cpp).
[[noreturn]] void break_program(Console& con);  // the break notice, status 2
void check_break(Console& con);                // break_program when a break is pending
// Shows the error report and closes the files; returns the exit status (1).
int show_error_report(Console& con, const std::string& message, unsigned location);
// Closes every open file, ignoring a failure (the program is ending anyway).
void close_files_quietly(Console& con);

}  // namespace dftlab
