// Pictures of the screen as PNG files (libpng).
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "console/font.h"
#include "console/screen.h"

namespace dftlab {

namespace {

constexpr int glyph_width = 8;
constexpr int text_glyph_height = 16;

// RGB rows of the picture: the pixel surface through the palette in a graphics
// mode, the text grid drawn with the 8 x 16 font in the text mode.
std::vector<png_byte> screen_rgb(const Screen& s, int& width, int& height) {
  std::vector<png_byte> rgb;
  auto put = [&rgb](int colour) {
    Rgb c = palette_colour(colour);
    rgb.insert(rgb.end(), {c.r, c.g, c.b});
  };
  if (s.graphics()) {
    width = s.width;
    height = s.height;
    rgb.reserve(std::size_t(width) * std::size_t(height) * 3);
    for (int i = 0; i < width * height; ++i) put(std::size_t(i) < s.pixels.size() ? s.pixels[std::size_t(i)] : 0);
    return rgb;
  }
  width = Screen::columns * glyph_width;
  height = s.rows * text_glyph_height;
  rgb.reserve(std::size_t(width) * std::size_t(height) * 3);
  for (int y = 0; y < height; ++y) {
    const int row = y / text_glyph_height + 1;
    for (int col = 1; col <= Screen::columns; ++col) {
      const Cell& cell = s.cell(row, col);
      const uint8_t bits = font_glyph(text_glyph_height, cell.ch)[y % text_glyph_height];
      for (int x = 0; x < glyph_width; ++x) put((bits & (0x80 >> x)) ? cell.fg : cell.bg);
    }
  }
  return rgb;
}

// Writes the rows with libpng; its errors come back through longjmp, so no
// C++ object with a destructor lives in this frame.
bool write_png_rows(std::FILE* out, int width, int height, png_byte* rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, rgb + std::size_t(y) * std::size_t(width) * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_screen_png(const Screen& screen, const std::string& path) {
  int width = 0, height = 0;
  std::vector<png_byte> rgb = screen_rgb(screen, width, height);
  if (width <= 0 || height <= 0) return false;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  bool ok = write_png_rows(out, width, height, rgb.data());
  ok = std::fflush(out) == 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace dftlab
