/*
 * Runs a program on a front end that wraps the headless one and copies screens into a RecordedRun
 * for tests to search afterwards. run_recorded owns that record; the wrapper writes into it by
 * reference while run_program_on drives the program. Shots come from the key waits, or from the
 * console's observer when like_screen_log is set, and the closing screen is taken at shut-down.
 * The search methods then work on the stored text.
 */
#include "console/testing/recorded_run.h"

#include <cstdlib>
#include <memory>
#include <sstream>

namespace dftlab::testing {

Shot shot_of(const Screen& screen) {
  Shot shot;
  shot.text = screen.text();
  shot.mode = screen.mode;
  shot.width = screen.width;
  shot.height = screen.height;
  shot.pixels = screen.pixels;
  return shot;
}

std::vector<std::string> Shot::rows() const {
  std::vector<std::string> kept;
  for (const std::string& line : lines_of(text))
    if (line.find_first_not_of(' ') != std::string::npos) kept.push_back(line);
  return kept;
}

namespace {

// Passes everything to the headless front end and keeps a shot at each key
// wait that follows a change of the screen.
class RecordingFrontEnd : public FrontEnd {
 public:
  // The run is held by reference and must outlive this object; the options are copied.
  RecordingFrontEnd(std::string keys, RecordedRun& run, const RecordOptions& options)
      : inner_(make_headless_front_end(std::move(keys))), run_(run), shots_(run.shots), options_(options) {}
  std::string poll_key(const Screen& screen) override {
    shown_ = &screen;
    if (options_.record_polls && !options_.like_screen_log) record(screen);
    return inner_->poll_key(screen);
  }
  std::string wait_key(const Screen& screen) override {
    shown_ = &screen;
    if (!options_.like_screen_log) record(screen);
    return inner_->wait_key(screen);
  }
  void present(const Screen& screen, bool now) override {
    shown_ = &screen;
    inner_->present(screen, now);
  }
  bool interactive() const override { return options_.interactive || inner_->interactive(); }
  void pause(const Screen& screen, double seconds) override {
    if (options_.pauses) {
      options_.pauses->push_back(seconds);
      return;
    }
    inner_->pause(screen, seconds);
  }
  bool take_break() override { return inner_->take_break(); }
  void flush_keys() override { inner_->flush_keys(); }
  // run_program_on shows the final screen (an error report included) and then
  // shuts the front end down while the console, and so that screen, still stands.
  void shut_down() override {
    // If no earlier call passed a screen in, `last` stays a default Shot.
    if (shown_) run_.last = shot_of(*shown_);
    inner_->shut_down();
  }

  // What the screen log would hold.
  void logged(const Screen& screen) {
    Shot shot = shot_of(screen);
    if (!options_.keep_pixels) shot.pixels.clear();
    shots_.push_back(std::move(shot));
  }

 private:
  void record(const Screen& screen) {
    // An equal generation skips the copying of text and pixels. The test for an empty list lets
    // the first screen in whatever its generation is.
    if (!shots_.empty() && screen.generation == recorded_generation_) return;
    recorded_generation_ = screen.generation;
    Shot shot = shot_of(screen);
    if (!options_.keep_pixels) shot.pixels.clear();
    // A new generation may still show the same picture, so the contents are compared too. Without
    // keep_pixels both pixel lists are empty, and a change in pixels alone adds no shot.
    if (!shots_.empty() && shot.text == shots_.back().text && shot.mode == shots_.back().mode &&
        shot.pixels == shots_.back().pixels)
      return;
    shots_.push_back(std::move(shot));
  }
  std::unique_ptr<FrontEnd> inner_;
  RecordedRun& run_;
  std::vector<Shot>& shots_;
  RecordOptions options_;
  unsigned long recorded_generation_ = ~0ul;
  const Screen* shown_ = nullptr;
};

}  // namespace

int RecordedRun::find(const std::string& text, int from) const {
  // A negative `from` counts as 0; one past the end gives -1.
  for (int i = from < 0 ? 0 : from; i < int(shots.size()); ++i)
    if (shots[std::size_t(i)].text.find(text) != std::string::npos) return i;
  return -1;
}

const Shot* RecordedRun::first_with(const std::string& text) const {
  int i = find(text);
  // Points into `shots`: valid while the run lives and the list is unchanged.
  return i < 0 ? nullptr : &shots[std::size_t(i)];
}

const Shot* RecordedRun::last_with(const std::string& text) const {
  for (auto it = shots.rbegin(); it != shots.rend(); ++it)
    if (it->text.find(text) != std::string::npos) return &*it;
  return nullptr;
}

int RecordedRun::count_with(const std::string& text) const {
  int n = 0;
  // Counts shots, not occurrences: a shot holding the text twice adds 1.
  for (const Shot& s : shots) n += s.text.find(text) != std::string::npos;
  return n;
}

bool RecordedRun::seen(const std::string& text) const {
  // What was drawn after the last key wait is in `last` but may not be in `shots`.
  return last.text.find(text) != std::string::npos || find(text) >= 0;
}

std::vector<std::string> RecordedRun::texts() const {
  std::vector<std::string> all;
  for (const Shot& s : shots) all.push_back(s.text);
  return all;
}

ScopedEnvironment::ScopedEnvironment(const char* name, std::optional<std::string> value)
    : name_(name) {
  // Copied at once, since setenv may invalidate the pointer. An unset variable leaves saved_
  // empty, so the destructor removes it rather than setting it to an empty text.
  if (const char* old = std::getenv(name)) saved_ = old;
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (saved_)
    setenv(name_, saved_->c_str(), 1);
  else
    unsetenv(name_);
}

RecordedRun run_recorded(const std::string& name, const std::function<void(Console&)>& body,
                         const std::string& keys, const RecordOptions& options) {
  std::optional<ScopedEnvironment> clock;
  if (options.clock) clock.emplace("DFTLAB_CLOCK", options.clock);
  RecordedRun run;
  auto front_end = std::make_unique<RecordingFrontEnd>(keys, run, options);
  // Taken before the move: the object keeps its address when its ownership passes on.
  RecordingFrontEnd& recorder = *front_end;
  run.status = run_program_on(
      name,
      [&](Console& con) {
        if (options.like_screen_log)
          con.observe_recorded_screens([&recorder](const Screen& screen) { recorder.logged(screen); });
        body(con);
      },
      std::move(front_end));
  return run;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // "a\n\nb\n" gives a, an empty line and b; the closing line end adds no fourth line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
  std::vector<std::string> found;
  for (const std::string& line : lines_of(text))
    if (line.find(part) != std::string::npos) found.push_back(line);
  return found;
}

}  // namespace dftlab::testing
