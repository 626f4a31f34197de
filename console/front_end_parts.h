// Pieces of the terminal front end that work without a terminal: the decoder
// of the terminal's key bytes and the braille picture of a graphics cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace dftlab::terminal {

// Turns the bytes a terminal sends into keys: characters as themselves (DEL
// becomes Backspace 8, LF becomes Enter 13, a UTF-8 character becomes its code
// page character), the escape sequences of cursor, editing, keypad and function
// keys become character 0 followed by the scan code. Unknown sequences and
// characters the code page lacks are dropped.
class KeyDecoder {
 public:
  void feed(std::string_view bytes) { pending_ += bytes; }

  // The next whole key, or "" when none is complete. Bytes that may still grow
  // into a sequence (an Escape alone, a partial sequence) wait for more input
  // unless `timed_out`: then an Escape alone is the Escape key 27.
  std::string next(bool timed_out);

  // True when bytes are held that have not become keys yet.
  bool waiting() const { return !pending_.empty(); }

  void clear() { pending_.clear(); }

 private:
  std::string pending_;
};

// Scan code of a CSI sequence "ESC [ params final", 0 when it is no key.
int csi_scan_code(std::string_view params, char final_byte);
// Scan code of an SS3 sequence "ESC O final", 0 when it is no key.
int ss3_scan_code(char final_byte);

// A text cell of a graphics screen that holds no character, as braille dots:
// the cell's pixels split into 2 x 4 blocks, a dot for each block that holds a
// pixel other than the cell's background, coloured with the most frequent of
// those pixels' colours (`pattern` 0 when there is none).
struct BrailleCell {
  uint8_t pattern = 0;  // dots 1..8 as bits 0..7 (U+2800 + pattern)
  uint8_t colour = 0;
};
BrailleCell braille_cell(const Screen& screen, int row, int col);

// The first screen row that a terminal of `view_rows` rows shows: 1 while the
// cursor is among the top rows, else the row that puts the cursor's row last.
int view_top(const Screen& screen, int view_rows);

// UTF-8 of a code point.
std::string utf8(char32_t code);

// SGR parameters of a palette foreground and background, e.g. "97;44".
std::string ansi_colours(int fg, int bg);

}  // namespace dftlab::terminal
