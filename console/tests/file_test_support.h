// Test helpers for the file and printer tests: a scratch folder, environment
// settings restored afterwards, and the message of a raised error.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "console/console.h"
#include "console/testing/recorded_run.h"

namespace dftlab::testing_files {

// A fresh folder, removed with everything in it at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dftlab-files-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

using EnvSetting = testing::ScopedEnvironment;

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The message of the error that `action` raises ("" when it raises none).
inline std::string raised(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& e) {
    return e.message;
  }
  return "";
}

// A console on a headless front end with no keys.
inline std::unique_ptr<Console> quiet_console() {
  return std::make_unique<Console>("filetest", make_headless_front_end(""));
}

}  // namespace dftlab::testing_files
