// Temporary files beside their targets while a whole-file write is under way:
// a break (SIGINT) or a termination signal that ends the process removes them
// first, then the signal goes on as it would have (the terminal front end's
// restore, or the default ending).
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "console/console_impl.h"

namespace dftlab {

namespace {

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int signal_count = int(sizeof ending_signals / sizeof ending_signals[0]);

// A held name. `state`: 0 free, 1 being filled or emptied, 2 held. Only the
// signal handler reads the slots without the mutex, and only held ones.
struct Slot {
  std::atomic<int> state{0};
  char path[4096];
};
constexpr int slot_count = 16;
Slot slots[slot_count];
std::mutex slots_mutex;

struct sigaction previous_actions[signal_count];

void on_ending_signal(int sig) {
  const int saved_errno = errno;
  for (Slot& slot : slots)
    if (slot.state.load(std::memory_order_acquire) == 2) unlink(slot.path);
  int k = 0;
  while (k < signal_count && ending_signals[k] != sig) ++k;
  struct sigaction before {};
  if (k < signal_count) before = previous_actions[k];
  if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
    before.sa_handler(sig);  // it ends the process as it would have
  } else {
    // The default ending, once this handler returns and the signal is let through.
    signal(sig, SIG_DFL);
    raise(sig);
  }
  errno = saved_errno;
}

// Puts the handler in front of whatever handles the signals now (the terminal
// front end installs its own when it starts). A signal that is ignored stays so.
void install_handlers() {
  for (int k = 0; k < signal_count; ++k) {
    struct sigaction now {};
    if (sigaction(ending_signals[k], nullptr, &now) != 0) continue;
    if (now.sa_handler == on_ending_signal || now.sa_handler == SIG_IGN) continue;
    if (now.sa_flags & SA_SIGINFO) continue;  // a handler that wants more than the number
    previous_actions[k] = now;
    struct sigaction ours {};
    ours.sa_handler = on_ending_signal;
    sigemptyset(&ours.sa_mask);
    for (int other : ending_signals) sigaddset(&ours.sa_mask, other);
    sigaction(ending_signals[k], &ours, nullptr);
  }
}

// The ending signals held back while a name is made and held, so that no file
// is made that the handler would not know of.
class SignalsHeldBack {
 public:
  SignalsHeldBack() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : ending_signals) sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, &before_);
  }
  ~SignalsHeldBack() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

}  // namespace

int make_held_temporary(std::string& name_template) {
  std::lock_guard<std::mutex> lock(slots_mutex);
  install_handlers();
  SignalsHeldBack held_back;
  const int descriptor = mkostemp(name_template.data(), O_CLOEXEC);
  if (descriptor < 0) return descriptor;
  if (name_template.size() < sizeof slots[0].path) {
    for (Slot& slot : slots) {
      if (slot.state.load() != 0) continue;
      slot.state.store(1);
      std::memcpy(slot.path, name_template.c_str(), name_template.size() + 1);
      slot.state.store(2, std::memory_order_release);
      break;
    }
  }
  // With every slot taken (or a name too long to hold) the file is still made;
  // only a signal would then leave it behind.
  return descriptor;
}

void release_temporary(const std::string& name) {
  std::lock_guard<std::mutex> lock(slots_mutex);
  for (Slot& slot : slots) {
    if (slot.state.load() != 2 || name != slot.path) continue;
    slot.state.store(1);
    slot.path[0] = '\0';
    slot.state.store(0, std::memory_order_release);
    return;
  }
}

}  // namespace dftlab
