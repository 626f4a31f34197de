// Runs an illustration in-process on the headless front end and keeps the
// screens it showed: one copy each time it waited for a key with a changed
// screen, and the screen it ended on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"

namespace illustration_tests {

struct ShownScreen {
  std::string text;
  int mode = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;

  // Palette index of pixel (x, y); -1 off the surface.
  int colour(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    return pixels[std::size_t(y * width + x)];
  }
  bool lit(int x, int y) const { return colour(x, y) > 0; }
  // Non-blank rows of the text, trailing blanks removed.
  std::vector<std::string> rows() const;
};

struct HeadlessRun {
  int status = -1;
  std::vector<ShownScreen> waits;  // the screen at each key wait where it had changed
  ShownScreen last;                // the screen when the program ended
};

// A run as if a person watched: the front end says it is interactive, and its
// timed pauses are kept in `pauses` (seconds) instead of waited out.
struct WatchedRun {
  std::vector<double> pauses;
};

HeadlessRun run_headless(const std::string& name, const std::function<void(dftlab::Console&)>& body,
                         const std::string& keys, WatchedRun* watched = nullptr);

// Lines of a text that contain `part`.
std::vector<std::string> lines_with(const std::string& text, const std::string& part);
// True when a line holding `part` was on any screen the run showed.
bool seen(const HeadlessRun& run, const std::string& part);
// All lines of a text.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace illustration_tests
