// Fuzzes the field parser of line input with every target combination.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/format.h"

using dftlab::FieldKind;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the targets: 1 to 3 fields of any kind.
  const FieldKind kinds[] = {FieldKind::string, FieldKind::single, FieldKind::dbl, FieldKind::int16};
  uint8_t pick = data[0];
  std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  FieldKind a = kinds[pick & 3], b = kinds[(pick >> 2) & 3], c = kinds[(pick >> 4) & 3];
  try {
    switch ((pick >> 6) % 3) {
      case 0: dftlab::parse_input_line(line, {a}); break;
      case 1: dftlab::parse_input_line(line, {a, b}); break;
      default: dftlab::parse_input_line(line, {a, b, c}); break;
    }
  } catch (const dftlab::FatalError&) {
  }
  return 0;
}
