// The window front end on a virtual X display (Xvfb): the window's picture is
// compared with the PNG snapshot of the same screen, keys are typed with
// xdotool, and the window is closed as a window manager closes it.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/tests/frontend_support.h"

// Last, as its macros (Bool, Status, None) would reach the headers above.
#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define DFTLAB_TEST_HAVE_XLIB 1
#endif

namespace dftlab::testing_front_ends {
namespace {

// Starts `argv` with `environment` added; standard output and error go to `log`.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& log) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int null_fd = open("/dev/null", O_RDONLY);
  int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  dup2(null_fd, 0);
  dup2(log_fd, 1);
  dup2(log_fd, 2);
  for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwd", "import", "convert", "compare"})
      DFTLAB_NEED_COMMAND(tool);
    display_ = start_xvfb(xvfb_);
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
  }

  void TearDown() override {
    if (program_ > 0) {
      kill(program_, SIGKILL);
      waitpid(program_, nullptr, 0);
    }
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
  }

  // Starts a test program in a window, its screens logged and snapshot.
  void start(const std::vector<std::string>& argv) {
    std::string snapshots = dir_ / ("snapshots" + std::to_string(++runs_));
    mkdir(snapshots.c_str(), 0755);
    snapshot_dir_ = snapshots;
    log_ = dir_ / ("screens" + std::to_string(runs_) + ".txt");
    std::vector<std::string> settings = window_settings(display_);
    settings.push_back("DFTLAB_SNAPSHOT_DIR=" + snapshots);
    settings.push_back("DFTLAB_SCREEN_LOG=" + log_);
    program_ = spawn(argv, settings, dir_ / "output.txt");
    wait_for([&] {
      window_ = trimmed_lines(x("xdotool search --name '^" + argv[0].substr(argv[0].rfind('/') + 1) +
                                "$'"));
      return !window_.empty();
    });
    if (!window_.empty()) window_.erase(window_.find('\n'));
  }

  // An X client command on the test display. A client that hangs on the server
  // (import has been seen to) is stopped after 10 seconds instead of hanging the run.
  std::string x(const std::string& command) {
    return shell_output("DISPLAY=" + display_ + " timeout 10 " + command + " 2>/dev/null");
  }

  void keys(const std::string& names) {
    x("xdotool windowfocus --sync " + window_);
    x("xdotool key --delay 5 " + names);
  }

  std::vector<std::string> screens() { return logged_screens(log_); }

  std::string snapshot(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "/screen-%04d.png", n);
    return snapshot_dir_ + name;
  }

  // The window's picture, taken from its 4:3 area and sampled back to w x h, as
  // DIR/small.png; false when there is no picture.
  bool sample_window(int w, int h) {
    // xwd reads the window as import does, and has not been seen to hang on a
    // loaded machine; import stays as the second way.
    std::string shot = dir_ / "shot.png";
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::remove(shot.c_str());
      const std::string dump = dir_ / "shot.xwd";
      x("xwd -silent -id " + window_ + " -out " + dump);
      shell_output("convert xwd:" + dump + " " + shot + " 2>/dev/null");
      if (access(shot.c_str(), R_OK) == 0) break;
      x("import -window " + window_ + " " + shot);
      if (access(shot.c_str(), R_OK) == 0) break;
    }
    std::istringstream size(shell_output("identify -format '%w %h' " + shot + " 2>/dev/null"));
    int out_w = 0, out_h = 0;
    if (!(size >> out_w >> out_h)) return false;
    int pic_w = out_w, pic_h = out_h, left = 0, top = 0;
    if (out_w * 3 > out_h * 4) {
      pic_w = (out_h * 4 + 1) / 3;
      left = (out_w - pic_w) / 2;
    } else {
      pic_h = (out_w * 3 + 2) / 4;
      top = (out_h - pic_h) / 2;
    }
    last_letterbox_ = "";
    if (left > 0)
      last_letterbox_ = shell_output("convert " + shot + " -crop " + std::to_string(left) + "x" +
                                     std::to_string(out_h) + "+0+0 -format '%[max]' info:");
    std::string area = std::to_string(pic_w) + "x" + std::to_string(pic_h) + "+" +
                       std::to_string(left) + "+" + std::to_string(top);
    std::remove((dir_ / "small.png").c_str());
    shell_output("convert " + shot + " -crop " + area + " +repage -sample " + std::to_string(w) +
                 "x" + std::to_string(h) + "! " + (dir_ / "small.png"));
    return access((dir_ / "small.png").c_str(), R_OK) == 0;
  }

  // Pixels that differ between the window's picture, sampled to w x h, and the
  // snapshot; -1 when there is no picture.
  long differing_pixels(const std::string& snapshot_png, int w, int h) {
    if (!sample_window(w, h)) return -1;
    std::string answer = shell_output("compare -metric AE " + (dir_ / "small.png") + " " +
                                      snapshot_png + " null: 2>&1");
    try {
      return std::stol(answer);
    } catch (...) {
      return -1;
    }
  }

  // The colour of pixel (px, py) of the window's picture sampled to w x h, as
  // ImageMagick names it ("srgb(255,255,255)"); "" when there is no picture.
  std::string window_pixel(int px, int py, int w, int h) {
    if (!sample_window(w, h)) return "";
    std::string colour = shell_output("convert " + (dir_ / "small.png") + " -format '%[pixel:p{" +
                                      std::to_string(px) + "," + std::to_string(py) + "}]' info:");
    while (!colour.empty() && (colour.back() == '\n' || colour.back() == ' ')) colour.pop_back();
    return colour;
  }

  // The window comes to show the snapshot, but for `tolerance` of its pixels.
  ::testing::AssertionResult window_shows(const std::string& snapshot_png, int w, int h,
                                          double tolerance = 0.002) {
    long differ = -1;
    long allowed = long(tolerance * w * h);
    if (wait_for([&] {
          differ = differing_pixels(snapshot_png, w, h);
          return differ >= 0 && differ <= allowed;
        }, 3))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ, " << allowed << " allowed";
  }

  // Exit status of the program once it has ended, -1 if it does not end soon.
  int exit_status(double seconds = 5) {
    int status = -1;
    bool ended = wait_for([&] { return waitpid(program_, &status, WNOHANG) == program_; },
                          seconds);
    if (!ended) return -1;
    program_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  ScratchFolder dir_;
  std::string display_, window_, log_, snapshot_dir_, last_letterbox_;
  pid_t xvfb_ = -1, program_ = -1;
  int runs_ = 0;
};

TEST_F(WindowRun, PictureOfEachModeMatchesItsSnapshot) {
  struct Case {
    std::vector<std::string> argv;
    int width, height;
    double tolerance;
  };
  const Case cases[] = {
      {{test_program("fe_draw")}, 640, 350, 0.002},
      {{test_program("fe_draw"), "11"}, 640, 480, 0.002},
      // The text mode's picture also shows the cursor.
      {{test_program("fe_keys")}, 640, 400, 0.002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.back());
    start(c.argv);
    ASSERT_FALSE(window_.empty()) << file_text(dir_ / "output.txt");
    ASSERT_TRUE(wait_for([&] { return access(snapshot(1).c_str(), R_OK) == 0; }));
    EXPECT_TRUE(window_shows(snapshot(1), c.width, c.height, c.tolerance));
    keys("q");
    EXPECT_EQ(exit_status(), 0);
  }
}

TEST_F(WindowRun, AResizedWindowKeepsTheProportionsWithBlackBars) {
  start({test_program("fe_draw")});
  ASSERT_FALSE(window_.empty()) << file_text(dir_ / "output.txt");
  ASSERT_TRUE(wait_for([&] { return access(snapshot(1).c_str(), R_OK) == 0; }));
  x("xdotool windowsize --sync " + window_ + " 1000 500");
  EXPECT_TRUE(window_shows(snapshot(1), 640, 350));
  EXPECT_EQ(last_letterbox_, "0");
}

TEST_F(WindowRun, KeysBecomeCodes) {
  start({test_program("fe_draw")});
  ASSERT_FALSE(window_.empty()) << file_text(dir_ / "output.txt");
  ASSERT_TRUE(wait_for([&] { return access(snapshot(1).c_str(), R_OK) == 0; }));
  ASSERT_TRUE(window_shows(snapshot(1), 640, 350));
  // Waiting for a key takes no processor time.
  EXPECT_LE(ticks_in_half_a_second(program_), 1);
  keys("Up Down Left Right KP_Begin KP_Up KP_End Home End Prior Next Insert Delete F1 F10 "
       "Escape Return BackSpace Tab a A 5");
  const std::string want =
      "KEYS: 0.72 0.80 0.75 0.77 0.76 0.72 0.79 0.71 0.79 0.73 0.81 0.82 0.83 0.59 0.68\n"
      " 27 13 8 9 97 65 53";
  EXPECT_TRUE(wait_for([&] {
    return !screens().empty() && screens().back().find(want) != std::string::npos;
  })) << (screens().empty() ? "" : screens().back());
  keys("q");
  EXPECT_EQ(exit_status(), 0);
}

TEST_F(WindowRun, ControlCAndControlBreakAreTheBreak) {
  for (const char* break_key : {"ctrl+c", "ctrl+Pause"}) {
    SCOPED_TRACE(break_key);
    start({test_program("fe_draw")});
    ASSERT_FALSE(window_.empty()) << file_text(dir_ / "output.txt");
    ASSERT_TRUE(wait_for([&] { return screens().size() >= 1; }));
    keys(break_key);
    EXPECT_TRUE(wait_for([&] {
      return !screens().empty() && screens().back().find("*Break*\nHit any key to return to system") !=
                                       std::string::npos;
    })) << (screens().empty() ? "" : screens().back());
    keys("x");
    EXPECT_EQ(exit_status(), 2);
  }
}

TEST_F(WindowRun, APauseKeepsTheKeysTypedMeanwhile) {
  start({test_program("fe_keys")});
  ASSERT_FALSE(window_.empty()) << file_text(dir_ / "output.txt");
  ASSERT_TRUE(wait_for([&] { return screens().size() >= 1; }));
  keys("p a");
  EXPECT_TRUE(wait_for([&] {
    return screens().size() >= 2 && screens().back().find("PAUSED\nKEY 97\n") != std::string::npos;
  })) << (screens().empty() ? "" : screens().back());
  keys("q");
  EXPECT_EQ(exit_status(), 0) << file_text(dir_ / "output.txt");
}

// A line typed on a picture shows the text cursor, the two lowest pixel rows
// of its cell, as the text mode does; the picture has none once the line ends.
TEST_F(WindowRun, ALineTypedInAGraphicsModeShowsTheCursor) {
  start({test_program("fe_draw")});
  ASSERT_FALSE(window_.empty()) << file_text(dir_ / "output.txt");
  ASSERT_TRUE(wait_for([&] { return screens().size() >= 1; }));
  keys("i");
  ASSERT_TRUE(wait_for([&] { return screens().size() >= 2; }));
  // Row 24 after "NAME? ": column 7, pixels 48..55 across and 334..335 down.
  const std::string white = "srgb(255,255,255)";
  EXPECT_TRUE(wait_for([&] { return window_pixel(51, 335, 640, 350) == white; }, 3))
      << window_pixel(51, 335, 640, 350);
  EXPECT_NE(window_pixel(51, 331, 640, 350), white);  // above the underline: the background
  keys("B Return");
  ASSERT_TRUE(wait_for([&] { return screens().size() >= 3; }));
  EXPECT_TRUE(wait_for([&] { return window_pixel(51, 335, 640, 350) != white; }, 3));
  keys("q");
  EXPECT_EQ(exit_status(), 0);
}

#ifdef DFTLAB_TEST_HAVE_XLIB
// Asks the window to close as a window manager does (WM_DELETE_WINDOW); libX11
// is loaded at run time, so the tests need no X library to build.
bool close_window(const std::string& display, const std::string& window) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  if (!x11) return false;
  auto open_display = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  auto intern_atom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
  auto send_event =
      reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
  auto close_display = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
  Display* d = open_display ? open_display(display.c_str()) : nullptr;
  if (!d || !intern_atom || !send_event || !close_display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = Window(std::stoul(window));
  event.xclient.message_type = intern_atom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(intern_atom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  send_event(d, event.xclient.window, False, NoEventMask, &event);
  close_display(d);  // flushes the request
  return true;
}

TEST_F(WindowRun, ClosingTheWindowEndsAComputingProgramAtOnce) {
  start({test_program("fe_keys")});
  ASSERT_FALSE(window_.empty()) << file_text(dir_ / "output.txt");
  ASSERT_TRUE(wait_for([&] { return screens().size() >= 1; }));
  keys("c");  // two seconds of polling computation
  ASSERT_TRUE(wait_for([&] {
    return !screens().empty() && screens().back().find("COMPUTING") != std::string::npos;
  }));
  ASSERT_TRUE(close_window(display_, window_));
  EXPECT_EQ(exit_status(1.5), 0);  // well before the two seconds of computing end
  EXPECT_EQ(file_text(log_).find("COMPUTED"), std::string::npos);
}
#endif

}  // namespace
}  // namespace dftlab::testing_front_ends
