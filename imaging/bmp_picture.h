// picturebench's .BMP pictures: the check of an uncompressed 8-bit M x M file,
// the load into the grid, and the save of the grid as levels 0..255 with the
// loaded file's header and palette, optionally enlarged to 2M x 2M.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imaging/two_d_workspace.h"

namespace dftlab::imaging {

// Where the pixel rows of an M x M picture stand in a .BMP file.
struct BmpLayout {
  std::string problem;       // why the file cannot be loaded; empty when it can
  int64_t pixel_offset = 0;  // bfOffBits: the first byte of the first row
  int64_t row_bytes = 0;     // M bytes padded to a multiple of 4
};

// Checks a file of `length` bytes, read through byte_at(offset) (0..255, only
// offsets below length are asked for), for an uncompressed 8-bit picture of
// grid_size x grid_size: "BM", an information header of at least 40 bytes, a
// width of M and a height of M or -M (32-bit fields compared whole), and a
// pixel offset that is even, at least 54 and leaves room for every row.
BmpLayout find_bmp_layout(const std::function<int(int64_t)>& byte_at, int64_t length,
                          int grid_size);

// What a load keeps for the saves, so a save never rereads a file that may
// have gone: the typed name (without ".BMP") and the file's bytes before its
// pixel rows (headers and palette). The name is empty before the first load.
struct KeptPicture {
  std::string name;
  std::string header;
};

// A whole file: `header` with bfSize, biWidth, biHeight (keeping its sign) and
// biSizeImage patched for side x side pixels, then the rows of `levels` (side x
// side, row-major, in file order), each padded with zeros to 4 bytes.
std::string bmp_file_bytes(const std::string& header, const std::vector<uint8_t>& levels, int side);

// The picture's levels from a copy of the values the plots show (real parts, or
// magnitudes when show_magnitude is set), M x M row-major: each the nearest of
// 0..255 on the scale 255 / (max - min) in full precision, with max at least 1
// and min at most 0. The grid is not changed.
std::vector<uint8_t> quantised_levels(const TwoDWorkspace& ws);

// 2M x 2M levels: each level followed by the average with its right neighbour,
// and below them the averages with the next row (truncated); the last row and
// column are averaged with the zero border.
std::vector<uint8_t> enlarged_levels(const std::vector<uint8_t>& levels, int side);

// "LOAD .BMP FILE": the name (typed without or with ".BMP", no path in it) of a
// file on drive C:, read into the real part (imag part 0) and plotted. A refused
// name or file is said in one line and changes nothing.
void load_bmp_picture(Console& con, TwoDWorkspace& ws, KeptPicture& kept);

// "SAVE FILE": the levels written whole to "C:\D" + the first 7 characters of
// the name + ".BMP", enlarged unless the answer is N. Refused before any load.
void save_bmp_picture(Console& con, TwoDWorkspace& ws, const KeptPicture& kept);

}  // namespace dftlab::imaging
