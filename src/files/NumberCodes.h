#pragma once
// The compact 8-bit and 16-bit number codes of the data files, and small integer helpers.

#include <cstdint>

namespace files {

inline int32_t IntMax(int32_t a, int32_t b) { return a > b ? a : b; }
inline int32_t IntMin(int32_t a, int32_t b) { return a < b ? a : b; }

// 0 for the loggers 1..103 and 105..124, whose LK headers hold the older layout of the
// settings bytes; 1 for every other number.
int32_t SetupFileVersionOfYEB(int32_t yebId);

// Values up to 16,383 as they are; larger ones, capped at 200,000, in steps of 8 with bit 15
// set (largest code 0xE1A8). A negative value raises ERangeError.
int32_t Compress16bit(int32_t v);
int32_t Expand16bit(int32_t code);

// 0..31 as they are, larger values as a 5-bit mantissa (16..31) and a shift (codes 48..63,
// 80..95, ... 240..255); negatives give 0, values above 3968 give 255.
uint8_t Compress8bit(int32_t v);
int32_t Expand8bit(uint8_t code);

}  // namespace files
