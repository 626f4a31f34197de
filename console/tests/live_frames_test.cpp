// Live frames in the window and the terminal: a frame drawn slowly (longer than
// the 20 ms after which a drawing program's screen is shown) is shown only when
// it is whole. The terminal runs on a pseudo-terminal whose output is replayed
// into a grid; the window runs on SDL's dummy display, its pictures taken where
// they are handed to SDL.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/live_frames.h"

namespace {

using namespace dftlab;

constexpr int FRAMES = 4;
constexpr int LINES = 8;
int line_y(int i) { return 30 + 40 * i; }  // each on a text row of its own

// Each frame: cleared, then eight lines drawn 25 ms apart, then "FRAME k".
void slow_frames(Console& con) {
  screen_mode(con, 9, 1);
  console_color(con, 15, 1);
  LiveFrames frames;
  for (int k = 1; k <= FRAMES; ++k) {
    frames.begin(con);
    console_clear(con);
    for (int i = 0; i < LINES; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      graphics_line(con, 100, line_y(i), 500, line_y(i));
    }
    console_locate(con, 1, 1);
    console_print(con, "FRAME " + std::to_string(k), semicolon);
    frames.show(con);
    read_key(con);
  }
}

// What one shown picture held: its frame number (0 for none) and its lines.
struct Picture {
  int frame = 0;
  int lines = 0;
};

// Every picture from the first whole frame on is a whole frame, each frame is
// shown once at most, and the last frame was shown.
void expect_whole_frames(const std::vector<Picture>& pictures, bool numbered) {
  std::size_t first = 0;
  const auto whole = [&](const Picture& p) { return p.lines == LINES && (!numbered || p.frame > 0); };
  while (first < pictures.size() && !whole(pictures[first])) ++first;
  ASSERT_LT(first, pictures.size()) << "no whole frame was shown";
  int last_frame = 0;
  for (std::size_t i = first; i < pictures.size(); ++i) {
    SCOPED_TRACE("picture " + std::to_string(i));
    EXPECT_EQ(pictures[i].lines, LINES);
    if (numbered) {
      EXPECT_GT(pictures[i].frame, last_frame);
      last_frame = pictures[i].frame;
    }
  }
  EXPECT_LE(pictures.size() - first, std::size_t(FRAMES));
  if (numbered) {
    EXPECT_EQ(last_frame, FRAMES);
  }
}

// ---------------------------------------------------------------- terminal

// Replays what the terminal front end wrote: cursor positions, clears and
// characters; a picture is taken each time a redraw begins and at the end.
class TerminalReplay {
 public:
  void feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        if (end >= bytes.size()) break;
        control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      auto lead = static_cast<unsigned char>(bytes[i]);
      int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t code = length == 1 ? lead : char32_t(lead & (0x7F >> length));
      for (int k = 1; k < length && i + std::size_t(k) < bytes.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(bytes[i + std::size_t(k)]) & 0x3F);
      i += std::size_t(length);
      if (code >= 0x20) grid_[{row_, col_++}] = code;
    }
  }

  std::vector<Picture> pictures() {
    std::vector<Picture> all = pictures_;
    all.push_back(picture());
    return all;
  }

 private:
  void control(const std::string& params, char final_byte) {
    if (params == "?25" && final_byte == 'l') pictures_.push_back(picture());  // a redraw begins
    if (final_byte == 'H') {
      row_ = col_ = 1;
      std::sscanf(params.c_str(), "%d;%d", &row_, &col_);
    }
    if (final_byte == 'J') grid_.clear();
  }

  Picture picture() const {
    Picture p;
    std::map<int, bool> braille_rows;
    std::string first_row;
    for (const auto& [at, code] : grid_) {
      if (code > 0x2800 && code <= 0x28FF) braille_rows[at.first] = true;
      if (at.first == 1 && code < 0x80) first_row += char(code);
    }
    p.lines = int(braille_rows.size());
    if (first_row.rfind("FRAME", 0) == 0) p.frame = std::atoi(first_row.c_str() + 5);
    return p;
  }

  std::map<std::pair<int, int>, char32_t> grid_;
  int row_ = 1, col_ = 1;
  std::vector<Picture> pictures_;
};

TEST(LiveFrames, TheTerminalShowsOnlyWholeFrames) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto front_end = make_terminal_front_end();
    if (!front_end) _exit(99);
    _exit(run_program_on("liveprobe", slow_frames, std::move(front_end)));
  }
  std::string output;
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 20000) <= 0) break;
    char buffer[4096];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // the child has ended: the pseudo-terminal hangs up
    output.append(buffer, std::size_t(n));
  }
  close(master);
  int status = -1;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 99) << "the terminal front end did not start";
  TerminalReplay replay;
  replay.feed(output);
  expect_whole_frames(replay.pictures(), true);
}

// ---------------------------------------------------------------- window

// Called with each picture the window front end hands to SDL.
std::function<void(const void* pixels, int pitch)> picture_observer;

}  // namespace

// The window front end's pictures pass through here on their way to SDL.
extern "C" {
struct SDL_Texture;
struct SDL_Rect;
int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
  using Update = int (*)(SDL_Texture*, const SDL_Rect*, const void*, int);
  static const auto next = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateTexture"));
  if (picture_observer) picture_observer(pixels, pitch);
  return next ? next(texture, rect, pixels, pitch) : -1;
}
}

namespace {

TEST(LiveFrames, TheWindowShowsOnlyWholeFrames) {
  int results[2];
  ASSERT_EQ(pipe(results), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(results[0]);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto front_end = make_window_front_end();
    if (!front_end) _exit(99);
    // One byte a picture: how many of the frame's lines it shows (white at x = 300).
    picture_observer = [&](const void* pixels, int pitch) {
      const auto* argb = static_cast<const uint32_t*>(pixels);
      char lines = 0;
      for (int i = 0; i < LINES; ++i)
        lines += argb[std::size_t(line_y(i)) * std::size_t(pitch / 4) + 300] == 0xFFFFFFFFu;
      ssize_t ignored = write(results[1], &lines, 1);
      (void)ignored;
    };
    // The program ends at the end of its frames; a fast window end follows.
    _exit(run_program_on("liveprobe", slow_frames, std::move(front_end)));
  }
  close(results[1]);
  std::string bytes;
  char buffer[256];
  for (ssize_t n; (n = read(results[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, std::size_t(n));
  close(results[0]);
  int status = -1;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "no window front end (SDL's dummy display)";
  std::vector<Picture> pictures;
  for (char lines : bytes) pictures.push_back({0, lines});
  expect_whole_frames(pictures, false);
}

}  // namespace
