// Responsiveness: how long soundbench takes to answer each display key at
// N = 16384, and how long each program takes to show its first screen, both
// through the headless front end.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "audio/soundbench.h"
#include "bench/bench.h"

namespace dftlab::bench {
namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Keys from a buffer, as the headless front end gives them; every key wait
// records the time since the last key was handed over (or since `restart`).
class TimingFrontEnd : public FrontEnd {
 public:
  // `answers` outlives the front end, which the run destroys at its end.
  TimingFrontEnd(const std::string& keys, std::vector<double>& answers)
      : keys_(make_headless_front_end(keys)), answers_(answers) {}

  void restart() { since_ = Clock::now(); }

  std::string poll_key(const Screen& screen) override { return keys_->poll_key(screen); }
  std::string wait_key(const Screen& screen) override {
    answers_.push_back(milliseconds(Clock::now() - since_));
    std::string key = keys_->wait_key(screen);
    since_ = Clock::now();
    return key;
  }
  void present(const Screen& screen, bool now) override { keys_->present(screen, now); }
  bool interactive() const override { return false; }
  void pause(const Screen& screen, double seconds) override { keys_->pause(screen, seconds); }

 private:
  std::unique_ptr<FrontEnd> keys_;
  std::vector<double>& answers_;
  Clock::time_point since_ = Clock::now();
};

std::string extended(int scan) { return std::string(1, '\0') + char(scan); }
const std::string escape = "\x1b";

// What each key wait answered, in order: the label of the action before it.
struct Step {
  const char* label;
  std::string key;  // the key that starts the next step ("" for the entry step)
};

void fill_signal(soundbench::State& st) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> noise(-200.0f, 200.0f);
  for (int n = 0; n < st.points.n; ++n)
    st.arrays.S[n] = 3000 * std::sin(2 * M_PI * 440 * n / 16384.0) +
                     1000 * std::cos(2 * M_PI * 1234 * n / 16384.0) + noise(gen);
}

// soundbench at N = 16384 with one second of the signal above, as a load leaves it.
void prepare_state(soundbench::State& st) {
  st.points = make_point_count(14);
  st.quarter_minus_one = st.points.n / 4 - 1;
  array_dim(st.arrays.C, 0, st.points.n);
  array_dim(st.arrays.S, 0, st.points.n);
  st.sample_rate = 16384;
  st.record_seconds = 1;
  st.data_loaded = true;
  st.wave_file_name = "C:\\BENCH.WAV";
  fill_signal(st);
}

// One run of soundbench, prepared as above, on `keys`: `body` runs the displays
// (calling `restart` where the timing of its first answer starts). The answer
// time of each key wait, in order.
std::vector<double> timed_run(const std::string& keys,
                              const std::function<void(soundbench::State&, TimingFrontEnd&)>& body) {
  std::vector<double> answers;
  auto front_end = std::make_unique<TimingFrontEnd>(keys, answers);
  TimingFrontEnd* timing = front_end.get();
  run_program_on(
      "soundbench",
      [&](Console& con) {
        soundbench::State st(con);
        prepare_state(st);
        body(st, *timing);
      },
      std::move(front_end));
  return answers;
}

// The fine-line spectrum with 350, 30, 8: the longest answer of a run is the
// one to the Enter of the request (the sums and the polyline); the worst of five.
double fine_line_milliseconds() {
  double worst = 0;
  for (int run = 0; run < 5; ++run) {
    const std::vector<double> answers = timed_run("350,30,8\r\r", [](soundbench::State& st, TimingFrontEnd& timing) {
      timing.restart();
      soundbench::show_fine_line_spectrum(st);
    });
    for (double a : answers) worst = std::max(worst, a);
  }
  return worst;
}

}  // namespace

std::vector<Figure> soundbench_key_figures() {
  const char* spectrum = "transform and spectrum drawn";
  const char* cursor = "spectrum cursor move (arrow keys)";
  const char* page = "spectrum page (O, o)";
  const char* zoom = "spectrum zoom (M, m)";
  const char* trace = "inverse and time trace drawn";
  const char* expand = "time trace expand (M, m)";
  const char* offset = "time trace offset (O, o)";
  // The spectrum: cursor moves at zoom 1, pages and zooms up to 16 and back.
  std::vector<std::pair<const char*, std::string>> spectrum_keys = {
      {cursor, extended(77)}, {cursor, extended(75)}, {cursor, extended(72)},
      {cursor, extended(80)}, {cursor, extended(79)}, {page, "O"},
      {page, "o"},            {zoom, "M"},            {cursor, extended(77)},
      {page, "O"},            {zoom, "M"},            {zoom, "M"},
      {zoom, "M"},            {page, "O"},            {cursor, extended(75)},
      {zoom, "m"},            {zoom, "m"},            {zoom, "m"},
      {zoom, "m"},            {page, "o"}};
  std::vector<std::pair<const char*, std::string>> trace_keys = {
      {expand, "M"}, {offset, "O"}, {offset, "O"}, {expand, "M"}, {expand, "M"},
      {offset, "O"}, {offset, "o"}, {expand, "m"}, {expand, "m"}, {expand, "m"}};

  std::string keys;
  std::vector<const char*> labels{spectrum};
  for (const auto& [label, key] : spectrum_keys) {
    keys += key;
    labels.push_back(label);
  }
  keys += escape;
  labels.push_back(trace);
  for (const auto& [label, key] : trace_keys) {
    keys += key;
    labels.push_back(label);
  }
  keys += escape;

  std::map<std::string, double> worst;
  const int runs = 5;
  for (int run = 0; run < runs; ++run) {
    const std::vector<double> answers = timed_run(keys, [](soundbench::State& st, TimingFrontEnd& timing) {
      timing.restart();
      soundbench::transform_to_spectrum(st);
      timing.restart();
      soundbench::transform_to_time(st);
    });
    for (std::size_t i = 0; i < answers.size() && i < labels.size(); ++i) {
      double& w = worst[labels[i]];
      w = std::max(w, answers[i]);
    }
  }
  std::vector<Figure> figures;
  for (const char* label : {spectrum, cursor, page, zoom, trace, expand, offset})
    figures.push_back({std::string("soundbench N=16384: ") + label, worst[label], 16, ""});
  figures.push_back({"soundbench fine-line spectrum 350, 30, 8", fine_line_milliseconds(), 100, ""});
  return figures;
}

std::vector<Figure> first_screen_figures() {
  namespace fs = std::filesystem;
  // The suite's programs as the build lists them, in name order.
  std::set<std::string> programs;
  std::stringstream list(DFTLAB_PROGRAMS);
  for (std::string name; std::getline(list, name, ',');)
    if (!name.empty()) programs.insert(name);
  const fs::path work = fs::temp_directory_path() / ("dftlab-bench-" + std::to_string(getpid()));
  fs::create_directories(work);
  std::vector<Figure> figures;
  for (const std::string& program : programs) {
    const std::string path = std::string(DFTLAB_BIN_DIR) + "/" + program;
    if (access(path.c_str(), X_OK) != 0) continue;
    // The program shows its first screen at its first key wait; with no keys it
    // then ends, so the time to its exit bounds the time to that screen.
    std::vector<double> times;
    for (int run = 0; run < 7; ++run) {
      const auto start = Clock::now();
      const pid_t pid = fork();
      if (pid == 0) {
        const int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, 0);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        if (chdir(work.c_str()) != 0) _exit(126);
        setenv("DFTLAB_DISPLAY", "headless", 1);
        setenv("DFTLAB_DRIVE_C", work.c_str(), 1);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      waitpid(pid, nullptr, 0);
      times.push_back(milliseconds(Clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    figures.push_back({"first screen: " + program + " (median of 7)", times[times.size() / 2], 50, ""});
  }
  fs::remove_all(work);
  return figures;
}

}  // namespace dftlab::bench
