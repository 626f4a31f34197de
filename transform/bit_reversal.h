// The one bit reversal of the transforms, by swapping halves, quarters, ... of
// a 32-bit word: the same result as testing each bit, for their hot loops.
#pragma once

#include <cstdint>

namespace dftlab {

// i (0 <= i < 2^bits) with its lowest `bits` bits reversed: bit K becomes bit
// bits - 1 - K. 0 for bits = 0. The real pair's rev(I) is this over Q - 1 bits.
inline int32_t bit_reverse_index(int32_t i, int bits) {
  if (bits == 0) return 0;
  uint32_t v = uint32_t(i);
  v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
  v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
  v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
  v = ((v >> 8) & 0x00FF00FFu) | ((v & 0x00FF00FFu) << 8);
  v = (v >> 16) | (v << 16);
  return int32_t(v >> (32 - bits));
}

}  // namespace dftlab
