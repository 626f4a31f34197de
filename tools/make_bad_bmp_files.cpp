// make_bad_bmp_files DIR: writes malformed and unusual .BMP files into DIR
// (headers cut short, offsets odd, zero, huge or past the end, widths and
// heights wrong or negative, other bit depths, compression, palettes missing or
// huge, rows cut short), one NAME.BMP each, and lists what each one is.
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/bad_bmp_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bad_bmp_files DIR\n");
    return 2;
  }
  for (const auto& file : dftlab::fuzzing::bad_bmp_files()) {
    const std::string path = std::string(argv[1]) + "/" + file.name + ".BMP";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.bytes.data(), std::streamsize(file.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "make_bad_bmp_files: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%-13s %s\n", (file.name + ".BMP").c_str(), file.what.c_str());
  }
  return 0;
}
