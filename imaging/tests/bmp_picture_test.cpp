// picturebench's .BMP files: pictures made by ImageMagick load with their pixel
// bytes, round trips save the same bytes, ImageMagick reads what is saved and
// enlarged, saves are whole, and every refusal creates and changes nothing.
#include "imaging/bmp_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "fuzz/bad_bmp_files.h"
#include "imaging/tests/picture_fixture.h"

namespace dftlab::imaging {
namespace {

using fuzzing::bad_bmp_files;
using fuzzing::BadBmp;
using fuzzing::bmp_file;
using fuzzing::BmpHeaderFields;
using fuzzing::test_level;
using test::DriveFolder;
using test::folder_contents;
using test::magick;
using test::magick_read;
using test::read_file;
using test::ReadPicture;
using test::real_parts;
using test::write_file;

// picturebench's workspace with what its loads keep.
struct Bench {
  // Filled by the load, used by the save: the grid and its display state.
  TwoDWorkspace ws;
  // The name and header bytes a load leaves behind. A save needs them, so a fresh Bench can load
  // but has nothing to save.
  KeptPicture kept;
  // The grid has 2^exponent points each way: the default 6 fits the 64 x 64 pictures, and 1 gives
  // the 2 x 2 grid of the padding test.
  explicit Bench(int exponent = 6) : ws(test::workspace(TwoDProgram::picturebench, exponent)) {}
};

// Fixing the type of `steps` lets tests pass lambdas and plain functions such as `load` alike. The
// inner call must stay qualified, as the bare name would find this wrapper again.
testing::RecordedRun run_on(Bench& bench, const std::string& keys,
                            const std::function<void(Console&, Bench&)>& steps) {
  return test::run_on(bench, keys, steps);
}

// The first return ends the typed name and the others serve the rest of the load's dialogue. Tests
// append the answer to a following save straight after, so the count of returns matters: one too
// few would take that answer away from the save.
const std::string load_keys(const std::string& name) { return name + "\r\r\r"; }

void load(Console& con, Bench& b) { load_bmp_picture(con, b.ws, b.kept); }
void save(Console& con, Bench& b) { save_bmp_picture(con, b.ws, b.kept); }

// Reads four bytes as a little-endian number, highest byte first: 36 04 00 00 (hex) gives 0, 0, 4,
// then 4 x 256 + 54 = 1078. The cast to uint8_t keeps bytes from 80 hex up from being
// sign-extended into the upper bits. Nothing checks the length, so at + 3 must lie inside `bytes`.
uint32_t field(const std::string& bytes, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + std::size_t(i)]);
  return v;
}

// The pixel bytes of an 8-bit M x M file in file order, rows unpadded.
std::vector<float> pixel_bytes(const std::string& file, int m) {
  // Byte 10 of the file header holds the offset of the pixel rows. A row takes its width rounded
  // up to a multiple of 4: m = 2 gives 5 / 4 * 4 = 4 bytes, m = 64 gives 67 / 4 * 4 = 64, so no
  // padding.
  const std::size_t offset = field(file, 10), row_bytes = std::size_t(m + 3) / 4 * 4;
  std::vector<float> bytes;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j)
      bytes.push_back(uint8_t(file[offset + std::size_t(i) * row_bytes + std::size_t(j)]));
  return bytes;
}

// 64 x 64 pictures made by ImageMagick, each with more than 16 grey levels;
// LEVELS holds all of 0..255 in its palette indices.
void make_magick_pictures(const DriveFolder& drive) {
  // The string ends in the format prefix with no space after it, because the output path must
  // follow directly. The path is joined first, since / binds tighter than +.
  const std::string options = " -type Palette -depth 8 -compress none BMP3:";
  ASSERT_TRUE(magick("-size 64x64 gradient:black-white" + options + drive / "GRADIENT.BMP"));
  // A plain-text grey map (P2: width, height, largest value, then the levels) gives ImageMagick
  // the exact test levels without relying on the .BMP code under test.
  std::string grey_map = "P2\n64 64\n255\n";
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j)
      grey_map += std::to_string(test_level(i, j)) + (j == 63 ? "\n" : " ");
  write_file(drive / "levels.pgm", grey_map);
  // The options stand in the same string as the input name, so the folder is put in front of the
  // whole piece. Without dithering, and with 256 colours at tree depth 8, the levels are not to be
  // merged or scattered.
  ASSERT_TRUE(magick(drive / "levels.pgm +dither -colors 256 -treedepth 8 -compress none BMP3:" +
                     drive / "LEVELS.BMP"));
  std::filesystem::remove(drive / "levels.pgm");
  ASSERT_TRUE(magick("-size 64x64 radial-gradient:white-black" + options + drive / "RADIAL.BMP"));
}

TEST(BmpPictures, PicturesMadeByImageMagickLoadWithTheirPixelBytes) {
  DriveFolder drive;
  make_magick_pictures(drive);
  for (const char* name : {"GRADIENT", "LEVELS", "RADIAL"}) {
    SCOPED_TRACE(name);
    const std::string file = read_file(drive / (std::string(name) + ".BMP"));
    // Byte 28 is the low byte of the bits per pixel. It is asserted first because `pixel_bytes`
    // takes one byte for each pixel and would read other depths wrongly.
    ASSERT_EQ(uint8_t(file[28]), 8) << "ImageMagick made an 8-bit picture";
    const std::vector<float> expected = pixel_bytes(file, 64);
    EXPECT_GT(std::set<float>(expected.begin(), expected.end()).size(), 16u);
    Bench b;
    // Set to the opposite of what a load leaves, so that the check for 0 further down proves the
    // load resets it.
    b.ws.show_magnitude = 1;
    const auto run = run_on(b, load_keys(name), load);
    ASSERT_EQ(run.status, 0) << run.last.text;
    EXPECT_TRUE(real_parts(b.ws) == expected);
    // The grid is 65 x 65: indices 0 to 63 hold the picture and 64 is a border row and column. The
    // loop runs to 64 inclusive, so imaginary parts are checked there too.
    for (int i = 0; i <= 64; ++i)
      for (int j = 0; j <= 64; ++j) ASSERT_EQ(b.ws.grid.imag_grid(i, j), 0);
    // The border must be 0 after a load, because an enlarging save averages the last row and
    // column with it.
    for (int k = 0; k <= 64; ++k) {
      EXPECT_EQ(b.ws.grid.real_grid(64, k), 0);
      EXPECT_EQ(b.ws.grid.real_grid(k, 64), 0);
    }
    EXPECT_EQ(b.ws.show_magnitude, 0);
    // 0.025 has no exact binary form, so both sides are compared in single precision.
    EXPECT_EQ(float(b.ws.plot_scale), -0.025f);
    EXPECT_EQ(b.kept.name, name);
    // 1078 is 54 bytes of headers plus 256 palette entries of 4 bytes, which is where the pixel
    // rows start in these files.
    EXPECT_TRUE(b.kept.header == file.substr(0, 1078));
  }
}

TEST(BmpPictures, LoadAndSaveAndATransformRoundTripWriteTheSamePixelBytes) {
  DriveFolder drive;
  make_magick_pictures(drive);
  const std::string original = read_file(drive / "LEVELS.BMP");
  const std::vector<float> pixels = pixel_bytes(original, 64);
  // The round trip depends on this span. A save maps the range of the grid onto 0..255, so with a
  // least value of 0 and a greatest of 255 the factor is 1 and each byte comes back as it was. A
  // picture spanning 0 to 100 would be stretched instead.
  ASSERT_EQ(*std::min_element(pixels.begin(), pixels.end()), 0);
  ASSERT_EQ(*std::max_element(pixels.begin(), pixels.end()), 255);
  {
    Bench b;
    // The name is typed with its extension in lower case, yet the save still goes to DLEVELS.BMP.
    // The final "n" declines the enlargement.
    ASSERT_EQ(run_on(b, load_keys("LEVELS.bmp") + "n",
                     [](Console& con, Bench& b) {
                       load(con, b);
                       save(con, b);
                     })
                  .status,
              0);
    // The whole file comes back: header, palette and rows.
    EXPECT_TRUE(read_file(drive / "DLEVELS.BMP") == original) << "the saved file differs";
    EXPECT_TRUE(real_parts(b.ws) == pixels) << "the save quantises a copy";
  }
  {
    Bench b;
    const std::string transform = test::transform_keys(TransformForm::swap);
    // The transform keys are given twice, once for the forward and once for the inverse transform,
    // and must stand between those of the load and the save.
    const auto run =
        run_on(b, load_keys("LEVELS") + transform + transform + "n", [](Console& con, Bench& b) {
          load(con, b);
          transform_forward_2d(con, b.ws);
          transform_inverse_2d(con, b.ws);
          save(con, b);
        });
    ASSERT_EQ(run.status, 0) << run.last.text;
    // This guards the next check: the values really differ slightly from the pixels, so equal file
    // bytes show that the save rounds to the nearest level rather than cutting off. A 7 that came
    // back as 6.9999 must be saved as 7.
    EXPECT_FALSE(real_parts(b.ws) == pixels) << "the inverse leaves transform rounding";
    EXPECT_TRUE(read_file(drive / "DLEVELS.BMP") == original) << "the saved file differs";
  }
}

TEST(BmpPictures, ImageMagickReadsTheSavedAndTheEnlargedPicture) {
  DriveFolder drive;
  make_magick_pictures(drive);
  const std::string original = read_file(drive / "LEVELS.BMP");
  const ReadPicture source = magick_read(drive / "LEVELS.BMP");
  ASSERT_TRUE(source.read);
  for (const char* answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    Bench b;
    ASSERT_EQ(run_on(b, load_keys("LEVELS") + answer,
                     [](Console& con, Bench& b) {
                       load(con, b);
                       save(con, b);
                     })
                  .status,
              0);
    const std::string saved = read_file(drive / "DLEVELS.BMP");
    const ReadPicture read = magick_read(drive / "DLEVELS.BMP");
    ASSERT_TRUE(read.read);
    if (answer[0] == 'n') {
      EXPECT_EQ(read.width, 64);
      EXPECT_TRUE(read.grey == source.grey);
      continue;
    }
    EXPECT_EQ(read.width, 128);
    EXPECT_EQ(read.height, 128);
    // The header must describe the enlarged file, not the loaded one: total size at 2, width at
    // 18, height at 22 and pixel bytes at 34. Rows of 128 need no padding, so the last is exactly
    // 128 x 128.
    EXPECT_EQ(field(saved, 2), saved.size());
    EXPECT_EQ(field(saved, 18), 128u);
    EXPECT_EQ(field(saved, 22), 128u);
    EXPECT_EQ(field(saved, 34), 128u * 128u);
    // Each pixel through the loaded palette (entry i at 54 + 4i, blue first),
    // from the top row down as ImageMagick gives them.
    const std::vector<float> levels = pixel_bytes(original, 64);
    // Gives 0 outside the picture, as the zero border of the grid does. The last row and column
    // are therefore averaged towards 0: a lone 200 at the right edge is followed by 100.
    const auto level = [&](int i, int j) {
      return i < 64 && j < 64 ? int(levels[std::size_t(i * 64 + j)]) : 0;
    };
    // Blue alone is enough, since in a grey palette the three colours of an entry are equal.
    const auto grey = [&](int index) { return uint8_t(original[54 + 4 * std::size_t(index)]); };
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 64; ++j) {
        const int here = level(i, j), right = level(i, j + 1), below = level(i + 1, j);
        // Each pixel becomes a 2 x 2 block: itself, the mean with its right neighbour, the mean
        // with the one below, and the mean of all four. The averages are taken on palette indices
        // in whole numbers, so 10 and 13 give 11. The palette is applied only afterwards.
        const int expected[2][2] = {
            {here, (here + right) / 2},
            {(here + below) / 2, (here + right + below + level(i + 1, j + 1)) / 4}};
        for (int di = 0; di < 2; ++di)
          for (int dj = 0; dj < 2; ++dj) {
            // File rows run from the bottom up while ImageMagick gives the top row first, so file
            // row 0 is read from row 127, starting at 127 x 128 = 16256.
            const int file_row = 2 * i + di, column = 2 * j + dj;
            ASSERT_EQ(uint8_t(read.grey[std::size_t((127 - file_row) * 128 + column)]),
                      grey(expected[di][dj]))
                << file_row << "," << column;
          }
      }
  }
}

// Rows of a 2 x 2 picture are padded to 4 bytes; its enlargement is 4 x 4,
// averaging the last row and column with the zero border.
TEST(BmpPictures, PaddedRowsAndTheEnlargementOfTheLastRowAndColumn) {
  DriveFolder drive;
  std::string file = bmp_file(BmpHeaderFields{.width = 2, .height = 2}, 2);
  const std::size_t offset = field(file, 10);
  // Two pixels and two padding bytes to a row. The padding is EE hex rather than 0, so a reader
  // that took it for pixels would show 238 in the grid. The eight bytes replace the old rows
  // exactly and leave the file's length alone.
  const std::string rows = std::string("\x03\x04\xEE\xEE", 4) + std::string("\x0A\x14\xEE\xEE", 4);
  file.replace(offset, 8, rows);
  write_file(drive / "TINY.BMP", file);
  Bench b(1);
  b.ws.show_magnitude = 0;
  // One load and two saves: "n" answers the first and "y" the second, which writes the same file
  // again at 4 x 4. The checks below see only the enlarged one.
  ASSERT_EQ(run_on(b, load_keys("TINY") + "n" + "y",
                   [](Console& con, Bench& b) {
                     load(con, b);
                     save(con, b);
                     // Levels 3 to 20 on the scale of 0 to 20.
                     save(con, b);
                   })
                .status,
            0);
  EXPECT_EQ(real_parts(b.ws), (std::vector<float>{3, 4, 10, 20}));
  const std::string saved = read_file(drive / "DTINY.BMP");
  ASSERT_EQ(saved.size(), offset + 4 * 4);
  // The scale starts at 0, not at the least pixel 3: 3 gives 38.25, so 38; 4 gives 51; 10 gives
  // 127.5, rounded up to 128; 20 gives 255.
  const auto level = [](Real v) { return uint8_t(std::floor(v * 255 / 20 + 0.5)); };
  const uint8_t a = level(3), c = level(4), d = level(10), e = level(20);
  // Pixels are turned into levels first and averaged afterwards, cutting off fractions. The order
  // shows: 38 and 51 average to 44, while averaging 3 and 4 first would give 3.5, which is level
  // 45. The inner point of four is (38 + 51 + 128 + 255) / 4 = 118.
  const uint8_t expected[4][4] = {
      {a, uint8_t((a + c) / 2), c, uint8_t(c / 2)},
      {uint8_t((a + d) / 2), uint8_t((a + c + d + e) / 4), uint8_t((c + e) / 2),
       uint8_t((c + e) / 4)},
      {d, uint8_t((d + e) / 2), e, uint8_t(e / 2)},
      {uint8_t(d / 2), uint8_t((d + e) / 4), uint8_t(e / 2), uint8_t(e / 4)}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(uint8_t(saved[offset + std::size_t(4 * i + j)]), expected[i][j]) << i << "," << j;
  EXPECT_EQ(uint8_t(a + 0), 38);
  EXPECT_EQ(uint8_t((a + c) / 2), 44) << "3 and 4 on this scale, 38 and 51, average to 44";
}

// The levels of a save are the nearest of 0..255 on 255 / (max - min) in full
// precision; after a forward transform they are the magnitudes that were shown.
TEST(BmpPictures, TheSaveQuantisesACopyOfWhatThePlotShows) {
  TwoDWorkspace ws = test::workspace(TwoDProgram::picturebench, 2);
  // The range is -2 to 2, so one unit is 255 / 4 = 63.75 levels: 1 lies 3 units above the least
  // value and gives 191.25, so 191, while 0 gives 127.5 and -1 gives 63.75.
  const float values[16] = {-2, 2, 1, 0, 0.5f, -1, 1.5f, -0.25f, 0, 0, 0, 0, 0, 0, 0, 0};
  test::fill(
      ws, [&](int i, int j) { return values[i * 4 + j]; }, [](int, int) { return 0; });
  std::vector<uint8_t> levels = quantised_levels(ws);
  EXPECT_EQ(levels[0], 0);
  EXPECT_EQ(levels[1], 255);
  EXPECT_EQ(levels[2], 191);
  EXPECT_EQ(levels[3], 128);  // 127.5 rounds up
  EXPECT_EQ(levels[5], 64);   // 63.75
  // Values in 0..1: 1 is 255, not the 254 of a single-precision step.
  test::fill(
      ws, [](int i, int j) { return (i * 4 + j) / Real(15); }, [](int, int) { return 0; });
  levels = quantised_levels(ws);
  EXPECT_EQ(levels[15], 255);
  EXPECT_EQ(levels[0], 0);
  // Magnitudes: 3 + 4j shows as 5.
  test::fill(
      ws, [](int i, int j) { return i == 1 && j == 1 ? 3 : 0; },
      [](int i, int j) { return i == 1 && j == 1 ? -4 : 0; });
  // From here the levels are taken from the magnitudes sqrt(re^2 + im^2). The one point that is
  // not 0 has the largest, 5, and gets 255.
  ws.show_magnitude = 1;
  levels = quantised_levels(ws);
  EXPECT_EQ(levels[5], 255);
  EXPECT_EQ(levels[0], 0);
  EXPECT_EQ(ws.grid.real_grid(1, 1), 3) << "the grid keeps its values";
  EXPECT_EQ(ws.grid.imag_grid(1, 1), -4);
}

// What a load or save left: grid, display state and kept picture.
struct State {
  std::vector<float> real, imag;
  float show_magnitude, plot_scale;
  std::string name, header;
  // Compares member by member, the floats exactly, so even a change of one rounding step in the
  // grid counts as a change.
  bool operator==(const State&) const = default;
};

// The values are given in the order of State's members, which must be kept when a member is added.
// The imaginary parts include the border, 65 x 65 of them on the default grid.
State state_of(const Bench& b) {
  std::vector<float> imag;
  for (int i = 0; i <= b.ws.grid_size; ++i)
    for (int j = 0; j <= b.ws.grid_size; ++j) imag.push_back(b.ws.grid.imag_grid(i, j).get());
  return {real_parts(b.ws),       imag,        b.ws.show_magnitude.get(),
          float(b.ws.plot_scale), b.kept.name, b.kept.header};
}

TEST(BmpPictures, NamesThatAreNotOnTheDriveAndMissingFilesAreRefusedWithNothingChanged) {
  DriveFolder drive;
  std::filesystem::create_directories(drive / "SUB");
  // This file does exist, so SUB\INNER is turned away for the path in its name and not because
  // nothing is found there.
  write_file(drive / "SUB/INNER.BMP", bmp_file());
  write_file(drive / "GOOD.BMP", bmp_file());
  write_file(drive / "FOLDER.BMP", "");
  std::filesystem::remove(drive / "FOLDER.BMP");
  // A folder bearing a picture's name must be reported as not found, just like a name that is
  // absent.
  std::filesystem::create_directories(drive / "FOLDER.BMP");
  const struct {
    const char* typed;
    const char* line;
  } cases[] = {
      {"SUB\\INNER", "NO PATH IN THE NAME: SUB\\INNER"},
      {"SUB/INNER", "NO PATH IN THE NAME: SUB/INNER"},
      {"..\\GOOD", "NO PATH IN THE NAME: ..\\GOOD"},
      {"C:GOOD", "NO PATH IN THE NAME: C:GOOD"},
      {"..", "NO PATH IN THE NAME: .."},
      {"MISSING", "FILE NOT FOUND: C:\\MISSING.BMP"},
      {"MISSING.BMP", "FILE NOT FOUND: C:\\MISSING.BMP"},
      {"FOLDER", "FILE NOT FOUND: C:\\FOLDER.BMP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Bench b;
    const auto before_files = folder_contents(drive.path());
    State before;
    const auto run = run_on(b, load_keys("GOOD") + c.typed + "\r\r", [&](Console& con, Bench& b) {
      load(con, b);
      // A successful load leaves 0 and -0.025 here. Other values are put in before the state is
      // recorded, so a refused load that reset the display first would be caught.
      b.ws.show_magnitude = 1;
      b.ws.plot_scale = -7;
      before = state_of(b);
      load(con, b);
    });
    ASSERT_EQ(run.status, 0) << run.last.text;
    EXPECT_TRUE(run.seen(c.line)) << run.last.text;
    EXPECT_TRUE(state_of(b) == before) << "the state changed";
    EXPECT_TRUE(folder_contents(drive.path()) == before_files) << "a file was created or changed";
  }
}

TEST(BmpPictures, ASaveBeforeAnyLoadOrToANameThatCannotBeWrittenIsRefused) {
  DriveFolder drive;
  write_file(drive / "GOOD.BMP", bmp_file());
  {
    Bench b;
    b.ws.grid.real_grid(3, 3) = 7;
    const auto run = run_on(b, "\r", save);
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(run.seen("NO PICTURE LOADED: NOTHING SAVED"));
    EXPECT_EQ(b.ws.grid.real_grid(3, 3), 7);
    EXPECT_EQ(folder_contents(drive.path()).size(), 1u);
  }
  // A folder already holds the name the save wants, so the file cannot be put there. The extra
  // return in the keys below is for the refusal message.
  std::filesystem::create_directories(drive / "DGOOD.BMP");
  const auto before = folder_contents(drive.path());
  Bench b;
  const auto run = run_on(b, load_keys("GOOD") + "n\r", [](Console& con, Bench& b) {
    load(con, b);
    save(con, b);
  });
  ASSERT_EQ(run.status, 0) << run.last.text;
  EXPECT_TRUE(run.seen("CANNOT WRITE C:\\DGOOD.BMP: NOTHING SAVED")) << run.last.text;
  EXPECT_TRUE(folder_contents(drive.path()) == before);
}

TEST(BmpPictures, ASaveCutOffOrFailingAsOnAFullDiskLeavesTheOldFile) {
  DriveFolder drive;
  write_file(drive / "PICTURE12.BMP", bmp_file());
  // The old file is longer than the new one, which takes 1078 + 4096 = 5174 bytes. Had the save
  // written over it in place, either the start or a leftover tail would show.
  const std::string old_bytes = std::string("an older, longer file ") + std::string(20000, 'o');
  for (const bool signal_on_limit : {true, false}) {
    SCOPED_TRACE(signal_on_limit ? "cut off" : "full disk");
    write_file(drive / "DPICTURE.BMP", old_bytes);
    const auto before = folder_contents(drive.path());
    // The save runs in a child process, because the signal for exceeding the file size limit ends
    // the whole process. With the signal off, the write fails with an error instead, as on a full
    // disk, and the program has to report it.
    const test::ChildEnd end = test::run_in_child(
        [] {
          Bench b;
          return run_program_on(
              "picturebench",
              [&](Console& con) {
                screen_mode(con, 9, 1, 1);
                load(con, b);
                save(con, b);
                exit_program(con);
              },
              make_headless_front_end(load_keys("PICTURE12") + "n"));
        },
        2000, signal_on_limit);
    if (signal_on_limit) {
      EXPECT_EQ(end.signal, SIGXFSZ) << "the write was not cut off";
    } else {
      EXPECT_TRUE(end.exited);
      EXPECT_EQ(end.status, 1) << "the error report";
    }
    EXPECT_TRUE(read_file(drive / "DPICTURE.BMP") == old_bytes) << "the old file changed";
    auto after = folder_contents(drive.path());
    // A process killed by the signal cannot tidy up, so its partly written file, named after the
    // target with a leading dot, is left out of the comparison. After a mere write error nothing
    // is left out: the program must have removed it itself.
    for (auto it = after.begin(); it != after.end();)
      it = signal_on_limit && it->first.starts_with(".DPICTURE.BMP.") ? after.erase(it)
                                                                      : std::next(it);
    EXPECT_TRUE(after == before) << "a file was left or changed";
  }
  // Run to its end the same save replaces the file whole.
  Bench b;
  ASSERT_EQ(run_on(b, load_keys("PICTURE12") + "n",
                   [](Console& con, Bench& b) {
                     load(con, b);
                     save(con, b);
                   })
                .status,
            0);
  EXPECT_TRUE(read_file(drive / "DPICTURE.BMP") == bmp_file());
}

// Files each refused (with the line that says why) or read correctly.
const std::map<std::string, const char*> refusals = {
    {"EMPTY", "NOT A .BMP FILE"},
    {"TEXT", "NOT A .BMP FILE"},
    {"HEAD2", "HEADER CUT SHORT"},
    {"HEAD14", "HEADER CUT SHORT"},
    {"HEAD53", "HEADER CUT SHORT"},
    {"HEADONLY", "PIXEL ROWS CUT SHORT"},
    {"NOROWS", "PIXEL ROWS CUT SHORT"},
    {"DATACUT", "PIXEL ROWS CUT SHORT"},
    {"ROWSHALF", "PIXEL ROWS CUT SHORT"},
    {"ODDOFS", "PIXEL OFFSET IS NOT EVEN AND AT LEAST 54"},
    {"ZEROOFS", "PIXEL OFFSET IS NOT EVEN AND AT LEAST 54"},
    {"OFS52", "PIXEL OFFSET IS NOT EVEN AND AT LEAST 54"},
    {"HUGEOFS", "PIXEL ROWS CUT SHORT"},
    {"OFSEND", "PIXEL ROWS CUT SHORT"},
    {"WIDE", "PICTURE IS NOT 64 X 64"},
    {"NARROW", "PICTURE IS NOT 64 X 64"},
    {"NEGWIDE", "PICTURE IS NOT 64 X 64"},
    {"HIGHWIDE", "PICTURE IS NOT 64 X 64"},
    {"TALL", "PICTURE IS NOT 64 X 64"},
    {"SHORT", "PICTURE IS NOT 64 X 64"},
    {"HIGHTALL", "PICTURE IS NOT 64 X 64"},
    {"BITS1", "NOT AN 8-BIT PICTURE"},
    {"BITS4", "NOT AN 8-BIT PICTURE"},
    {"BITS24", "NOT AN 8-BIT PICTURE"},
    {"BITS32", "NOT AN 8-BIT PICTURE"},
    {"RLE8", "COMPRESSED PICTURE"},
    {"FIELDS", "COMPRESSED PICTURE"},
    {"INFO12", "INFORMATION HEADER TOO SHORT"},
    {"BA", "NOT A .BMP FILE"},
    {"LOWBM", "NOT A .BMP FILE"},
};
// Only the length of this list is used, in the count check below. A file whose name is not in
// `refusals` is expected to load.
const char* const loads[] = {"EXTRA",   "NOPAL",   "PAL16",   "PALHUGE", "GAP",
                             "TOPDOWN", "INFO124", "INFOBIG", "SIZE0",   "SIZEBIG"};

TEST(BmpPictures, MalformedAndUnusualFilesLoadCorrectlyOrAreRefusedWithNothingChanged) {
  const std::vector<BadBmp> files = bad_bmp_files();
  // Makes whoever adds a malformed file also enter it in one of the two lists.
  ASSERT_EQ(files.size(), refusals.size() + std::size(loads));
  DriveFolder drive;
  std::string good = bmp_file();
  // GOOD holds the test levels inverted, so a load of BAD shows.
  for (std::size_t i = 1078; i < good.size(); ++i) good[i] = char(255 - uint8_t(good[i]));
  write_file(drive / "GOOD.BMP", good);
  std::vector<float> expected;
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) expected.push_back(float(test_level(i, j)));
  for (const BadBmp& file : files) {
    SCOPED_TRACE(file.name + ": " + file.what);
    write_file(drive / "BAD.BMP", file.bytes);
    const auto before_files = folder_contents(drive.path());
    Bench b;
    State before;
    const auto run = run_on(b, load_keys("GOOD") + load_keys("BAD"), [&](Console& con, Bench& b) {
      load(con, b);
      // Recorded between the two loads, so a refusal is measured against the good picture and not
      // against an empty workspace.
      before = state_of(b);
      load(con, b);
    });
    ASSERT_EQ(run.status, 0) << run.last.text;
    EXPECT_TRUE(folder_contents(drive.path()) == before_files);
    const auto refused = refusals.find(file.name);
    if (refused != refusals.end()) {
      EXPECT_TRUE(run.seen(std::string(refused->second) + ": C:\\BAD.BMP")) << run.last.text;
      EXPECT_TRUE(run.seen(" THIS IS NOT A LEGAL .BMP FILE - ENTER TO CONTINUE"));
      // The message gives the real length of the file, whatever size its header claims.
      EXPECT_TRUE(run.seen(" LOF =  " + std::to_string(file.bytes.size()) + "\n"));
      EXPECT_TRUE(state_of(b) == before) << "the state changed";
      continue;
    }
    // The first stored row goes to grid row 0 whatever the sign of the height, so the top-down
    // picture gives the same grid as the others.
    EXPECT_TRUE(real_parts(b.ws) == expected) << "rows in file order";
    EXPECT_EQ(b.kept.name, "BAD");
    // The kept bytes run up to the file's own pixel offset, so a longer header or a gap before the
    // rows is kept as well.
    EXPECT_TRUE(b.kept.header == file.bytes.substr(0, field(file.bytes, 10)));
  }
}

// The header and palette are kept from the load: the save works after the
// loaded file has gone.
TEST(BmpPictures, ASaveNeedsNotTheLoadedFile) {
  DriveFolder drive;
  write_file(drive / "GONE.BMP", bmp_file());
  Bench b;
  ASSERT_EQ(run_on(b, load_keys("GONE") + "n",
                   [&](Console& con, Bench& b) {
                     load(con, b);
                     std::filesystem::remove(drive / "GONE.BMP");
                     save(con, b);
                   })
                .status,
            0);
  EXPECT_FALSE(std::filesystem::exists(drive / "GONE.BMP")) << "no file is made in its place";
  EXPECT_TRUE(read_file(drive / "DGONE.BMP") == bmp_file());
}

// The top-down picture is saved top-down, with the sizes of the file written.
TEST(BmpPictures, ASavedHeaderCarriesItsSizesAndTheHeightsSign) {
  DriveFolder drive;
  // The header claims a file size of 0, so the size checked below can only come from the save
  // itself.
  const std::string top_down = bmp_file(BmpHeaderFields{.height = -64, .file_size = 0}, 64);
  write_file(drive / "TOPDOWN.BMP", top_down);
  Bench b;
  ASSERT_EQ(run_on(b, load_keys("TOPDOWN") + "y",
                   [](Console& con, Bench& b) {
                     load(con, b);
                     save(con, b);
                   })
                .status,
            0);
  const std::string saved = read_file(drive / "DTOPDOWN.BMP");
  EXPECT_EQ(field(saved, 2), saved.size());
  // The field is read unsigned, so the cast brings back the sign: 4294967168 is -128, twice the
  // loaded -64.
  EXPECT_EQ(int32_t(field(saved, 22)), -128);
  EXPECT_TRUE(saved.substr(54, 1078 - 54) == top_down.substr(54, 1078 - 54))
      << "the palette is kept";
}

}  // namespace
}  // namespace dftlab::imaging
