// Frames of a live display, paced to the display refresh.
#include "console/live_frames.h"

namespace dftlab {

void LiveFrames::begin(Console& con) { con.front_end().hold_frame(true); }

void LiveFrames::show(Console& con) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1 / LIVE_FRAMES_PER_SECOND));
  FrontEnd& fe = con.front_end();
  if (any_shown_) {
    const auto left = last_shown_ + period - Clock::now();
    // The frame stays held while the front end waits: keys typed meanwhile
    // stay waiting for the next poll.
    if (left > Clock::duration::zero())
      pause_seconds(con, std::chrono::duration<double>(left).count());
  }
  fe.hold_frame(false);
  fe.present(con.screen(), true);
  last_shown_ = Clock::now();
  any_shown_ = true;
}

}  // namespace dftlab
