// Frames of a live display: a program that draws its picture again on every
// pass shows each pass whole (never a cleared or half-drawn picture), at most
// one frame per display refresh, and waits out the rest of each refresh period
// without using processor time. Headless, nobody watches: nothing waits.
//
//   LiveFrames frames;
//   for (;;) {
//     frames.begin(con);
//     ... draw the pass ...
//     frames.show(con);
//     std::string key = read_key(con);
//     ...
//   }
#pragma once

#include <chrono>

#include "console/console.h"

namespace dftlab {

inline constexpr double LIVE_FRAMES_PER_SECOND = 60;

class LiveFrames {
 public:
  // From here on the screen is a frame being drawn: the front end shows none
  // of it until show (or until the program waits for a key).
  void begin(Console& con);

  // Waits out what is left of the refresh period since the last frame shown,
  // then shows the whole frame at once.
  void show(Console& con);

 private:
  std::chrono::steady_clock::time_point last_shown_{};
  bool any_shown_ = false;
};

}  // namespace dftlab
