// make_bad_wave_files DIR: writes malformed and unusual .WAV files into DIR
// (truncated headers and data, sizes that lie, odd chunk layouts, formats the
// programs do not read, a text file named .WAV), one NAME.WAV each, and lists
// what each one is.
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/bad_wave_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bad_wave_files DIR\n");
    return 2;
  }
  for (const auto& file : dftlab::fuzzing::bad_wave_files()) {
    const std::string path = std::string(argv[1]) + "/" + file.name + ".WAV";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.bytes.data(), std::streamsize(file.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "make_bad_wave_files: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%-13s %s\n", (file.name + ".WAV").c_str(), file.what.c_str());
  }
  return 0;
}
