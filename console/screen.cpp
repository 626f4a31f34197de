// The text grid of the screen; in the graphics modes every change is also drawn
// into the pixel surface through the drawing hooks.
#include "console/screen.h"

#include "console/numeric.h"

namespace dftlab {

// The colours and the graphics last point carry over from the old mode; an unknown mode is
// reported before any field has changed.
void Screen::set_mode(int new_mode) {
  switch (new_mode) {
    case 0:
      rows = 25, cell_height = 16, width = 0, height = 0;
      break;
    case 9:
      rows = 25, cell_height = 14, width = 640, height = 350;
      break;
    case 11:
      rows = 30, cell_height = 16, width = 640, height = 480;
      break;
    default:
      raise_error("Illegal function call");
  }
  mode = new_mode;
  // Must precede clear(), which only refills the cells already there: mode 11 needs 30 x 80 =
  // 2400, the other modes 2000.
  cells.assign(std::size_t(rows * columns), Cell{' ', fg, bg});
  pixels.assign(std::size_t(width) * std::size_t(height), bg);
  cursor_row = 1;
  cursor_col = 1;
  wrap_pending = false;
  // Run after mode is set, because graphics() decides whether the pixel hook is called; it also
  // bumps generation.
  clear();
}

std::string Screen::row_text(int row) const {
  if (row < 1 || row > rows) return {};
  std::string s;
  for (int col = 1; col <= columns; ++col) s += static_cast<char>(cell(row, col).ch);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string Screen::text() const {
  std::string s;
  for (int row = 1; row <= rows; ++row) s += row_text(row) + "\n";
  return s;
}

void Screen::put_char(int row, int col, unsigned char ch) {
  // cell() does no bounds check, so a position off the grid is dropped here.
  if (row < 1 || row > rows || col < 1 || col > columns) return;
  cell(row, col) = Cell{ch, fg, bg};
  if (graphics()) draw_cell_glyph(*this, row, col);
  touch();
}

void Screen::scroll_up(int first_row, int last_row) {
  if (first_row < 1) first_row = 1;
  if (last_row > rows) last_row = rows;
  if (first_row > last_row) return;
  // Going downwards, each row is copied up before it is overwritten itself. With first_row equal
  // to last_row nothing is copied and the row is just blanked.
  for (int row = first_row; row < last_row; ++row)
    for (int col = 1; col <= columns; ++col) cell(row, col) = cell(row + 1, col);
  for (int col = 1; col <= columns; ++col) cell(last_row, col) = Cell{' ', fg, bg};
  if (graphics()) scroll_pixels(*this, first_row, last_row, bg);
  touch();
}

void Screen::clear() {
  for (Cell& c : cells) c = Cell{' ', fg, bg};
  if (graphics()) clear_pixels(*this, bg);
  touch();
}

}  // namespace dftlab
