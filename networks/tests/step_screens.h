// Runs a step program in-process on scripted keys and keeps the text of every
// screen it waited on.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"

namespace dftlab::step_test {

// Passes keys through from the headless front end and records the text grid
// whenever it differs from the last recorded one at a key wait.
class RecordingFrontEnd : public FrontEnd {
 public:
  RecordingFrontEnd(std::string keys, std::vector<std::string>& screens,
                    std::vector<Screen>& frames)
      : inner_(make_headless_front_end(std::move(keys))), screens_(screens), frames_(frames) {}
  std::string poll_key(const Screen& screen) override {
    record(screen);
    return inner_->poll_key(screen);
  }
  std::string wait_key(const Screen& screen) override {
    record(screen);
    return inner_->wait_key(screen);
  }
  void present(const Screen& screen, bool now) override { inner_->present(screen, now); }
  bool interactive() const override { return false; }

 private:
  void record(const Screen& screen) {
    std::string text = screen.text();
    if (screens_.empty() || screens_.back() != text) {
      screens_.push_back(std::move(text));
      frames_.push_back(screen);
    }
  }
  std::unique_ptr<FrontEnd> inner_;
  std::vector<std::string>& screens_;
  std::vector<Screen>& frames_;
};

struct ProgramRun {
  int status = -1;
  std::vector<std::string> screens;  // each distinct screen at a key wait, in order
  std::vector<Screen> frames;        // the same screens with their pixels
  std::string last_screen;           // the screen when the program ended

  // Index of the first screen at or after `from` that contains `text`, or -1.
  int find(const std::string& text, int from = 0) const {
    for (int i = std::max(from, 0); i < int(screens.size()); ++i) {
      if (screens[std::size_t(i)].find(text) != std::string::npos) return i;
    }
    return -1;
  }
  const std::string& screen(int i) const { return screens.at(std::size_t(i)); }
};

// A frozen clock makes every elapsed time 0, so screens compare exactly.
inline void freeze_clock() { setenv("DFTLAB_CLOCK", "10:00:00", 1); }

inline ProgramRun run_on_keys(const std::string& name, const std::function<void(Console&)>& body,
                              const std::string& keys) {
  freeze_clock();
  ProgramRun run;
  run.status = run_program_on(
      name,
      [&](Console& con) {
        try {
          body(con);
        } catch (...) {
          run.last_screen = con.screen().text();
          throw;
        }
      },
      std::make_unique<RecordingFrontEnd>(keys, run.screens, run.frames));
  return run;
}

// Lines of a screen text.
inline std::vector<std::string> screen_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace dftlab::step_test
