// The console's open files and printer (shared by console/files.cpp and
// console/printer.cpp; program code never includes this).
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace dftlab {

struct OpenFile {
  enum class Kind { records, records_read_only, text };
  Kind kind = Kind::records;
  int descriptor = -1;
  int record_length = 1;
  std::vector<unsigned char>* buffer = nullptr;  // record buffer, owned by FileState
  std::string text;                              // a text file's whole contents
  std::size_t text_position = 0;
};

// The printer: an 80-column line written to a text file (appended) or piped to
// a spooler command. Each line end is flushed and checked.
class Printer : public TextOutput {
 public:
  // Opens the destination of DFTLAB_PRINTER if not open yet; "Device
  // unavailable" when it cannot be opened.
  void open();
  // Flushes and closes (waiting for a spooler command). False when output was
  // lost (the caller reports "Device fault"). Closed afterwards in any case.
  bool close();
  // Closes without reporting (console teardown).
  void abandon() noexcept;
  bool is_open() const { return out_ != nullptr; }

  void write(std::string_view text) override;
  void new_line() override;
  int column() const override { return column_; }

  ~Printer() override { abandon(); }

 private:
  void put(const char* bytes, std::size_t count);
  void check();  // "Device fault" after a failed write

  std::FILE* out_ = nullptr;
  bool pipe_ = false;
  bool failed_ = false;
  int column_ = 0;
};

struct FileState {
  explicit FileState(Console& c) : con(c) {}
  ~FileState();

  Console& con;
  std::map<int, OpenFile> files;
  // Record buffers by file number. They are kept when a file closes, so a
  // string variable still mapped onto one never points at freed memory.
  std::map<int, std::unique_ptr<std::vector<unsigned char>>> record_buffers;
  Printer printer;
};

}  // namespace dftlab
