#include "run_headless.h"

#include <sstream>

namespace illustration_tests {

using namespace dftlab;

namespace {

ShownScreen copy_of(const Screen& screen) {
  ShownScreen shown;
  shown.text = screen.text();
  shown.mode = screen.mode;
  shown.width = screen.width;
  shown.height = screen.height;
  shown.pixels = screen.pixels;
  return shown;
}

// Passes everything to the headless front end and keeps a copy of the screen
// at each key wait that follows a change.
class RecordingFrontEnd : public FrontEnd {
 public:
  RecordingFrontEnd(std::string keys, std::vector<ShownScreen>& waits, WatchedRun* watched)
      : inner_(make_headless_front_end(std::move(keys))), waits_(waits), watched_(watched) {}
  std::string poll_key(const Screen& screen) override { return inner_->poll_key(screen); }
  std::string wait_key(const Screen& screen) override {
    if (screen.generation != seen_generation_ || waits_.empty()) {
      ShownScreen shown = copy_of(screen);
      if (waits_.empty() || shown.text != waits_.back().text || shown.mode != waits_.back().mode ||
          shown.pixels != waits_.back().pixels)
        waits_.push_back(std::move(shown));
      seen_generation_ = screen.generation;
    }
    return inner_->wait_key(screen);
  }
  void present(const Screen& screen, bool now) override { inner_->present(screen, now); }
  bool interactive() const override { return watched_ != nullptr || inner_->interactive(); }
  void pause(const Screen& screen, double seconds) override {
    if (watched_) {
      watched_->pauses.push_back(seconds);
      return;
    }
    inner_->pause(screen, seconds);
  }
  bool take_break() override { return inner_->take_break(); }
  void flush_keys() override { inner_->flush_keys(); }
  void shut_down() override { inner_->shut_down(); }

 private:
  std::unique_ptr<FrontEnd> inner_;
  std::vector<ShownScreen>& waits_;
  WatchedRun* watched_;
  unsigned long seen_generation_ = ~0ul;
};

}  // namespace

std::vector<std::string> ShownScreen::rows() const {
  std::vector<std::string> kept;
  for (const std::string& line : lines_of(text))
    if (line.find_first_not_of(' ') != std::string::npos) kept.push_back(line);
  return kept;
}

HeadlessRun run_headless(const std::string& name, const std::function<void(Console&)>& body,
                         const std::string& keys, WatchedRun* watched) {
  HeadlessRun run;
  auto front_end = std::make_unique<RecordingFrontEnd>(keys, run.waits, watched);
  run.status = run_program_on(
      name,
      [&](Console& con) {
        try {
          body(con);
        } catch (...) {
          run.last = copy_of(con.screen());
          throw;
        }
        run.last = copy_of(con.screen());
      },
      std::move(front_end));
  return run;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
  std::vector<std::string> found;
  for (const std::string& line : lines_of(text))
    if (line.find(part) != std::string::npos) found.push_back(line);
  return found;
}

bool seen(const HeadlessRun& run, const std::string& part) {
  if (run.last.text.find(part) != std::string::npos) return true;
  for (const auto& screen : run.waits)
    if (screen.text.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace illustration_tests
