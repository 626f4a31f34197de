// Random key runs: every program of the suite that is built, each run as a
// process of this build on a seeded key stream (digits, letters, Enter, Escape,
// arrows, typed numbers and names), in a folder of its own that is both the
// current folder and drive C:. A run passes when it ends within its time bound
// with its own end, the stop notice, a break or the end of the keys (status 0,
// 2 or 3), or with an error report of the console's table (status 1); with no
// sanitizer report; and with nothing written outside its drive folder.
//
// The key streams of runs that failed once are kept in fuzz/regressions as
// PROGRAM-N.keys and run the same way.
//
// DFTLAB_RANDOM_KEY_RUNS (runs per program, 24) and DFTLAB_RANDOM_KEY_SECONDS
// (the time one program's runs may take in all, 30) make a longer run;
// DFTLAB_RANDOM_KEY_SHOW=1 lists the key streams that ended in an error report;
// DFTLAB_RANDOM_KEY_PROGRAM=NAME runs only that program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/bad_wave_files.h"
#include "fuzz/tests/program_process.h"

namespace dftlab::fuzzing {
namespace {

namespace fs = std::filesystem;

// A run still going after this long has hung (the slowest finite run,
// impulsesum at N = 20, takes about a minute under the sanitizers).
constexpr double time_bound_seconds = 120;

long environment_number(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

bool is_built(const std::string& program) {
  return fs::exists(std::string(DFTLAB_BIN_DIR) + "/" + program);
}

// A seed that stays the same on every machine and build.
uint32_t stable_hash(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// The programs of the suite (DFTLAB_PROGRAMS, from the build: NAME for every
// NAME_main.cpp of the program folders), in name order.
std::vector<std::string> suite_programs() {
  std::vector<std::string> names;
  std::stringstream list(DFTLAB_PROGRAMS);
  for (std::string name; std::getline(list, name, ',');)
    if (!name.empty()) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

// ---------------------------------------------------------------------------- key streams

// Replies typed at number prompts: ordinary, huge, negative, fractional, empty
// and malformed ones.
const char* const typed_numbers[] = {
    "0",      "1",      "2",      "3",     "4",     "5",         "7",
    "8",      "9",      "10",     "12",    "16",    "20",        "50",
    "64",     "100",    "128",    "255",   "256",   "500",       "1000",
    "1024",   "2048",   "4096",   "8192",  "16384", "32767",     "32768",
    "65535",  "65536",  "100000", "1E6",   "1E9",   "1E10",      "1E30",
    "1E38",   "3.4E38", "1E39",   "1D300", "-1",    "-2",        "-5",
    "-100",   "-32768", "-32769", "-1E30", "-1E39", "0.5",       "-0.5",
    ".25",    "0.1",    "0.001",  "1E-30", "1E-45", "1E-50",     "3.14159",
    "2.5",    "-99.9",  "44100",  "22050", "8000",  "123456789", "99999999999999999999",
    "&HFFFF", "&H7FFF", "&O777",  "1,2",   "1,2,3", "0,0",       "",
    " ",      "-",      "+",      ".",     "E",     "1E",        "--1",
    "1.2.3",  "abc",    "12abc",  "\"5\"", " 7",    "-0",        "1e5",
    "1d2",    "5%",     "6#",     "7!"};

// Replies typed at name prompts: the drive's own files, missing names, paths,
// names that climb above the drive, odd characters and a long name.
const char* const typed_names[] = {
    "TONE",
    "TONE.WAV",
    "tone",
    "tone.wav",
    "STEREO",
    "C:\\TONE",
    "C:\\STEREO.WAV",
    "NOFILE",
    "X",
    "OUT",
    "OUT.WAV",
    "NEW",
    "SAVE1",
    "PATH",
    "C:\\",
    "C:",
    "C:\\SUB\\",
    "C:\\NOPE\\X",
    "\\",
    "A B",
    "\"Q,R\"",
    "Y",
    "N",
    "*",
    "?.WAV",
    "PIANO00.HAR",
    ".",
    "CON",
    "LPT1",
    "a:b",
    // Names that climb: ".." stops at the drive's folder.
    "..",
    "..\\ESCAPED",
    "..\\..\\UP.WAV",
    "C:\\..\\OUT",
    "\\..\\..\\TONE.WAV",
    "C:..\\X",
    "SUB\\..\\..\\Y",
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"};

std::string random_key_stream(uint32_t seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return int(random() % uint32_t(n)); };
  const int tokens = 10 + pick(140);
  std::string keys;
  // Half the streams begin as a session with a recording does: a rate, the name
  // of one of the drive's files, the answer to a question and Escape. To a
  // program that asks something else first these are just more keys.
  if (pick(2) == 0) {
    keys +=
        std::string(pick(2) ? "8000" : "22050") + "\r" + (pick(2) ? "TONE" : "STEREO") + "\ry\x1b";
  }
  for (int t = 0; t < tokens; ++t) {
    const int kind = pick(100);
    if (kind < 28) {
      keys += char('0' + pick(10));
    } else if (kind < 42) {
      keys += '\r';
    } else if (kind < 56) {
      keys += typed_numbers[pick(std::size(typed_numbers))];
      keys += '\r';
    } else if (kind < 64) {
      const char* letters = "YNGQMOSEPCXAZyngqmoscpx";
      keys += letters[pick(23)];
    } else if (kind < 68) {
      keys += char('A' + pick(26));
    } else if (kind < 73) {
      keys += typed_names[pick(std::size(typed_names))];
      keys += '\r';
    } else if (kind < 79) {
      keys += '\x1b';
    } else if (kind < 91) {
      // Arrows, keypad 5, Home, End, Page Up, Page Down, Insert, Delete, F1..F10.
      const unsigned char codes[] = {72, 75, 77, 80, 76, 71, 79, 73, 81, 82, 83,
                                     59, 60, 61, 62, 63, 64, 65, 66, 67, 68};
      keys += '\0';
      keys += char(codes[pick(std::size(codes))]);
    } else if (kind < 96) {
      keys += " \b,;-.+*/"[pick(9)];
    } else if (kind < 99) {
      keys += std::string("\0\0", 2);  // no key waiting, to a program that polls
    } else if (pick(16) == 0) {
      keys += '\x03';  // Control-C: a break, which ends the run
    } else {
      const char controls[] =
          "\x01\x02\x04\x05\x06\x07\t\n\x0b\x0c\x0e\x10\x11\x13\x16\x17\x18\x19\x1a\x1c\x7f";
      keys += controls[pick(int(sizeof controls) - 1)];
    }
  }
  return keys;
}

// A key stream as C++ string text, for the failure message.
std::string shown(const std::string& keys) {
  std::string s;
  for (unsigned char c : keys) {
    if (c == '\r') {
      s += "\\r";
    } else if (c == '\\' || c == '"') {
      s += '\\';
      s += char(c);
    } else if (c >= 32 && c < 127) {
      s += char(c);
    } else {
      const char* hex = "0123456789abcdef";
      s += "\\x";
      s += hex[c >> 4];
      s += hex[c & 15];
      s += "\"\"";  // so that a following hex digit stays out of the escape
    }
  }
  return "\"" + s + "\"";
}

// ---------------------------------------------------------------------------- one run

// The texts of the console's error report.
const std::set<std::string> error_report_texts = {"Division by zero",
                                                  "Overflow",
                                                  "Illegal function call",
                                                  "Subscript out of range",
                                                  "Out of DATA",
                                                  "Out of memory",
                                                  "Out of string space",
                                                  "Type mismatch",
                                                  "Bad file name or number",
                                                  "File not found",
                                                  "Bad file mode",
                                                  "File already open",
                                                  "Device I/O error",
                                                  "Bad record length",
                                                  "Disk full",
                                                  "Input past end of file",
                                                  "Bad record number",
                                                  "Bad file name",
                                                  "Too many files",
                                                  "Permission denied",
                                                  "Disk not ready",
                                                  "Disk-media error",
                                                  "Path/File access error",
                                                  "Path not found",
                                                  "Device timeout",
                                                  "Device fault",
                                                  "Out of paper",
                                                  "Device unavailable",
                                                  "Out of stack space",
                                                  "Unprintable error"};

struct RunOutcome {
  std::string failure;  // empty when the run passed
  std::string ending;   // "status 3", "Overflow", ...
  double seconds = 0;
};

// Everything under `folder` but its drive folder, as paths below `folder`.
std::vector<std::string> stray_entries(const fs::path& folder) {
  std::vector<std::string> stray;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path relative = fs::relative(entry.path(), folder);
    const std::string top = *relative.begin();
    if (top == "drive") continue;
    if ((top == "home" || top == "tmp") && relative == fs::path(top)) continue;
    stray.push_back(relative);
  }
  return stray;
}

// Runs `program` of this build in `folder` (made fresh, with the drive files)
// with `keys` as its key input, and judges how it ended.
RunOutcome run_with_keys(const std::string& program, const std::string& keys,
                         const fs::path& folder) {
  RunOutcome outcome;
  make_run_folder(folder);
  for (const auto& [name, bytes] : drive_files()) write_file(folder / "drive" / name, bytes);
  ProcessLimits limits;
  limits.seconds = time_bound_seconds;
  limits.keep_screen = false;
  const ProcessRun run = run_program_process(program, keys, folder, limits);
  outcome.seconds = run.seconds;
  const int status =
      WIFEXITED(run.wait_status) && !run.timed_out ? WEXITSTATUS(run.wait_status) : -1;
  outcome.ending = run.report.empty() ? "status " + std::to_string(status) : run.report;

  if (run.timed_out) {
    outcome.failure = "still running after " + std::to_string(int(time_bound_seconds)) + " s";
  } else if (run.sanitizer()) {
    outcome.failure = "sanitizer report";
  } else if (WIFSIGNALED(run.wait_status)) {
    outcome.failure = "killed by signal " + std::to_string(WTERMSIG(run.wait_status));
  } else if (status == 1 && !error_report_texts.count(run.report)) {
    outcome.failure = run.report.empty() ? "status 1 without an error report"
                                         : "error report \"" + run.report + "\"";
  } else if (status != 0 && status != 1 && status != 2 && status != 3) {
    outcome.failure = "exit status " + std::to_string(status);
  }
  const std::vector<std::string> stray = stray_entries(folder);
  if (outcome.failure.empty() && !stray.empty())
    outcome.failure = "wrote outside its drive folder: " + stray.front();
  if (!outcome.failure.empty()) {
    // The end of the standard error output shows where.
    const std::size_t keep = 3000;
    outcome.failure +=
        "\n" + (run.errors.size() > keep ? run.errors.substr(run.errors.size() - keep) : run.errors);
  }
  fs::remove_all(folder);
  return outcome;
}

// ---------------------------------------------------------------------------- many runs

struct Job {
  std::string program;
  std::string name;  // seed number or regression file
  std::string keys;
};

struct Tally {
  int runs = 0, skipped = 0, running = 0;
  double seconds = 0;
  std::map<std::string, int> endings;
};

// Runs the jobs on a few workers, each program's runs stopping once they have
// taken `program_seconds` in all (after at least `least_runs`). Failures are
// reported to the test, with their key streams kept under the build folder.
void run_jobs(const std::vector<Job>& jobs, double program_seconds, int least_runs) {
  const fs::path sandbox =
      fs::temp_directory_path() / ("dftlab-random-keys-" + std::to_string(getpid()));
  fs::create_directories(sandbox);
  const fs::path kept = fs::path(DFTLAB_BIN_DIR).parent_path() / "random-key-failures";
  std::mutex lock;
  std::condition_variable finished;
  std::map<std::string, Tally> tallies;
  std::vector<std::string> failures;
  std::vector<bool> taken(jobs.size(), false);
  const bool show_reports = environment_number("DFTLAB_RANDOM_KEY_SHOW", 0) != 0;
  // The next job to run, or none when all are taken: a program runs at most
  // `per_program` runs at once, so that the time its first runs take is known
  // before more of a slow program's runs start.
  constexpr int per_program = 3;
  const auto take_job = [&](std::unique_lock<std::mutex>& guard) -> const Job* {
    for (;;) {
      bool left = false;
      for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (taken[i]) continue;
        Tally& t = tallies[jobs[i].program];
        if (t.seconds > program_seconds && t.runs >= least_runs) {
          taken[i] = true;
          ++t.skipped;
          continue;
        }
        left = true;
        if (t.running >= per_program) continue;
        taken[i] = true;
        ++t.runs;
        ++t.running;
        return &jobs[i];
      }
      if (!left) return nullptr;
      finished.wait(guard);
    }
  };
  const auto worker = [&](int number) {
    for (;;) {
      const Job* next = nullptr;
      {
        std::unique_lock<std::mutex> guard(lock);
        next = take_job(guard);
      }
      if (!next) return;
      const Job& job = *next;
      const RunOutcome outcome =
          run_with_keys(job.program, job.keys, sandbox / ("run-" + std::to_string(number)));
      std::lock_guard<std::mutex> guard(lock);
      Tally& t = tallies[job.program];
      --t.running;
      finished.notify_all();
      t.seconds += outcome.seconds;
      ++t.endings[outcome.ending];
      if (show_reports && !outcome.ending.starts_with("status "))
        std::printf("%s %s: %s after %s\n", job.program.c_str(), job.name.c_str(),
                    outcome.ending.c_str(), shown(job.keys).c_str());
      if (!outcome.failure.empty()) {
        fs::create_directories(kept);
        const fs::path keys_file = kept / (job.program + "-" + job.name + ".keys");
        write_file(keys_file, job.keys);
        failures.push_back(job.program + " " + job.name + ": " + outcome.failure +
                           "\nkeys (kept in " + keys_file.string() + "): " + shown(job.keys));
      }
    }
  };
  const int workers = int(std::clamp<long>(
      environment_number("DFTLAB_RANDOM_KEY_JOBS", long(std::thread::hardware_concurrency())), 1,
      8));
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) threads.emplace_back(worker, w);
  for (std::thread& t : threads) t.join();
  fs::remove_all(sandbox);

  for (const auto& [program, t] : tallies) {
    std::string endings;
    for (const auto& [ending, count] : t.endings)
      endings += " " + ending + " x" + std::to_string(count);
    std::printf("%-14s %3d runs in %5.1f s%s;%s\n", program.c_str(), t.runs, t.seconds,
                t.skipped ? (" (" + std::to_string(t.skipped) + " left out for time)").c_str() : "",
                endings.c_str());
  }
  for (const std::string& f : failures) ADD_FAILURE() << f;
}

TEST(RandomKeys, EveryProgramEndsCleanly) {
  const std::vector<std::string> programs = suite_programs();
  ASSERT_FALSE(programs.empty());
  const long runs = environment_number("DFTLAB_RANDOM_KEY_RUNS", 24);
  const char* only = std::getenv("DFTLAB_RANDOM_KEY_PROGRAM");
  std::vector<Job> jobs;
  // Round by round, so that a slow program does not hold up the others' first runs.
  for (long n = 0; n < runs; ++n)
    for (const std::string& program : programs) {
      if (!is_built(program) || (only && *only && program != only)) continue;
      const uint32_t seed = stable_hash(program) + uint32_t(n);
      jobs.push_back({program, std::to_string(n), random_key_stream(seed)});
    }
  for (const std::string& program : programs)
    if (!is_built(program)) std::printf("%s is not built: left out\n", program.c_str());
  run_jobs(jobs, double(environment_number("DFTLAB_RANDOM_KEY_SECONDS", 30)), 3);
}

TEST(RandomKeys, RegressionStreams) {
  const fs::path folder = fs::path(DFTLAB_SOURCE_DIR) / "fuzz" / "regressions";
  std::vector<Job> jobs;
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no regression streams yet";
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string file = entry.path().filename();
    if (!file.ends_with(".keys")) continue;
    const std::string stem = entry.path().stem();
    const std::string program = stem.substr(0, stem.rfind('-'));
    if (is_built(program)) jobs.push_back({program, stem, read_file(entry.path())});
  }
  if (jobs.empty()) GTEST_SKIP() << "no regression streams of a built program";
  run_jobs(jobs, 1e9, 0);
}

}  // namespace
}  // namespace dftlab::fuzzing
