// The program-level graphics operations (screen modes, lines from the last
// point, erased points, circles) and PNG pictures of the screen.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "console/console.h"

namespace dftlab {
namespace {

// Turns the outcome of an action into a string a test can compare: the message of the FatalError
// it threw, or "" when it returned normally. An exception of another type is not caught here and
// reaches the test framework.
std::string raised(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& e) {
    return e.message;
  }
  return "";
}

// GoogleTest builds a new fixture for each test, so the mode, colours, cursor and last point of
// one test never reach the next. Tests read the resulting surface through the two helpers.
class Graphics : public ::testing::Test {
 protected:
  Console con{"graphics", make_headless_front_end("")};
  // Pixels lie row by row, so (20, 160) on a surface 640 wide is element 160 * 640 + 20 = 102420.
  // There is no range check: x and y must lie on the current surface.
  uint8_t at(int x, int y) { return con.screen().pixels[std::size_t(y * con.screen().width + x)]; }
  int count(uint8_t colour) {
    int n = 0;
    for (uint8_t p : con.screen().pixels) n += p == colour;
    return n;
  }
};

TEST_F(Graphics, ScreenModesOfTheSuiteAndTheirSurfaces) {
  screen_mode(con, 9);
  EXPECT_EQ(con.screen().width, 640);
  EXPECT_EQ(con.screen().height, 350);
  EXPECT_EQ(con.screen().rows, 25);
  screen_mode(con, 9, 1);
  screen_mode(con, 9, 1, 1);
  screen_mode(con, 9, 1, 1, 1);
  screen_mode(con, 11);
  EXPECT_EQ(con.screen().height, 480);
  EXPECT_EQ(con.screen().rows, 30);
  screen_mode(con, 0, 0, 0);
  EXPECT_FALSE(con.screen().graphics());
  EXPECT_EQ(con.screen().rows, 25);

  // Empty braces leave an optional argument unset. Mode 9 takes pages 0 and 1 above, so the cases
  // try page 2 for drawing and for showing; mode 11 refuses page 1 and the text mode page 8.
  struct Case {
    int mode;
    std::optional<int> colour_switch, draw_page, show_page;
  } bad[] = {{1, {}, {}, {}},  {12, {}, {}, {}}, {-1, {}, {}, {}}, {9, 1, 2, {}},
             {9, 1, 1, 2},     {11, 0, 1, {}},   {0, 0, 8, {}},    {9, -1, {}, {}}};
  for (const Case& k : bad)
    EXPECT_EQ(raised([&] { screen_mode(con, k.mode, k.colour_switch, k.draw_page, k.show_page); }),
              "Illegal function call")
        << k.mode;
  EXPECT_EQ(con.screen().mode, 0);  // a refused mode changes nothing
}

TEST_F(Graphics, AChangeOfModeClearsAndHomesTheCursor) {
  screen_mode(con, 9, 1);
  console_color(con, 15, 1);
  console_clear(con);
  console_locate(con, 10, 20);
  graphics_line(con, 0, 0, 100, 0);
  screen_mode(con, 11);
  EXPECT_EQ(con.screen().cursor_row, 1);
  EXPECT_EQ(con.screen().cursor_col, 1);
  // All 307200 pixels must be 0: neither the line nor the background colour 1 of the earlier mode
  // may survive.
  EXPECT_EQ(count(0), 640 * 480);
}

TEST_F(Graphics, DrawingInTheTextModeIsAnIllegalFunctionCall) {
  // No mode is set first, because the console starts in the text mode.
  EXPECT_EQ(raised([&] { graphics_line(con, 0, 0, 10, 10); }), "Illegal function call");
  EXPECT_EQ(raised([&] { graphics_line_to(con, 10, 10); }), "Illegal function call");
  EXPECT_EQ(raised([&] { graphics_preset(con, 1, 1); }), "Illegal function call");
  EXPECT_EQ(raised([&] { graphics_circle(con, 1, 1, 4, 15); }), "Illegal function call");
}

TEST_F(Graphics, LinesContinueFromTheLastPoint) {
  screen_mode(con, 9, 1, 1);
  console_color(con, 7, 1);
  console_clear(con);
  graphics_line(con, 10, 170, 10, 170);  // one dot, the start of a trace
  EXPECT_EQ(count(7), 1);
  graphics_line_to(con, 20, 170);
  graphics_line_to(con, 20, 160);
  // The level line covers x 10 to 20, 11 pixels including the first dot; the upright one adds 10,
  // as the corner (20, 170) is shared.
  EXPECT_EQ(count(7), 21);
  EXPECT_EQ(at(20, 160), 7);
  // A point erased to the background becomes the last point too.
  graphics_preset(con, 15, 170);
  EXPECT_EQ(at(15, 170), 1);
  graphics_line_to(con, 15, 175);
  EXPECT_EQ(at(15, 175), 7);
  // The line started at the erased point, so that pixel is lit again.
  EXPECT_EQ(at(15, 170), 7);
  // Far off-screen ends are clipped, and the next line starts from them.
  graphics_line_to(con, 1e30L, 175);
  graphics_line_to(con, 1e30L, 1e30L);
  EXPECT_EQ(at(639, 175), 7);
  // The last point keeps the unclipped coordinate, but in single precision: 1e30 rounded to float
  // differs from 1e30 as a double, hence the cast.
  EXPECT_EQ(con.screen().last_x, double(1e30f));
}

TEST_F(Graphics, CirclesInTheTwoColourModeDrawInTheForeground) {
  screen_mode(con, 11);
  console_clear(con);
  graphics_circle(con, 100, 100, 4, 14);
  EXPECT_GT(count(15), 8);
  EXPECT_EQ(count(15) + count(0), 640 * 480);  // two colours only
  EXPECT_EQ(at(104, 100), 15);
  EXPECT_EQ(at(100, 100), 0);
  // The centre is the last point: the curve continues from the sample.
  graphics_line_to(con, 110, 100);
  // The circle left its centre dark, so only a line starting there can have lit it.
  EXPECT_EQ(at(100, 100), 15);
  // Colour 0 draws in the background.
  graphics_circle(con, 100, 100, 4, 0);
  EXPECT_EQ(at(104, 100), 0);
}

TEST_F(Graphics, PrintedTextIsDrawnIntoTheCellPixels) {
  screen_mode(con, 9, 1);
  console_color(con, 15, 1);
  console_clear(con);
  console_locate(con, 3, 5);
  console_print(con, "HI", semicolon);
  // Cells are 8 by 14 pixels here, so row 3, columns 5 and 6 cover x 32 to 47 and y 28 to 41.
  int inside = 0, outside = 0;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      if (at(x, y) != 15) continue;
      (x >= 32 && x < 48 && y >= 28 && y < 42 ? inside : outside) += 1;
    }
  EXPECT_GT(inside, 10);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(con.screen().row_text(3), "    HI");
}

// Reads a PNG file as RGB rows.
bool read_png(const std::string& path, int& width, int& height, std::vector<png_byte>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format must be set before the size is computed, since PNG_IMAGE_SIZE depends on it: 640 x
  // 350 in RGB needs 672000 bytes.
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  width = int(image.width);
  height = int(image.height);
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

TEST_F(Graphics, SnapshotsShowTheSurfaceOrTheTextGrid) {
  // The process id keeps test processes running side by side from overwriting each other's
  // picture.
  const std::string path = (std::filesystem::temp_directory_path() /
                           ("dftlab-snapshot-" + std::to_string(getpid()) + ".png")).string();
  int width = 0, height = 0;
  std::vector<png_byte> rgb;
  // Captures by reference, so it reads whichever picture was loaded last, with that picture's
  // width.
  auto colour_at = [&](int x, int y) {
    const png_byte* p = &rgb[std::size_t(y * width + x) * 3];
    return std::vector<int>{p[0], p[1], p[2]};
  };

  screen_mode(con, 9, 1);
  console_color(con, 14, 1);
  console_clear(con);
  graphics_line(con, 0, 10, 639, 10);
  ASSERT_TRUE(write_screen_png(con.screen(), path));
  ASSERT_TRUE(read_png(path, width, height, rgb));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 350);
  EXPECT_EQ(colour_at(300, 10), (std::vector<int>{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(colour_at(300, 11), (std::vector<int>{0, 0, 0xAA}));

  screen_mode(con, 0, 0, 0);
  console_color(con, 15, 1);
  console_clear(con);
  console_locate(con, 2, 3);
  console_print(con, "X", semicolon);
  ASSERT_TRUE(write_screen_png(con.screen(), path));
  ASSERT_TRUE(read_png(path, width, height, rgb));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 400);
  // The text picture has cells of 8 by 16 pixels, 25 rows making 400; row 2, column 3 covers x 16
  // to 23 and y 16 to 31.
  int white_inside = 0, white_outside = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (colour_at(x, y) != std::vector<int>{0xFF, 0xFF, 0xFF}) continue;
      (x >= 16 && x < 24 && y >= 16 && y < 32 ? white_inside : white_outside) += 1;
    }
  EXPECT_GT(white_inside, 5);
  EXPECT_EQ(white_outside, 0);
  std::filesystem::remove(path);

  // A file that cannot be created is reported by the return value, not by an exception.
  EXPECT_FALSE(write_screen_png(con.screen(), "/nonexistent-folder/x.png"));
}

}  // namespace
}  // namespace dftlab
