/*
 * Gives each fuzz input the same starting files and a limit on its running time. The first call
 * for the scratch folder creates it, enters it and sets the environment; resets and file writes
 * ask for the folder through that same call, so the setup comes before them. The bounded front end
 * does not use the folder: it wraps a key source and checks a deadline before passing calls on.
 */
#include "fuzz/harness.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz/bad_bmp_files.h"
#include "fuzz/bad_wave_files.h"

namespace dftlab::fuzzing {

namespace {

// mkdtemp replaces the six X's in the string's own buffer, so `pattern` holds the new folder's
// name when it is returned.
std::string made_folder() {
  std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/dftlab-fuzz-XXXXXX"
                                                                  : "/tmp/dftlab-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

class BoundedFrontEnd : public FrontEnd {
 public:
  BoundedFrontEnd(std::string keys, double seconds)
      : keys_(make_headless_front_end(std::move(keys))),
        deadline_(std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(seconds))) {}

  std::string poll_key(const Screen& screen) override {
    check_time();
    return keys_->poll_key(screen);
  }
  std::string wait_key(const Screen& screen) override {
    check_time();
    return keys_->wait_key(screen);
  }
  void present(const Screen& screen, bool now) override {
    check_time();
    keys_->present(screen, now);
  }
  bool interactive() const override { return false; }
  void pause(const Screen& screen, double seconds) override {
    check_time();
    keys_->pause(screen, seconds);
  }

 private:
  // Runs before a call is forwarded, not during it: with 0.5 seconds, a poll at 0.4 goes through
  // and one at 0.6 throws.
  void check_time() const {
    if (std::chrono::steady_clock::now() > deadline_) throw EndOfInput{};
  }
  std::unique_ptr<FrontEnd> keys_;
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace

const std::string& scratch_folder() {
  // Never destroyed: the exit handler below still needs it.
  static const std::string& folder = *new std::string([] {
    std::string made = made_folder();
    if (chdir(made.c_str()) != 0) std::abort();
    setenv("DFTLAB_DRIVE_C", made.c_str(), 1);
    setenv("DFTLAB_PRINTER", (made + "/printer.txt").c_str(), 1);
    setenv("DFTLAB_CLOCK", "12:00:00", 1);
    setenv("DFTLAB_DATE", "01-01-1990", 1);
    unsetenv("DFTLAB_SCREEN_LOG");
    unsetenv("DFTLAB_SNAPSHOT_DIR");
    // atexit takes a plain function, so the lambda cannot capture `made` and asks scratch_folder()
    // again; by then the static is set and is just returned.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratch_folder(), ignored);
    });
    return made;
  }());
  return folder;
}

void reset_scratch_folder() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(scratch_folder(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
  for (const auto& [name, bytes] : drive_files()) write_scratch_file(name, bytes);
  write_scratch_file("PICTURE.BMP", bmp_file());  // a 64 x 64 grey picture
}

void write_scratch_file(const std::string& name, const std::string& bytes) {
  std::ofstream out(scratch_folder() + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::unique_ptr<FrontEnd> make_bounded_front_end(std::string keys, double seconds) {
  return std::make_unique<BoundedFrontEnd>(std::move(keys), seconds);
}

}  // namespace dftlab::fuzzing
