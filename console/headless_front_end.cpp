// The headless front end: keys are bytes from a buffer or from standard input.
// A 0 byte and the next byte are an extended key; the pair 0, 0 is "no key
// waiting" to a poll and is skipped by a wait; CR, LF or CR LF is one Enter.
#include <unistd.h>

#include <cerrno>

#include "console/front_end.h"

namespace dftlab {

namespace {

class HeadlessFrontEnd : public FrontEnd {
 public:
  HeadlessFrontEnd(std::string keys, bool from_stdin)
      : keys_(std::move(keys)), from_stdin_(from_stdin) {}

  std::string poll_key(const Screen& screen) override {
    last_screen_ = &screen;
    return next_token();
  }

  std::string wait_key(const Screen& screen) override {
    last_screen_ = &screen;
    for (;;) {
      std::string key = next_token();
      if (!key.empty()) return key;
    }
  }

  void present(const Screen& screen, bool) override { last_screen_ = &screen; }
  bool interactive() const override { return false; }
  void pause(const Screen& screen, double) override { last_screen_ = &screen; }  // nobody watches

  // A scripted run shows the screen it ended on.
  void shut_down() override {
    if (!from_stdin_ || !last_screen_) return;
    write_all(1, last_screen_->text());
  }

 private:
  // The next byte, or -1 at the end of the input. Standard input is read with
  // blocking reads: a wait for a key uses no processor time.
  int next_byte() {
    if (position_ >= keys_.size()) {
      if (!from_stdin_ || ended_) return -1;
      keys_.clear();
      position_ = 0;
      char buf[4096];
      ssize_t n;
      do {
        n = ::read(0, buf, sizeof buf);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) {
        ended_ = true;
        return -1;
      }
      keys_.assign(buf, std::size_t(n));
    }
    return static_cast<unsigned char>(keys_[position_++]);
  }

  // The next key, "" for the no-key pair; EndOfInput at the end.
  std::string next_token() {
    for (;;) {
      int b = next_byte();
      if (b < 0) throw EndOfInput{};
      bool after_cr = after_cr_;
      after_cr_ = false;
      if (b == '\n' && after_cr) continue;  // the LF of CR LF
      if (b == 0) {
        int code = next_byte();
        if (code < 0) throw EndOfInput{};
        if (code == 0) return "";
        return std::string{'\0', static_cast<char>(code)};
      }
      if (b == '\r') after_cr_ = true;
      if (b == '\r' || b == '\n') return "\r";
      return std::string(1, static_cast<char>(b));
    }
  }

  static void write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += std::size_t(n);
    }
  }

  std::string keys_;
  std::size_t position_ = 0;
  bool from_stdin_;
  bool ended_ = false;
  bool after_cr_ = false;
  const Screen* last_screen_ = nullptr;
};

}  // namespace

std::unique_ptr<FrontEnd> make_headless_front_end(std::string keys) {
  return std::make_unique<HeadlessFrontEnd>(std::move(keys), false);
}

std::unique_ptr<FrontEnd> make_stdin_front_end() {
  return std::make_unique<HeadlessFrontEnd>(std::string(), true);
}

}  // namespace dftlab
