// What the demo tools share: a demo file is written only when it is missing, so
// that a file a user has changed (a filtered CHORD.WAV saved over the first one)
// stays as it is.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace dftlab::tools {

// Writes `bytes` as `path` unless something of that name is there; false (after
// a line on standard error naming `tool`) when it cannot be written.
inline bool write_missing_file(const char* tool, const std::string& path, const std::string& bytes) {
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) return true;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
  return bool(out);
}

}  // namespace dftlab::tools
