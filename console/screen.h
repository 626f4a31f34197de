// The screen model: an 80-column text grid with cursor, colours and scrolling
// area, and in the graphics modes a pixel surface of palette indices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dftlab {

struct Cell {
  unsigned char ch = ' ';
  uint8_t fg = 7;
  uint8_t bg = 0;
};

// RGB of the 16-colour palette index i (0 black, 1 blue, ... 15 white).
struct Rgb {
  uint8_t r, g, b;
};
Rgb palette_colour(int index);

struct Screen {
  static constexpr int columns = 80;

  int mode = 0;           // 0 text, 9 (640 x 350, 16 colours), 11 (640 x 480, 2 colours)
  int rows = 25;          // text rows: 25, or 30 in mode 11
  int cell_height = 16;   // pixel rows of a text row: 14 in mode 9, 16 in mode 11 and text
  int width = 0;          // pixel surface: 0 x 0 in mode 0
  int height = 0;
  std::vector<Cell> cells;       // rows x columns, row-major, row 1 first
  std::vector<uint8_t> pixels;   // width x height palette indices
  int cursor_row = 1;            // 1-based
  int cursor_col = 1;            // 1-based
  uint8_t fg = 7;
  uint8_t bg = 0;
  double last_x = 0, last_y = 0;  // graphics last point
  unsigned long generation = 0;   // bumped on every change, so front ends can skip redraws
  // Text filled column 80 of the cursor row: the next character starts the next
  // row first, and a line end there only moves down (no empty line between).
  bool wrap_pending = false;
  // A line is being typed (input_line). The front ends show the text cursor
  // then in the graphics modes too; the text mode always shows it.
  bool line_input = false;
  bool cursor_shown() const { return !graphics() || line_input; }

  Screen() { set_mode(0); }

  // Selects the mode's grid and surface, cleared to the background colour,
  // cursor at row 1, column 1.
  void set_mode(int new_mode);

  Cell& cell(int row, int col) { return cells[std::size_t((row - 1) * columns + (col - 1))]; }
  const Cell& cell(int row, int col) const {
    return cells[std::size_t((row - 1) * columns + (col - 1))];
  }

  // Text of one row (1-based) with trailing blanks removed.
  std::string row_text(int row) const;
  // All rows, one per line, trailing blanks removed.
  std::string text() const;

  bool graphics() const { return mode != 0; }

  // Text-grid mutations (console/screen.cpp). In a graphics mode each also
  // updates the pixels through the drawing hooks below.
  void put_char(int row, int col, unsigned char ch);  // current colours
  void scroll_up(int first_row, int last_row);       // rows move up one, last row cleared
  void clear();                                      // all cells and pixels to bg

  void touch() { ++generation; }
};

// Drawing hooks (console/graphics.cpp): the glyph of cell (row, col) drawn into
// the pixels with its colours; text rows first..last moved up one cell height
// with the last cleared to `bg`; the whole surface cleared to `bg`.
void draw_cell_glyph(Screen& screen, int row, int col);
void scroll_pixels(Screen& screen, int first_row, int last_row, uint8_t bg);
void clear_pixels(Screen& screen, uint8_t bg);

// Pixel drawing on the surface (console/graphics.cpp); coordinates of any size
// are clipped, never an error. Reals round to the nearest pixel.
void draw_line(Screen& screen, double x1, double y1, double x2, double y2, uint8_t colour);
void draw_circle(Screen& screen, double x, double y, double radius, uint8_t colour);
void set_pixel(Screen& screen, double x, double y, uint8_t colour);

// Writes the picture of the screen as a PNG file (console/png_snapshot.cpp): the
// pixel surface in a graphics mode, the text grid drawn with the 8 x 16 font in
// the text mode. False when it cannot be written.
bool write_screen_png(const Screen& screen, const std::string& path);

}  // namespace dftlab
