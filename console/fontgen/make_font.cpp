// Build-time tool: reads two gzip-compressed PSF console fonts (8 pixels wide,
// 14 and 16 rows) and writes a C++ source file holding their glyphs indexed by
// code page 437, the character set the programs print.
//
//   make_font OUTPUT.cpp FONT14.psf.gz FONT16.psf.gz
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Unicode code point of each code page 437 character (0 is shown as a blank).
const uint16_t cp437_unicode[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 0x20 .. 0x7e are ASCII, filled in below; 0x7f is the house.
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct Font {
  int height = 0;
  std::vector<std::vector<uint8_t>> glyphs;  // one row byte per pixel row, bit 7 leftmost
  std::map<uint32_t, int> glyph_of;          // code point -> glyph index (empty: no table)
};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "make_font: %s\n", what.c_str());
  std::exit(1);
}

std::vector<uint8_t> read_gzip(const std::string& path) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) fail("cannot open " + path + " (install the console-setup-linux package)");
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  int got;
  while ((got = gzread(in, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  bool bad = got < 0;
  gzclose(in);
  if (bad) fail("cannot read " + path);
  return bytes;
}

uint32_t le32(const std::vector<uint8_t>& b, std::size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

// Decodes one UTF-8 character of the PSF2 table at `at`; advances `at`.
uint32_t utf8_at(const std::vector<uint8_t>& b, std::size_t& at) {
  uint32_t c = b[at++];
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (more) c &= 0x3Fu >> more;
  while (more-- > 0 && at < b.size() && (b[at] & 0xC0) == 0x80) c = c << 6 | (b[at++] & 0x3F);
  return c;
}

Font parse_psf(const std::string& path) {
  std::vector<uint8_t> b = read_gzip(path);
  Font font;
  std::size_t count, size, offset;
  bool psf2 = false, has_table;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    count = (b[2] & 1) ? 512 : 256;
    has_table = (b[2] & 6) != 0;
    size = font.height = b[3];
    offset = 4;
  } else if (b.size() >= 32 && le32(b, 0) == 0x864AB572u) {
    psf2 = true;
    offset = le32(b, 8);
    has_table = le32(b, 12) & 1;
    count = le32(b, 16);
    size = le32(b, 20);
    font.height = int(le32(b, 24));
    if (le32(b, 28) != 8) fail(path + ": glyphs are not 8 pixels wide");
  } else {
    fail(path + ": not a PSF font");
  }
  if (size != std::size_t(font.height) || count > 4096 || offset + count * size > b.size())
    fail(path + ": unexpected glyph layout");
  for (std::size_t g = 0; g < count; ++g)
    font.glyphs.emplace_back(b.begin() + long(offset + g * size), b.begin() + long(offset + (g + 1) * size));
  if (!has_table) return font;
  std::size_t at = offset + count * size;
  for (std::size_t g = 0; g < count && at < b.size(); ++g) {
    bool sequence = false;  // combining sequences name no single character
    if (psf2) {
      while (at < b.size() && b[at] != 0xFF) {
        if (b[at] == 0xFE) { sequence = true; ++at; continue; }
        uint32_t c = utf8_at(b, at);
        if (!sequence) font.glyph_of.emplace(c, int(g));
      }
      ++at;
    } else {
      while (at + 1 < b.size()) {
        uint32_t c = uint32_t(b[at]) | uint32_t(b[at + 1]) << 8;
        at += 2;
        if (c == 0xFFFF) break;
        if (c == 0xFFFE) { sequence = true; continue; }
        if (!sequence) font.glyph_of.emplace(c, int(g));
      }
    }
  }
  return font;
}

// Glyph of each code page 437 character; a character the font lacks is blank.
std::vector<uint8_t> cp437_glyphs(const Font& font, const std::string& path) {
  std::vector<uint8_t> out;
  for (int c = 0; c < 256; ++c) {
    uint32_t u = (c >= 0x20 && c < 0x7F) ? uint32_t(c) : cp437_unicode[c];
    int g = -1;
    if (font.glyph_of.empty()) {
      g = c < int(font.glyphs.size()) ? c : -1;
    } else if (auto it = font.glyph_of.find(u); it != font.glyph_of.end()) {
      g = it->second;
    }
    if (g < 0 && c >= 0x20 && c < 0x7F) fail(path + ": no glyph for ASCII character " + std::to_string(c));
    if (c == 0 || g < 0) {
      out.insert(out.end(), std::size_t(font.height), 0);
    } else {
      out.insert(out.end(), font.glyphs[std::size_t(g)].begin(), font.glyphs[std::size_t(g)].end());
    }
  }
  return out;
}

void write_array(std::FILE* out, const char* name, const std::vector<uint8_t>& bytes) {
  std::fprintf(out, "const uint8_t %s[%zu] = {", name, bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i)
    std::fprintf(out, "%s0x%02x,", i % 16 ? "" : "\n    ", bytes[i]);
  std::fprintf(out, "\n};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) fail("usage: make_font OUTPUT.cpp FONT14.psf.gz FONT16.psf.gz");
  Font font14 = parse_psf(argv[2]);
  Font font16 = parse_psf(argv[3]);
  if (font14.height != 14 || font16.height != 16) fail("expected fonts of 14 and 16 pixel rows");
  std::vector<uint8_t> glyphs14 = cp437_glyphs(font14, argv[2]);
  std::vector<uint8_t> glyphs16 = cp437_glyphs(font16, argv[3]);

  std::string temporary = std::string(argv[1]) + ".part";
  std::FILE* out = std::fopen(temporary.c_str(), "w");
  if (!out) fail(std::string("cannot write ") + argv[1]);
  std::fprintf(out, "// Generated at build time from %s and %s; do not edit.\n", argv[2], argv[3]);
  std::fprintf(out, "#include \"console/font.h\"\n\nnamespace dftlab {\nnamespace {\n\n");
  write_array(out, "glyphs_8x14", glyphs14);
  write_array(out, "glyphs_8x16", glyphs16);
  std::fprintf(out,
               "}  // namespace\n\n"
               "const uint8_t* font_glyph(int height, unsigned char ch) {\n"
               "  return height == 14 ? glyphs_8x14 + 14 * ch : glyphs_8x16 + 16 * ch;\n"
               "}\n\n}  // namespace dftlab\n");
  bool bad = std::ferror(out) != 0;
  bad = std::fclose(out) != 0 || bad;
  if (bad || std::rename(temporary.c_str(), argv[1]) != 0) fail(std::string("cannot write ") + argv[1]);
  return 0;
}
