// Random key runs: every program of the suite that is built, each run as a
// process of this build on a seeded key stream (digits, letters, Enter, Escape,
// arrows, typed numbers and names), in a folder of its own that is both the
// current folder and drive C:. A run passes when it ends within its time bound
// with its own end, the stop notice, a break or the end of the keys (status 0,
// 2 or 3), or with the error report of a full or failing disk or device or of an
// exhausted memory (status 1); with no sanitizer report; and with nothing
// written outside its drive folder.
//
// The key streams of runs that failed once are kept in fuzz/regressions as
// PROGRAM-N.keys and run the same way.
//
// DFTLAB_RANDOM_KEY_RUNS (runs per program, 24) and DFTLAB_RANDOM_KEY_SECONDS
// (the time one program's runs may take in all, 30) make a longer run;
// DFTLAB_RANDOM_KEY_SHOW=1 lists the key streams that ended in an error report;
// DFTLAB_RANDOM_KEY_PROGRAM=NAME runs only that program; DFTLAB_RANDOM_KEY_SEEDS=DIR
// writes the streams into DIR as inputs of the whole-program fuzz target instead.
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

#include "fuzz/bad_bmp_files.h"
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
    "1d2",    "5%",     "6#",     "7!",
    // Two and three fields: ranges, positions, resistance, inductance and capacitance.
    "10,10000", "1,1E37", "1E-30,1E37", "0,1", "-1,1", "1,1,1", "0,0,0", "1,1E-3,1E-6",
    "-1,0,0", "1E37,1E37,1E37", "1E-38,0,1E-38"};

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
    "PICTURE",
    "PICTURE.BMP",
    "C:\\PICTURE.BMP",
    "OUT.BMP",
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"};

// What steers one program's streams: ways past its first dialogues into its
// menus (with the sizes at both ends of their ranges), the keys its menus
// take, its exit keys (pressed seldom, so that a stream goes deep), typed
// values at the edges it computes with (half bins, range ends, sizes), and
// whether it has a live loop that polls.
struct ProgramKeys {
  const char* program;
  std::vector<std::string> openings;
  std::string menu_keys;
  std::string exit_keys;
  std::vector<std::string> edges;
  bool polls = false;
};

// Bins of the drive's files: TONE at 8000 Hz and STEREO at 22050 Hz, 2048
// points (3.90625 Hz and 10.7666 Hz a bin), and their halves.
const std::vector<std::string> wave_edges = {
    "1.953125", "3.90625",  "5.859375", "7.8125",   "3994.140625", "3996.09375", "3998.046875",
    "4000",     "4001.953", "5.383301", "10.766602", "11025",      "11019.617",  "781.25",
    "3218.75",  "2000.5",   "0.1",      "8000",     "22050",       "16384",      "1E37"};
// The synthesizer's notes, the fine-line spectrum's three fields and the
// filters' two, beside the bins.
const std::vector<std::string> audio_edges = [] {
  std::vector<std::string> v = wave_edges;
  for (const char* e : {"A", "C#", "Bb", "G", "o", "H", "350,30,8", "1000,100,4", "2000,3.90625,1",
                        "1.953125,1.953125,2", "3998.046875,5.859375,8", "0,0,0", "500,100",
                        "1000,5.859375", "3998.046875,1.953125", "1,2", "4", "2", "1", "64"})
    v.push_back(e);
  return v;
}();
const std::vector<std::string> step_edges = {"1", "2", "13", "14", "15", "0.5", "4095", "4096",
                                             "8191", "8192", "1E-30", "3.4E38", "0"};
const std::vector<std::string> grid_edges = {
    "1",  "2",   "3",   "9",   "10",   "0.5",  "31",  "32",  "63",   "255",  "256",
    "511", "1E-30", "1E30", "2,20", "0,0", "0,5", "5,0", "1,32", "31,32", "1,1", "16,16"};
const std::vector<std::string> sampling_edges = {"1", "2", "10", "11", "14", "15", "0.5", "4.5",
                                                 "15", "15.5", "16", "8191.5", "8192", "16383"};

// picturebench with the drive's picture loaded and transformed.
const std::string transformed_picture = "6\r1PICTURE\rn\r\r2\r\r\r\r";
const std::string mesh_entry = "\r2\r1,1E-3,1E-6\r0,0,0\r1,1E-3,1E-6\r50\r";
const std::string one_mesh = "\r1\r1,0,0\r50\r";

// soundbench and voicebench with a file loaded and its time trace left.
const std::string tone_loaded = "TONE\ry\x1b";
const std::string stereo_loaded = "STEREO\ry\x1b";
const std::string voice_tone = "8000\rTONE\ry\x1b";
const std::string voice_stereo = "22050\rSTEREO\ry\x1b";
// Either workbench: saves with the gain at the 16-bit edge (TONE's peak is 1000)
// and to a folder that does not exist, and loads that are refused and declined.
const std::string clipped_save = "52y32.768\r\rOUT\r";
const std::string save_to_missing_folder = "52nPATH\rC:\\NOPE\\\rOUT\r\r";
const std::string refused_and_declined_loads = "53NOFILE\r\r53STEREO\rn";
// The sample rate at both ends: a record too long for the single range, then the largest rate.
const std::string sample_rate_ends = "1E-38\r44100\r";
// Beside the bins and the filters: the gain at the 16-bit edge and the rates
// at both ends, and voicebench's carriers and centres at both ends of what the
// arrays take (TONE: 3.90625 Hz a bin, carriers 200 to 1848 bins and the half
// bins beyond; the largest centre of each fraction, 1092 to 1821 bins, and a
// half bin above it; STEREO's largest centre at 0).
const std::vector<std::string> workbench_edges = [] {
  std::vector<std::string> v = audio_edges;
  for (const char* e : {"32.767", "32.768", "-32.768", "4.096", "1E-45", "44100", "44100.01",
                        "1E-38", "1E-33"})
    v.push_back(e);
  return v;
}();
const std::vector<std::string> voice_edges = [] {
  std::vector<std::string> v = workbench_edges;
  for (const char* e : {"779.296875", "779.2", "7218.75", "7220.703125", "7220.8", "4265.625",
                        "4267.578125", "5332.03125", "6402.34375", "7113.28125", "7115.234375",
                        "14696.48", "7111.328125"})
    v.push_back(e);
  return v;
}();

// meshsolver: the range, the steps per decade and the number of meshes, the
// Enter of the help, then the elements: two meshes with a shared resistor, or
// one. Its screen listing pauses every 22 lines and at its end.
const std::string coupled_meshes = "\r1,1E-3,1E-6\r0.5,0,0\r1,1E-3,1E-6\r50\r";
const std::string single_mesh = "\r1,0,0\r50\r";
std::string enters(int count) { return std::string(std::size_t(count), '\r'); }
const std::string long_name(90, 'L');

const std::vector<ProgramKeys> program_keys = {
    {"aliasdemo", {"0.9\r", "0.5\r", "1\r"}, "", "", {"0.9", "0.999999", "1.0000001", "1E-38", "1"}},
    {"average", {"1\r1\r1\r", "2\r10\r0.5\r", "0\r1E30\r1E29\r"}, "", "",
     {"1", "1E12", "1E-12", "-1", "1000000000", "1E38", "1E9"}},
    {"ditherdemo", {"1\r", "15\r", "8\r"}, "", "", {"1", "15", "16", "0.5"}},
    {"halfrate", {"1\r", "14\r", "5\r"}, "12", "3", sampling_edges},
    {"impulsesum", {"1\r", "20\r", "10\r"}, "", "", {"1", "19", "20", "21"}},
    {"meshsolver",
     {"10,10000\r5\r2\r" + coupled_meshes + enters(1), "1,1E37\r1\r1\r" + single_mesh,
      "1E-30,1E37\r100\r1\r" + single_mesh, "100,100\r1\r1\r" + single_mesh,
      // Ranges refused, one printed page of 52 lines (FMAX within the decade's
      // tolerance of 1000), too many meshes for the memory, a pure inductance.
      "0,1\r1E37,1E38\r1,1000.002\r17\r1E6\r1\r\r0,1E-3,0\r50\r" + enters(3) + "3CIRCUIT\r",
      // A page and a line, under a name longer than the printer's line.
      "10,1E5\r13\r2\r" + coupled_meshes + enters(3) + "3" + long_name + "\r",
      // Two pages and a line, a tiny termination, no name.
      "1,1E4\r26\r1\r\r1,1E-3,1E-6\r1E-30\r" + enters(5) + "3\r",
      // The longest listing, 32767 steps, after one step too many.
      "1,10\r32767\r32766\r1\r" + single_mesh,
      // Steps per decade at their lower end: too few, then a ratio of 10^38.
      "1,1E37\r0.026\r0.0263158\r1\r" + single_mesh + enters(1),
      // Mesh counts refused; an inductance whose reactance lies beyond the
      // single range at every step, so nothing is solved.
      "1E36,1E37\r1\r0\r2.5\r1\r\r0,1E37,0\r1\r" + enters(2),
      // A tiny pivot and a large mutual resistance: the elimination, then with
      // a smaller pivot already its row, beyond the single range.
      "10,100\r10\r2\r\r1E-20,0,0\r1E10,0,0\r1,0,0\r1\r" + enters(2),
      "10,100\r10\r2\r\r1E-30,0,0\r1E10,0,0\r1,0,0\r1\r" + enters(2)},
     "123", "9",
     {"1E37", "1E-30", "1,1E37", "10,10000", "1,1,1", "0,0,0", "1,1E-3,1E-6", "1,1000.002", "17",
      "13", "26", "32766", "32767", "0.0263158", "0,1E-3,0", "0.5,0,0", "1E6", "1E-30,0,0", "1E10,0,0", "0,1E37,0"}},
    {"opticsbench",
     {"6\r", "9\r", "1\r", "4\r", "6\r150,0\r", "6\r155,0\r", "3\r150,0\r", "4\r150,5\r",
      "6\r1810,1\r", "9\r181,1E30\r", "6\r170.5\r"},
     "12345678CSYN", "9", grid_edges},
    {"overcosine", {"\r5\r", "\r10\r", "\r2\r"}, "1234", "5", sampling_edges},
    {"oversine", {"\r5\r", "\r11\r", "\r2\r"}, "1234", "5", sampling_edges},
    {"patternbench", {"6\r", "9\r", "1\r", "4\r"}, "12345678CSYN", "9", grid_edges},
    {"picturebench",
     {"6\r1PICTURE\rn\r\r", "6\r1PICTURE\ry\r", "9\r1PICTURE\rn\r\r", "1\r1PICTURE\rn\r\r",
      "6\r", "6\r1PICTURE\rn\r\r72", "6\r1PICTURE\rn\r\r71", "6\r1PICTURE\rn\r\r2",
      "6\r1PICTURE\rn\r\r5OUT\r", transformed_picture + "4", transformed_picture + "45",
      transformed_picture + "4541", transformed_picture + "4542", transformed_picture + "453",
      transformed_picture + "44"},
     "12345678CSYNBW", "9", grid_edges},
    {"planebench", {"6\r", "9\r", "1\r", "4\r"}, "12345678CSYN", "9", grid_edges},
    {"sincbench", {"6\r", "9\r", "1\r", "4\r"}, "12345678CSYN", "9", grid_edges},
    {"sincrebuild", {}, "", "", {"1", "0.5", "1E-30", "1E30"}},
    {"sinescan", {"2\r", "14\r", "6\r"}, "123", "4", sampling_edges},
    {"sizeanalyser", {"5", "1n5", "1y5", "2n5", "2yn5", "2yy", "35", "45"}, "12345678YNyn", "9",
     wave_edges},
    {"sliceanalyser", {"1", "5", "7", "72n", "72yn", "72yy"}, "123457YNyn", "9", wave_edges},
    {"soundbench",
     {"22050\rSTEREO\ry", tone_loaded + "3", tone_loaded + "4ySONG\rA\r4\rC#\r0.001\r",
      stereo_loaded + "4ySONG\ro\rBb\r1E-30\r",
      // The fine-line spectrum: a centre beyond the 16-bit bins, a band that
      // reaches past them, a fraction too fine, then one that works.
      tone_loaded + "81E6,30,8\r127996,10,8\r350,30,1E7\r350,30,8\r",
      // The harmonics file loaded, then a song named into a missing folder first.
      tone_loaded + "564yPATH\rC:\\NOPE\\\rSONG\rPATH\rC:\\\rSONG\rA\r4\rBb\r1\rH\r",
      // A reload with the weighting on, then its spectrum.
      tone_loaded + "57y51\x1b" "1", tone_loaded + "54STEREO.WAV\r", tone_loaded + "55" + sample_rate_ends,
      // The Gaussian cutoff below its lowest (1.1E-19 bins), then just above it.
      tone_loaded + "6LT", tone_loaded + "6LG1E-19\r4.3E-19\r", tone_loaded + "6B",
      stereo_loaded + "6N", tone_loaded + "71", stereo_loaded + "72MOm",
      // CHANGE NAME & LOAD with the weighting on.
      tone_loaded + "57y53STEREO\ry", "PATH\rC:\\\rTONE\ry", tone_loaded + clipped_save,
      tone_loaded + "57n" + save_to_missing_folder,
      // CHANGE NAME & LOAD at the largest size (Q at the question).
      tone_loaded + "53TONE\rQ", stereo_loaded + refused_and_declined_loads,
      // A file that is no recording summed in, then a sum with the weighting on.
      tone_loaded + "54PICTURE.BMP\r\r57y54STEREO.WAV\r", stereo_loaded + "4yOUT\r",
      stereo_loaded + "81000,100,4\r"},
     "12345678MOmoYNynLBNGT", "9", workbench_edges},
    {"squareseries", {"1\r", "100\r"}, "", "", {"1", "0", "-1", "1E30"}},
    {"stepcalculus", {"1\r1\r", "14\r1\r", "6\r1\r"}, "123456", "7", step_edges},
    {"stepcircuit",
     {"6\r1\r35" + mesh_entry, "1\r1\r35" + one_mesh, "13\r1\r", "6\r1\r3"}, "12345", "6",
     step_edges},
    {"stepresponse", {"1\r1\r", "13\r1\r", "6\r1\r3"}, "12345", "6", step_edges},
    {"stretchdemo", {"1"}, "1", "2", {"0.5", "1", "2", "1E-30"}},
    {"tuneanalyser", {"4440\r", "4\r", "51\r", "57\r", "6\r4", "4" "1E-30\r"}, "12356", "9",
     {"440", "1", "0.5", "4095.5", "4096", "20000", "8192", "65536", "1E30"}, true},
    {"voicebench",
     {"8000\rTONE\ry", "22050\rSTEREO\ry",
      // Carriers at both ends of the arrays: refused, then a half bin within.
      voice_tone + "41779.2\r779.296875\r", voice_tone + "417220.703125\r",
      // Fractional stretches: the largest centre of +3/4 after a transform; a
      // half bin above that of -3/4, refused, then it; STEREO's at 0.
      voice_tone + "1\x1b" "427113.28125\r7", voice_tone + "1\x1b" "427115.234375\r14265.625\r1\x1b" "1",
      voice_stereo + "4214696.48\r4",
      // Three stretches from 2048 points down to 4, the fourth refused, a transform.
      voice_tone + "420\r8420\r4420\r742\r\r1",
      voice_stereo + "6", voice_tone + "6LT", voice_tone + "6LG", voice_tone + "55n",
      // A reload with the weighting on, then its spectrum.
      voice_tone + "55y51\x1b" "1", voice_tone + "31", voice_stereo + "32",
      // LOAD NEW FILE with the weighting on, at the largest size, refused and declined.
      voice_tone + "55y53STEREO\ry", voice_tone + "53TONE\rq\x1b" "427111.328125\r7",
      voice_stereo + refused_and_declined_loads,
      // SAVE FILE: clipped at the 16-bit edge, and into a missing folder.
      voice_tone + clipped_save, voice_tone + save_to_missing_folder,
      voice_tone + "54" + sample_rate_ends, voice_tone + "51"},
     "123456MOmoYNynLBNGT", "9", voice_edges},
};

const ProgramKeys* keys_of(const std::string& program) {
  for (const ProgramKeys& k : program_keys)
    if (program == k.program) return &k;
  return nullptr;
}

// The stream of run `run` of `program`: its first runs take its openings in
// turn, each once, then three runs in four take one.
std::string random_key_stream(uint32_t seed, const std::string& program = "", long run = 0) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return int(random() % uint32_t(n)); };
  const ProgramKeys* steer = keys_of(program);
  const int tokens = 10 + pick(140);
  std::string keys;
  if (steer && !steer->openings.empty() &&
      (std::size_t(run) < steer->openings.size() || pick(4) != 0)) {
    keys += steer->openings[std::size_t(run) % steer->openings.size()];
  } else if (pick(2) == 0) {
    // A session with a recording begins so: a rate, the name of one of the
    // drive's files, the answer to a question and Escape. To a program that
    // asks something else first these are just more keys.
    keys +=
        std::string(pick(2) ? "8000" : "22050") + "\r" + (pick(2) ? "TONE" : "STEREO") + "\ry\x1b";
  }
  for (int t = 0; t < tokens; ++t) {
    const int kind = pick(100);
    if (kind < 20 && steer && !steer->menu_keys.empty()) {
      keys += steer->menu_keys[pick(int(steer->menu_keys.size()))];
    } else if (kind < 27) {
      keys += char('0' + pick(9));  // 0 to 8; 9, an exit key of many menus, below
    } else if (kind < 38) {
      keys += '\r';
    } else if (kind < 46) {
      keys += typed_numbers[pick(std::size(typed_numbers))];
      keys += '\r';
    } else if (kind < 53) {
      if (steer && !steer->edges.empty())
        keys += steer->edges[pick(int(steer->edges.size()))];
      else
        keys += typed_numbers[pick(std::size(typed_numbers))];
      keys += '\r';
    } else if (kind < 59) {
      const char* letters = "YNGQMOSEPCXAZyngqmoscpx";
      keys += letters[pick(23)];
    } else if (kind < 62) {
      keys += char('A' + pick(26));
    } else if (kind < 67) {
      keys += typed_names[pick(std::size(typed_names))];
      keys += '\r';
    } else if (kind < 71) {
      keys += '\x1b';
    } else if (kind < 83) {
      // Arrows, keypad 5, Home, End, Page Up, Page Down, Insert, Delete, F1..F10.
      const unsigned char codes[] = {72, 75, 77, 80, 76, 71, 79, 73, 81, 82, 83,
                                     59, 60, 61, 62, 63, 64, 65, 66, 67, 68};
      keys += '\0';
      keys += char(codes[pick(std::size(codes))]);
    } else if (kind < 88) {
      keys += " \b,;-.+*/"[pick(9)];
    } else if (kind < 93) {
      // No key waiting, to a program that polls: a live loop gets long runs of
      // passes between its keys.
      const int pairs = steer && steer->polls && pick(2) == 0 ? 20 + pick(180) : 1;
      for (int i = 0; i < pairs; ++i) keys += std::string("\0\0", 2);
    } else if (kind < 95) {
      keys += steer && !steer->exit_keys.empty() ? steer->exit_keys[pick(int(steer->exit_keys.size()))]
                                                 : '9';
    } else if (pick(20) == 0) {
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

// The error reports of what truly cannot go on: a full or failing disk or
// device, an exhausted memory. Any other report (an overflow, a division by
// zero, a bad subscript or call) is a fault of the program.
const std::set<std::string> environment_report_texts = {
    "Out of memory",  "Out of string space", "Device I/O error", "Disk full",
    "Too many files", "Disk not ready",      "Disk-media error", "Device timeout",
    "Device fault",   "Out of paper",        "Device unavailable"};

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
  write_file(folder / "drive" / "PICTURE.BMP", bmp_file());  // a 64 x 64 grey picture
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
  } else if (status == 1 && !environment_report_texts.count(run.report)) {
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
      jobs.push_back({program, std::to_string(n), random_key_stream(seed, program, n)});
    }
  for (const std::string& program : programs)
    if (!is_built(program)) std::printf("%s is not built: left out\n", program.c_str());
  // The streams as seeds of the whole-program fuzz target, in its input form.
  if (const char* seeds = std::getenv("DFTLAB_RANDOM_KEY_SEEDS"); seeds && *seeds) {
    for (const Job& job : jobs)
      write_file(fs::path(seeds) / (job.program + "_steered_" + job.name), job.program + "\n" + job.keys);
    GTEST_SKIP() << "streams written to " << seeds;
  }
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
