// The printer: zones and line ends as on the screen, an 80-column line, the
// form feed, its file and spooler destinations and their failures.
#include <gtest/gtest.h>

#include "console/tests/file_test_support.h"

namespace dftlab {
namespace {

using namespace testing_files;

// Runs `body` as a program and returns its exit status.
int run(const std::function<void(Console&)>& body) {
  ::testing::internal::CaptureStderr();
  // The empty string gives the headless front end no keys to read. What the run writes to standard
  // error is captured and dropped, so a test sees only the status.
  const int status = run_program_on("meshsolv", body, make_headless_front_end(""));
  ::testing::internal::GetCapturedStderr();
  return status;
}

TEST(Printer, WritesZonesNumbersAndFormFeedsToItsFile) {
  ScratchFolder folder;
  EnvSetting printer("DFTLAB_PRINTER", folder / "listing.txt");
  // Text already in the file must survive the run: the expected listing starts with EARLIER, so
  // the printer appends.
  write_file(folder / "listing.txt", "EARLIER\n");
  const int status = run([](Console& con) {
    printer_print(con, "01-02-2027", comma, "10:20:30");
    printer_print(con);
    // A comma moves on to the next 14-column zone: "F = 1.5 " fills 8 columns, so -2 starts after
    // 14, just as the time follows the 10-character date after 4 spaces.
    printer_print(con, "F =", semicolon, Single(1.5L), comma, -2);
    printer_print(con, "NO END", semicolon);
    printer_print(con, "!");
    printer_using(con, "##.##", {Real(3.14159L)});
    // With no semicolon after it, the form feed is followed by a line end like any other item.
    printer_print(con, char_string(12));
    program_end(con);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(folder / "listing.txt"),
            "EARLIER\n"
            "01-02-2027    10:20:30\n"
            "\n"
            "F = 1.5       -2 \n"
            "NO END!\n"
            " 3.14\n"
            "\f\n");
}

TEST(Printer, TextLongerThanALineWrapsAtColumn80) {
  ScratchFolder folder;
  EnvSetting printer("DFTLAB_PRINTER", folder / "p.txt");
  run([](Console& con) {
    printer_print(con, std::string(100, 'x'));
    // Exactly 80 characters fill the line without wrapping, so one line end follows and no blank
    // line.
    printer_print(con, std::string(80, 'y'));
    // 75 + 8 = 83 columns, and the second item moves down whole instead of being split after 5
    // characters.
    printer_print(con, std::string(75, 'z'), semicolon, "ABCDEFGH");  // does not fit: next line
  });
  EXPECT_EQ(read_file(folder / "p.txt"), std::string(80, 'x') + "\n" + std::string(20, 'x') + "\n" +
                                             std::string(80, 'y') + "\n" + std::string(75, 'z') +
                                             "\nABCDEFGH\n");
}

TEST(Printer, DefaultsToPrinterTxtInTheCurrentFolder) {
  ScratchFolder folder;
  EnvSetting printer("DFTLAB_PRINTER", std::nullopt);
  const std::string previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  run([](Console& con) { printer_print(con, "HELLO"); });
  std::filesystem::current_path(previous);
  EXPECT_EQ(read_file(folder / "printer.txt"), "HELLO\n");
}

TEST(Printer, PipesToASpoolerCommand) {
  ScratchFolder folder;
  // The leading bar makes the rest a shell command. The single quotes keep a folder name with
  // spaces in one piece.
  EnvSetting printer("DFTLAB_PRINTER", "|tr a-z A-Z > '" + (folder / "spooled.txt") + "'");
  EXPECT_EQ(run([](Console& con) { printer_print(con, "line", comma, "two"); }), 0);
  EXPECT_EQ(read_file(folder / "spooled.txt"), "LINE          TWO\n");
}

// Each case gives a destination, how many 70-character lines to print and the expected message.
// The 5000 lines come to about 350,000 bytes, more than a pipe holds by default on Linux, so the
// writes cannot all vanish into its buffer.
TEST(Printer, FailuresEndTheProgramWithTheirMessage) {
  ScratchFolder folder;
  struct Case {
    std::string destination;
    int lines;
    const char* message;
  } cases[] = {
      {folder / "no such folder/p.txt", 1, "Device unavailable"},
      {folder.path(), 1, "Device unavailable"},          // a folder
      {"|exit 3", 1, "Device fault"},                     // the spooler failed
      {"|true", 5000, "Device fault"},                    // stopped reading: no SIGPIPE death
      {"/dev/full", 1, "Device fault"},                   // every write fails
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.destination);
    EnvSetting printer("DFTLAB_PRINTER", k.destination);
    std::string message;
    const int status = run([&](Console& con) {
      try {
        for (int i = 0; i < k.lines; ++i) printer_print(con, std::string(70, '#'));
        // Closing inside the try brings out faults that show only once the output is finished,
        // such as the spooler's exit status, while the handler can still record them.
        file_close(con);
      } catch (const FatalError& e) {
        message = e.message;
        // Thrown on so that the run itself ends with the fault and returns status 1.
        throw;
      }
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(message, k.message);
  }
}

}  // namespace
}  // namespace dftlab
