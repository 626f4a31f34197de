// The interface a front end (window, terminal, headless) gives the console.
#pragma once

#include <memory>
#include <string>

#include "console/screen.h"

namespace dftlab {

// Thrown by a front end when the key input has ended (headless: end of standard
// input). run_program ends the program with exit status 3.
struct EndOfInput {};

// Thrown by a front end when the person closed the window: the program ends as
// exit_program does (status 0).
struct WindowClosed {};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Returns at once: "" when no key is waiting, else one character, or two
  // (character 0, then the scan code) for keys without a character code.
  virtual std::string poll_key(const Screen& screen) = 0;

  // Blocks until a key arrives, using no processor time while it waits; shows
  // the screen first.
  virtual std::string wait_key(const Screen& screen) = 0;

  // Shows the screen. The console calls it often while a program draws; a
  // front end that shows a picture presents at most every 20 ms unless `now`.
  virtual void present(const Screen& screen, bool now) = 0;

  // Both the keyboard and the screen are a person's: the stop notice and the
  // error report then wait for a key.
  virtual bool interactive() const = 0;

  // True once when Control-Break (or a break key of the front end) was pressed
  // since the last call.
  virtual bool take_break() { return false; }

  // Empties the keyboard buffer.
  virtual void flush_keys() {}

  // Waits `seconds` without using processor time, showing the screen; keys typed
  // meanwhile stay waiting. The default sleeps; a window front end keeps its
  // events going (and throws WindowClosed), the headless one does not wait.
  virtual void pause(const Screen& screen, double seconds);

  // Restores the terminal or closes the window; called once at the end.
  virtual void shut_down() {}

  // A live display's frame being drawn (console/live_frames.h): while it is
  // held, present shows nothing, so no cleared or half-drawn picture is ever
  // shown. The next wait for a key also ends the hold.
  void hold_frame(bool held) { frame_held_ = held; }
  bool frame_held() const { return frame_held_; }

 private:
  bool frame_held_ = false;
};

// Front end for key bytes from a stream or buffer (headless): a 0 byte followed
// by a byte is an extended key; the pair 0, 0 is "no key waiting" to a poll and
// skipped by a wait; CR, LF or CR LF is one Enter (13). At the end of the input
// EndOfInput is thrown.
std::unique_ptr<FrontEnd> make_headless_front_end(std::string keys);   // keys from a buffer
std::unique_ptr<FrontEnd> make_stdin_front_end();                      // keys from standard input
std::unique_ptr<FrontEnd> make_terminal_front_end();  // nullptr when not available
std::unique_ptr<FrontEnd> make_window_front_end();    // nullptr when no display

}  // namespace dftlab
