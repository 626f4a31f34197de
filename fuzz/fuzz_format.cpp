// Fuzzes free-form numbers and picture masks: a value, its kind and a mask.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  if (!std::isfinite(value)) return 0;  // the console never formats a non-finite number
  const dftlab::NumberKind kinds[] = {dftlab::NumberKind::int16, dftlab::NumberKind::int32,
                                      dftlab::NumberKind::single, dftlab::NumberKind::dbl};
  dftlab::NumberKind kind = kinds[data[8] & 3];
  dftlab::Real v = value;
  if (kind == dftlab::NumberKind::single) {
    if (std::fabs(value) > 3.4e38) return 0;
    v = static_cast<float>(value);
  } else if (kind == dftlab::NumberKind::int16) {
    v = std::fmod(std::trunc(value), 32768.0);
  } else if (kind == dftlab::NumberKind::int32) {
    v = std::fmod(std::trunc(value), 2147483648.0);
  }
  (void)dftlab::format_number(v, kind);
  std::string_view mask(reinterpret_cast<const char*>(data + 9), size - 9);
  try {
    (void)dftlab::format_using_text(mask, {v, -v});
  } catch (const dftlab::FatalError&) {
    // A mask without a field, or with one wider than 24 characters, is refused.
  }
  return 0;
}
