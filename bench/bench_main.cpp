// ./dftlab bench: runs the benchmarks, then prints one table of the transforms
// beside FFTW and the responsiveness figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

#include "bench/bench.h"

namespace dftlab::bench {

Console& bench_console() {
  static Console con("bench", make_headless_front_end(""));
  return con;
}

namespace {

// Keeps the time per iteration (microseconds) of every benchmark run by name,
// divided by its "transforms" counter where it has one.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> microseconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      double per = 1;
      if (auto it = run.counters.find("transforms"); it != run.counters.end()) per = it->second;
      microseconds[run.benchmark_name()] =
          run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
          benchmark::GetTimeUnitMultiplier(run.time_unit) / per;
    }
  }
};

std::string machine_line() {
  std::string cpu = "unknown processor";
  if (FILE* f = std::fopen("/proc/cpuinfo", "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      std::string s(line);
      if (s.rfind("model name", 0) == 0) {
        cpu = s.substr(s.find(':') + 2);
        cpu.erase(cpu.find_last_not_of("\n ") + 1);
        break;
      }
    }
    std::fclose(f);
  }
  utsname u{};
  uname(&u);
  return cpu + ", " + std::to_string(std::thread::hardware_concurrency()) + " threads, " +
         u.sysname + " " + u.release;
}

void print_transform_rows(const CollectingReporter& r, const char* title, const char* ours,
                          const char* library, double target_ratio) {
  for (int q : {10, 12, 14}) {
    const std::string arg = "/" + std::to_string(q);
    const auto a = r.microseconds.find(ours + arg), b = r.microseconds.find(library + arg);
    if (a == r.microseconds.end() || b == r.microseconds.end()) continue;
    const double ratio = a->second / b->second;
    const bool judged = q == 14;
    std::printf("| %-27s | %6d | %10.1f | %9.2f | %6.1f | %-12s |\n", title, 1 << q, a->second,
                b->second, ratio,
                judged ? (std::string(ratio < target_ratio ? "met" : "MISSED") + " (< " +
                          std::to_string(int(target_ratio)) + "x)")
                             .c_str()
                       : "");
  }
}

void print_figures(const std::vector<Figure>& figures) {
  for (const Figure& f : figures) {
    if (f.milliseconds < 0) {
      std::printf("| %-56s | %9s | %6.0f | %-6s | %s\n", f.what.c_str(), "-", f.target_milliseconds, "",
                  f.note.c_str());
      continue;
    }
    std::printf("| %-56s | %9.2f | %6.0f | %-6s |%s%s\n", f.what.c_str(), f.milliseconds,
                f.target_milliseconds, f.milliseconds < f.target_milliseconds ? "met" : "MISSED",
                f.note.empty() ? "" : " ", f.note.c_str());
  }
}

}  // namespace
}  // namespace dftlab::bench

int main(int argc, char** argv) {
  using namespace dftlab::bench;
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::vector<Figure> keys = soundbench_key_figures();
  const std::vector<Figure> starts = first_screen_figures();

  std::printf("\nMachine: %s\n\n", machine_line().c_str());
  std::printf("| %-27s | %6s | %10s | %9s | %6s | %-12s |\n", "transform", "N", "dftlab us",
              "FFTW us", "ratio", "target");
  std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(29, '-').c_str(), std::string(8, '-').c_str(),
              std::string(12, '-').c_str(), std::string(11, '-').c_str(),
              std::string(8, '-').c_str(), std::string(14, '-').c_str());
  print_transform_rows(reporter, "real pair (forward+inverse)", "real_pair", "fftw_real_pair", 20);
  print_transform_rows(reporter, "complex (one transform)", "complex_transform",
                       "fftw_complex_transform", 8);
  std::printf("\n| %-56s | %9s | %6s | %-6s |\n", "responsiveness (headless front end)", "worst ms",
              "target", "");
  std::printf("|%s|%s|%s|%s|\n", std::string(58, '-').c_str(), std::string(11, '-').c_str(),
              std::string(8, '-').c_str(), std::string(8, '-').c_str());
  print_figures(keys);
  print_figures(starts);
  return 0;
}
