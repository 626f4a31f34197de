// Responsiveness: how long soundbench takes to answer each display key at
// N = 16384, tuneanalyser's live passes at N = 4096, sizeanalyser's size keys,
// the transform keys of the two-dimensional programs at M = 512, and how long
// each program takes to show its first screen, all through the headless front end.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "analysers/sizeanalyser.h"
#include "analysers/tuneanalyser.h"
#include "audio/soundbench.h"
#include "bench/bench.h"
#include "imaging/two_d_workspace.h"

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

  // Each poll also records the time since the last poll or key (one pass of a
  // live loop), when `passes` is given.
  void record_passes(std::vector<double>& passes) { passes_ = &passes; }

  std::string poll_key(const Screen& screen) override {
    if (passes_) passes_->push_back(milliseconds(Clock::now() - since_));
    std::string key = keys_->poll_key(screen);
    since_ = Clock::now();
    return key;
  }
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
  std::vector<double>* passes_ = nullptr;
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

namespace {

// One run of `body` as the program `name` on `keys`: the answer time of each key
// wait, in order (and the time of each poll's pass into `passes`, when given).
std::vector<double> timed_program(const char* name, const std::string& keys,
                                  const std::function<void(Console&, TimingFrontEnd&)>& body,
                                  std::vector<double>* passes = nullptr) {
  std::vector<double> answers;
  auto front_end = std::make_unique<TimingFrontEnd>(keys, answers);
  TimingFrontEnd* timing = front_end.get();
  if (passes) timing->record_passes(*passes);
  run_program_on(name, [&](Console& con) { body(con, *timing); }, std::move(front_end));
  return answers;
}

// tuneanalyser at N = 4096 (its start-up size): the setup menu left, 440 Hz,
// then passes with no key waiting, a semitone up and down and the amplitude
// changed between them. What 60 passes a second cost is a run's mean pass: the
// slowest run's mean of five runs, and the slowest single pass of all.
std::pair<double, double> tune_pass_milliseconds() {
  const std::string idle = [] {
    std::string s;
    for (int i = 0; i < 60; ++i) s += std::string("\0\0", 2);
    return s;
  }();
  const std::string keys = "4440\r" + idle + extended(77) + idle + extended(75) + idle +
                           extended(80) + idle + extended(72) + idle + escape + "9x";
  double slowest_mean = 0, slowest_pass = 0;
  for (int run = 0; run < 5; ++run) {
    std::vector<double> passes;
    timed_program("tuneanalyser", keys, [](Console& con, TimingFrontEnd&) { tuneanalyser::run(con); },
                  &passes);
    double sum = 0;
    for (double p : passes) {
      sum += p;
      slowest_pass = std::max(slowest_pass, p);
    }
    if (!passes.empty()) slowest_mean = std::max(slowest_mean, sum / double(passes.size()));
  }
  return {slowest_mean, slowest_pass};
}

// sizeanalyser: the setup menu left, then each size key 1 (64 points) to 7 (4096
// points), each answered by the analysis and its graph; any key returns to the
// menu. The slowest answer to a size key over five runs.
double size_key_milliseconds() {
  std::string keys = "5";
  for (char size = '1'; size <= '7'; ++size) keys += std::string(1, size) + "x";
  keys += "9";
  double worst = 0;
  for (int run = 0; run < 5; ++run) {
    const std::vector<double> answers = timed_program(
        "sizeanalyser", keys, [](Console& con, TimingFrontEnd&) { sizeanalyser::run(con); });
    // Answers: the setup menu, the main menu, then a size key's and the menu's in turn.
    for (std::size_t i = 2; i < answers.size() && i < 16; i += 2) worst = std::max(worst, answers[i]);
  }
  return worst;
}

// A two-dimensional program at M = 512 with a picture in its grid: the transform
// and its inverse, each key answered by one pass (or the last exchange) and one
// relief plot. The slowest answer over five runs.
double two_d_key_milliseconds(const char* name, imaging::TwoDProgram program) {
  const std::string keys = "9\r" + std::string(16, '\r');
  double worst = 0;
  for (int run = 0; run < 5; ++run) {
    const std::vector<double> answers =
        timed_program(name, keys, [&](Console& con, TimingFrontEnd& timing) {
          imaging::TwoDWorkspace ws;
          imaging::set_up_two_d_workspace(con, ws, program);
          std::mt19937 gen(11);
          for (int i = 0; i < ws.grid_size; ++i)
            for (int j = 0; j < ws.grid_size; ++j) ws.grid.real_grid(i, j) = float(gen() % 256);
          timing.restart();
          imaging::transform_forward_2d(con, ws);
          timing.restart();
          imaging::transform_inverse_2d(con, ws);
        });
    // The first answer is the size prompt's.
    for (std::size_t i = 1; i < answers.size(); ++i) worst = std::max(worst, answers[i]);
  }
  return worst;
}

}  // namespace

std::vector<Figure> program_key_figures() {
  std::vector<Figure> figures;
  const auto [mean_pass, slowest_pass] = tune_pass_milliseconds();
  char slowest[48];
  std::snprintf(slowest, sizeof slowest, "slowest single pass %.2f ms", slowest_pass);
  figures.push_back({"tuneanalyser N=4096: one live pass (mean of a run)", mean_pass, 4, slowest});
  figures.push_back({"sizeanalyser: each size key (64 to 4096 points)", size_key_milliseconds(), 16, ""});
  const std::pair<const char*, imaging::TwoDProgram> two_d[] = {
      {"opticsbench", imaging::TwoDProgram::opticsbench},
      {"patternbench", imaging::TwoDProgram::patternbench},
      {"picturebench", imaging::TwoDProgram::picturebench},
      {"planebench", imaging::TwoDProgram::planebench},
      {"sincbench", imaging::TwoDProgram::sincbench}};
  for (const auto& [name, program] : two_d)
    figures.push_back({std::string(name) + " M=512: a transform key (one relief plot)",
                       two_d_key_milliseconds(name, program), 50, ""});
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
    for (int run = 0; run < 5; ++run) {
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
    figures.push_back({"first screen: " + program, *std::max_element(times.begin(), times.end()), 50, ""});
  }
  fs::remove_all(work);
  return figures;
}

}  // namespace dftlab::bench
