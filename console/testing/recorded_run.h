// Test support: runs a program in-process on scripted keys and keeps a copy of
// every screen it waited on, with its text and pixels. Linked into the tests of
// every folder (dftlab_testing); programs never use it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"

namespace dftlab::testing {

// One screen as the program showed it.
struct Shot {
  std::string text;  // every row, trailing blanks removed
  int mode = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;

  // Palette index of pixel (x, y); -1 off the surface.
  int colour(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  }
  bool lit(int x, int y) const { return colour(x, y) > 0; }
  // The rows of the text that hold more than blanks.
  std::vector<std::string> rows() const;
};

Shot shot_of(const Screen& screen);

// Sets an environment variable (or removes it, for nullopt) for the life of the
// object, then puts back what was there before.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, std::optional<std::string> value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

struct RecordOptions {
  bool keep_pixels = true;
  bool record_polls = false;           // also record at a read_key poll
  // Record where the screen log (DFTLAB_SCREEN_LOG) is written instead: at each
  // prompt and key wait of the program, an unchanged screen again each time.
  bool like_screen_log = false;
  bool interactive = false;            // the front end says a person watches
  std::vector<double>* pauses = nullptr;  // when set, timed pauses are kept here, not waited
  // DFTLAB_CLOCK for the run ("HH:MM:SS" freezes the clock), restored after it.
  std::optional<std::string> clock;
};

struct RecordedRun {
  int status = -1;
  std::vector<Shot> shots;  // the screen at each key wait where it had changed
  Shot last;                // the screen as the run ended (an error report included)

  // The text of each shot, in order.
  std::vector<std::string> texts() const;

  // Index of the first shot at or after `from` holding `text`, or -1.
  int find(const std::string& text, int from = 0) const;
  const Shot* first_with(const std::string& text) const;
  const Shot* last_with(const std::string& text) const;
  int count_with(const std::string& text) const;
  // True when `text` stood on any screen of the run, the last included.
  bool seen(const std::string& text) const;
};

// Runs `body` as program `name` on the headless front end with `keys`: the
// one way the tests of every folder run a whole program in-process.
RecordedRun run_recorded(const std::string& name, const std::function<void(Console&)>& body,
                         const std::string& keys, const RecordOptions& options = {});

// The lines of a text (a last line without its line end included).
std::vector<std::string> lines_of(const std::string& text);
// The lines of a text that hold `part`.
std::vector<std::string> lines_with(const std::string& text, const std::string& part);

}  // namespace dftlab::testing
