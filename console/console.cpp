// The console object: its screen output, presentation while drawing, the screen
// log and snapshots at key waits, and the text-screen operations.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "console/console_impl.h"

namespace dftlab {

namespace {
// Keeps the console's screen state and passes it on. Drawing code changes the one Screen the
// Console holds, then calls drawn, which limits how often the front end shows it; record_screen
// sends that same screen to the observer, the log and numbered PNG files. The environment is read
// once, while Impl is built, and an unset variable becomes an empty string, which switches its
// output off.
std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string padded_notice_name(std::string_view program_name) {
  std::string s;
  for (char c : program_name) s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The size test keeps resize from cutting a longer name: "soundbench" stays at ten characters.
  if (s.size() < 8) s.resize(8, ' ');
  return s;
}

std::string hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFFu);
  return buf;
}
}  // namespace

Console::Impl::Impl(Console& con)
    : output(con),
      screen_log_path(environment("DFTLAB_SCREEN_LOG")),
      snapshot_dir(environment("DFTLAB_SNAPSHOT_DIR")),
      frozen_seconds(frozen_clock_from_environment()),
      frozen_date(frozen_date_from_environment()) {}

// Members are built in their declaration order, so impl_ exists before new_file_state receives the
// console, and files_ is destroyed first.
Console::Console(std::string program_name, std::unique_ptr<FrontEnd> front_end)
    : program_name_(std::move(program_name)),
      front_end_(std::move(front_end)),
      impl_(std::make_unique<Impl>(*this)),
      files_(new_file_state(*this)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
Console::~Console() = default;

TextOutput& Console::screen_output() { return impl_->output; }

std::string Console::notice_name() const { return padded_notice_name(program_name_); }

// The high 16 bits come before the colon, the low 16 after: 0x12345678 gives "1234:5678".
std::string location_suffix(const std::string& program_name, unsigned location) {
  return " in module " + padded_notice_name(program_name) + " at address " + hex4(location >> 16) +
         ":" + hex4(location);
}

namespace {
// The coarse monotonic clock: read in a few nanoseconds, which matters as every
// line drawn asks it, and fine enough to pace frames 20 ms apart.
std::chrono::nanoseconds coarse_now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}
}  // namespace

void Console::drawn() {
  const auto now = coarse_now();
  // A call 15 ms after the last frame shows nothing and schedules nothing; that drawing appears
  // with a later present.
  if (now - impl_->last_present >= std::chrono::milliseconds(20)) {
    impl_->last_present = now;
    front_end_->present(screen_, false);
  }
}

void Console::observe_recorded_screens(std::function<void(const Screen&)> observer) {
  impl_->recorded_screen_observer = std::move(observer);
}

void Console::record_screen() {
  if (impl_->recorded_screen_observer) impl_->recorded_screen_observer(screen_);
  if (!impl_->screen_log_path.empty()) {
    // Appended and closed each time, so the log is complete however the run ends.
    if (std::FILE* log = std::fopen(impl_->screen_log_path.c_str(), "ab")) {
      std::string page = screen_.text() + "\f\n";
      std::fwrite(page.data(), 1, page.size(), log);
      std::fclose(log);
    }
  }
  if (!impl_->snapshot_dir.empty()) {
    char name[32];
    // Incremented before use, so the first file is screen-0001.png.
    std::snprintf(name, sizeof name, "/screen-%04d.png", ++impl_->snapshot_count);
    write_screen_png(screen_, impl_->snapshot_dir + name);
  }
}

void console_clear(Console& con) {
  Screen& s = con.screen();
  s.clear();
  s.cursor_row = 1;
  s.cursor_col = 1;
  s.wrap_pending = false;
  con.drawn();
}

void console_locate(Console& con, int row, std::optional<int> column) {
  Screen& s = con.screen();
  int col = column.value_or(s.cursor_col);
  // Tested before any assignment, so a refused position leaves the cursor where it was.
  if (row < 1 || row > s.rows || col < 1 || col > Screen::columns)
    raise_error("Illegal function call");
  s.cursor_row = row;
  s.cursor_col = col;
  // A wrap still pending from column 80 would otherwise move the next character off the new
  // position.
  s.wrap_pending = false;
}

void console_color(Console& con, int foreground, int background) {
  Screen& s = con.screen();
  // Only the low four bits count: 17 becomes 1.
  s.fg = static_cast<uint8_t>(foreground & 15);
  s.bg = static_cast<uint8_t>(background & 15);
}

}  // namespace dftlab
