// Test support for picturebench's files and the operations of the picture,
// spectrum and generator menus: a temporary C:\ folder, files read and written
// whole, folder contents, ImageMagick for pictures made and read elsewhere, and
// a routine run in a child process under a file-size limit.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "imaging/tests/two_d_fixture.h"

namespace dftlab::imaging::test {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh folder that C:\ maps to; removed afterwards.
class DriveFolder {
 public:
  DriveFolder() {
    char pattern[] = "/tmp/picturebench-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    path_ = made;
    drive_.emplace("DFTLAB_DRIVE_C", path_);
  }
  ~DriveFolder() {
    drive_.reset();
    std::filesystem::remove_all(path_);
  }
  DriveFolder(const DriveFolder&) = delete;
  DriveFolder& operator=(const DriveFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::optional<testing::ScopedEnvironment> drive_;  // DFTLAB_DRIVE_C, restored at the end
};

// Every file of a folder by name, with its bytes.
inline std::map<std::string, std::string> folder_contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    contents[entry.path().filename()] = entry.is_directory() ? "(folder)" : read_file(entry.path());
  return contents;
}

// Runs an ImageMagick command line; true when it succeeded.
inline bool magick(const std::string& arguments) {
  return std::system(("convert " + arguments + " 2>/dev/null").c_str()) == 0;
}

// What ImageMagick reads from a picture: width, height and the grey value of
// every pixel from the top row down.
struct ReadPicture {
  bool read = false;
  int width = 0, height = 0;
  std::string grey;
};

inline ReadPicture magick_read(const std::string& path) {
  ReadPicture picture;
  const std::string raw = path + ".gray";
  FILE* size = popen(("identify -format '%w %h' " + path + " 2>/dev/null").c_str(), "r");
  if (!size) return picture;
  const bool sized = std::fscanf(size, "%d %d", &picture.width, &picture.height) == 2;
  pclose(size);
  if (!sized || !magick(path + " -depth 8 gray:" + raw)) return picture;
  picture.grey = read_file(raw);
  std::filesystem::remove(raw);
  picture.read = true;
  return picture;
}

// How a routine run in a child process ended.
struct ChildEnd {
  bool exited = false;
  int status = -1;
  int signal = 0;
};

// Runs `body` in a child process whose files may grow to `file_size_limit`
// bytes; past it the child is killed by SIGXFSZ, or, with `signal_on_limit`
// false, its writes fail as on a full disk. The child's status is body's.
inline ChildEnd run_in_child(const std::function<int()>& body, long file_size_limit,
                             bool signal_on_limit) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    rlimit limit{rlim_t(file_size_limit), rlim_t(file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (!signal_on_limit) signal(SIGXFSZ, SIG_IGN);
    _exit(body());
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  ChildEnd end;
  end.exited = WIFEXITED(wait_status);
  if (end.exited) end.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) end.signal = WTERMSIG(wait_status);
  return end;
}

// `steps` run on `bench` on the graphics screen with `keys`, then the program's
// own end (status 0 when the keys sufficed, 3 when they ran out).
template <typename Bench>
testing::RecordedRun run_on(Bench& bench, const std::string& keys,
                            const std::function<void(Console&, Bench&)>& steps) {
  return run_with_keys(
      keys,
      [&](Console& con) {
        screen_mode(con, 9, 1, 1);
        steps(con, bench);
        exit_program(con);
      },
      false);
}

// The grid's real parts (0..M-1 both ways) as floats, row-major.
inline std::vector<float> real_parts(const TwoDWorkspace& ws) {
  std::vector<float> values;
  for (int i = 0; i < ws.grid_size; ++i)
    for (int j = 0; j < ws.grid_size; ++j) values.push_back(ws.grid.real_grid(i, j).get());
  return values;
}

}  // namespace dftlab::imaging::test
