// The terminal front end: the screen drawn with ANSI colours (graphics as
// braille dots), keys decoded from the terminal's escape sequences, raw mode
// restored on every way out.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/front_end.h"
#include "console/code_page.h"
#include "console/front_end_parts.h"

namespace dftlab {

namespace terminal {

namespace {

constexpr char ESC = '\x1b';

std::string extended_key(int scan_code) { return std::string(1, '\0') + char(scan_code); }

// Length of the UTF-8 sequence that starts with `lead`, 0 for a byte that
// starts none.
int utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

int csi_scan_code(std::string_view params, char final_byte) {
  switch (final_byte) {
    case 'A': return 72;  // Up
    case 'B': return 80;  // Down
    case 'C': return 77;  // Right
    case 'D': return 75;  // Left
    case 'E': return 76;  // keypad centre
    case 'G': return 76;  // keypad centre (Linux console)
    case 'H': return 71;  // Home
    case 'F': return 79;  // End
    case 'P': return 59;  // F1 to F4 with modifiers ("1;2P")
    case 'Q': return 60;
    case 'R': return 61;
    case 'S': return 62;
    case '~': break;
    default: return 0;
  }
  int number = 0;
  for (char c : params) {
    if (c < '0' || c > '9') break;  // a modifier after ';' does not change the key
    number = number * 10 + (c - '0');
    if (number > 99) return 0;
  }
  switch (number) {
    case 1: case 7: return 71;   // Home
    case 2: return 82;           // Insert
    case 3: return 83;           // Delete
    case 4: case 8: return 79;   // End
    case 5: return 73;           // PgUp
    case 6: return 81;           // PgDn
    case 11: case 12: case 13: case 14: case 15: return 59 + (number - 11);  // F1-F5
    case 17: case 18: case 19: case 20: case 21: return 64 + (number - 17);  // F6-F10
    default: return 0;
  }
}

int ss3_scan_code(char final_byte) {
  switch (final_byte) {
    case 'P': return 59;
    case 'Q': return 60;
    case 'R': return 61;
    case 'S': return 62;
    default: return csi_scan_code("", final_byte);
  }
}

std::string KeyDecoder::next(bool timed_out) {
  while (!pending_.empty()) {
    auto lead = static_cast<unsigned char>(pending_[0]);
    if (lead != static_cast<unsigned char>(ESC)) {
      int length = utf8_length(lead);
      if (length == 0) {  // a stray continuation byte or invalid lead
        pending_.erase(0, 1);
        continue;
      }
      if (int(pending_.size()) < length) {
        if (!timed_out) return "";
        pending_.clear();  // a character cut short
        return "";
      }
      char32_t code = length == 1 ? lead : char32_t(lead & (0x7F >> length));
      bool valid = true;
      for (int i = 1; i < length; ++i) {
        auto c = static_cast<unsigned char>(pending_[std::size_t(i)]);
        if ((c & 0xC0) != 0x80) valid = false;
        code = (code << 6) | (c & 0x3F);
      }
      pending_.erase(0, std::size_t(valid ? length : 1));
      if (!valid) continue;
      if (code == 0x7F) return "\x08";
      if (code == '\n') return "\r";
      if (code < 0x20) return std::string(1, char(code));  // control keys as they come
      int ch = code_page_byte(code);
      if (ch < 0) continue;  // no such character on this screen
      return std::string(1, char(ch));
    }

    // An escape sequence, or the Escape key.
    if (pending_.size() == 1) {
      if (!timed_out) return "";
      pending_.clear();
      return "\x1b";
    }
    char introducer = pending_[1];
    if (introducer == 'O') {
      if (pending_.size() < 3) {
        if (!timed_out) return "";
        pending_.clear();
        return "";
      }
      int code = ss3_scan_code(pending_[2]);
      pending_.erase(0, 3);
      if (code != 0) return extended_key(code);
      continue;
    }
    if (introducer != '[') {  // Escape followed by an ordinary key
      pending_.erase(0, 1);
      return "\x1b";
    }
    // CSI: parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, a final byte.
    std::size_t i = 2;
    bool linux_function_key = i < pending_.size() && pending_[i] == '[';
    if (linux_function_key) ++i;
    std::size_t params_start = i;
    while (i < pending_.size() && pending_[i] >= 0x30 && pending_[i] <= 0x3F) ++i;
    std::size_t params_end = i;
    while (i < pending_.size() && pending_[i] >= 0x20 && pending_[i] <= 0x2F) ++i;
    if (i >= pending_.size()) {
      if (!timed_out) return "";
      pending_.clear();
      return "";
    }
    char final_byte = pending_[i];
    std::string params = pending_.substr(params_start, params_end - params_start);
    pending_.erase(0, i + 1);
    int code = 0;
    if (linux_function_key) {
      if (final_byte >= 'A' && final_byte <= 'E') code = 59 + (final_byte - 'A');  // F1-F5
    } else if (final_byte >= 0x40 && final_byte <= 0x7E) {
      code = csi_scan_code(params, final_byte);
    }
    if (code != 0) return extended_key(code);
  }
  return "";
}

BrailleCell braille_cell(const Screen& screen, int row, int col) {
  BrailleCell result;
  if (!screen.graphics() || screen.pixels.empty()) return result;
  // The two-colour mode's background is always black.
  const uint8_t background = screen.mode == 11 ? 0 : screen.cell(row, col).bg;
  const int h = screen.cell_height;
  const int x0 = 8 * (col - 1);
  const int y0 = h * (row - 1);
  // Dot numbers of the 2 x 4 blocks, as bits of the braille pattern.
  static constexpr uint8_t dot_bit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  std::array<int, 16> count{};
  for (int dy = 0; dy < 4; ++dy) {
    for (int y = y0 + dy * h / 4; y < y0 + (dy + 1) * h / 4; ++y) {
      if (y >= screen.height) break;
      for (int x = x0; x < x0 + 8 && x < screen.width; ++x) {
        uint8_t colour = screen.pixels[std::size_t(y) * std::size_t(screen.width) + std::size_t(x)];
        if (colour == background) continue;
        result.pattern |= dot_bit[dy][(x - x0) / 4];
        ++count[colour & 15];
      }
    }
  }
  int best = 0;
  for (int c = 1; c < 16; ++c)
    if (count[std::size_t(c)] > count[std::size_t(best)]) best = c;
  result.colour = uint8_t(best);
  return result;
}

std::string utf8(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
  return out;
}

int view_top(const Screen& screen, int view_rows) {
  if (view_rows >= screen.rows || view_rows < 1) return 1;
  const int cursor_row = std::clamp(screen.cursor_row, 1, screen.rows);
  return std::max(1, cursor_row - view_rows + 1);
}

std::string ansi_colours(int fg, int bg) {
  // PC palette order (blue before red) to ANSI order (red before blue).
  static constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  fg &= 15;
  bg &= 15;
  int fg_code = (fg < 8 ? 30 : 90) + ansi[fg & 7];
  int bg_code = (bg < 8 ? 40 : 100) + ansi[bg & 7];
  return std::to_string(fg_code) + ";" + std::to_string(bg_code);
}

}  // namespace terminal

// ---------------------------------------------------------------------------
namespace {

using Clock = std::chrono::steady_clock;

// Terminal state shared with the signal handlers: only what they may touch.
struct termios saved_termios;
volatile sig_atomic_t terminal_raw = 0;
int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t size_changed = 0;

const char restore_sequence[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

// Safe in a signal handler: write and tcsetattr only.
void restore_terminal() {
  if (!terminal_raw) return;
  terminal_raw = 0;
  ssize_t ignored = write(STDOUT_FILENO, restore_sequence, sizeof restore_sequence - 1);
  (void)ignored;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_termios);
}

void on_fatal_signal(int sig) {
  restore_terminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

void on_window_change(int) {
  size_changed = 1;
  int saved_errno = errno;
  char byte = 'w';
  ssize_t ignored = write(wake_pipe[1], &byte, 1);
  (void)ignored;
  errno = saved_errno;
}

void write_all(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        poll(&out, 1, 100);
        continue;
      }
      return;  // the terminal is gone; nothing more can be shown
    }
    done += std::size_t(n);
  }
}

// What one terminal cell shows.
struct ShownCell {
  char32_t code = 0;  // 0: unknown, redraw
  uint8_t fg = 0, bg = 0;
  bool operator==(const ShownCell&) const = default;
};

class TerminalFrontEnd final : public FrontEnd {
 public:
  TerminalFrontEnd() {
    tcgetattr(STDIN_FILENO, &saved_termios);
    struct termios raw = saved_termios;
    raw.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (pipe(wake_pipe) == 0) {
      fcntl(wake_pipe[0], F_SETFL, O_NONBLOCK);
      fcntl(wake_pipe[1], F_SETFL, O_NONBLOCK);
    }
    static bool handlers_installed = false;
    if (!handlers_installed) {
      handlers_installed = true;
      std::atexit(restore_terminal);
      struct sigaction fatal {};
      fatal.sa_handler = on_fatal_signal;
      sigemptyset(&fatal.sa_mask);
      for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT}) sigaction(sig, &fatal, nullptr);
      struct sigaction resize {};
      resize.sa_handler = on_window_change;
      sigemptyset(&resize.sa_mask);
      resize.sa_flags = SA_RESTART;
      sigaction(SIGWINCH, &resize, nullptr);
    }
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    terminal_raw = 1;
    write_all("\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J");
    size_changed = 1;
  }

  ~TerminalFrontEnd() override { shut_down(); }

  std::string poll_key(const Screen& screen) override {
    present(screen, false);
    read_input(0);
    if (break_pressed_) return "";  // the console's next key access takes the break
    return take_key();
  }

  std::string wait_key(const Screen& screen) override {
    hold_frame(false);
    present(screen, true);
    for (;;) {
      std::string key = take_key();
      if (!key.empty()) return key;
      int timeout_ms = -1;
      if (decoder_.waiting()) {
        // An Escape alone waits briefly for the rest of a sequence.
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                                            last_input_);
        timeout_ms = int(std::max<long long>(0, escape_timeout.count() - waited.count())) + 1;
      }
      read_input(timeout_ms);
      if (size_changed) present(screen, true);
    }
  }

  // Keys typed meanwhile stay waiting; a break ends the pause early, for the
  // console to take.
  void pause(const Screen& screen, double seconds) override {
    auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(std::max(0.0, seconds)));
    present(screen, true);
    while (!break_pressed_) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (left.count() <= 0) return;
      read_input(int(std::min<long long>(left.count(), 1 << 30)) + 1);
      if (size_changed) present(screen, true);
    }
  }

  void present(const Screen& screen, bool now) override {
    if (frame_held()) return;  // a live frame being drawn
    auto time = Clock::now();
    bool resized = size_changed != 0;
    if (!now && !resized && time - last_present_ < std::chrono::milliseconds(20)) return;
    if (!resized && shown_generation_valid_ && screen.generation == shown_generation_ &&
        screen.cursor_row == shown_cursor_row_ && screen.cursor_col == shown_cursor_col_ &&
        screen.mode == shown_mode_)
      return;
    last_present_ = time;
    draw(screen);
  }

  bool interactive() const override { return true; }

  bool take_break() override {
    read_input(0);
    bool pressed = break_pressed_;
    break_pressed_ = false;
    return pressed;
  }

  void flush_keys() override {
    read_input(0);
    keys_.clear();
    decoder_.clear();
  }

  void shut_down() override {
    restore_terminal();
    for (int& fd : wake_pipe) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
  }

 private:
  static constexpr std::chrono::milliseconds escape_timeout{50};

  // Reads what the terminal sent, waiting up to `timeout_ms` (-1 for ever) for
  // the first byte; false when the wait ended without input.
  bool read_input(int timeout_ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    int n = poll(fds, wake_pipe[0] >= 0 ? 2 : 1, timeout_ms);
    if (n <= 0) return false;
    // A standard input that is no longer a readable file would be reported
    // ready at once for ever; end the input instead of spinning on it.
    if (fds[0].revents & POLLNVAL) throw EndOfInput{};
    if (wake_pipe[0] >= 0 && (fds[1].revents & POLLIN)) {
      char drain[64];
      while (read(wake_pipe[0], drain, sizeof drain) > 0) {
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char bytes[256];
      ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
      if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) throw EndOfInput{};
      if (got > 0) {
        decoder_.feed(std::string_view(bytes, std::size_t(got)));
        last_input_ = Clock::now();
        for (std::string key; !(key = decoder_.next(false)).empty();) queue_key(key);
        return true;
      }
    }
    return false;
  }

  void queue_key(const std::string& key) {
    // Control-C is the break; it also reaches the line editor as its character.
    if (key == "\x03") break_pressed_ = true;
    keys_.push_back(key);
  }

  // The next key decoded; a sequence left incomplete for the escape timeout is
  // taken as it stands (an Escape alone is the Escape key).
  std::string take_key() {
    if (keys_.empty() && decoder_.waiting() && Clock::now() - last_input_ >= escape_timeout)
      for (std::string key; !(key = decoder_.next(true)).empty();) queue_key(key);
    if (keys_.empty()) return "";
    std::string key = keys_.front();
    keys_.erase(keys_.begin());
    return key;
  }

  // The two-colour mode shows every non-zero colour as white on black.
  static uint8_t shown_colour(const Screen& screen, uint8_t colour) {
    if (screen.mode == 11) return colour ? 15 : 0;
    return colour & 15;
  }

  ShownCell wanted_cell(const Screen& screen, int row, int col) const {
    const Cell& cell = screen.cell(row, col);
    ShownCell shown{code_page_char(cell.ch), shown_colour(screen, cell.fg),
                    screen.mode == 11 ? uint8_t(0) : shown_colour(screen, cell.bg)};
    if (screen.graphics() && (cell.ch == ' ' || cell.ch == 0 || cell.ch == 255)) {
      terminal::BrailleCell dots = terminal::braille_cell(screen, row, col);
      if (dots.pattern != 0) {
        shown.code = 0x2800 + dots.pattern;
        shown.fg = shown_colour(screen, dots.colour);
      }
    }
    return shown;
  }

  void draw(const Screen& screen) {
    std::string out;
    if (size_changed) {
      size_changed = 0;
      winsize size{};
      if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        term_rows_ = size.ws_row;
        term_cols_ = size.ws_col;
      }
      shown_.clear();
      out += "\x1b[0m\x1b[2J";
    }
    if (term_cols_ < Screen::columns || term_rows_ < 1) {
      if (shown_.size() != 1) {
        // One clear line; the picture comes back once the terminal is wide enough.
        std::string note = "Please make the terminal at least 80 characters wide (it is " +
                           std::to_string(term_cols_) + " x " + std::to_string(term_rows_) + ").";
        if (int(note.size()) > term_cols_ && term_cols_ > 0) note.resize(std::size_t(term_cols_));
        out += "\x1b[0m\x1b[2J\x1b[H\x1b[?25l" + note;
        shown_.assign(1, ShownCell{});
      }
      shown_generation_valid_ = false;
      write_all(out);
      return;
    }
    // A terminal of fewer rows than the screen shows as many rows as it has: the
    // top ones, moved down as far as the row of the cursor (the row being
    // written) needs, and back once the cursor is among the top rows again.
    const int view_rows = std::min(term_rows_, screen.rows);
    const int top = terminal::view_top(screen, view_rows);
    const std::size_t cell_count = std::size_t(view_rows) * Screen::columns;
    if (shown_.size() != cell_count || top != shown_top_) {
      if (!shown_.empty()) out += "\x1b[0m\x1b[2J";
      shown_.assign(cell_count, ShownCell{});
      shown_top_ = top;
    }
    out += "\x1b[?25l";
    int cursor_row = 0, cursor_col = 0;  // where the terminal's cursor is, 0 unknown
    ShownCell pen;                       // colours last set, code 0 unknown
    for (int line = 1; line <= view_rows; ++line) {
      const int row = top + line - 1;
      for (int col = 1; col <= Screen::columns; ++col) {
        ShownCell want = wanted_cell(screen, row, col);
        ShownCell& have = shown_[std::size_t((line - 1) * Screen::columns + (col - 1))];
        if (want == have) continue;
        if (line != cursor_row || col != cursor_col)
          out += "\x1b[" + std::to_string(line) + ";" + std::to_string(col) + "H";
        if (pen.code == 0 || pen.fg != want.fg || pen.bg != want.bg) {
          out += "\x1b[0;" + terminal::ansi_colours(want.fg, want.bg) + "m";
          pen = {1, want.fg, want.bg};
        }
        out += terminal::utf8(want.code);
        have = want;
        cursor_row = line;
        cursor_col = col + 1;
        if (cursor_col > Screen::columns) cursor_row = 0;  // wrap pending: position anew
      }
    }
    out += "\x1b[0m";
    if (screen.cursor_shown()) {
      int row = std::clamp(screen.cursor_row, 1, screen.rows) - top + 1;
      int col = std::clamp(screen.cursor_col, 1, int(Screen::columns));
      out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H\x1b[?25h";
    }
    // One synchronised update, so a terminal that knows it shows the whole
    // picture at once (others ignore the private mode).
    write_all("\x1b[?2026h" + out + "\x1b[?2026l");
    shown_generation_ = screen.generation;
    shown_generation_valid_ = true;
    shown_cursor_row_ = screen.cursor_row;
    shown_cursor_col_ = screen.cursor_col;
    shown_mode_ = screen.mode;
  }

  terminal::KeyDecoder decoder_;
  std::vector<std::string> keys_;
  bool break_pressed_ = false;
  int term_rows_ = 25, term_cols_ = 80;  // until the terminal tells its size
  std::vector<ShownCell> shown_;
  int shown_top_ = 1;  // the screen row shown in the terminal's first row
  unsigned long shown_generation_ = 0;
  bool shown_generation_valid_ = false;
  int shown_cursor_row_ = 0, shown_cursor_col_ = 0, shown_mode_ = -1;
  Clock::time_point last_present_{};
  Clock::time_point last_input_{};
};

}  // namespace

std::unique_ptr<FrontEnd> make_terminal_front_end() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  return std::make_unique<TerminalFrontEnd>();
}

}  // namespace dftlab
