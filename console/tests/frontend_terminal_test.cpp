// The terminal front end in a real terminal: the test programs run in a tmux
// session of their own; keys go in with send-keys, the screen comes back with
// capture-pane and is compared with the screen log of the same run.
#include <signal.h>

#include <string>

#include "console/tests/frontend_support.h"

namespace dftlab::testing_front_ends {
namespace {

class TerminalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    DFTLAB_NEED_COMMAND("tmux");
    server_ = "dftlab-fe-" + std::to_string(getpid());
    std::ofstream(dir_ / "tmux.conf") << "set -g status off\n";
  }

  void TearDown() override {
    if (started_) shell_output(tmux("kill-server") + " 2>/dev/null");
  }

  std::string tmux(const std::string& command) const {
    return "tmux -L " + server_ + " -f " + (dir_ / "tmux.conf") + " " + command;
  }

  // Starts `program_line` in a terminal of 80 x `rows` under a shell that
  // records the terminal settings before and after it and its exit status.
  void start(const std::string& program_line, int rows = 25, int columns = 80) {
    std::string d = dir_.path();
    std::string script = "stty -g > " + d + "/stty_before; echo $$ > " + d +
                         "/shell_pid; DFTLAB_DISPLAY=terminal DFTLAB_SCREEN_LOG=" + d +
                         "/screens.txt " + program_line + "; echo $? > " + d +
                         "/status; stty -g > " + d + "/stty_after; exec sleep 60";
    std::ofstream(dir_ / "run.sh") << script << "\n";
    shell_output(tmux("new-session -d -s t -x " + std::to_string(columns) + " -y " +
                      std::to_string(rows) + " 'sh " + (dir_ / "run.sh") + "'"));
    started_ = true;
  }

  void send(const std::string& keys) { shell_output(tmux("send-keys -t t " + keys)); }

  std::string pane() { return shell_output(tmux("capture-pane -p -t t")); }

  std::vector<std::string> screens() { return logged_screens(dir_ / "screens.txt"); }

  // Waits until the program has waited for its `count`th key.
  bool wait_for_screens(std::size_t count) {
    return wait_for([&] { return screens().size() >= count; });
  }

  // The pane comes to show the last logged screen; its text if it does not.
  ::testing::AssertionResult pane_shows_last_screen(bool braille_as_blanks = false) {
    return pane_shows_rows(1, 1000, braille_as_blanks);
  }

  // Waits until the screen log holds a screen with `text`.
  bool wait_for_screen_with(const std::string& text) {
    return wait_for([&] {
      for (const std::string& screen : screens())
        if (screen.find(text) != std::string::npos) return true;
      return false;
    });
  }

  // The terminal's cursor: shown or hidden, and where (column and row from 0).
  struct TerminalCursor {
    bool shown = false;
    int x = -1, y = -1;
  };
  TerminalCursor cursor() {
    std::istringstream in(shell_output(tmux("display-message -p -t t '#{cursor_flag} #{cursor_x} #{cursor_y}'")));
    TerminalCursor c;
    in >> c.shown >> c.x >> c.y;
    return c;
  }

  // The pane comes to show rows `first`..`last` of the last logged screen.
  ::testing::AssertionResult pane_shows_rows(int first, int last, bool braille_as_blanks = false) {
    std::string want, have;
    bool same = wait_for([&] {
      std::istringstream rows(screens().back());
      std::string row;
      want.clear();
      for (int r = 1; std::getline(rows, row); ++r)
        if (r >= first && r <= last) want += row + "\n";
      want = trimmed_lines(want);
      have = pane();
      if (braille_as_blanks) have = blank_braille(have);
      have = trimmed_lines(have);
      return have == want;
    }, 3);
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pane:\n" << have << "\nrows " << first << " to " << last
                                         << " of the logged screen:\n" << want;
  }

  // Waits until the notice waits for its key (keys before that are flushed).
  bool wait_for_key_notice() {
    return wait_for([&] {
      auto logged = screens();
      return !logged.empty() &&
             logged.back().find("Hit any key to return to system") != std::string::npos;
    });
  }

  // Exit status of the program once it has ended, -1 if it does not end.
  int exit_status() {
    std::string status;
    wait_for([&] { return !(status = file_text(dir_ / "status")).empty(); });
    return status.empty() ? -1 : std::stoi(status);
  }

  // The shell records the settings after it has written the exit status, so
  // wait for that record rather than reading it at once.
  bool terminal_restored() {
    std::string after;
    wait_for([&] { return !(after = file_text(dir_ / "stty_after")).empty(); });
    return !after.empty() && after == file_text(dir_ / "stty_before");
  }

  pid_t program_pid() {
    std::string shell = std::to_string(std::stol(file_text(dir_ / "shell_pid")));
    std::string children;
    wait_for([&] {
      children = file_text("/proc/" + shell + "/task/" + shell + "/children");
      return !children.empty();
    });
    return children.empty() ? -1 : pid_t(std::stol(children));
  }

  static std::string blank_braille(std::string text) {
    // U+2800..U+28FF is E2 A0..A3 xx in UTF-8.
    for (std::size_t i = 0; (i = text.find('\xe2', i)) != std::string::npos;) {
      auto second = static_cast<unsigned char>(text[i + 1]);
      if (second >= 0xA0 && second <= 0xA3) text.replace(i, 3, " ");
      else ++i;
    }
    return text;
  }

  static int braille_count(const std::string& line) {
    int n = 0;
    for (std::size_t i = 0; (i = line.find('\xe2', i)) != std::string::npos; ++i) {
      auto second = static_cast<unsigned char>(line[i + 1]);
      if (second >= 0xA0 && second <= 0xA3) ++n;
    }
    return n;
  }

  static std::string pane_line(const std::string& pane_text, int row) {
    std::istringstream in(pane_text);
    std::string line;
    for (int r = 1; r <= row && std::getline(in, line); ++r) {
    }
    return line;
  }

  ScratchFolder dir_;
  std::string server_;
  bool started_ = false;
};

TEST_F(TerminalRun, KeysFromTheTerminalsSequencesAndTheScreenAsLogged) {
  start(test_program("fe_keys"));
  ASSERT_TRUE(wait_for_screens(1));
  EXPECT_TRUE(pane_shows_last_screen());
  // tmux's own sequences for the named keys, then raw sequences of other
  // terminals (keypad centre, Linux console F1) and a UTF-8 character.
  send("a Up Down Left Right Home End PPage NPage IC DC F1 F10 BSpace Tab");
  send("-H 1b 5b 45");
  send("-H 1b 5b 47");
  send("-H 1b 5b 5b 41");
  send("-l 'é'");
  send("Escape");
  ASSERT_TRUE(wait_for_screens(21));
  send("Enter");
  ASSERT_TRUE(wait_for_screens(22));
  EXPECT_TRUE(pane_shows_last_screen());
  const std::string want =
      "KEY 97\nKEY 0.72\nKEY 0.80\nKEY 0.75\nKEY 0.77\nKEY 0.71\nKEY 0.79\nKEY 0.73\n"
      "KEY 0.81\nKEY 0.82\nKEY 0.83\nKEY 0.59\nKEY 0.68\nKEY 8\nKEY 9\nKEY 0.76\nKEY 0.76\n"
      "KEY 0.59\nKEY 130\nKEY 27\nKEY 13\n";
  EXPECT_NE(screens().back().find(want), std::string::npos) << screens().back();

  // Waiting for a key takes no processor time.
  pid_t pid = program_pid();
  ASSERT_GT(pid, 0);
  EXPECT_LE(ticks_in_half_a_second(pid), 1);

  send("q");
  EXPECT_EQ(exit_status(), 0);
  EXPECT_TRUE(terminal_restored());
}

TEST_F(TerminalRun, LineInputEchoesAndEdits) {
  start(test_program("fe_keys"));
  ASSERT_TRUE(wait_for_screens(1));
  send("i");
  ASSERT_TRUE(wait_for_screens(2));
  send("-l 'Bob'");
  send("BSpace x Enter");
  ASSERT_TRUE(wait_for_screens(3));
  EXPECT_TRUE(pane_shows_last_screen());
  EXPECT_NE(pane().find("NAME? Box\nHELLO Box\n"), std::string::npos) << pane();
  send("q");
  EXPECT_EQ(exit_status(), 0);
}

TEST_F(TerminalRun, ControlCBreaksAComputationAndTheNoticeWaitsForAKey) {
  start(test_program("fe_keys"));
  ASSERT_TRUE(wait_for_screens(1));
  send("c");
  ASSERT_TRUE(wait_for_screen_with("COMPUTING"));
  send("C-c");
  ASSERT_TRUE(wait_for([&] {
    return pane().find("Hit any key to return to system") != std::string::npos;
  }));
  EXPECT_NE(pane().find("*Break*"), std::string::npos) << pane();
  EXPECT_EQ(pane().find("COMPUTED"), std::string::npos) << pane();
  ASSERT_TRUE(wait_for_key_notice());
  EXPECT_TRUE(pane_shows_last_screen());
  send("x");
  EXPECT_EQ(exit_status(), 2);
  EXPECT_TRUE(terminal_restored());
}

TEST_F(TerminalRun, APauseKeepsTheKeysTypedAndABreakEndsItEarly) {
  start(test_program("fe_keys"));
  ASSERT_TRUE(wait_for_screens(1));
  send("p a");
  ASSERT_TRUE(wait_for_screens(2));
  EXPECT_NE(screens().back().find("PAUSED\nKEY 97\n"), std::string::npos) << screens().back();
  auto start_of_pause = std::chrono::steady_clock::now();
  send("p C-c");
  ASSERT_TRUE(wait_for([&] {
    return pane().find("Hit any key to return to system") != std::string::npos;
  }));
  // The break notice (with its short pause) comes before the second is over.
  EXPECT_LT(std::chrono::steady_clock::now() - start_of_pause, std::chrono::milliseconds(900));
  EXPECT_EQ(pane().find("PAUSED\nPAUSED"), std::string::npos) << pane();
  ASSERT_TRUE(wait_for_key_notice());
  send("x");
  EXPECT_EQ(exit_status(), 2);
}

TEST_F(TerminalRun, GraphicsAsBrailleAroundTheText) {
  start(test_program("fe_draw"));
  ASSERT_TRUE(wait_for_screens(1));
  EXPECT_TRUE(pane_shows_last_screen(true));
  std::string text = pane();
  // The line across the middle of the 350 pixel rows is in text row 13.
  EXPECT_GE(braille_count(pane_line(text, 13)), 70) << text;
  // The diagonals pass every row; row 2 also holds its text.
  for (int row = 1; row <= 25; ++row) EXPECT_GE(braille_count(pane_line(text, row)), 2) << row;
  EXPECT_NE(pane_line(text, 2).find("FRONT END DRAWING"), std::string::npos);
  send("q");
  EXPECT_EQ(exit_status(), 0);
}

// A terminal of 24 rows, the usual default, shows rows 1 to 24 of the 25; the
// view follows the cursor to row 25 (fe_keys counts its passes there) and
// comes back when the cursor does.
TEST_F(TerminalRun, TwentyFourRowsFollowTheRowBeingWritten) {
  start(test_program("fe_keys"), 24);
  ASSERT_TRUE(wait_for_screens(1));
  EXPECT_TRUE(pane_shows_rows(1, 24));
  send("c");
  ASSERT_TRUE(wait_for([&] { return pane_line(pane(), 24).find("PASS ") == 0; })) << pane();
  EXPECT_EQ(pane_line(pane(), 1), "COMPUTING");  // screen row 2
  ASSERT_TRUE(wait_for_screens(3));     // COMPUTED, and the next key wait
  EXPECT_TRUE(pane_shows_rows(1, 24));
  EXPECT_NE(pane().find("COMPUTED"), std::string::npos) << pane();
  EXPECT_EQ(pane().find("PASS "), std::string::npos) << pane();
  send("q");
  EXPECT_EQ(exit_status(), 0);
}

// The thirty rows of mode 11 in a terminal of 25: the rows around the line
// being typed, with the terminal's cursor at its end; all of them once the
// terminal is large enough.
TEST_F(TerminalRun, TheThirtyRowModeInASmallerTerminalShowsTheLineBeingTyped) {
  start(test_program("fe_draw") + " 11", 25);
  ASSERT_TRUE(wait_for_screens(1));
  EXPECT_TRUE(pane_shows_rows(1, 25, true));
  EXPECT_FALSE(cursor().shown);  // no text cursor on a picture but while a line is typed
  send("i");
  ASSERT_TRUE(wait_for_screens(2));
  EXPECT_TRUE(pane_shows_rows(4, 28, true));
  ASSERT_TRUE(wait_for([&] { return cursor().shown; }));
  EXPECT_EQ(cursor().x, 6);  // after "NAME? " on row 28, the pane's last row
  EXPECT_EQ(cursor().y, 24);
  send("-l 'Bob'");
  send("Enter");
  ASSERT_TRUE(wait_for_screens(3));
  EXPECT_NE(pane().find("HELLO Bob"), std::string::npos) << pane();
  EXPECT_FALSE(cursor().shown);
  shell_output(tmux("resize-window -t t -x 80 -y 30"));
  EXPECT_TRUE(pane_shows_last_screen(true));
  send("q");
  EXPECT_EQ(exit_status(), 0);
}

// A terminal narrower than the screen shows one line that says so.
TEST_F(TerminalRun, ANarrowTerminalAsksForEightyColumns) {
  start(test_program("fe_keys"), 25, 60);
  ASSERT_TRUE(wait_for_screens(1));
  ASSERT_TRUE(wait_for([&] {
    return pane().rfind("Please make the terminal at least 80 characters wide", 0) == 0;
  })) << pane();
  shell_output(tmux("resize-window -t t -x 80 -y 25"));
  EXPECT_TRUE(pane_shows_last_screen());
  send("q");
  EXPECT_EQ(exit_status(), 0);
}

// The programs whose line inputs are typed on a picture show the text cursor
// at the end of the prompt, where the typed characters go.
TEST_F(TerminalRun, EveryLineInputShowsTheTextCursor) {
  const std::string first_server = server_;
  for (const char* program : {"stepresponse", "stepcircuit", "stepcalculus", "meshsolver", "ditherdemo"}) {
    SCOPED_TRACE(program);
    // A server of its own for each program: one still ending could take the next session.
    server_ = first_server + "-" + program;
    std::remove((dir_ / "screens.txt").c_str());
    std::remove((dir_ / "status").c_str());
    start("env DFTLAB_DRIVE_C=" + dir_.path() + " " + test_program(program));
    ASSERT_TRUE(wait_for_screens(1));
    ASSERT_TRUE(wait_for([&] { return cursor().shown; }));
    const TerminalCursor at = cursor();
    std::string prompt = pane_line(pane(), at.y + 1);  // without its trailing blanks
    ASSERT_LE(int(prompt.size()), at.x) << prompt;     // nothing stands after the cursor
    prompt.resize(std::size_t(at.x), ' ');
    EXPECT_NE(prompt.find_last_not_of(' '), std::string::npos);
    EXPECT_EQ(prompt[prompt.find_last_not_of(' ')], '?') << prompt;
    send("C-c");
    ASSERT_TRUE(wait_for_key_notice());
    send("x");
    EXPECT_EQ(exit_status(), 2);
    shell_output(tmux("kill-server") + " 2>/dev/null");
  }
}

TEST_F(TerminalRun, ASignalRestoresTheTerminal) {
  start(test_program("fe_keys"));
  ASSERT_TRUE(wait_for_screens(1));
  pid_t pid = program_pid();
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  EXPECT_EQ(exit_status(), 128 + SIGTERM);
  EXPECT_TRUE(terminal_restored());
}

}  // namespace
}  // namespace dftlab::testing_front_ends
