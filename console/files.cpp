// Files: drive-letter names on the host, random-access files of fixed-length
// records, sequential text files, and whole-file writes that replace a file
// only once the new contents are safely on the disk.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <strings.h>

#include "console/console_impl.h"
#include "console/file_state.h"

namespace dftlab {

// --------------------------------------------------------------------------- host names

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Folder that stands for drive `letter`: DFTLAB_DRIVE_<letter>, else the current folder.
std::string drive_folder(char letter) {
  std::string variable = "DFTLAB_DRIVE_";
  variable += char(std::toupper(static_cast<unsigned char>(letter)));
  const char* folder = std::getenv(variable.c_str());
  return folder && *folder ? folder : ".";
}

std::string join(const std::string& folder, const std::string& name) {
  if (folder == ".") return name;
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` that equals `name` apart from letter case: the exact
// name when it exists, else the first such entry in byte order, else "".
std::string entry_any_case(const std::string& folder, const std::string& name) {
  if (exists(join(folder, name))) return name;
  DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return "";
  std::string found;
  while (const dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0 && (found.empty() || entry->d_name < found))
      found = entry->d_name;
  }
  closedir(dir);
  return found;
}

}  // namespace

std::string Console::host_path(std::string_view name) const {
  std::string folder;
  std::size_t start = 0;
  bool drive_root = false;
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') {
    folder = drive_folder(name[0]);
    start = 2;
    drive_root = true;
  } else if (!name.empty() && name[0] == '\\') {
    folder = drive_folder('C');  // the root of the current drive
    drive_root = true;
  } else if (!name.empty() && name[0] == '/') {
    folder = "/";  // a host path typed as such
  } else {
    // A name without a drive is relative to the current folder of drive C:,
    // which is its root: the programs never change folder.
    folder = drive_folder('C');
    drive_root = true;
  }
  // Each component finds an existing entry of any letter case; from the first
  // one that does not exist on, the rest are taken as written. On a drive ".."
  // goes up at most to the drive's own folder, as on a real drive, so a typed
  // name never leaves it.
  bool resolving = true;
  std::vector<std::string> below;  // components below `folder`
  std::size_t i = start;
  auto current = [&] {
    std::string path = folder;
    for (const std::string& c : below) path = path == "/" ? "/" + c : join(path, c);
    return path;
  };
  while (i < name.size()) {
    while (i < name.size() && is_separator(name[i])) ++i;
    std::size_t end = i;
    while (end < name.size() && !is_separator(name[end])) ++end;
    if (end == i) break;
    std::string component(name.substr(i, end - i));
    i = end;
    if (drive_root && component == ".") continue;
    if (drive_root && component == "..") {
      if (!below.empty()) below.pop_back();
      continue;
    }
    if (resolving && component != "." && component != "..") {
      std::string found = entry_any_case(current(), component);
      if (found.empty()) {
        resolving = false;
      } else {
        component = found;
      }
    }
    below.push_back(component);
  }
  return current();
}

// --------------------------------------------------------------------------- errors

namespace {

bool is_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parent_folder(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The message of a failed system call on `path`.
std::string file_error_text(int error, const std::string& path) {
  switch (error) {
    case ENOENT: return is_folder(parent_folder(path)) ? "File not found" : "Path not found";
    case ENOTDIR: return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS: return "Permission denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "Disk full";
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case ELOOP: return "Path/File access error";
    case ENAMETOOLONG: return "Bad file name";
    case EMFILE:
    case ENFILE: return "Too many files";
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return "Disk not ready";
    default: return "Device I/O error";
  }
}

[[noreturn]] void raise_file_error(int error, const std::string& path) {
  raise_error(file_error_text(error, path));
}

// A name that no file can have.
bool bad_name(std::string_view name) {
  return name.empty() || name.find_first_of(std::string_view("\0*?<>|\"", 7)) != name.npos;
}

std::string checked_path(Console& con, std::string_view name) {
  if (bad_name(name)) raise_error("Bad file name");
  return con.host_path(name);
}

void check_number(int number) {
  if (number < 1 || number > 255) raise_error("Bad file name or number");
}

// A file number about to be opened.
void check_free_number(FileState& state, int number) {
  check_number(number);
  if (state.files.count(number)) raise_error("File already open");
}

OpenFile& open_file(Console& con, int number) {
  check_number(number);
  auto it = con.file_state().files.find(number);
  if (it == con.file_state().files.end()) raise_error("Bad file name or number");
  return it->second;
}

OpenFile& record_file(Console& con, int number) {
  OpenFile& file = open_file(con, number);
  if (file.kind == OpenFile::Kind::text) raise_error("Bad file mode");
  return file;
}

// Byte offset of record `record` (from 1).
off_t record_offset(const OpenFile& file, Real record) {
  const int32_t r = round_to_long(record);
  if (r <= 0) raise_error("Bad record number");
  return off_t(r - 1) * file.record_length;
}

// Reads `count` bytes at `offset`; bytes beyond the end of the file read as 0.
void read_at(const OpenFile& file, off_t offset, unsigned char* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t got = pread(file.descriptor, bytes + done, count - done, offset + off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) raise_error(file_error_text(errno, ""));
    if (got == 0) break;
    done += std::size_t(got);
  }
  std::fill(bytes + done, bytes + count, 0);
}

// Writes `count` bytes at `offset`; a gap before them reads as zeros.
void write_at(const OpenFile& file, off_t offset, const unsigned char* bytes, std::size_t count) {
  if (file.kind != OpenFile::Kind::records) raise_error("Bad file mode");
  std::size_t done = 0;
  while (done < count) {
    ssize_t put = pwrite(file.descriptor, bytes + done, count - done, offset + off_t(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) raise_error(file_error_text(errno, ""));
    if (put == 0) raise_error("Device I/O error");
    done += std::size_t(put);
  }
}

void add_record_file(Console& con, int number, int descriptor, int record_length, OpenFile::Kind kind) {
  FileState& state = con.file_state();
  auto& buffer = state.record_buffers[number];
  if (!buffer) buffer = std::make_unique<std::vector<unsigned char>>();
  buffer->assign(std::size_t(record_length), 0);
  OpenFile file;
  file.kind = kind;
  file.descriptor = descriptor;
  file.record_length = record_length;
  file.buffer = buffer.get();
  state.files[number] = std::move(file);
}

void check_record_length(int record_length) {
  if (record_length < 1 || record_length > 32767) raise_error("Bad record length");
}

// Closes one file; returns the errno of a failed close (0 when it went well).
int close_descriptor(OpenFile& file) {
  if (file.descriptor < 0) return 0;
  int result = ::close(file.descriptor);
  file.descriptor = -1;
  return result == 0 || errno == EINTR ? 0 : errno;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }

}  // namespace

// --------------------------------------------------------------------------- file state

FileState::~FileState() {
  for (auto& [number, file] : files) close_descriptor(file);
  printer.abandon();
}

void FileStateDeleter::operator()(FileState* state) const { delete state; }
FileState* new_file_state(Console& con) { return new FileState(con); }

// --------------------------------------------------------------------------- random-access files

void random_file_open(Console& con, std::string_view name, int number, int record_length) {
  check_free_number(con.file_state(), number);
  check_record_length(record_length);
  const std::string path = checked_path(con, name);
  int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // With O_CREAT a missing entry means a missing folder.
  if (descriptor < 0) raise_error(errno == ENOENT ? "Path not found" : file_error_text(errno, path));
  add_record_file(con, number, descriptor, record_length, OpenFile::Kind::records);
}

bool random_file_open_existing(Console& con, std::string_view name, int number, int record_length) {
  check_free_number(con.file_state(), number);
  check_record_length(record_length);
  if (bad_name(name)) return false;
  const std::string path = con.host_path(name);
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat st;
  if (fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(descriptor);
    return false;
  }
  add_record_file(con, number, descriptor, record_length, OpenFile::Kind::records_read_only);
  return true;
}

void random_file_field(Console& con, int number, int width, FieldVar& var) {
  OpenFile& file = record_file(con, number);
  if (width < 1 || width > file.record_length) raise_error("Bad record length");
  var.buffer_ = file.buffer;
  var.width_ = width;
}

std::string FieldVar::value() const {
  if (!buffer_) return "";
  const std::size_t n = std::min(std::size_t(width_), buffer_->size());
  return std::string(buffer_->begin(), buffer_->begin() + long(n));
}

void field_assign(FieldVar& var, std::string_view s) {
  if (!var.buffer_) return;
  const std::size_t n = std::min(std::size_t(var.width_), var.buffer_->size());
  for (std::size_t i = 0; i < n; ++i) (*var.buffer_)[i] = i < s.size() ? static_cast<unsigned char>(s[i]) : ' ';
}

void random_file_get(Console& con, int number, Real record) {
  OpenFile& file = record_file(con, number);
  read_at(file, record_offset(file, record), file.buffer->data(), file.buffer->size());
}

void random_file_get(Console& con, int number, Real record, int16_t& value) {
  OpenFile& file = record_file(con, number);
  if (file.record_length < 2) raise_error("Bad record length");
  unsigned char bytes[2];
  read_at(file, record_offset(file, record), bytes, 2);
  value = int16_t(uint16_t(bytes[0] | bytes[1] << 8));
}

void random_file_put(Console& con, int number, Real record) {
  OpenFile& file = record_file(con, number);
  write_at(file, record_offset(file, record), file.buffer->data(), file.buffer->size());
}

void random_file_put(Console& con, int number, Real record, int16_t value) {
  OpenFile& file = record_file(con, number);
  if (file.record_length < 2) raise_error("Bad record length");
  const std::string bytes = int_to_bytes(value);
  write_at(file, record_offset(file, record), reinterpret_cast<const unsigned char*>(bytes.data()), 2);
}

std::string int_to_bytes(int16_t value) {
  const uint16_t bits = uint16_t(value);
  return std::string{char(bits & 0xFF), char(bits >> 8)};
}

int32_t file_length(Console& con, int number) {
  OpenFile& file = open_file(con, number);
  if (file.kind == OpenFile::Kind::text) return int32_t(std::min<std::size_t>(file.text.size(), INT32_MAX));
  struct stat st;
  if (fstat(file.descriptor, &st) != 0) raise_error(file_error_text(errno, ""));
  return int32_t(std::min<off_t>(st.st_size, INT32_MAX));
}

void file_close(Console& con, int number) {
  check_number(number);
  auto& files = con.file_state().files;
  auto it = files.find(number);
  if (it == files.end()) return;  // closing a number that is not open does nothing
  int error = close_descriptor(it->second);
  files.erase(it);
  if (error) raise_error(file_error_text(error, ""));
}

void file_close(Console& con) {
  FileState& state = con.file_state();
  int error = 0;
  for (auto& [number, file] : state.files) {
    int e = close_descriptor(file);
    if (!error) error = e;
  }
  state.files.clear();
  const bool printed = state.printer.close();
  if (error) raise_error(file_error_text(error, ""));
  if (!printed) raise_error("Device fault");
}

void close_all_files(Console& con) { file_close(con); }

// --------------------------------------------------------------------------- text files

void text_file_open(Console& con, std::string_view name, int number) {
  check_free_number(con.file_state(), number);
  const std::string path = checked_path(con, name);
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) raise_file_error(errno, path);
  OpenFile file;
  file.kind = OpenFile::Kind::text;
  char chunk[8192];
  for (;;) {
    ssize_t got = ::read(descriptor, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int error = errno;
      ::close(descriptor);
      raise_file_error(error, path);
    }
    if (got == 0) break;
    file.text.append(chunk, std::size_t(got));
  }
  ::close(descriptor);
  con.file_state().files[number] = std::move(file);
}

namespace {

// Reads one field of a text file into `target` (position 0 of a parsed line).
void read_text_field(OpenFile& file, const LineTarget& target) {
  const std::string& t = file.text;
  std::size_t& p = file.text_position;
  auto skip_line_end = [&] {
    if (p < t.size() && t[p] == '\r') ++p;
    if (p < t.size() && t[p] == '\n') ++p;
  };
  // After a field: blanks, then one comma or one line end.
  auto end_field = [&] {
    while (p < t.size() && is_blank(t[p])) ++p;
    if (p < t.size() && t[p] == ',') {
      ++p;
    } else {
      skip_line_end();
    }
  };
  ParsedLine line;
  line.verdict = LineVerdict::accepted;
  const FieldKind kind = target.kind();
  if (kind == FieldKind::string) {
    while (p < t.size() && is_blank(t[p])) ++p;
    if (p >= t.size()) raise_error("Input past end of file");
    if (t[p] == '"') {
      std::size_t close = p + 1;
      while (close < t.size() && t[close] != '"' && !is_line_end(t[close])) ++close;
      line.strings[0] = t.substr(p + 1, close - p - 1);
      p = close < t.size() && t[close] == '"' ? close + 1 : close;
      // Anything between the closing quote and the separator is not part of the field.
      while (p < t.size() && t[p] != ',' && !is_line_end(t[p])) ++p;
    } else {
      std::size_t end = p;
      while (end < t.size() && t[end] != ',' && !is_line_end(t[end])) ++end;
      std::size_t last = end;
      while (last > p && is_blank(t[last - 1])) --last;
      line.strings[0] = t.substr(p, last - p);
      p = end;
    }
  } else {
    while (p < t.size() && (is_blank(t[p]) || is_line_end(t[p]))) ++p;
    if (p >= t.size()) raise_error("Input past end of file");
    std::size_t end = p;
    while (end < t.size() && t[end] != ',' && !is_blank(t[end]) && !is_line_end(t[end])) ++end;
    const NumericField field = parse_numeric_field(std::string_view(t).substr(p, end - p));
    const Real value = field.any_digit ? field.value : 0;
    switch (kind) {
      case FieldKind::single: line.numbers[0] = store_single(value); break;
      case FieldKind::dbl: line.numbers[0] = store_double(value); break;
      default: line.numbers[0] = round_to_int(value); break;
    }
    p = end;
  }
  end_field();
  target.assign(line, 0);
}

}  // namespace

void text_file_input(Console& con, int number, std::initializer_list<LineTarget> targets) {
  OpenFile& file = open_file(con, number);
  if (file.kind != OpenFile::Kind::text) raise_error("Bad file mode");
  for (const LineTarget& target : targets) read_text_field(file, target);
}

// --------------------------------------------------------------------------- whole files

bool file_exists(Console& con, std::string_view name) {
  if (bad_name(name)) return false;
  struct stat st;
  return stat(con.host_path(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The new contents go to a temporary file beside the target, which replaces
// the target only when every byte is written and synced: the file is then
// either complete or unchanged, and never keeps the tail of a longer one.
WholeFileWriter::WholeFileWriter(Console& con, std::string_view name)
    : path_(checked_path(con, name)) {
  if (is_folder(path_)) raise_error("Path/File access error");
  // A file that may not be written is not replaced either.
  if (exists(path_) && access(path_.c_str(), W_OK) != 0) raise_file_error(errno, path_);
  const std::string base_name = path_.substr(path_.find_last_of('/') + 1);
  temporary_ = join(parent_folder(path_), "." + base_name + ".XXXXXX");
  descriptor_ = make_held_temporary(temporary_);
  if (descriptor_ < 0) raise_error(errno == ENOENT ? "Path not found" : file_error_text(errno, path_));
  // Keep the permissions of the file being replaced; a new file gets the usual ones.
  struct stat st;
  mode_t mode;
  if (stat(path_.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (fchmod(descriptor_, mode) != 0) fail(errno);
}

WholeFileWriter::~WholeFileWriter() {
  if (descriptor_ >= 0) ::close(descriptor_);
  if (!committed_) {
    unlink(temporary_.c_str());
    release_temporary(temporary_);
  }
}

void WholeFileWriter::fail(int error) {
  ::close(descriptor_);
  descriptor_ = -1;
  unlink(temporary_.c_str());
  release_temporary(temporary_);
  committed_ = true;  // nothing left to remove
  raise_file_error(error, path_);
}

void WholeFileWriter::put(std::string_view bytes, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::pwrite(descriptor_, bytes.data() + done, bytes.size() - done, off_t(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) fail(put < 0 ? errno : EIO);
    done += std::size_t(put);
  }
}

void WholeFileWriter::flush() {
  put(buffer_, size_ - buffer_.size());
  buffer_.clear();
}

void WholeFileWriter::append(std::string_view bytes) {
  buffer_ += bytes;
  size_ += bytes.size();
  if (buffer_.size() >= buffer_limit) flush();
}

void WholeFileWriter::write_at(std::uint64_t offset, std::string_view bytes) {
  flush();
  put(bytes, offset);
}

void WholeFileWriter::commit() {
  flush();
  if (fsync(descriptor_) != 0) fail(errno);
  const int closed = ::close(descriptor_);
  descriptor_ = -1;
  if (closed != 0 && errno != EINTR) fail(errno);
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) fail(errno);
  release_temporary(temporary_);
  committed_ = true;
}

void write_whole_file(Console& con, std::string_view name, const std::string& bytes) {
  WholeFileWriter file(con, name);
  file.append(bytes);
  file.commit();
}

bool is_file_name_error(const std::string& message) {
  return message == "Bad file name" || message == "Path not found" ||
         message == "Path/File access error" || message == "Permission denied";
}

}  // namespace dftlab
