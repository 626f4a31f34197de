// The printer: listings go to a text file (printer.txt in the current folder
// unless DFTLAB_PRINTER names another) or, with DFTLAB_PRINTER=|COMMAND, to a
// spooler command's standard input.
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>

#include "console/file_state.h"

namespace dftlab {

namespace {

constexpr int printer_columns = 80;
constexpr char form_feed = 12;

// A spooler that went away makes writes fail with EPIPE instead of ending the
// program with SIGPIPE, for as long as this guard lives.
class BrokenPipeGuard {
 public:
  BrokenPipeGuard() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved_);
  }
  ~BrokenPipeGuard() { sigaction(SIGPIPE, &saved_, nullptr); }
  BrokenPipeGuard(const BrokenPipeGuard&) = delete;
  BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;

 private:
  struct sigaction saved_ {};
};

}  // namespace

void Printer::open() {
  if (out_) return;
  const char* setting = std::getenv("DFTLAB_PRINTER");
  const std::string destination = setting && *setting ? setting : "printer.txt";
  if (destination[0] == '|') {
    // The spooler command is the user's own setting, run as given.
    const std::string command = destination.substr(1);
    if (command.find_first_not_of(" \t") != std::string::npos) out_ = popen(command.c_str(), "we");
    pipe_ = true;
  } else {
    out_ = std::fopen(destination.c_str(), "ae");
    pipe_ = false;
  }
  if (!out_) raise_error("Device unavailable");
  failed_ = false;
  column_ = 0;
}

bool Printer::close() {
  if (!out_) return true;
  BrokenPipeGuard guard;
  bool ok = !failed_ && std::fflush(out_) == 0 && !std::ferror(out_);
  if (pipe_) {
    int status = pclose(out_);
    ok = ok && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  } else {
    ok = std::fclose(out_) == 0 && ok;
  }
  out_ = nullptr;
  column_ = 0;
  return ok;
}

void Printer::abandon() noexcept {
  if (!out_) return;
  BrokenPipeGuard guard;
  if (pipe_) {
    pclose(out_);
  } else {
    std::fclose(out_);
  }
  out_ = nullptr;
}

void Printer::put(const char* bytes, std::size_t count) {
  if (!out_ || failed_) return;
  BrokenPipeGuard guard;
  if (std::fwrite(bytes, 1, count, out_) != count) failed_ = true;
}

void Printer::check() {
  if (!out_) return;
  {
    BrokenPipeGuard guard;
    if (std::fflush(out_) != 0 || std::ferror(out_)) failed_ = true;
  }
  if (failed_) {
    // Reported once: the stream is dropped, so closing at the end adds no second report.
    abandon();
    raise_error("Device fault");
  }
}

void Printer::write(std::string_view text) {
  std::string line;
  for (char c : text) {
    if (c == form_feed) {  // moves the paper, not the print head
      line += c;
      continue;
    }
    if (column_ >= printer_columns) {  // text past column 80 continues on the next line
      line += '\n';
      column_ = 0;
    }
    line += c;
    ++column_;
  }
  put(line.data(), line.size());
}

void Printer::new_line() {
  put("\n", 1);
  column_ = 0;
  check();
}

TextOutput& Console::printer() {
  Printer& printer = file_state().printer;
  printer.open();
  return printer;
}

}  // namespace dftlab
