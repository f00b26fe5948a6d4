/*
 * Converts values to and from the files' compact 8-bit and 16-bit codes, and maps logger numbers
 * to LK settings layouts.
 */
#include "files/NumberCodes.h"

#include <algorithm>

#include "files/RangeError.h"

namespace files {

int32_t SetupFileVersionOfYEB(int32_t yebId) {
  const bool older = (yebId >= 1 && yebId <= 103) || (yebId >= 105 && yebId <= 124);
  return older ? 0 : 1;
}

int32_t Compress16bit(int32_t v) {
  if (v < 0) RaiseRangeError("Compress16bit of a negative value");
  if (v <= 16'383) return v;
  // For example, 20,000 becomes 2,500 | 0x8000 = 0x89C4, which Expand16bit turns back into 20,000.
  return (std::min(v, 200'000) / 8) | 0x8000;
}

int32_t Expand16bit(int32_t code) {
  if (code < 0x4000) return code;
  return (code & 0x7FFF) << 3;
}

uint8_t Compress8bit(int32_t v) {
  if (v < 0) return 0;
  if (v < 32) return static_cast<uint8_t>(v);
  if (v > 3968) return 255;
  int shift = 1;
  while ((v >> shift) >= 32) ++shift;
  // For example, 100 needs shift 2 and gives 25 + 64 = 89; Expand8bit returns 100 + (100 >> 6) =
  // 101.
  return static_cast<uint8_t>(std::min(255, (v >> shift) + 32 * shift));
}

int32_t Expand8bit(uint8_t code) {
  if (code < 32) return code;
  const int32_t m = (code & 31) << (code / 32);
  return m + (m >> 6);
}

}  // namespace files
