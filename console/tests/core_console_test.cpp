// Printing, keys, line input, endings and run_program, in-process on the
// headless front end with the screen read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "console/console.h"
#include "console/testing/recorded_run.h"

namespace dftlab {
namespace {

// A console on a key buffer, for the operations that do not end the program.
struct ScreenFixture : ::testing::Test {
  // The key buffer is empty, so a test on this fixture can print and move the cursor but has no
  // key to read.
  Console con{"demo", make_headless_front_end("")};
  std::string row(int r) const { return con.screen().row_text(r); }
};

// Text output that only keeps lines, as a printer does: the rules must serve it too.
struct LinesOutput : TextOutput {
  // Starts with one empty line so that back() is valid and the first column is 0.
  std::vector<std::string> lines{""};
  void write(std::string_view text) override {
    for (char c : text) {
      // Wraps when the 81st character arrives, not after the 80th. A full line followed by
      // new_line therefore opens one new line, not two.
      if (lines.back().size() == 80) lines.emplace_back();
      lines.back() += c;
    }
  }
  void new_line() override { lines.emplace_back(); }
  int column() const override { return int(lines.back().size()); }
};

TEST(PrintZones, CommaMovesToTheNextZoneOrLine) {
  struct Case {
    int start_column;
    std::vector<std::string> expected;  // lines after printing X at the column, ",", "Y"
  };
  // Columns count from 0 and zones start at multiples of 14. Starting at 0, X leaves the output at
  // 1 and Y goes to 14; starting at 41, X leaves it at 42, itself a zone start, so 14 blanks lead
  // to 56. The empty last entry is the line opened by the closing line end.
  const Case cases[] = {
      {0, {"X             Y", ""}},
      {50, {std::string(50, '.') + "X     Y", ""}},   // 6 blanks: Y in column 56
      {55, {std::string(55, '.') + "X", "Y", ""}},    // from 56: no full zone left
      {59, {std::string(59, '.') + "X", "Y", ""}},    // from 60: new line, no blanks
      {40, {std::string(40, '.') + "X Y", ""}},       // from 41: 1 blank
      {41, {std::string(41, '.') + "X" + std::string(14, ' ') + "Y", ""}},  // from a zone start: 14
  };
  for (const auto& c : cases) {
    LinesOutput out;
    print_items(out, {std::string(std::size_t(c.start_column), '.') + "X", comma, "Y"});
    EXPECT_EQ(out.lines, c.expected) << c.start_column;
  }
}

TEST(PrintZones, LineFitForNumbersAndStrings) {
  LinesOutput out;
  print_items(out, {std::string(75, '.'), semicolon, Single(-12345), semicolon, "ABCDEF"});
  // "-12345 " (7 characters) does not fit in the 5 columns left; "ABCDEF" then fits.
  EXPECT_EQ(out.lines, (std::vector<std::string>{std::string(75, '.'), "-12345 ABCDEF", ""}));

  // 73 + 7 = 80 characters fill the line exactly, so the number stays on it and the line end opens
  // a single new line.
  LinesOutput fits;
  print_items(fits, {std::string(73, '.'), semicolon, Single(-12345)});
  EXPECT_EQ(fits.lines, (std::vector<std::string>{std::string(73, '.') + "-12345 ", ""}));

  // From column 0 a text longer than the line is written whole and wraps.
  LinesOutput wraps;
  print_items(wraps, {std::string(100, 'x')});
  EXPECT_EQ(wraps.lines, (std::vector<std::string>{std::string(80, 'x'), std::string(20, 'x'), ""}));
}

TEST(PrintZones, SeparatorsSpacesAndLineEnds) {
  LinesOutput out;
  // The closing semicolon holds back the line end, so B follows A on the same line.
  print_items(out, {"A", semicolon});
  // Items with no separator between them join as with a semicolon. The count of blanks is taken
  // modulo 80: 83 gives 3, which follow the blank that ends the number, making 4 before C.
  print_items(out, {"B", Single(0.5), console_spaces(83), "C"});
  // An empty list prints just a line end.
  print_items(out, {});
  // A negative count gives no blanks; the one before 7 is the place of its sign.
  print_items(out, {"N", console_spaces(-4), 7});
  EXPECT_EQ(out.lines, (std::vector<std::string>{"AB .5    C", "", "N 7 ", ""}));
}

TEST_F(ScreenFixture, PrintingOnTheScreen) {
  console_print(con, "A =", Single(1.5), semicolon, "B =", Single(-2));
  // A positive number has a blank where the minus sign would stand, and a blank follows each
  // number. row_text drops the one after -2.
  EXPECT_EQ(row(1), "A = 1.5 B =-2");
  EXPECT_EQ(con.screen().cursor_row, 2);
  EXPECT_EQ(con.screen().cursor_col, 1);
  // 80 characters and a line end: the next text is on the very next row.
  console_print(con, std::string(80, '*'));
  console_print(con, "NEXT");
  EXPECT_EQ(row(2), std::string(80, '*'));
  EXPECT_EQ(row(3), "NEXT");
}

TEST_F(ScreenFixture, ScrollingAreaIsAllRowsButTheLast) {
  console_locate(con, 25, 1);
  console_print(con, std::string(80, 'L'), semicolon);  // fills the last row, no scroll
  EXPECT_EQ(row(25), std::string(80, 'L'));
  EXPECT_EQ(row(1), "");
  console_locate(con, 1, 1);
  for (int i = 1; i <= 30; ++i) console_print(con, "LINE", i);
  // The line end after each line scrolls: the cursor waits on an empty row 24.
  EXPECT_EQ(row(1), "LINE 8");
  EXPECT_EQ(row(23), "LINE 30");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(25), std::string(80, 'L'));
  EXPECT_EQ(con.screen().cursor_row, 24);
  EXPECT_EQ(con.screen().cursor_col, 1);
}

TEST_F(ScreenFixture, LocateColourAndClear) {
  console_color(con, 15, 1);
  console_locate(con, 3, 10);
  console_print(con, "X", semicolon);
  EXPECT_EQ(row(3), std::string(9, ' ') + "X");
  EXPECT_EQ(con.screen().cell(3, 10).fg, 15);
  EXPECT_EQ(con.screen().cell(3, 10).bg, 1);
  console_locate(con, 5);  // the column stays
  EXPECT_EQ(con.screen().cursor_col, 11);
  // Gives the message of the error, or "none" if the position was accepted; in that case the
  // cursor really moves.
  auto error_of = [&](int r, int c) {
    try {
      console_locate(con, r, c);
    } catch (const FatalError& e) {
      return e.message;
    }
    return std::string("none");
  };
  // Rows 0 and 26 and column 81 lie just outside the 25 by 80 grid. The corner 25, 80 is accepted
  // although row 25 is not part of the scrolling area.
  EXPECT_EQ(error_of(0, 1), "Illegal function call");
  EXPECT_EQ(error_of(26, 1), "Illegal function call");
  EXPECT_EQ(error_of(1, 81), "Illegal function call");
  EXPECT_EQ(error_of(25, 80), "none");
  console_clear(con);
  // Each of the 25 blank rows comes out as a bare line end.
  EXPECT_EQ(con.screen().text(), std::string(25, '\n'));
  // Clearing fills the cells with the current background, here the 1 set at the start of the test.
  EXPECT_EQ(con.screen().cell(1, 1).bg, 1);
  EXPECT_EQ(con.screen().cursor_row, 1);
}

TEST(Screen, Modes) {
  Screen s;
  s.set_mode(9);
  EXPECT_EQ(s.rows, 25);
  // 25 rows of 14 pixels make the 350 pixel lines; in mode 11, 30 rows share 480.
  EXPECT_EQ(s.cell_height, 14);
  EXPECT_EQ(s.pixels.size(), 640u * 350u);
  s.set_mode(11);
  EXPECT_EQ(s.rows, 30);
  EXPECT_EQ(s.cells.size(), 30u * 80u);
  EXPECT_EQ(s.pixels.size(), 640u * 480u);
  s.set_mode(0);
  EXPECT_EQ(s.rows, 25);
  // Going back to text mode drops the pixel surface.
  EXPECT_TRUE(s.pixels.empty());
  EXPECT_THROW(s.set_mode(5), FatalError);
}

// ----------------------------------------------------------------------- keys

TEST(Keys, HeadlessBytes) {
  // The explicit length is needed because the keys contain zero bytes, at which a plain literal
  // would be cut.
  Console con("keys", make_headless_front_end(std::string("\0\0x\0Ha\r\nb\n\r\0\0\0M", 16)));
  EXPECT_EQ(read_key(con), "");  // the pair 0, 0: nothing waiting
  EXPECT_EQ(read_key(con), "x");
  EXPECT_EQ(read_key(con), std::string("\0H", 2));  // Up
  EXPECT_EQ(wait_key(con), "a");
  EXPECT_EQ(wait_key(con), "\r");  // CR LF is one Enter
  EXPECT_EQ(wait_key(con), "b");
  EXPECT_EQ(wait_key(con), "\r");  // LF, then CR: two Enters
  EXPECT_EQ(wait_key(con), "\r");
  EXPECT_EQ(wait_key(con), std::string("\0M", 2));  // the wait skips the pair 0, 0
  // At the end of the keys even a poll throws instead of returning an empty key, so a polling loop
  // ends rather than spinning forever.
  EXPECT_THROW(read_key(con), EndOfInput);
}

// ----------------------------------------------------------------------- line input

struct InputRun {
  int status;
  std::string screen;
};

// The text of the screen the run ended on.
template <typename Body>
InputRun run_with_keys(const std::string& keys, Body body) {
  const testing::RecordedRun run = testing::run_recorded("demo", body, keys);
  // Uses `last` rather than the shots, so that text printed after the final key wait is included.
  return {run.status, run.last.text};
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  // Moves on by one character after a match, so overlapping matches count separately.
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(InputLine, TwoNumbersRedoCases) {
  struct Case {
    const char* first_line;  // refused, then "7,8" is typed
    bool overflow;
  };
  // In order: too few fields, too many, a bad first field, a bad second field, and a quoted
  // number. The last two are beyond the range of a Single (about 3.4E38), one in each field, and
  // bring an Overflow notice before the redo.
  const Case cases[] = {{"1", false},    {"1,2,3", false}, {"5x,2", false}, {"1,2x", false},
                        {"\"1\",2", false}, {"1E39,2", true}, {"1,-4E38", true}};
  for (const auto& c : cases) {
    Single a = 1.5, b = -2;
    auto r = run_with_keys(std::string(c.first_line) + "\r7,8\r",
                           [&](Console& con) { input_line(con, "A, B", {a, b}); });
    EXPECT_EQ(r.status, 0) << c.first_line;
    EXPECT_EQ(a.get(), 7.0f);
    EXPECT_EQ(b.get(), 8.0f);
    EXPECT_EQ(count_of(r.screen, "Redo from start"), 1) << c.first_line;
    EXPECT_EQ(count_of(r.screen, "Overflow"), c.overflow ? 1 : 0) << c.first_line;
    std::string expected_start = std::string("A, B? ") + c.first_line + "\n" +
                                 (c.overflow ? "Overflow\n" : "") + "Redo from start\nA, B? 7,8\n";
    // Compares just the beginning, as the rest of the text is the line ends of the empty rows.
    EXPECT_EQ(r.screen.substr(0, expected_start.size()), expected_start) << c.first_line;
  }
}

TEST(InputLine, RedoLeavesTheOldValues) {
  Single a = 1.5, b = -2;
  // The first field is good and the second is not. That `a` keeps 1.5 shows that no target is
  // assigned until the whole line is accepted.
  auto r = run_with_keys("5,x\r", [&](Console& con) { input_line(con, "A, B", {a, b}); });
  EXPECT_EQ(r.status, 3);  // the key input ended at the repeated prompt
  EXPECT_EQ(a.get(), 1.5f);
  EXPECT_EQ(b.get(), -2.0f);
}

TEST(InputLine, AcceptedLines) {
  struct Case {
    const char* keys;
    // In the numeric table -1000 is a marker, not a result: it selects the case with two targets.
    double number;
    const char* text;
  };
  // One numeric target, then one string target.
  const Case numbers[] = {{"\r", 0, ""}, {"1,\r", -1000, ""},           {"  -2.5  \r", -2.5, ""}, {"&H10\r", 16, ""},
                          {"1D2#\r", 100, ""},     {"12\b3\r", 13, ""},      {"99\x1b" "4\r", 4, ""}};
  // Among the lines, an empty one gives 0, the backspace in "12\b3" removes the 2 and leaves 13,
  // and Escape discards the 99 so that 4 remains. That literal is split because \x1b4 would be
  // read as one escape.
  for (const auto& c : numbers) {
    // Starts at 99, which no case expects, so a target left untouched shows up.
    Single v = 99, w = 99;
    auto r = run_with_keys(c.keys, [&](Console& con) {
      if (c.number == -1000)
        input_line(con, "N", {w, v});  // "1," with two targets: the empty field is 0
      else
        input_line(con, "N", {v});
    });
    if (c.number == -1000) {
      EXPECT_EQ(w.get(), 1.0f);
      EXPECT_EQ(v.get(), 0.0f);
      continue;
    }
    EXPECT_EQ(r.status, 0) << c.keys;
    EXPECT_EQ(v.get(), float(c.number)) << c.keys;
    EXPECT_EQ(count_of(r.screen, "Redo"), 0) << c.keys;
  }
  // Blanks around an unquoted text are cut, while quotes protect a comma. Unquoted, "a,b" makes
  // two fields for one target and is refused, so its case types the line again in quotes.
  const Case texts[] = {{"   lead\r", 0, "lead"},
                        {"trail   \r", 0, "trail"},
                        {"\"A, B\"\r", 0, "A, B"},
                        {"\"Q\"  \r", 0, "Q"},
                        {"a,b\r\"a,b\"\r", 0, "a,b"},
                        {"C:\\X.WAV\r", 0, "C:\\X.WAV"}};
  for (const auto& c : texts) {
    std::string s = "old";
    auto r = run_with_keys(c.keys, [&](Console& con) { input_line(con, "NAME", {s}); });
    EXPECT_EQ(r.status, 0) << c.keys;
    EXPECT_EQ(s, c.text) << c.keys;
  }
}

TEST(InputLine, MixedTargetsIntegersAndDoubles) {
  std::string name;
  Double d;
  int i = 0;
  // The second line has three fields for the one target, so it is refused as well and the keys run
  // out. This run is checked for its Overflow count alone; name, d and i are filled by the next
  // one.
  auto r = run_with_keys("40000\r\"X\",0.1,-3\r", [&](Console& con) {
    int first = 5;
    input_line(con, "I", {first});  // 40000 is beyond 16 bits: Overflow, then redo
    (void)first;
  });
  EXPECT_EQ(count_of(r.screen, "Overflow"), 1);
  r = run_with_keys("\"X\",0.1,-2.5\r", [&](Console& con) { input_line(con, "", {name, d, i}); });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screen.substr(0, 2), "? ");  // an empty prompt shows "? " alone
  EXPECT_EQ(name, "X");
  // By way of a Single the value would be about 0.10000000149 and the comparison would fail.
  EXPECT_EQ(d.get(), 0.1);  // double precision kept
  EXPECT_EQ(i, -2);         // halves to even
}

TEST(InputLine, LongLinesAndEcho) {
  std::string s;
  // 300 characters are typed but the line takes no more than 255; Enter still ends it.
  auto r = run_with_keys(std::string(300, '7') + "\r", [&](Console& con) { input_line(con, "L", {s}); });
  EXPECT_EQ(s, std::string(255, '7'));
  // The 3 characters of the prompt and 77 sevens fill the first row of 80.
  EXPECT_EQ(r.screen.substr(0, 80), "L? " + std::string(77, '7'));
}

TEST(InputLine, ControlCBreaks) {
  Single v = 1;
  // The literal is split because 5 is a hex digit and would join the escape. The break comes
  // before Enter, so v keeps its value, and the notice follows the typed 12 directly.
  auto r = run_with_keys("12\x03" "5\r", [&](Console& con) { input_line(con, "N", {v}); });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(v.get(), 1.0f);
  EXPECT_EQ(r.screen.substr(0, 12), "N? 12*Break*");
}

// ----------------------------------------------------------------------- endings

TEST(Endings, StatusAndNotices) {
  // The statuses checked below: 0 for a plain return, program_end and program_stop, 1 for a fatal
  // error or an exception that escapes the body, 3 when the keys run out. A break gives 2 and has
  // tests of its own.
  auto r = run_with_keys("", [](Console&) {});
  EXPECT_EQ(r.status, 0);
  r = run_with_keys("", [](Console& con) {
    console_print(con, "BEFORE");
    program_end(con);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screen, "BEFORE\n" + std::string(24, '\n'));

  // The semicolon leaves the cursor behind X, so the pattern also checks that the notice first
  // ends that line and then leaves an empty one.
  r = run_with_keys("", [](Console& con) {
    console_print(con, "X", semicolon);
    program_stop(con);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(std::regex_search(
      r.screen, std::regex("^X\n\nSTOP in module DEMO     at address [0-9A-F]{4}:[0-9A-F]{4}\n")))
      << r.screen;

  r = run_with_keys("", [](Console& con) { report_fatal_error(con, "Bad file name"); });
  EXPECT_EQ(r.status, 1);
  // The length is 1 for the leading line end, 13 for "Bad file name", then the suffix and 1 for
  // its line end.
  EXPECT_EQ(r.screen.substr(0, 1 + 13 + location_suffix("demo", code_location("Bad file name")).size() + 1),
            "\nBad file name" + location_suffix("demo", code_location("Bad file name")) + "\n");

  // Out of memory has its own message; another standard exception is reported as unprintable,
  // without its what() text.
  r = run_with_keys("", [](Console&) { throw std::bad_alloc(); });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find("Out of memory in module"), std::string::npos);
  r = run_with_keys("", [](Console&) { throw std::runtime_error("x"); });
  EXPECT_NE(r.screen.find("Unprintable error in module"), std::string::npos);
  r = run_with_keys("", [](Console& con) { wait_key(con); });
  EXPECT_EQ(r.status, 3);
}

TEST(Endings, LocationSuffix) {
  // The name is put in capitals and padded to 8 characters, but a longer one such as SOUNDBENCH is
  // not cut. The address is split into its high and low 16 bits, four hex digits each.
  EXPECT_EQ(location_suffix("average", 0x12ABCDEFu), " in module AVERAGE  at address 12AB:CDEF");
  EXPECT_EQ(location_suffix("soundbench", 0x0000000Fu), " in module SOUNDBENCH at address 0000:000F");
  // The address of a message is fixed: the same in every run and build.
  EXPECT_EQ(code_location("Overflow"), 0x3CF02B8Bu);
  EXPECT_EQ(location_suffix("demo", code_location("Overflow")), " in module DEMO     at address 3CF0:2B8B");
  EXPECT_NE(code_location("Overflow"), code_location("STOP"));
}

// An interactive front end: keys from a list, counting the waits in a record
// that outlives it.
struct PersonRecord {
  std::vector<std::string> keys;
  int waits = 0;
  int flushes = 0;
  bool break_pending = false;
};
struct PersonFrontEnd : FrontEnd {
  PersonRecord& r;
  explicit PersonFrontEnd(PersonRecord& record) : r(record) {}
  std::string poll_key(const Screen&) override { return ""; }
  std::string wait_key(const Screen&) override {
    ++r.waits;
    // A wait beyond the listed keys ends the run instead of hanging the test. It has been counted
    // by then, so `waits` still shows it.
    if (r.keys.empty()) throw EndOfInput{};
    std::string k = r.keys.front();
    r.keys.erase(r.keys.begin());
    return k;
  }
  void present(const Screen&, bool) override {}
  bool interactive() const override { return true; }
  // Reports a pending break once and clears it, so that the wait for the notice's key is not
  // broken off again.
  bool take_break() override { return std::exchange(r.break_pending, false); }
  void flush_keys() override { ++r.flushes; }
};

TEST(Endings, HitAnyKeyOnlyWhenInteractive) {
  PersonRecord person;
  person.keys = {"q"};
  std::string text;
  int status = run_program_on(
      "demo", [&](Console& con) { report_fatal_error(con, "Overflow"); },
      std::make_unique<PersonFrontEnd>(person));
  EXPECT_EQ(status, 1);
  // The single wait is the one for the key after the error notice, as the body reads no key
  // itself.
  EXPECT_EQ(person.waits, 1);
  EXPECT_GE(person.flushes, 1);

  // A pending break ends the program at the next keyboard access.
  PersonRecord breaking;
  breaking.break_pending = true;
  breaking.keys = {"k"};
  status = run_program_on(
      "demo",
      [&](Console& con) {
        console_print(con, "POLLING", semicolon);
        // The screen must be read here, since the console is gone once the run returns. The
        // rethrow lets run_program_on see the break and return 2; swallowing it would end the body
        // normally.
        try {
          read_key(con);
        } catch (...) {
          text = con.screen().row_text(1) + "|" + con.screen().row_text(2);
          throw;
        }
      },
      std::make_unique<PersonFrontEnd>(breaking));
  EXPECT_EQ(status, 2);
  EXPECT_EQ(breaking.waits, 1);  // the notice's key
  EXPECT_EQ(text, "POLLING*Break*|Hit any key to return to system");
}

// ----------------------------------------------------------------------- environment

using testing::ScopedEnvironment;

TEST(ScreenLog, OneTextGridAndAFormFeedLineAtEachKeyWait) {
  std::string path = ::testing::TempDir() + "core_screen_log.txt";
  // Removes a log left by an earlier run, so that the comparison sees the text of this one.
  std::remove(path.c_str());
  ScopedEnvironment log("DFTLAB_SCREEN_LOG", path);
  // x answers wait_key, 7 and Enter answer input_line, the pair 0, 0 makes one empty poll, and y
  // ends the loop. The empty poll adds no grid to the log, which is why three are expected.
  auto r = run_with_keys(std::string("x7\r\0\0y", 7), [](Console& con) {
    console_print(con, "FIRST   ");
    wait_key(con);
    Single v;
    input_line(con, "V", {v});
    while (read_key(con).empty()) {
    }
  });
  EXPECT_EQ(r.status, 0);
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  std::string blank_rows(23, '\n');
  std::string expected = "FIRST\n" + std::string(24, '\n') + "\f\n" +      // wait_key
                         "FIRST\nV?\n" + blank_rows + "\f\n" +              // input_line (trailing blank cut)
                         "FIRST\nV? 7\n" + blank_rows + "\f\n";             // the poll that got "y"
  EXPECT_EQ(content.str(), expected);
  std::remove(path.c_str());
}

TEST(Snapshots, OnePictureAtEachKeyWaitNumberedInOrder) {
  // The process id keeps test processes that run at the same time out of each other's directories.
  std::string dir = ::testing::TempDir() + "core_snapshots_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  ScopedEnvironment snapshots("DFTLAB_SNAPSHOT_DIR", dir);
  // The screen does not change between the two waits, yet each gets its own picture.
  auto r = run_with_keys("ab", [](Console& con) {
    console_print(con, "ONE");
    wait_key(con);
    wait_key(con);
  });
  EXPECT_EQ(r.status, 0);
  for (const char* name : {"/screen-0001.png", "/screen-0002.png"}) {
    std::ifstream png(dir + name, std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    // The letters PNG are bytes 1 to 3 of the eight-byte signature that opens a PNG file.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/screen-0003.png"));
  std::filesystem::remove_all(dir);
}

TEST(Clock, FrozenByTheEnvironment) {
  ScopedEnvironment clock("DFTLAB_CLOCK", "23:59:58");
  ScopedEnvironment date("DFTLAB_DATE", "07-04-1991");
  Console con("clock", make_headless_front_end(""));
  // 23 * 3600 + 59 * 60 + 58 = 86398.
  EXPECT_EQ(clock_seconds(con), 86398.0f);
  EXPECT_EQ(clock_time(con), "23:59:58");
  EXPECT_EQ(clock_date(con), "07-04-1991");
  EXPECT_EQ(elapsed_since(con, clock_seconds(con)), 0.0f);
  // Across midnight the time counts on through it.
  EXPECT_EQ(elapsed_since(con, 86399.0f), 86399.0f);
}

TEST(Clock, LiveClockFormats) {
  Console con("clock", make_headless_front_end(""));
  // The seconds may start with a 6, which leaves room for a leap second.
  EXPECT_TRUE(std::regex_match(clock_time(con), std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]")));
  EXPECT_TRUE(std::regex_match(clock_date(con), std::regex("[01][0-9]-[0-3][0-9]-[0-9]{4}")));
  float t = clock_seconds(con);
  EXPECT_GE(t, 0.0f);
  // The limit is above 86400 because a float rounds a time just before midnight, such as
  // 86399.999, up to 86400.
  EXPECT_LT(t, 86401.0f);
  float e = elapsed_since(con, t);
  EXPECT_GE(e, 0.0f);
  // Allows a slow machine some seconds between the two readings. A midnight between them does no
  // harm, as the elapsed time counts through it.
  EXPECT_LT(e, 5.0f);
}

}  // namespace
}  // namespace dftlab
