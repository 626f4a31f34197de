// .BMP pictures of picturebench: the header check, the load and the save.
#include "imaging/bmp_picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace dftlab::imaging {

namespace {

// Carries 8-bit pictures from drive C: into the workspace grid, and the grid back out as such a
// file. load_bmp_picture reads bytes through a BlockReader, has find_bmp_layout accept or refuse
// the header, and changes the grid after acceptance. The name and header bytes it leaves in
// KeptPicture are what a later save needs, so a load has to come first. save_bmp_picture then
// quantises the grid, may enlarge it, and bmp_file_bytes joins the patched header to the rows.
// Rows keep the file's order both ways, so the sign of the height still tells which row is on top.
constexpr int picture_file = 3;
// The file is read in blocks of this many bytes (records of the file layer).
constexpr int block_bytes = 4096;

constexpr int64_t file_header_bytes = 14;
// The 14 bytes above plus an information header of 40; find_bmp_layout subtracts them again to get
// that 40.
constexpr int64_t smallest_pixel_offset = 54;

// The bytes of the file open as picture_file, one block kept at a time.
class BlockReader {
 public:
  // The file has to be open as picture_file before this runs, since the field through which later
  // blocks arrive is tied to it here.
  explicit BlockReader(Console& con) : con_(con) {
    random_file_field(con, picture_file, block_bytes, field_);
  }
  int operator()(int64_t offset) {
    // Records count from 1 and blocks from 0: offset 5000 is byte 904 of block 1, fetched as
    // record 2. Neighbouring offsets in one block share a single fetch.
    const int64_t block = offset / block_bytes;
    if (block != block_) {
      random_file_get(con_, picture_file, Real(block + 1));
      bytes_ = field_.value();
      block_ = block;
    }
    // Without the cast, bytes above 127 would come out negative where char is signed.
    return static_cast<unsigned char>(bytes_[std::size_t(offset % block_bytes)]);
  }

 private:
  Console& con_;
  FieldVar field_;
  std::string bytes_;
  // No offset from 0 up gives block -1, so the first call has to fetch.
  int64_t block_ = -1;
};

// The little-endian field of `count` bytes at `offset`.
uint32_t unsigned_field(const std::function<int(int64_t)>& byte_at, int64_t offset, int count) {
  uint32_t value = 0;
  // The highest byte goes in first and is shifted up by those after it: 36 04 00 00 (hex) gives
  // 0x436 = 1078.
  for (int i = count - 1; i >= 0; --i) value = value << 8 | uint32_t(byte_at(offset + i));
  return value;
}

// Passing through int32_t turns FF FF FF FF into -1; widening to 64 bits then lets it be compared
// with -grid_size directly.
int64_t signed_field(const std::function<int(int64_t)>& byte_at, int64_t offset) {
  return int64_t(int32_t(unsigned_field(byte_at, offset, 4)));
}

// Overwrites four bytes in place, lowest first, so the string must already reach offset + 4.
void put_field(std::string& bytes, std::size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + std::size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

// Rounds up to a multiple of 4: 5 gives 8 / 4 * 4 = 8, and 8 gives 11 / 4 * 4 = 8.
int64_t padded_row_bytes(int side) { return (int64_t(side) + 3) / 4 * 4; }

// The typed name without ".BMP" (any letter case).
std::string without_extension(const std::string& typed) {
  std::string tail = right_part(typed, 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return tail == ".BMP" ? left_part(typed, Real(typed.size() - 4)) : typed;
}

// A name that could reach outside the drive's folder.
bool holds_a_path(const std::string& name) {
  return name.find_first_of("\\/:") != std::string::npos || name.find("..") != std::string::npos;
}

}  // namespace

BmpLayout find_bmp_layout(const std::function<int(int64_t)>& byte_at, int64_t length,
                          int grid_size) {
  BmpLayout layout;
  // The length is tested first because the fields below reach up to offset 33, and byte_at may be
  // asked only for offsets inside the file.
  if (length < smallest_pixel_offset) {
    layout.problem = length >= 2 && byte_at(0) == 'B' && byte_at(1) == 'M' ? "HEADER CUT SHORT"
                                                                           : "NOT A .BMP FILE";
    return layout;
  }
  if (byte_at(0) != 'B' || byte_at(1) != 'M') {
    layout.problem = "NOT A .BMP FILE";
    return layout;
  }
  const int64_t offset = unsigned_field(byte_at, 10, 4);
  const int64_t info_bytes = unsigned_field(byte_at, 14, 4);
  const int64_t width = signed_field(byte_at, 18);
  const int64_t height = signed_field(byte_at, 22);
  const uint32_t bits = unsigned_field(byte_at, 28, 2);
  const uint32_t compression = unsigned_field(byte_at, 30, 4);
  layout.row_bytes = padded_row_bytes(grid_size);
  // The first rule that fails names the problem, and pixel_offset stays 0 unless all pass. The
  // last test subtracts once offset > length is ruled out: a 64 x 64 picture at offset 1078 needs
  // 4096 more bytes, so a length of at least 5174.
  if (info_bytes < smallest_pixel_offset - file_header_bytes)
    layout.problem = "INFORMATION HEADER TOO SHORT";
  else if (bits != 8)
    layout.problem = "NOT AN 8-BIT PICTURE";
  else if (compression != 0)
    layout.problem = "COMPRESSED PICTURE";
  else if (width != grid_size || (height != grid_size && height != -int64_t(grid_size)))
    layout.problem =
        "PICTURE IS NOT " + std::to_string(grid_size) + " X " + std::to_string(grid_size);
  else if (offset % 2 != 0 || offset < smallest_pixel_offset)
    layout.problem = "PIXEL OFFSET IS NOT EVEN AND AT LEAST 54";
  else if (offset > length || length - offset < int64_t(grid_size) * layout.row_bytes)
    layout.problem = "PIXEL ROWS CUT SHORT";
  else
    layout.pixel_offset = offset;
  return layout;
}

std::string bmp_file_bytes(const std::string& header, const std::vector<uint8_t>& levels,
                           int side) {
  const int64_t row_bytes = padded_row_bytes(side);
  const int64_t image_bytes = row_bytes * side;
  // Patching a copy leaves the kept header as loaded, so one load can serve several saves. The
  // patches reach up to byte 37, which the 54 bytes demanded at load cover.
  std::string bytes = header;
  const auto byte_at = [&](int64_t at) {
    return int(static_cast<unsigned char>(header[std::size_t(at)]));
  };
  // The sign comes from the header as loaded, and a negative side cast to uint32_t is stored in
  // two's complement, so a top-down picture stays top-down.
  const bool top_down = signed_field(byte_at, 22) < 0;
  put_field(bytes, 2, uint32_t(int64_t(header.size()) + image_bytes));
  put_field(bytes, 18, uint32_t(side));
  put_field(bytes, 22, uint32_t(top_down ? -side : side));
  put_field(bytes, 34, uint32_t(image_bytes));
  bytes.reserve(bytes.size() + std::size_t(image_bytes));
  for (int row = 0; row < side; ++row) {
    const auto first = levels.begin() + std::ptrdiff_t(row) * side;
    bytes.append(first, first + side);
    bytes.append(std::size_t(row_bytes - side), '\0');
  }
  return bytes;
}

std::vector<uint8_t> quantised_levels(const TwoDWorkspace& ws) {
  const int m = ws.grid_size;
  std::vector<Real> values(std::size_t(m) * std::size_t(m));
  // Starting from 1 and 0 keeps the divisor below at 1 or more, so an all-zero grid gives zeros
  // instead of a division by 0. A flat grid of 7 is scaled from 0..7 and becomes 255 throughout.
  Real largest = 1, smallest = 0;
  for (int row = 0; row < m; ++row)
    for (int column = 0; column < m; ++column) {
      const Real v = shown_value(ws, row, column);
      values[std::size_t(row) * std::size_t(m) + std::size_t(column)] = v;
      if (v > largest) largest = v;
      if (v < smallest) smallest = v;
    }
  // 255 / (max - min) unrounded: whole levels 0..255 keep their values.
  const Real scale = 255 / (largest - smallest);
  std::vector<uint8_t> levels(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Real level = std::floor((values[i] - smallest) * scale + Real(0.5));
    // The clamp keeps a rounding error at either end from wrapping round in uint8_t.
    levels[i] = uint8_t(std::clamp<Real>(level, 0, 255));
  }
  return levels;
}

std::vector<uint8_t> enlarged_levels(const std::vector<uint8_t>& levels, int side) {
  // Level (I, J), 0 on the border row and column `side`.
  const auto at = [&](int row, int column) -> int {
    if (row >= side || column >= side) return 0;
    return levels[std::size_t(row) * std::size_t(side) + std::size_t(column)];
  };
  const int big = 2 * side;
  std::vector<uint8_t> out(std::size_t(big) * std::size_t(big));
  for (int row = 0; row < side; ++row)
    for (int column = 0; column < side; ++column) {
      const int here = at(row, column), right = at(row, column + 1);
      const int below = at(row + 1, column), diagonal = at(row + 1, column + 1);
      uint8_t* upper = &out[std::size_t(2 * row) * std::size_t(big) + std::size_t(2 * column)];
      uint8_t* lower = upper + big;
      // With here 10, right 20, below 30 and diagonal 41 the block is 10, 15 above 20, 25 (101 / 4
      // truncated). The sums are int, so four levels of 255 do not overflow.
      upper[0] = uint8_t(here);
      upper[1] = uint8_t((here + right) / 2);
      lower[0] = uint8_t((here + below) / 2);
      lower[1] = uint8_t((here + right + below + diagonal) / 4);
    }
  return out;
}

void load_bmp_picture(Console& con, TwoDWorkspace& ws, KeptPicture& kept) {
  console_clear(con);
  console_print(con);
  console_print(con);
  console_print(con);
  std::string typed;
  input_line(con, "FILE NAME (.BMP FILES ONLY)", {typed});
  const std::string name = without_extension(typed);
  // The picture lies on drive C:, in its folder: a name never leaves it.
  if (holds_a_path(name)) {
    refuse_with_pause(con, "NO PATH IN THE NAME: " + typed);
    return;
  }
  const std::string path = "C:\\" + name + ".BMP";
  if (!random_file_open_existing(con, path, picture_file, block_bytes)) {
    refuse_with_pause(con, "FILE NOT FOUND: " + path);
    return;
  }
  const int64_t length = file_length(con, picture_file);
  console_print(con, " LOF = ", long(length));
  BlockReader bytes(con);
  const int m = ws.grid_size;
  // std::ref lets the check use this very reader, so the block it fetched last is still kept for
  // the header copy below.
  const BmpLayout layout = find_bmp_layout(std::ref(bytes), length, m);
  if (!layout.problem.empty()) {
    file_close(con, picture_file);
    console_print(con, layout.problem + ": " + path);
    std::string answer;
    input_line(con, " THIS IS NOT A LEGAL .BMP FILE - ENTER TO CONTINUE", {answer});
    return;
  }
  std::string header(std::size_t(layout.pixel_offset), '\0');
  for (int64_t i = 0; i < layout.pixel_offset; ++i) header[std::size_t(i)] = char(bytes(i));
  for (int row = 0; row < m; ++row) {
    const int64_t row_start = layout.pixel_offset + row * layout.row_bytes;
    for (int column = 0; column < m; ++column) {
      ws.grid.real_grid(row, column) = Real(bytes(row_start + column));
      ws.grid.imag_grid(row, column) = 0;
    }
  }
  file_close(con, picture_file);
  // The name and header change together, after the last read; the refusals above return before the
  // grid or either of them is touched.
  kept.name = name;
  kept.header = std::move(header);
  ws.show_magnitude = 0;
  ws.plot_scale = Real(Single(-0.025L));
  draw_stick_plot(con, ws);
  std::string answer;
  input_line(con, "PLOT AS A FUNCTION (Y/N)", {answer});
  input_line(con, "C/R WHEN READY", {answer});
}

void save_bmp_picture(Console& con, TwoDWorkspace& ws, const KeptPicture& kept) {
  console_clear(con);
  console_print(con);
  console_print(con);
  if (kept.name.empty()) {
    refuse_with_pause(con, "NO PICTURE LOADED: NOTHING SAVED");
    return;
  }
  const int m = ws.grid_size;
  std::vector<uint8_t> levels = quantised_levels(ws);
  // The D takes one place of an eight-character name: PICTURE1 is saved as DPICTURE.BMP.
  const std::string path = "C:\\D" + left_part(kept.name, 7) + ".BMP";
  console_print(con, "EXPAND FILE (Y/N)", semicolon);
  const std::string key = wait_key(con);
  int side = m;
  // Any key but N enlarges. The side must double along with the levels, since bmp_file_bytes cuts
  // its rows by it.
  if (key != "n" && key != "N") {
    levels = enlarged_levels(levels, m);
    side = 2 * m;
  }
  try {
    write_whole_file(con, path, bmp_file_bytes(kept.header, levels, side));
  } catch (const FatalError& error) {
    // Errors about the file name end in a message and a return to the caller; other fatal errors
    // travel on.
    if (!is_file_name_error(error.message)) throw;
    console_print(con);
    refuse_with_pause(con, "CANNOT WRITE " + path + ": NOTHING SAVED");
  }
}

}  // namespace dftlab::imaging
