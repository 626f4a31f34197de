// .BMP files as bytes: a plain 8-bit grey picture, and a set of malformed and
// unusual files that picturebench's load must either read correctly or refuse
// (tools/make_bad_bmp_files, the reliability tests and the seeds of the .BMP
// fuzzer). Every picture is 64 x 64 unless its description says otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/testing/wave_bytes.h"

namespace dftlab::fuzzing {

// A header field, low byte first.
inline std::string bmp_field(uint32_t value, int bytes) { return testing::little_endian(value, bytes); }

// The fields of the two headers that the files vary.
struct BmpHeaderFields {
  int32_t width = 64;
  int32_t height = 64;
  int bits = 8;
  uint32_t compression = 0;
  uint32_t info_bytes = 40;
  uint32_t colours_used = 256;
  int palette_entries = 256;  // grey entries written after the headers
  int64_t pixel_offset = -1;  // -1: right after the palette
  int64_t file_size = -1;     // -1: the true size
};

// Level of pixel (row, column) in file order in every test picture: all of
// 0..255 appear in a 64 x 64 picture.
inline int test_level(int row, int column) { return (row * 64 + column * 5) % 256; }

// Rows of `side` levels in file order, each padded to 4 bytes.
inline std::string bmp_rows(int side, int rows) {
  std::string s;
  const int padded = (side + 3) / 4 * 4;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < side; ++c) s += char(test_level(r, c));
    s.append(std::size_t(padded - side), '\0');
  }
  return s;
}

inline std::string bmp_headers(const BmpHeaderFields& f, int64_t pixel_bytes) {
  std::string info = bmp_field(f.info_bytes, 4) + bmp_field(uint32_t(f.width), 4) +
                     bmp_field(uint32_t(f.height), 4) + bmp_field(1, 2) +
                     bmp_field(uint32_t(f.bits), 2) + bmp_field(f.compression, 4) +
                     bmp_field(uint32_t(pixel_bytes), 4) + bmp_field(2835, 4) + bmp_field(2835, 4) +
                     bmp_field(f.colours_used, 4) + bmp_field(0, 4);
  // A longer information header is padded with zeros.
  if (f.info_bytes > 40 && f.info_bytes < 4096) info.append(f.info_bytes - 40, '\0');
  std::string palette;
  for (int i = 0; i < f.palette_entries; ++i)
    palette +=
        std::string(3, char(i * 255 / (f.palette_entries > 1 ? f.palette_entries - 1 : 1))) + '\0';
  const int64_t natural_offset = 14 + int64_t(info.size()) + int64_t(palette.size());
  const int64_t offset = f.pixel_offset >= 0 ? f.pixel_offset : natural_offset;
  const int64_t size = f.file_size >= 0 ? f.file_size : offset + pixel_bytes;
  std::string head = "BM" + bmp_field(uint32_t(size), 4) + bmp_field(0, 4) +
                     bmp_field(uint32_t(offset), 4) + info + palette;
  // Bytes between the palette and an offset further on are zeros.
  if (offset > int64_t(head.size()) && offset - int64_t(head.size()) < 1 << 16)
    head.append(std::size_t(offset - int64_t(head.size())), '\0');
  return head;
}

// A whole file: headers, palette and the test rows (side x side unless `rows`).
inline std::string bmp_file(const BmpHeaderFields& f = {}, int side = 64, int rows = -1) {
  const std::string pixels = bmp_rows(side, rows < 0 ? side : rows);
  return bmp_headers(f, int64_t(pixels.size())) + pixels;
}

struct BadBmp {
  std::string name;  // file name without ".BMP", at most 8 characters
  std::string what;
  std::string bytes;
};

// The malformed and unusual files for a 64 x 64 grid.
inline std::vector<BadBmp> bad_bmp_files() {
  const std::string plain = bmp_file();
  const auto with = [](auto change) {
    BmpHeaderFields f;
    change(f);
    return bmp_file(f);
  };
  std::vector<BadBmp> files = {
      {"EMPTY", "an empty file", ""},
      {"TEXT", "a text file named .BMP", "This is not a picture.\r\nJust some text.\r\n"},
      {"HEAD2", "the header cut after \"BM\"", plain.substr(0, 2)},
      {"HEAD14", "the header cut after the file header", plain.substr(0, 14)},
      {"HEAD53", "the information header cut one byte short", plain.substr(0, 53)},
      {"HEADONLY", "both headers, no palette and no rows", plain.substr(0, 54)},
      {"NOROWS", "headers and palette without rows", plain.substr(0, 1078)},
      {"DATACUT", "the last row one byte short", plain.substr(0, plain.size() - 1)},
      {"ROWSHALF", "half of the rows", bmp_file({}, 64, 32)},
      {"EXTRA", "1000 bytes after the rows", plain + std::string(1000, 'x')},
      {"ODDOFS", "an odd pixel offset", with([](BmpHeaderFields& f) { f.pixel_offset = 1079; })},
      {"ZEROOFS", "a pixel offset of 0", with([](BmpHeaderFields& f) { f.pixel_offset = 0; })},
      {"OFS52", "a pixel offset of 52, inside the header",
       with([](BmpHeaderFields& f) { f.pixel_offset = 52; })},
      {"HUGEOFS", "a pixel offset of 0xFFFFFFFE",
       with([](BmpHeaderFields& f) { f.pixel_offset = 0xFFFFFFFE; })},
      {"OFSEND", "a pixel offset at the end of the file",
       plain.substr(0, 10) + bmp_field(uint32_t(plain.size()), 4) + plain.substr(14)},
      {"NOPAL", "no palette: the rows right after the headers", with([](BmpHeaderFields& f) {
         f.palette_entries = 0;
         f.colours_used = 0;
       })},
      {"PAL16", "a palette of 16 entries", with([](BmpHeaderFields& f) {
         f.palette_entries = 16;
         f.colours_used = 16;
       })},
      {"PALHUGE", "a palette count of 0xFFFFFFFF",
       with([](BmpHeaderFields& f) { f.colours_used = 0xFFFFFFFF; })},
      {"GAP", "1000 zero bytes between the palette and the rows",
       with([](BmpHeaderFields& f) { f.pixel_offset = 2078; })},
      {"WIDE", "a width of 128", with([](BmpHeaderFields& f) { f.width = 128; })},
      {"NARROW", "a width of 32", with([](BmpHeaderFields& f) { f.width = 32; })},
      {"NEGWIDE", "a width of -64", with([](BmpHeaderFields& f) { f.width = -64; })},
      {"HIGHWIDE", "a width of 65600 (its low word 64)",
       with([](BmpHeaderFields& f) { f.width = 64 + 65536; })},
      {"TALL", "a height of 128", with([](BmpHeaderFields& f) { f.height = 128; })},
      {"SHORT", "a height of 32", with([](BmpHeaderFields& f) { f.height = 32; })},
      {"HIGHTALL", "a height of 65600 (its low word 64)",
       with([](BmpHeaderFields& f) { f.height = 64 + 65536; })},
      {"TOPDOWN", "a height of -64: rows from the top",
       with([](BmpHeaderFields& f) { f.height = -64; })},
      {"BITS1", "1 bit a pixel", with([](BmpHeaderFields& f) { f.bits = 1; })},
      {"BITS4", "4 bits a pixel", with([](BmpHeaderFields& f) { f.bits = 4; })},
      {"BITS24", "24 bits a pixel", with([](BmpHeaderFields& f) { f.bits = 24; })},
      {"BITS32", "32 bits a pixel", with([](BmpHeaderFields& f) { f.bits = 32; })},
      {"RLE8", "run-length compressed", with([](BmpHeaderFields& f) { f.compression = 1; })},
      {"FIELDS", "bit fields (compression 3)", with([](BmpHeaderFields& f) { f.compression = 3; })},
      {"INFO12", "a 12-byte information header",
       with([](BmpHeaderFields& f) { f.info_bytes = 12; })},
      {"INFO124", "a 124-byte information header",
       with([](BmpHeaderFields& f) { f.info_bytes = 124; })},
      {"INFOBIG", "an information header size of 0xFFFFFFFF",
       with([](BmpHeaderFields& f) { f.info_bytes = 0xFFFFFFFF; })},
      {"SIZE0", "a file size field of 0", with([](BmpHeaderFields& f) { f.file_size = 0; })},
      {"SIZEBIG", "a file size field of 0xFFFFFFFF",
       with([](BmpHeaderFields& f) { f.file_size = 0xFFFFFFFF; })},
      {"BA", "the signature \"BA\"", "BA" + plain.substr(2)},
      {"LOWBM", "the signature \"bm\"", "bm" + plain.substr(2)},
  };
  return files;
}

}  // namespace dftlab::fuzzing
