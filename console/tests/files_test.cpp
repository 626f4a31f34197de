// Random-access and text files, drive-letter names and whole-file writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "console/tests/file_test_support.h"

namespace dftlab {
namespace {

using namespace testing_files;

// Runs file operations through drive-letter names and then looks at the host folder directly, so
// that both the answers and the bytes on disk are checked. The fixture gives a test its own
// scratch folder as drive C and a console without keys; files are opened under a number, used
// through that number, and closed. Errors are compared by message through raised. Tests that need
// no drive folder of their own stand outside the fixture.
class Files : public ::testing::Test {
 protected:
  ScratchFolder folder;
  // Members are initialised in the order of declaration: the folder must exist before its path is
  // read here, and the setting must be in place before the console is made. Destruction runs the
  // other way, so the folder goes last.
  EnvSetting drive{"DFTLAB_DRIVE_C", folder.path()};
  std::unique_ptr<Console> con = quiet_console();
  Console& c() { return *con; }
};

TEST_F(Files, RandomOpenOfAMissingNameCreatesAnEmptyFile) {
  random_file_open(c(), "C:\\NEW.DAT", 1, 2);
  EXPECT_TRUE(std::filesystem::exists(folder / "NEW.DAT"));
  // Opening writes no record, so the file is empty although its record length is 2.
  EXPECT_EQ(std::filesystem::file_size(folder / "NEW.DAT"), 0u);
  EXPECT_EQ(file_length(c(), 1), 0);
  // An existing file keeps its bytes.
  write_file(folder / "OLD.DAT", "abcdef");
  random_file_open(c(), "C:\\OLD.DAT", 2, 1);
  // The length is in bytes and does not depend on the record length given at the open.
  EXPECT_EQ(file_length(c(), 2), 6);
}

TEST(IntToBytes, LowByteFirstTwosComplement) {
  struct Case {
    int16_t value;
    // The rows give the length 2 explicitly, since a plain literal would end at its first zero
    // byte: 256 is the bytes 00 01.
    std::string bytes;
  } cases[] = {{-1, std::string("\xff\xff", 2)},  {256, std::string("\x00\x01", 2)},
               {0, std::string("\x00\x00", 2)},   {1024, std::string("\x00\x04", 2)},
               {-32768, std::string("\x00\x80", 2)}, {0x1234, std::string("\x34\x12", 2)}};
  for (const Case& k : cases) EXPECT_EQ(int_to_bytes(k.value), k.bytes) << k.value;
}

TEST_F(Files, RecordsRoundTripAndReadsPastTheEndGiveZeros) {
  random_file_open(c(), "C:\\REC.DAT", 1, 2);
  const int16_t values[] = {-1, -32768, 32767, 0, 1234};
  // Records are numbered from 1. With 2 bytes each, five of them make the 10 bytes expected below.
  for (int i = 0; i < 5; ++i) random_file_put(c(), 1, i + 1, values[i]);
  EXPECT_EQ(file_length(c(), 1), 10);
  for (int i = 0; i < 5; ++i) {
    // Starts at a value that is not in the file, so a read that leaves the variable alone is
    // noticed. The read past the end does the same, where 0 is expected.
    int16_t v = 7;
    random_file_get(c(), 1, i + 1, v);
    EXPECT_EQ(v, values[i]);
  }
  int16_t beyond = 7;
  random_file_get(c(), 1, 1000, beyond);
  EXPECT_EQ(beyond, 0);
  // Record numbers are rounded: 1.6 is record 2.
  int16_t rounded = 0;
  // Record 2 holds values[1], which is -32768.
  random_file_get(c(), 1, 1.6L, rounded);
  EXPECT_EQ(rounded, -32768);

  // A mapped field reads the record buffer; past the end it holds zero bytes.
  random_file_open(c(), "C:\\REC.DAT", 2, 1);
  FieldVar byte;
  // Maps one byte of the record buffer of file 2 to the variable. The reads that follow name no
  // variable; their result shows through this field.
  random_file_field(c(), 2, 1, byte);
  random_file_get(c(), 2, 1);
  EXPECT_EQ(byte.value(), std::string("\xff", 1));
  // With one-byte records, number 11 is the first byte after the 10 that exist.
  random_file_get(c(), 2, 11);
  EXPECT_EQ(byte.value(), std::string(1, '\0'));
}

TEST_F(Files, PutsPastTheEndExtendTheFileWithZerosAndOverwriteInPlace) {
  write_file(folder / "SONG.WAV", "ABCDEFGH");
  random_file_open(c(), "C:\\SONG.WAV", 2, 2);
  FieldVar field;
  random_file_field(c(), 2, 2, field);
  field_assign(field, int_to_bytes(0x0102));
  // Record 6 of 2 bytes starts at (6 - 1) * 2 = 10, two bytes beyond the old end at 8. The value
  // 0x0102 is stored low byte first, as 02 01.
  random_file_put(c(), 2, 6);  // bytes 10 and 11; 8 and 9 stay zero
  field_assign(field, "xyz");   // cut to the width
  // Record 1 covers the bytes A and B, and only "xy" of the three characters fits the field.
  random_file_put(c(), 2, 1);
  field_assign(field, "q");     // padded with a blank
  random_file_put(c(), 2, 2);
  EXPECT_EQ(field.value(), "q ");
  EXPECT_EQ(file_length(c(), 2), 12);
  // Closed first, so that the direct read below sees what was written.
  file_close(c(), 2);
  EXPECT_EQ(read_file(folder / "SONG.WAV"), std::string("xyq EFGH\0\0\x02\x01", 12));
}

TEST_F(Files, FailuresRaiseTheirMessages) {
  write_file(folder / "DATA.TXT", "1\n");
  // Number 1 stays open as a record file for the whole table: the rows on record numbers, on a
  // number in use and on text input from a record file rely on it.
  random_file_open(c(), "C:\\OPEN.DAT", 1, 2);
  struct Case {
    const char* what;
    std::function<void()> action;
    const char* message;
  } cases[] = {
      {"random file in a missing folder", [&] { random_file_open(c(), "C:\\NODIR\\X.DAT", 2, 2); },
       "Path not found"},
      {"missing text file", [&] { text_file_open(c(), "C:\\PIANO00.HAR", 3); }, "File not found"},
      {"text file in a missing folder", [&] { text_file_open(c(), "C:\\NODIR\\P.HAR", 3); },
       "Path not found"},
      {"record 0", [&] { random_file_get(c(), 1, 0); }, "Bad record number"},
      {"negative record", [&] { random_file_put(c(), 1, -3, int16_t(1)); }, "Bad record number"},
      {"file number 0", [&] { random_file_open(c(), "C:\\A.DAT", 0, 1); }, "Bad file name or number"},
      {"file number 256", [&] { file_length(c(), 256); }, "Bad file name or number"},
      {"number not open", [&] { random_file_get(c(), 4, 1); }, "Bad file name or number"},
      {"number already open", [&] { text_file_open(c(), "C:\\DATA.TXT", 1); }, "File already open"},
      {"empty name", [&] { random_file_open(c(), "", 2, 1); }, "Bad file name"},
      {"wildcard name", [&] { text_file_open(c(), "C:\\*.HAR", 2); }, "Bad file name"},
      {"a folder", [&] { random_file_open(c(), "C:\\", 2, 1); }, "Path/File access error"},
      {"text input from a record file", [&] {
         Single x;
         text_file_input(c(), 1, {x});
       }, "Bad file mode"},
      {"record length 0", [&] { random_file_open(c(), "C:\\A.DAT", 2, 0); }, "Bad record length"},
  };
  // The rows run in order on one console. Several failing opens use number 2 in turn, so a failed
  // open must not keep its number occupied.
  for (const Case& k : cases) EXPECT_EQ(raised(k.action), k.message) << k.what;
  // Nothing was created by the failed opens.
  EXPECT_FALSE(std::filesystem::exists(folder / "A.DAT"));
  EXPECT_FALSE(std::filesystem::exists(folder / "NODIR"));
}

TEST_F(Files, OpenExistingNeverCreatesAndOnlyReads) {
  // A missing file or a folder is answered with false, not with an error, so a caller can ask
  // without catching anything.
  EXPECT_FALSE(random_file_open_existing(c(), "C:\\MISSING.WAV", 1, 1));
  EXPECT_FALSE(std::filesystem::exists(folder / "MISSING.WAV"));
  EXPECT_FALSE(random_file_open_existing(c(), "C:\\", 1, 1));  // a folder
  write_file(folder / "IN.WAV", std::string("\x05\x00", 2));
  ASSERT_TRUE(random_file_open_existing(c(), "C:\\in.wav", 1, 2));
  int16_t v = 0;
  random_file_get(c(), 1, 1, v);
  EXPECT_EQ(v, 5);
  // Reading works, but writing through this open is refused, and the bytes on disk are compared
  // afterwards to show that nothing got through.
  EXPECT_EQ(raised([&] { random_file_put(c(), 1, 1, int16_t(9)); }), "Bad file mode");
  EXPECT_EQ(read_file(folder / "IN.WAV"), std::string("\x05\x00", 2));
}

TEST_F(Files, CloseOneOrAllAndReopenTheNumber) {
  random_file_open(c(), "C:\\A.DAT", 1, 1);
  random_file_open(c(), "C:\\B.DAT", 2, 1);
  FieldVar field;
  // Maps a field of file 1 that is still in use after the file is closed; reading it then must
  // still give its one byte.
  random_file_field(c(), 1, 1, field);
  file_close(c(), 1);
  file_close(c(), 1);  // closing a number that is not open does nothing
  EXPECT_EQ(raised([&] { random_file_get(c(), 1, 1); }), "Bad file name or number");
  EXPECT_EQ(field.value().size(), 1u);  // still safe to read after the close
  // The freed number can take the same file again, this time with another record length.
  random_file_open(c(), "C:\\A.DAT", 1, 2);
  close_all_files(c());
  // Number 2 was never closed by itself, so this shows that close_all_files reached it.
  EXPECT_EQ(raised([&] { file_length(c(), 2); }), "Bad file name or number");
  random_file_open(c(), "C:\\B.DAT", 2, 1);  // the number is free again
}

TEST_F(Files, DriveLetterNamesFindAnyLetterCase) {
  // The folders and the file are in mixed case on purpose, so that the typed names below match
  // only when letter case is ignored.
  std::filesystem::create_directories(folder / "Waves/Old");
  write_file(folder / "Waves/Old/Song.wav", "RIFF");
  EXPECT_EQ(c().host_path("C:\\WAVES\\OLD\\SONG.WAV"), folder / "Waves/Old/Song.wav");
  EXPECT_EQ(c().host_path("c:\\waves\\old\\song.WAV"), folder / "Waves/Old/Song.wav");
  EXPECT_EQ(c().host_path("C:/Waves/OLD/song.wav"), folder / "Waves/Old/Song.wav");
  // The folder is found as Waves, but no SONG2.WAV exists, so the last part keeps its typed
  // letters.
  EXPECT_EQ(c().host_path("\\WAVES\\SONG2.WAV"), folder / "Waves/SONG2.WAV");  // root of C:
  // A new name keeps the letters as typed, below the folders that exist.
  EXPECT_EQ(c().host_path("C:\\WAVES\\NEW\\X.WAV"), folder / "Waves/NEW/X.WAV");
  random_file_open(c(), "C:\\waves\\old\\SONG.WAV", 1, 1);
  EXPECT_EQ(file_length(c(), 1), 4);
  EXPECT_TRUE(file_exists(c(), "C:\\WAVES\\OLD\\SONG.WAV"));
  EXPECT_FALSE(file_exists(c(), "C:\\WAVES\\OLD"));  // a folder is not a file
  EXPECT_FALSE(file_exists(c(), "C:\\WAVES\\NONE.WAV"));
  // The exact name wins over another letter case.
  write_file(folder / "Waves/Old/SONG.WAV", "RIFFRIFF");
  // Both spellings now exist, which needs a host file system that tells letter case apart.
  EXPECT_EQ(c().host_path("C:\\WAVES\\OLD\\SONG.WAV"), folder / "Waves/Old/SONG.WAV");
}

// A typed name never leaves the drive's folder: ".." stops at its root, as on
// a real drive, and goes up only within the folders below it.
TEST_F(Files, ParentFoldersStopAtTheDriveRoot) {
  std::filesystem::create_directories(folder / "Waves");
  EXPECT_EQ(c().host_path("C:\\..\\ESCAPED"), folder / "ESCAPED");
  EXPECT_EQ(c().host_path("C:\\..\\..\\..\\X.WAV"), folder / "X.WAV");
  // The first ".." goes from WAVES back to the root, and the second has nowhere to go and stays
  // there.
  EXPECT_EQ(c().host_path("C:\\WAVES\\..\\..\\X.WAV"), folder / "X.WAV");
  // NEW does not exist, yet the ".." after it cancels it: the steps are worked out on the name,
  // not by entering folders.
  EXPECT_EQ(c().host_path("C:\\WAVES\\.\\NEW\\..\\X.WAV"), folder / "Waves/X.WAV");
  EXPECT_EQ(c().host_path("\\..\\X.WAV"), folder / "X.WAV");
  // A name without a drive is on drive C:, from its root (a typed path "..\\").
  EXPECT_EQ(c().host_path("..\\ESCAPED"), folder / "ESCAPED");
  EXPECT_EQ(c().host_path("WAVES\\X.WAV"), folder / "Waves/X.WAV");
  random_file_open(c(), "C:\\..\\ESCAPED", 1, 1);
  file_close(c(), 1);
  EXPECT_TRUE(std::filesystem::exists(folder / "ESCAPED"));
  // Looks beside the scratch folder, where the file would have landed if ".." had been passed on
  // to the host.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.path()).parent_path() / "ESCAPED"));
}

TEST(DriveFolder, DefaultsToTheCurrentFolder) {
  // An empty optional removes the variable for the length of this test. Names are then looked up
  // in the folder the tests run in, so they are chosen not to exist there.
  EnvSetting unset("DFTLAB_DRIVE_C", std::nullopt);
  auto con = quiet_console();
  EXPECT_EQ(con->host_path("C:\\SURELY_NOT_HERE.WAV"), "SURELY_NOT_HERE.WAV");
  EXPECT_EQ(con->host_path("NOT_HERE\\X.WAV"), "NOT_HERE/X.WAV");
}

TEST_F(Files, WholeFileWritesReplaceWithoutAnOldTail) {
  write_whole_file(c(), "C:\\PIC.BMP", "ABCDEFGHIJ");
  // Shorter than the first text and typed in another case: it must replace the same file, and none
  // of the ten old bytes may remain.
  write_whole_file(c(), "C:\\pic.bmp", "XY");
  EXPECT_EQ(read_file(folder / "PIC.BMP"), "XY");
  EXPECT_EQ(raised([&] { write_whole_file(c(), "C:\\NODIR\\PIC.BMP", "XY"); }), "Path not found");
  // Only the target is left in the folder: no temporary files.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder.path())) ++entries, (void)e;
  // A single entry also shows that pic.bmp was not created next to PIC.BMP.
  EXPECT_EQ(entries, 1);
}

TEST_F(Files, AFailedWholeFileWriteLeavesTheOldFileIntact) {
  write_file(folder / "PIC.BMP", "OLD CONTENTS");
  // A file size limit makes the write fail part way, as a full disk would.
  struct sigaction ignore {}, saved {};
  // By default this signal ends the process when the limit is passed. Ignored, it lets the write
  // return an error that the code under test can report.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &saved);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  // Only the soft limit is lowered, so the old value can be set again without special rights. The
  // 100000 bytes written below go well past 4096.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  // The message is kept and checked only after the limit is lifted, because the test framework's
  // own output could otherwise run into it.
  const std::string message = raised([&] { write_whole_file(c(), "C:\\PIC.BMP", std::string(100000, 'x')); });
  setrlimit(RLIMIT_FSIZE, &old_limit);
  sigaction(SIGXFSZ, &saved, nullptr);
  EXPECT_EQ(message, "Disk full");
  EXPECT_EQ(read_file(folder / "PIC.BMP"), "OLD CONTENTS");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder.path())) ++entries, (void)e;
  // A part-written temporary file must be gone after the failure too.
  EXPECT_EQ(entries, 1);
}

TEST_F(Files, TextInputReadsFieldsAcrossLineEndsAndCommas) {
  write_file(folder / "PIANO00.HAR",
             "1, 2.5\r\n-3E2 ,\"A, B\"  \n\n  7 8\n  word here  ,9\n&H10,\n");
  text_file_open(c(), "C:\\piano00.har", 3);
  Single a, b, d, e, h;
  Double g;
  int i = 0;
  std::string quoted, word;
  text_file_input(c(), 3, {a, b});
  // Reading goes on where the last call stopped, on the second line. The number ends at the comma,
  // and the blank before it is dropped.
  text_file_input(c(), 3, {d});
  text_file_input(c(), 3, {quoted});
  text_file_input(c(), 3, {e, h});  // blanks and empty lines before numbers are skipped
  // Blanks around an unquoted text are dropped, while the one between its words stays.
  text_file_input(c(), 3, {word, g});
  text_file_input(c(), 3, {i});
  EXPECT_EQ(a.get(), 1.0f);
  EXPECT_EQ(b.get(), 2.5f);
  EXPECT_EQ(d.get(), -300.0f);
  EXPECT_EQ(quoted, "A, B");
  EXPECT_EQ(e.get(), 7.0f);
  EXPECT_EQ(h.get(), 8.0f);
  EXPECT_EQ(word, "word here");
  EXPECT_EQ(g.get(), 9.0);
  // The field is hexadecimal: &H10 is 16.
  EXPECT_EQ(i, 16);
  // Only a comma and a line end were left after the last field, which is no further value. The
  // variable keeps the 1 from the first read.
  EXPECT_EQ(raised([&] { text_file_input(c(), 3, {a}); }), "Input past end of file");
  EXPECT_EQ(a.get(), 1.0f);
  file_close(c(), 3);
}

TEST_F(Files, TextInputOfATooLargeNumberIsAnOverflow) {
  write_file(folder / "BIG.TXT", "1E39\n");
  text_file_open(c(), "C:\\BIG.TXT", 1);
  Single x;
  // 1E39 is a valid number in the text but exceeds the single limit of about 3.4E38, so the fault
  // comes with the store into x.
  EXPECT_EQ(raised([&] { text_file_input(c(), 1, {x}); }), "Overflow");
}

TEST_F(Files, AProgramEndsWithTheErrorReportOfAMissingFile) {
  ::testing::internal::CaptureStderr();
  // The body gets its own console, and the error raised inside it does not reach the test as an
  // exception: it comes back as exit status 1 with the report on standard error.
  const int status = run_program_on(
      "soundbench",
      [&](Console& pc) {
        random_file_open(pc, "C:\\OUT.WAV", 2, 2);
        random_file_put(pc, 2, 1, int16_t(7));
        // No such file was written, so this raises the error while file 2 is still open with a
        // record in it.
        text_file_open(pc, "C:\\PIANO00.HAR", 3);
      },
      make_headless_front_end(""));
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(report.find("File not found"), std::string::npos) << report;
  // The open record file was closed with its data on the disk.
  EXPECT_EQ(read_file(folder / "OUT.WAV"), std::string("\x07\x00", 2));
}

}  // namespace
}  // namespace dftlab
