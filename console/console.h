// The console every program runs on: text screen, keyboard, line input, the
// program endings, clock, graphics, files and printer. Program code reaches the
// machine only through these operations.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/arrays.h"
#include "console/format.h"
#include "console/front_end.h"
#include "console/numeric.h"
#include "console/screen.h"
#include "console/strings.h"

namespace dftlab {

// Thrown after a program's own end (0), stop notice (0), error report (1),
// break (2) or end of key input (3); caught by run_program.
struct ProgramExit {
  int status;
};

// Where printed text goes: the screen or the printer. Columns count from 0.
class TextOutput {
 public:
  virtual ~TextOutput() = default;
  virtual void write(std::string_view text) = 0;  // wraps at column 80
  virtual void new_line() = 0;
  virtual int column() const = 0;
};

// ---------------------------------------------------------------------------
// Print lists: console_print(con, "X = ", semicolon, x, comma, y) prints the
// items with their separators; two items with no separator between them act as
// ";". A list that ends with a separator does not end the line.

struct Separator {
  char symbol;  // ';' or ','
};
inline constexpr Separator semicolon{';'};
inline constexpr Separator comma{','};

struct PrintItem {
  enum class Type { text, number, spaces, separator };
  Type type = Type::text;
  std::string text;
  Number number{0, NumberKind::single};
  int count = 0;
  char symbol = 0;

  PrintItem(const char* s) : text(s) {}                    // NOLINT
  PrintItem(std::string s) : text(std::move(s)) {}         // NOLINT
  PrintItem(std::string_view s) : text(s) {}               // NOLINT
  PrintItem(Separator s) : type(Type::separator), symbol(s.symbol) {}  // NOLINT
  PrintItem(Single v) : type(Type::number), number{v, NumberKind::single} {}  // NOLINT
  PrintItem(float v) : type(Type::number), number{v, NumberKind::single} {}   // NOLINT
  // An evaluated expression is printed as the single-precision value it rounds
  // to; the rounding (and its error report) comes when the item is written, after
  // the items before it.
  PrintItem(Real v) : type(Type::number), number{v, NumberKind::single} {}  // NOLINT
  PrintItem(Double v) : type(Type::number), number{v, NumberKind::dbl} {}     // NOLINT
  PrintItem(double v) : type(Type::number), number{v, NumberKind::dbl} {}     // NOLINT
  PrintItem(int v) : type(Type::number), number{Real(v), NumberKind::int16} {}  // NOLINT
  PrintItem(long v) : type(Type::number), number{Real(v), NumberKind::int32} {}  // NOLINT
  PrintItem(Number n) : type(Type::number), number(n) {}   // NOLINT

  static PrintItem spaces(int n) {
    PrintItem p("");
    p.type = Type::spaces;
    p.count = n;
    return p;
  }
};

// (n modulo 80) blanks inside a print list, none for a negative n; no line-fit test.
inline PrintItem console_spaces(int n) { return PrintItem::spaces(n); }

// The printing rules (line fit, zones of 14 columns, line end) over any output.
void print_items(TextOutput& out, std::initializer_list<PrintItem> items);

// Writes `values` through `mask` to `out`, then a line end unless `end_line` is
// false (a list ending with ";").
void write_using(TextOutput& out, std::string_view mask, std::initializer_list<MaskValue> values,
                 bool end_line);

// ---------------------------------------------------------------------------
// Line input targets: std::string, Single, Double or int (16-bit) variables.
class LineTarget {
 public:
  LineTarget(std::string& s) : target_(&s) {}  // NOLINT
  LineTarget(Single& v) : target_(&v) {}       // NOLINT
  LineTarget(Double& v) : target_(&v) {}       // NOLINT
  LineTarget(int& v) : target_(&v) {}          // NOLINT
  FieldKind kind() const;
  void assign(const ParsedLine& line, int position) const;

 private:
  std::variant<std::string*, Single*, Double*, int*> target_;
};

// The program's fixed data list, read in order by read_data_item.
class DataList {
 public:
  struct Item {
    std::variant<Real, std::string> value;
    Item(int v) : value(Real(v)) {}           // NOLINT
    Item(double v) : value(Real(v)) {}        // NOLINT
    Item(Real v) : value(v) {}                // NOLINT
    Item(const char* s) : value(std::string(s)) {}  // NOLINT
  };
  DataList(std::initializer_list<Item> items) : items_(items) {}
  const Item& next();  // "Out of DATA" past the last item
 private:
  std::vector<Item> items_;
  std::size_t position_ = 0;
};
void read_data_item(DataList& data, Single& target);
void read_data_item(DataList& data, Double& target);
void read_data_item(DataList& data, int& target);
void read_data_item(DataList& data, std::string& target);

// A string variable mapped onto a random-access file's record buffer.
class FieldVar {
 public:
  std::string value() const;  // the mapped bytes ("" when not mapped)
 private:
  friend class Console;
  friend void field_assign(FieldVar& var, std::string_view s);
  friend void random_file_field(class Console& con, int number, int width, FieldVar& var);
  std::vector<unsigned char>* buffer_ = nullptr;
  int width_ = 0;
};

// Open files and the printer (console/files.cpp, console/printer.cpp).
struct FileState;
struct FileStateDeleter {
  void operator()(FileState* state) const;
};
class Console;
FileState* new_file_state(Console& con);

class Console {
 public:
  // `program_name` is the program's own name (soundbench); the notices show it
  // in upper case, padded to 8.
  Console(std::string program_name, std::unique_ptr<FrontEnd> front_end);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  FrontEnd& front_end() { return *front_end_; }
  TextOutput& screen_output();
  TextOutput& printer();  // opened on first use; "Device unavailable" when it cannot be
  const std::string& program_name() const { return program_name_; }
  std::string notice_name() const;  // upper case, padded to 8
  RandomSequence& random() { return random_; }

  // Shows the screen at least every 20 ms while a program draws (cheap to call).
  void drawn();

  // Screen log / snapshots at each key wait (DFTLAB_SCREEN_LOG, DFTLAB_SNAPSHOT_DIR).
  void record_screen();
  // Also calls `observer` with the screen wherever the screen log is written
  // (test support: console/testing/recorded_run.h).
  void observe_recorded_screens(std::function<void(const Screen&)> observer);

  // Host path of a program's file name ("C:\X.WAV" under DFTLAB_DRIVE_C, any
  // letter case of an existing name).
  std::string host_path(std::string_view name) const;

  // Implementation state, for the console's own source files.
  struct Impl;
  Impl& impl() { return *impl_; }
  FileState& file_state() { return *files_; }

 private:
  std::string program_name_;
  std::unique_ptr<FrontEnd> front_end_;
  Screen screen_;
  RandomSequence random_;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<FileState, FileStateDeleter> files_;
};

// Runs a program body on a console with the front end chosen from the
// environment (DFTLAB_DISPLAY=window|terminal|headless, else by what is
// available) and returns the exit status: 0 own end or stop notice, 1 error
// report, 2 break, 3 end of key input.
int run_program(const std::string& name, const std::function<void(Console&)>& body);

// The same on a given front end (tests and fuzzers: make_headless_front_end).
int run_program_on(const std::string& name, const std::function<void(Console&)>& body,
                   std::unique_ptr<FrontEnd> front_end);

// " in module NAME     at address SSSS:OOOO": the suffix of the stop notice and
// the error report, for the program `program_name` and a code_location value.
std::string location_suffix(const std::string& program_name, unsigned location);

// --------------------------------------------------------------------------- text
void console_clear(Console& con);
void console_locate(Console& con, int row, std::optional<int> column = std::nullopt);
void console_color(Console& con, int foreground, int background);
inline void console_print(Console& con, std::initializer_list<PrintItem> items) {
  print_items(con.screen_output(), items);
}
template <typename... Items>
void console_print(Console& con, Items&&... items) {
  print_items(con.screen_output(), {PrintItem(std::forward<Items>(items))...});
}
inline void format_using(Console& con, std::string_view mask, std::initializer_list<MaskValue> values,
                         bool end_line = true) {
  write_using(con.screen_output(), mask, values, end_line);
}

// --------------------------------------------------------------------------- keys
// Returns at once: "" when no key is waiting, else the key (1 or 2 characters).
std::string read_key(Console& con);
// Waits for a key without using processor time and returns it (what a program
// means by "call read_key until it returns a non-empty string").
std::string wait_key(Console& con);
// Prompt, "? ", one edited line; assigns the fields only when the whole line is
// accepted, else "Redo from start" (or "Overflow" first) and asks again.
void input_line(Console& con, std::string_view prompt, std::initializer_list<LineTarget> targets);

// --------------------------------------------------------------------------- endings
[[noreturn]] void exit_program(Console& con);
[[noreturn]] void stop_program(Console& con);
[[noreturn]] void report_fatal_error(Console& con, const std::string& message);
[[noreturn]] void program_end(Console& con);
[[noreturn]] void program_stop(Console& con);
inline void menu_no_op(Console&) {}

// n from 1 to k runs routine n; 0 or above k does nothing; below 0 or above 255
// raises "Illegal function call".
void select_by_number(Real n, std::initializer_list<std::function<void()>> routines);

// --------------------------------------------------------------------------- clock, memory
float clock_seconds(Console& con);  // DFTLAB_CLOCK freezes it
std::string clock_date(Console& con);  // MM-DD-YYYY (DFTLAB_DATE)
std::string clock_time(Console& con);  // HH:MM:SS
int32_t free_memory(Console& con);
// Seconds from `start` to now, counted through midnight (never negative).
float elapsed_since(Console& con, float start);
float random_uniform(Console& con);
// Waits `seconds` (0 or less: not at all) without using processor time, showing
// the screen and honouring a break or a closed window as a key wait does; keys
// typed meanwhile stay waiting.
void pause_seconds(Console& con, Real seconds);

// --------------------------------------------------------------------------- graphics
// Forms 9; 9,1; 9,1,1; 9,1,1,1; 0,0,0 and 11; others raise "Illegal function call".
void screen_mode(Console& con, int mode, std::optional<int> colour_switch = std::nullopt,
                 std::optional<int> draw_page = std::nullopt,
                 std::optional<int> show_page = std::nullopt);
void graphics_line(Console& con, Real x1, Real y1, Real x2, Real y2);
void graphics_line_to(Console& con, Real x2, Real y2);  // from the last point
void graphics_preset(Console& con, Real x, Real y);
void graphics_circle(Console& con, Real x, Real y, Real radius, int colour);

// --------------------------------------------------------------------------- files
// Opens for records; a missing file is created empty.
void random_file_open(Console& con, std::string_view name, int number, int record_length);
// Opens an existing file for reading records; never creates one. Returns false
// (and opens nothing) when the file does not exist or cannot be read.
bool random_file_open_existing(Console& con, std::string_view name, int number, int record_length);
void random_file_field(Console& con, int number, int width, FieldVar& var);
void field_assign(FieldVar& var, std::string_view s);
void random_file_get(Console& con, int number, Real record);
void random_file_get(Console& con, int number, Real record, int16_t& value);
void random_file_put(Console& con, int number, Real record);
void random_file_put(Console& con, int number, Real record, int16_t value);
std::string int_to_bytes(int16_t value);
int32_t file_length(Console& con, int number);
void file_close(Console& con, int number);
void file_close(Console& con);  // every open file
void close_all_files(Console& con);
void text_file_open(Console& con, std::string_view name, int number);
void text_file_input(Console& con, int number, std::initializer_list<LineTarget> targets);
bool file_exists(Console& con, std::string_view name);
// True for the file errors of a name the file system refuses (a bad name, a
// missing folder, no access): what a program says in one line and asks again.
bool is_file_name_error(const std::string& message);
// Writes `bytes` as the whole file: beside the target, then renamed into place,
// so the file is complete or unchanged. Raises the file error on failure.
void write_whole_file(Console& con, std::string_view name, const std::string& bytes);
// A file written whole from bytes that come a part at a time (a song as it is
// made): they go to a temporary file beside the target, which replaces the
// target only at commit(). The constructor refuses a name that cannot be
// written; every failure raises the file error. A writer destroyed without a
// commit removes its temporary file and leaves the target as it was.
class WholeFileWriter {
 public:
  WholeFileWriter(Console& con, std::string_view name);
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;
  void append(std::string_view bytes);
  // Writes over bytes already appended, from `offset` on.
  void write_at(std::uint64_t offset, std::string_view bytes);
  std::uint64_t size() const { return size_; }
  void commit();

 private:
  static constexpr std::size_t buffer_limit = 1 << 20;
  void put(std::string_view bytes, std::uint64_t offset);
  void flush();
  [[noreturn]] void fail(int error);
  std::string path_, temporary_;
  int descriptor_ = -1;
  bool committed_ = false;
  std::uint64_t size_ = 0;
  std::string buffer_;
};

// --------------------------------------------------------------------------- printer
template <typename... Items>
void printer_print(Console& con, Items&&... items) {
  print_items(con.printer(), {PrintItem(std::forward<Items>(items))...});
}
inline void printer_using(Console& con, std::string_view mask, std::initializer_list<MaskValue> values,
                          bool end_line = true) {
  write_using(con.printer(), mask, values, end_line);
}

}  // namespace dftlab
