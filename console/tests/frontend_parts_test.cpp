// The terminal key decoder, the braille picture of graphics cells and the
// character set shared by the window and terminal front ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/code_page.h"
#include "console/front_end_parts.h"

namespace dftlab {
namespace {

std::string ext(int scan_code) { return std::string(1, '\0') + char(scan_code); }

// All keys of `bytes` fed at once, with the escape timeout passed at the end.
std::vector<std::string> decode(const std::string& bytes) {
  terminal::KeyDecoder decoder;
  decoder.feed(bytes);
  std::vector<std::string> keys;
  for (std::string key; !(key = decoder.next(false)).empty();) keys.push_back(key);
  for (std::string key; !(key = decoder.next(true)).empty();) keys.push_back(key);
  return keys;
}

TEST(TerminalKeyDecoder, SequencesOfTheCommonTerminalsGiveTheirScanCodes) {
  struct Case {
    const char* bytes;
    int scan_code;
  };
  const Case cases[] = {
      {"\x1b[A", 72},   {"\x1b[B", 80},   {"\x1b[C", 77},   {"\x1b[D", 75},
      {"\x1bOA", 72},   {"\x1bOD", 75},   {"\x1b[1;5A", 72}, {"\x1b[1;2D", 75},
      {"\x1b[E", 76},   {"\x1b[G", 76},   {"\x1bOE", 76},   {"\x1b[H", 71},
      {"\x1b[F", 79},   {"\x1bOH", 71},   {"\x1bOF", 79},   {"\x1b[1~", 71},
      {"\x1b[7~", 71},  {"\x1b[4~", 79},  {"\x1b[8~", 79},  {"\x1b[5~", 73},
      {"\x1b[6~", 81},  {"\x1b[2~", 82},  {"\x1b[3~", 83},  {"\x1bOP", 59},
      {"\x1bOS", 62},   {"\x1b[1;2P", 59}, {"\x1b[11~", 59}, {"\x1b[15~", 63},
      {"\x1b[17~", 64}, {"\x1b[21~", 68}, {"\x1b[[A", 59},  {"\x1b[[E", 63},
  };
  for (const Case& c : cases) {
    std::vector<std::string> keys = decode(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << "bytes " << (c.bytes + 1);
    EXPECT_EQ(keys[0], ext(c.scan_code)) << "bytes " << (c.bytes + 1);
  }
}

TEST(TerminalKeyDecoder, CharactersAndControlKeys) {
  EXPECT_EQ(decode("aZ5 "), (std::vector<std::string>{"a", "Z", "5", " "}));
  EXPECT_EQ(decode("\r"), std::vector<std::string>{"\r"});
  EXPECT_EQ(decode("\n"), std::vector<std::string>{"\r"});        // Enter
  EXPECT_EQ(decode("\x7f"), std::vector<std::string>{"\x08"});    // Backspace
  EXPECT_EQ(decode("\t\x03"), (std::vector<std::string>{"\t", "\x03"}));
  // UTF-8 characters become their code page characters; others are dropped.
  EXPECT_EQ(decode("\xc3\xa9x"), (std::vector<std::string>{"\x82", "x"}));  // e acute
  EXPECT_EQ(decode("\xe2\x82\xac" "b"), std::vector<std::string>{"b"});     // euro sign
}

TEST(TerminalKeyDecoder, UnknownSequencesAreDroppedAndDecodingGoesOn) {
  EXPECT_EQ(decode("\x1b[99~x\x1b[200;1Zy"), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(decode("a\x1b[Bb\x1bOCc"),
            (std::vector<std::string>{"a", ext(80), "b", ext(77), "c"}));
}

TEST(TerminalKeyDecoder, EscapeAloneIsTheEscapeKeyOnlyAfterTheTimeout) {
  terminal::KeyDecoder decoder;
  decoder.feed("\x1b");
  EXPECT_EQ(decoder.next(false), "");
  EXPECT_TRUE(decoder.waiting());
  decoder.feed("[");  // a sequence arriving in pieces
  EXPECT_EQ(decoder.next(false), "");
  decoder.feed("6~");
  EXPECT_EQ(decoder.next(false), ext(81));
  EXPECT_FALSE(decoder.waiting());

  decoder.feed("\x1b");
  EXPECT_EQ(decoder.next(true), "\x1b");
  EXPECT_FALSE(decoder.waiting());

  // Escape followed by an ordinary key, and Escape twice.
  EXPECT_EQ(decode("\x1bq"), (std::vector<std::string>{"\x1b", "q"}));
  EXPECT_EQ(decode("\x1b\x1b"), (std::vector<std::string>{"\x1b", "\x1b"}));
  EXPECT_EQ(decode("\x1b\x1b[A"), (std::vector<std::string>{"\x1b", ext(72)}));
  // A sequence cut short by the timeout is dropped, not read as keys.
  EXPECT_EQ(decode("\x1b[1;"), std::vector<std::string>{});
}

TEST(CodePage, ShownAndTypedCharactersAgree) {
  EXPECT_EQ(code_page_char('A'), U'A');
  EXPECT_EQ(code_page_char(0xB3), U'\u2502');  // light vertical line
  EXPECT_EQ(code_page_char(0xDB), U'\u2588');  // full block
  EXPECT_EQ(code_page_char(0), U' ');
  for (int ch = 1; ch < 255; ++ch) {
    if (ch == ' ') continue;
    EXPECT_EQ(code_page_byte(code_page_char(static_cast<unsigned char>(ch))), ch) << ch;
  }
  EXPECT_EQ(code_page_byte(U'\u20ac'), -1);
  EXPECT_EQ(terminal::utf8(U'\u2800' + 0xFF), "\xe2\xa3\xbf");
  EXPECT_EQ(terminal::utf8(U'\u00e9'), "\xc3\xa9");
}

// The rows a smaller terminal shows: the top ones, down to the cursor's row
// while it stands lower; a terminal of the screen's rows or more shows them all.
TEST(TerminalView, TheTopRowFollowsTheCursorsRow) {
  Screen text, pixels;
  pixels.set_mode(11);  // 30 rows
  struct Case {
    Screen* screen;
    int cursor_row, view_rows, top;
  };
  const Case cases[] = {
      {&text, 1, 24, 1},    {&text, 24, 24, 1},   {&text, 25, 24, 2},   {&text, 25, 25, 1},
      {&text, 25, 40, 1},   {&text, 25, 10, 16},  {&text, 99, 24, 2},   {&text, 0, 24, 1},
      {&pixels, 28, 25, 4}, {&pixels, 30, 25, 6}, {&pixels, 12, 25, 1}, {&pixels, 30, 30, 1},
  };
  for (const Case& c : cases) {
    c.screen->cursor_row = c.cursor_row;
    EXPECT_EQ(terminal::view_top(*c.screen, c.view_rows), c.top)
        << c.screen->rows << " rows, cursor on " << c.cursor_row << ", " << c.view_rows << " shown";
  }
}

TEST(TerminalColours, PcPaletteOrderBecomesAnsiOrder) {
  EXPECT_EQ(terminal::ansi_colours(15, 1), "97;44");  // white on blue
  EXPECT_EQ(terminal::ansi_colours(7, 1), "37;44");
  EXPECT_EQ(terminal::ansi_colours(9, 1), "94;44");   // light blue
  EXPECT_EQ(terminal::ansi_colours(4, 6), "31;43");   // red on brown
  EXPECT_EQ(terminal::ansi_colours(0, 8), "30;100");
}

// A graphics screen without the drawing hooks: pixels set directly.
struct BrailleScreen : ::testing::Test {
  Screen screen;
  void SetUp() override { use_mode(9, 25, 1); }
  void use_mode(int mode, int rows, uint8_t bg) {
    screen.mode = mode;
    screen.rows = rows;
    screen.cell_height = mode == 9 ? 14 : 16;
    screen.width = 640;
    screen.height = rows * screen.cell_height;
    screen.cells.assign(std::size_t(rows * Screen::columns), Cell{' ', 15, bg});
    screen.pixels.assign(std::size_t(640 * screen.height), bg);
  }
  void set(int x, int y, uint8_t colour) { screen.pixels[std::size_t(y * 640 + x)] = colour; }
};

TEST_F(BrailleScreen, EachBlockOfTheCellIsOneDot) {
  EXPECT_EQ(terminal::braille_cell(screen, 1, 1).pattern, 0);
  set(0, 0, 14);  // top left block: dot 1
  EXPECT_EQ(terminal::braille_cell(screen, 1, 1).pattern, 0x01);
  set(7, 13, 14);  // bottom right block: dot 8
  set(4, 3, 14);   // right column, second block of 14 / 4 rows: dot 5
  set(3, 7, 14);   // left column, third block: dot 3
  terminal::BrailleCell cell = terminal::braille_cell(screen, 1, 1);
  EXPECT_EQ(cell.pattern, 0x01 | 0x80 | 0x10 | 0x04);
  EXPECT_EQ(cell.colour, 14);
  // Pixels of the next cells stay out of this one.
  set(8, 0, 12);
  set(0, 14, 12);
  EXPECT_EQ(terminal::braille_cell(screen, 1, 1).pattern, 0x01 | 0x80 | 0x10 | 0x04);
  EXPECT_EQ(terminal::braille_cell(screen, 1, 2).pattern, 0x01);
  EXPECT_EQ(terminal::braille_cell(screen, 2, 1).pattern, 0x01);
}

TEST_F(BrailleScreen, MostFrequentColourAndTheCellsOwnBackground) {
  for (int x = 16; x < 24; ++x) set(x, 347, 10);  // row 25, column 3: a green line
  set(16, 349, 12);
  terminal::BrailleCell cell = terminal::braille_cell(screen, 25, 3);
  EXPECT_EQ(cell.pattern, 0x40 | 0x80);
  EXPECT_EQ(cell.colour, 10);
  // A cell cleared to another background: its pixels of that colour are empty.
  screen.cell(25, 3).bg = 10;
  cell = terminal::braille_cell(screen, 25, 3);
  EXPECT_EQ(cell.pattern, 0xFF);  // the blue pixels differ now
  EXPECT_EQ(cell.colour, 1);
}

TEST_F(BrailleScreen, TallCellsOfTheTwoColourMode) {
  use_mode(11, 30, 0);
  set(639, 479 - 3, 15);  // last cell, last block of 4 rows
  EXPECT_EQ(terminal::braille_cell(screen, 30, 80).pattern, 0x80);
  set(639, 479 - 4, 15);  // the block above
  EXPECT_EQ(terminal::braille_cell(screen, 30, 80).pattern, 0x80 | 0x20);
}

}  // namespace
}  // namespace dftlab
