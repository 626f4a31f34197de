// Whole programs on scripted keys: picturebench's road with the demo picture
// (load, transform, filter, transform back, save, read by ImageMagick), and
// every generator, picture and spectrum entry and the phase table from the
// menus of picturebench, opticsbench and patternbench.
#include <gtest/gtest.h>

#include "imaging/tests/picture_fixture.h"
#include "imaging/two_d_programs.h"

namespace dftlab::imaging {
namespace {

using test::DriveFolder;
using test::magick_read;
using test::ReadPicture;

const std::string transform = "kk\r";  // a key after each pass, Enter at the end

testing::RecordedRun run_program(void (*body)(Console&), const std::string& keys) {
  testing::RecordOptions options;
  options.clock = "10:00:00";
  options.keep_pixels = false;
  return testing::run_recorded("picturebench", body, keys, options);
}

void make_demo_picture(const DriveFolder& drive) {
  const std::string tool = std::string(DFTLAB_BIN_DIR) + "/make_demo_files " + drive.path();
  ASSERT_EQ(std::system(tool.c_str()), 0);
  ASSERT_TRUE(std::filesystem::exists(drive / "PICTURE.BMP"));
}

TEST(PicturebenchRoad, LoadTransformFilterTransformBackSave) {
  DriveFolder drive;
  make_demo_picture(drive);
  const ReadPicture original = magick_read(drive / "PICTURE.BMP");
  ASSERT_TRUE(original.read);
  // 64 points; 1 load PICTURE; 2 transform; 4 3 filter at 8; 3 inverse; 5 save; 9.
  const auto run = run_program(picturebench::run,
                               "6\r1PICTURE\r\r\r2" + transform + "438\r\r3" + transform + "5n9");
  ASSERT_EQ(run.status, 0) << run.last.text;
  EXPECT_TRUE(run.seen("PLOT AS A FUNCTION (Y/N)?"));
  EXPECT_TRUE(run.seen("CUTOFF FREQ. ?"));
  EXPECT_TRUE(run.seen("EXPAND FILE (Y/N)"));
  const ReadPicture filtered = magick_read(drive / "DPICTURE.BMP");
  ASSERT_TRUE(filtered.read);
  EXPECT_EQ(filtered.width, 64);
  EXPECT_EQ(filtered.height, 64);
  // The low-pass keeps the picture but softens its edges.
  EXPECT_FALSE(filtered.grey == original.grey);
  long difference = 0;
  for (std::size_t i = 0; i < original.grey.size(); ++i)
    difference += std::abs(int(uint8_t(filtered.grey[i])) - int(uint8_t(original.grey[i])));
  EXPECT_LT(difference / long(original.grey.size()), 20);
}

TEST(PicturebenchRoad, TransformAndBackSavesThePictureUnchangedAndEnlarged) {
  DriveFolder drive;
  make_demo_picture(drive);
  const std::string original = test::read_file(drive / "PICTURE.BMP");
  auto run = run_program(picturebench::run,
                         "6\r1PICTURE.BMP\r\r\r2" + transform + "3" + transform + "5N9");
  ASSERT_EQ(run.status, 0) << run.last.text;
  EXPECT_TRUE(test::read_file(drive / "DPICTURE.BMP") == original);
  run = run_program(picturebench::run, "6\r1PICTURE\r\r\r5y9");
  ASSERT_EQ(run.status, 0) << run.last.text;
  const ReadPicture enlarged = magick_read(drive / "DPICTURE.BMP");
  ASSERT_TRUE(enlarged.read);
  EXPECT_EQ(enlarged.width, 128);
  EXPECT_EQ(enlarged.height, 128);
}

TEST(PicturebenchRoad, PictureAndSpectrumEntriesAndTheGenerators) {
  DriveFolder drive;
  make_demo_picture(drive);
  // Save before a load, the Bessel function, the Gaussian, grey levels,
  // contrast, then each spectrum entry after a transform: store, multiply,
  // divide (current by stored), truncate; 8 and 0 show the menu again.
  const std::string keys =
      "6\r"
      "5\r"
      "61"
      "2\r\r"
      "62"
      "4,1\r\r"
      "1PICTURE\r\r\r"
      "71"
      "4\r"
      "72"
      "b2\r\r"
      "8"
      "0"
      "2" +
      transform +
      "45"
      "41\r"
      "45"
      "42c\r"
      "444\r\r"
      "49"
      "3" +
      transform + "9";
  const auto run = run_program(picturebench::run, keys);
  ASSERT_EQ(run.status, 0) << run.last.text;
  for (const char* line :
       {"NO PICTURE LOADED: NOTHING SAVED", "WIDTH?", "DIAMETER, CONSTANT?",
        "NUMBER OF BITS GREY SCALE (LESS THAN 16)?", "HOLD BLACK OR WHITE CONSTANT (B/W)?",
        "INPUT MULTIPLICATION FACTOR?", "     C = DIVIDE CURRENT FUNCTION BY STORED FUNCTION",
        "TRUNCATE SPECTRUM ABOVE HARMONIC # ?", "TIME = "})
    EXPECT_TRUE(run.seen(line)) << line;
}

TEST(OpticsAndPatternPrograms, EveryGeneratorAndThePhaseTable) {
  // opticsbench: the slit, the hexagon, the octagon, Bessel, Gaussian; its
  // transform and the phase table; 9 ends.
  auto run = run_program(opticsbench::run,
                         "6\r"
                         "15"
                         "2,20\r\r"
                         "15"
                         "0,0\r\r"
                         "15"
                         "3,0\r\r"
                         "17"
                         "1\r\r"
                         "18"
                         "4,0\r\r"
                         "2" +
                             transform +
                             "4\r"
                             "9");
  ASSERT_EQ(run.status, 0) << run.last.text;
  EXPECT_TRUE(run.seen("INPUT SLIT WIDTH, LENGTH (I.E. TO 2,20)?"));
  EXPECT_TRUE(run.seen("     ONLY THE PHASES OF THE HARMONICS ARE PRINTED"));
  EXPECT_TRUE(run.seen("C/R TO CONTINUE?"));
  // patternbench: bars, Bessel, the disc synthesis; 7 and 8 show the function
  // menu again; 4 ends.
  run = run_program(patternbench::run,
                    "6\r"
                    "31"
                    "3,2\r\r"
                    "33"
                    "2\r\r"
                    "378"
                    "4"
                    "6\r\r"
                    "4");
  ASSERT_EQ(run.status, 0) << run.last.text;
  EXPECT_TRUE(run.seen("INPUT HORIZ, VERT FREQUENCIES (MUST BE BETWEEN 1 AND 32 )?"));
  EXPECT_TRUE(run.seen("TIME = "));
  // The refusals of the smallest grids keep the programs running.
  run = run_program(opticsbench::run,
                    "2\r"
                    "15"
                    "0,0\r\r"
                    "4\r"
                    "9");
  ASSERT_EQ(run.status, 0) << run.last.text;
  EXPECT_TRUE(run.seen("THE HEXAGON AND THE OCTAGON NEED A GRID OF AT LEAST 16 POINTS"));
  EXPECT_TRUE(run.seen("THE PHASE TABLE NEEDS A GRID OF AT LEAST 8 POINTS"));
}

}  // namespace
}  // namespace dftlab::imaging
