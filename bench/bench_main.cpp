// ./dftlab bench: runs the benchmarks, then prints one table of the transforms
// beside FFTW and the responsiveness figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/bench.h"

namespace dftlab::bench {

// The local static is built on the first call and lives until the program ends, so the reference
// stays valid and all callers share one console.
Console& bench_console() {
  static Console con("bench", make_headless_front_end(""));
  return con;
}

namespace {

// Keeps the time per iteration (microseconds) of every repetition of every
// benchmark by name ("real_pair/14"), divided by its "transforms" counter where it
// has one; a figure is the median of its repetitions.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, std::vector<double>> microseconds;
  // The library hands over finished runs in batches. The base call keeps its usual console
  // listing; the loop then files the figures that median() reads once the run is over.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions the library also reports its own aggregates, such as mean and deviation,
      // as runs. Letting them in would mix them with the samples and shift the median.
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      double per = 1;
      if (auto it = run.counters.find("transforms"); it != run.counters.end()) per = it->second;
      // Built from the function name and arguments alone, without suffixes such as the repetition
      // count, so that repetitions share one key and print_transform_rows can find it.
      const std::string name =
          run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      // The adjusted time is per iteration in the run's own unit, and the two multipliers turn it
      // into microseconds. 3000 ns * 1e6 / 1e9 = 3 us, and with "transforms" at 2 the stored
      // figure is 1.5 us.
      microseconds[name].push_back(run.GetAdjustedRealTime() *
                                   benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                                   benchmark::GetTimeUnitMultiplier(run.time_unit) / per);
    }
  }
  // The median of the repetitions of `name`; below 0 when it did not run.
  double median(const std::string& name) const {
    const auto it = microseconds.find(name);
    if (it == microseconds.end() || it->second.empty()) return -1;
    // Sorts a copy, as the method is const and the stored order stays as reported.
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    // Five repetitions give the element at index 2; four would give the mean of those at 1 and 2.
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
  }
};

std::string machine_line() {
  std::string cpu = "unknown processor";
  if (FILE* f = std::fopen("/proc/cpuinfo", "r")) {
    char line[512];
    // The first "model name" line ends the search, since the file repeats it for each processor.
    // Without such a line the fallback text stays.
    while (std::fgets(line, sizeof line, f)) {
      std::string s(line);
      if (s.rfind("model name", 0) == 0) {
        // Skips the colon and the blank after it; the erase then drops the newline that fgets
        // keeps.
        cpu = s.substr(s.find(':') + 2);
        cpu.erase(cpu.find_last_not_of("\n ") + 1);
        break;
      }
    }
    std::fclose(f);
  }
  // Zeroed first, so the names read as empty strings if uname fails.
  utsname u{};
  uname(&u);
  return cpu + ", " + std::to_string(std::thread::hardware_concurrency()) + " threads, " +
         u.sysname + " " + u.release;
}

// One row group of the table: our benchmark beside the library's at each size,
// the target ratio judged at one size.
struct TransformRows {
  const char* title;
  const char* ours;
  const char* library;
  std::vector<int> exponents;
  int judged_exponent;
  double target_ratio;  // 0: no target
};

void print_transform_rows(const CollectingReporter& r, const TransformRows& rows) {
  for (int q : rows.exponents) {
    const std::string arg = "/" + std::to_string(q);
    const double a = r.median(rows.ours + arg), b = r.median(rows.library + arg);
    // A benchmark left out, for instance by a filter on the command line, has a median of -1, and
    // its row is dropped since no ratio can be formed.
    if (a < 0 || b < 0) continue;
    const double ratio = a / b;
    std::string target;
    if (q == rows.judged_exponent && rows.target_ratio <= 0) {
      target = "none set";
    } else if (q == rows.judged_exponent) {
      char bound[32];
      std::snprintf(bound, sizeof bound, " (< %gx)", rows.target_ratio);
      // A ratio of 7.3 against 10 gives "met (< 10x)"; a ratio equal to the bound counts as
      // missed.
      target = std::string(ratio < rows.target_ratio ? "met" : "MISSED") + bound;
    }
    // Sizes are printed as powers of two, 14 as 16384. In the two-dimensional rows the number is
    // the side M, so 9 stands for 512 x 512.
    std::printf("| %-28s | %6d | %10.1f | %9.2f | %6.1f | %-14s |\n", rows.title, 1 << q, a, b,
                ratio, target.c_str());
  }
}

void print_figures(const std::vector<Figure>& figures) {
  for (const Figure& f : figures) {
    // An unmeasured figure keeps its line, with a dash for the time and no verdict, so that the
    // note can tell why.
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
  // Takes the library's own flags out of argv and must come before the benchmarks run.
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The responsiveness figures are taken after the benchmarks end and before the table starts, so
  // neither timing overlaps the other and the table prints in one piece.
  const std::vector<Figure> keys = soundbench_key_figures();
  const std::vector<Figure> program_keys = program_key_figures();
  const std::vector<Figure> starts = first_screen_figures();

  std::printf("\nMachine: %s\n\n", machine_line().c_str());
  std::printf("| %-28s | %6s | %10s | %9s | %6s | %-14s |\n", "transform (median of 5)", "N",
              "dftlab us", "FFTW us", "ratio", "target");
  std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(30, '-').c_str(), std::string(8, '-').c_str(),
              std::string(12, '-').c_str(), std::string(11, '-').c_str(),
              std::string(8, '-').c_str(), std::string(16, '-').c_str());
  // The rows of other transforms join by their benchmark names (bench.h).
  const TransformRows rows[] = {
      {"real pair (forward+inverse)", "real_pair", "fftw_real_pair", {10, 12, 14}, 14, 10},
      {"table pair (forward+inverse)", "table_pair", "fftw_real_pair", {6, 9, 12}, 12, 10},
      {"complex (one transform)", "complex_transform", "fftw_complex_transform", {10, 12, 14}, 14, 5},
      {"halfrate forward", "halfrate_forward", "fftw_real_forward", {14}, 14, 0},
      {"2-D transform (M x M)", "two_d_transform", "fftw_two_d_transform", {6, 8, 9}, 9, 6},
  };
  for (const TransformRows& r : rows) print_transform_rows(reporter, r);
  std::printf("\n| %-56s | %9s | %6s | %-6s |\n", "responsiveness (headless front end)", "worst ms",
              "target", "");
  std::printf("|%s|%s|%s|%s|\n", std::string(58, '-').c_str(), std::string(11, '-').c_str(),
              std::string(8, '-').c_str(), std::string(8, '-').c_str());
  print_figures(keys);
  print_figures(program_keys);
  print_figures(starts);
  // A missed target shows only in the table; the exit status is 0 either way.
  return 0;
}
