// Saves are whole: soundbench's and voicebench's .WAV save and soundbench's
// song, each run as a process. A save that ends leaves the new file; one killed
// in the middle of its write (by a file-size limit and SIGXFSZ) leaves the old
// file as it was; one whose write fails (the same limit with the signal
// ignored, as on a full disk) ends with the error report and leaves the old
// file; a name that cannot be written (a folder, a path through a file, a
// folder without write permission) is refused with a line and changes nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include "fuzz/bad_wave_files.h"
#include "fuzz/tests/program_process.h"

namespace dftlab::fuzzing {
namespace {

namespace fs = std::filesystem;

struct Save {
  const char* what;
  const char* program;
  std::string before;      // keys up to the file-name prompt
  std::string after;       // keys after the name up to the write
  std::string end;         // keys after a save that was made
  std::string end_refused; // keys after a refused name
  const char* refusal;     // the end of the line that refuses a name
};

const std::string ESC = "\x1b";
const std::string song_notes = "A\r4\rC\r4\rE\r4\rX\r";

const Save saves[] = {
    {"soundbench save", "soundbench", "TONE\ry" + ESC + "52n", "", "9", "\r9", ": NOTHING SAVED"},
    {"voicebench save", "voicebench", "8000\rTONE\ry" + ESC + "52n", "", "9", "\r9",
     ": NOTHING SAVED"},
    // A refused song name is asked again before the first note: the song then
    // goes to SECOND.WAV.
    {"soundbench song", "soundbench", "PIANO\ry" + ESC + "564y", "", song_notes + "9",
     "SECOND.WAV\r" + song_notes + "9", ": GIVE ANOTHER NAME"},
};

// The old file at the target: a valid recording longer than any new one, so
// that a new file that kept its tail would show.
const std::string old_bytes = plain_wave(50000, 11025);

using Contents = std::map<std::string, std::string>;

Contents folder_contents(const fs::path& folder) {
  Contents contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    contents[fs::relative(entry.path(), folder)] =
        entry.is_directory() ? "(folder)" : read_file(entry.path());
  return contents;
}

class WholeSaves : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root = fs::temp_directory_path() / ("dftlab-whole-saves-" + std::to_string(getpid()));
    fs::create_directories(root / "instrument");
    const std::string tool = std::string(DFTLAB_BIN_DIR) + "/make_instrument " +
                             (root / "instrument").string() + " >/dev/null";
    ASSERT_EQ(std::system(tool.c_str()), 0);
    for (const Save& save : saves) {
      const fs::path folder = make_drive("reference");
      const ProcessRun run = run_program_process(
          save.program, save.before + "OUT.WAV\r" + save.after + save.end, folder);
      ASSERT_TRUE(run.exited(0)) << save.what << "\n" << run.errors;
      new_bytes[save.what] = read_file(folder / "drive" / "OUT.WAV");
    }
  }
  static void TearDownTestSuite() { fs::remove_all(root); }

  // A run folder whose drive holds TONE.WAV, STEREO.WAV, the instrument and the
  // old OUT.WAV.
  static fs::path make_drive(const std::string& name) {
    const fs::path folder = root / name;
    make_run_folder(folder);
    for (const auto& [file, bytes] : drive_files()) write_file(folder / "drive" / file, bytes);
    for (const auto& entry : fs::directory_iterator(root / "instrument"))
      fs::copy_file(entry.path(), folder / "drive" / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
    write_file(folder / "drive" / "OUT.WAV", old_bytes);
    return folder;
  }

  static fs::path root;
  static std::map<std::string, std::string> new_bytes;
};

fs::path WholeSaves::root;
std::map<std::string, std::string> WholeSaves::new_bytes;

TEST_F(WholeSaves, ASaveThatEndsReplacesTheOldFileWhole) {
  for (const Save& save : saves) {
    SCOPED_TRACE(save.what);
    const std::string& saved = new_bytes[save.what];
    ASSERT_GE(saved.size(), 44u);
    EXPECT_LT(saved.size(), old_bytes.size());
    EXPECT_EQ(saved.substr(0, 4), "RIFF");
    // The sizes in the header are those of this file: no tail of the old one.
    EXPECT_EQ(saved.substr(4, 4), little_endian(uint32_t(saved.size() - 8), 4));
    EXPECT_EQ(saved.substr(36, 8), "data" + little_endian(uint32_t(saved.size() - 44), 4));
  }
}

TEST_F(WholeSaves, ASaveKilledInItsWriteLeavesTheOldFile) {
  for (const Save& save : saves) {
    SCOPED_TRACE(save.what);
    const fs::path folder = make_drive("killed");
    const Contents before = folder_contents(folder / "drive");
    const std::string keys = save.before + "OUT.WAV\r" + save.after + save.end;
    ProcessLimits limits;
    limits.file_size_limit = long(new_bytes[save.what].size() / 2);
    limits.keep_screen = false;
    const ProcessRun run = run_program_process(save.program, keys, folder, limits);
    ASSERT_TRUE(run.killed_by(SIGXFSZ)) << "the write was not cut off\n" << run.errors;
    EXPECT_EQ(read_file(folder / "drive" / "OUT.WAV"), old_bytes);
    // Beside it at most the cut-off temporary file, hidden, with nothing else changed.
    Contents after = folder_contents(folder / "drive");
    for (auto it = after.begin(); it != after.end();)
      it = it->first.starts_with(".OUT.WAV.") ? after.erase(it) : std::next(it);
    EXPECT_EQ(after, before);

    // The same save run to its end replaces the file.
    const ProcessRun again = run_program_process(save.program, keys, folder);
    ASSERT_TRUE(again.exited(0)) << again.errors;
    EXPECT_EQ(read_file(folder / "drive" / "OUT.WAV"), new_bytes[save.what]);
  }
}

TEST_F(WholeSaves, AFailingWriteIsReportedAndLeavesTheOldFile) {
  for (const Save& save : saves) {
    SCOPED_TRACE(save.what);
    const fs::path folder = make_drive("full");
    const Contents before = folder_contents(folder / "drive");
    ProcessLimits limits;
    limits.file_size_limit = long(new_bytes[save.what].size() / 2);
    limits.file_size_signal = false;
    limits.keep_screen = false;
    const ProcessRun run = run_program_process(
        save.program, save.before + "OUT.WAV\r" + save.after + save.end, folder, limits);
    EXPECT_TRUE(run.exited(1)) << run.errors;
    EXPECT_EQ(run.report, "Disk full") << run.errors;
    EXPECT_EQ(folder_contents(folder / "drive"), before) << "no temporary file is left";
  }
}

// Whether a file can be made in a folder of mode 0555 (as root it can).
bool permissions_stop_writes(const fs::path& folder) {
  const fs::path probe = folder / "probe";
  fs::create_directories(probe);
  fs::permissions(probe, fs::perms(0555));
  const bool stopped = !std::ofstream(probe / "x");
  fs::permissions(probe, fs::perms(0755));
  fs::remove_all(probe);
  return stopped;
}

TEST_F(WholeSaves, ANameThatCannotBeWrittenIsRefusedAndChangesNothing) {
  struct Target {
    const char* name;
    void (*prepare)(const fs::path& drive);
  };
  const Target targets[] = {
      {"FOLDER.WAV", [](const fs::path& drive) { fs::create_directories(drive / "FOLDER.WAV"); }},
      {"TONE.WAV\\OUT.WAV", [](const fs::path&) {}},
      {"NOWHERE\\OUT.WAV", [](const fs::path&) {}},
      {"LOCKED\\OUT.WAV",
       [](const fs::path& drive) {
         fs::create_directories(drive / "LOCKED");
         write_file(drive / "LOCKED" / "OUT.WAV", old_bytes);
         fs::permissions(drive / "LOCKED", fs::perms(0555));
       }},
  };
  const bool locked_folders = permissions_stop_writes(root);
  for (const Save& save : saves)
    for (const Target& target : targets) {
      SCOPED_TRACE(save.what + std::string(": ") + target.name);
      if (std::string(target.name).starts_with("LOCKED") && !locked_folders) continue;
      const fs::path folder = make_drive("refused");
      const fs::path drive = folder / "drive";
      target.prepare(drive);
      const Contents before = folder_contents(drive);
      const ProcessRun run = run_program_process(
          save.program, save.before + target.name + "\r" + save.after + save.end_refused, folder);
      if (fs::exists(drive / "LOCKED")) fs::permissions(drive / "LOCKED", fs::perms(0755));
      EXPECT_TRUE(run.exited(0)) << run.errors;
      EXPECT_NE(run.screen.find("CANNOT WRITE C:\\" + std::string(target.name) + save.refusal),
                std::string::npos)
          << run.screen;
      Contents after = folder_contents(drive);
      // The kept song is written whole under the second name.
      if (after.count("SECOND.WAV")) {
        EXPECT_EQ(after["SECOND.WAV"], new_bytes[save.what]);
        after.erase("SECOND.WAV");
      }
      EXPECT_EQ(after, before);
    }
  if (!locked_folders) std::printf("folders without write permission are written here: left out\n");
}

// A break (SIGINT) or a termination signal while the song is being written
// (it goes to its file note by note) ends the program and takes the temporary
// file away: the old file stays as it was and nothing is left beside it.
TEST_F(WholeSaves, ASignalDuringASaveRemovesItsTemporaryFile) {
  const Save& song = saves[2];
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    const fs::path folder = make_drive("signal" + std::to_string(sig));
    const Contents before = folder_contents(folder / "drive");
    std::size_t files_while_writing = 0;
    ProcessLimits limits;
    limits.signal = sig;
    limits.signal_at = "OUT.WAV  NOTE 2";  // the first note is written, the next is asked for
    limits.before_signal = [&] { files_while_writing = folder_contents(folder / "drive").size(); };
    const ProcessRun run =
        run_program_process(song.program, song.before + "OUT.WAV\r" + song.after + "A\r4\r", folder, limits);
    EXPECT_TRUE(run.killed_by(sig)) << run.wait_status << "\n" << run.errors;
    EXPECT_EQ(files_while_writing, before.size() + 1) << "no temporary file while the song was written";
    EXPECT_EQ(folder_contents(folder / "drive"), before);
  }
  // Control-C typed as a key (a window or a terminal) is the break notice.
  const fs::path folder = make_drive("break");
  const Contents before = folder_contents(folder / "drive");
  const ProcessRun run =
      run_program_process(song.program, song.before + "OUT.WAV\r" + song.after + "A\r4\r\x03", folder);
  EXPECT_TRUE(run.exited(2)) << run.wait_status << "\n" << run.errors;
  EXPECT_EQ(folder_contents(folder / "drive"), before);
}

}  // namespace
}  // namespace dftlab::fuzzing
