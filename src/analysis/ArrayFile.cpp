/*
 * Builds the byte pieces of logger-array files and reads grid places and species pairs for them.
 * ArrayHeaderBytes fills the 200-byte header. A tLoggerMinute gathers one logger's train clicks
 * through AddTrainClick, and CloseInto writes them into a 6-byte half cell, using PeriodBitOfTick
 * for the period bits and ArrayKhzByte and ArrayRateByte for the means. CloseInto then starts the
 * tLoggerMinute afresh, so it must be closed once per minute before that minute's clicks are
 * followed by the next minute's.
 */
#include "analysis/ArrayFile.h"

#include <algorithm>

namespace analysis {

namespace {

// Most significant byte first: 0x01020304 is written as 01 02 03 04.
void PutBigEndian32(uint8_t* at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The upper bounds of the periods in ticks. The last 10 seconds and anything after them count as
// period 5, the 10 seconds before as period 4.
constexpr int32_t kPeriodEnds[] = {2'000'000, 4'000'000, 6'000'000, 8'000'000, 10'000'000};

}  // namespace

// Columns and rows are stored in one byte each, and the two minutes go big-endian at bytes 4 and
// 8. Bytes 12 to 14 are fixed, and the rest of the 200 bytes stays zero.
tArrayHeader ArrayHeaderBytes(int cols, int rows, int32_t firstMin, int32_t lastMin) {
  tArrayHeader h{};
  h[0] = kArrayHeaderBytes;
  h[1] = kArrayCellBytes;
  h[2] = static_cast<uint8_t>(cols);
  h[3] = static_cast<uint8_t>(rows);
  PutBigEndian32(&h[4], firstMin);
  PutBigEndian32(&h[8], lastMin);
  h[12] = 1;
  h[13] = 0;
  h[14] = 2;
  return h;
}

std::optional<tGridPlace> GridPlaceOfName(std::string_view name) {
  if (name.size() < 3) return std::nullopt;
  // Clearing bit 0x20 upper-cases an ASCII letter and setting it lower-cases one, so "c3S..."
  // gives row 2, column 3, surface; only the first three characters are read.
  const char row = static_cast<char>(name[0] & ~0x20);  // upper case of a letter
  const char column = name[1];
  const char layer = static_cast<char>(name[2] | 0x20);  // lower case of a letter
  if (row < 'A' || row > 'Z' || column < '0' || column > '9' || (layer != 'b' && layer != 's')) return std::nullopt;
  return tGridPlace{row - 'A', column - '0', layer == 's'};
}

int tArraySpecies::ClassIndex(files::tSpClass c) const {
  if (c == First) return 0;
  if (c == Second || (UnclassedIsSecond && c == files::spUNX)) return 1;
  return -1;
}

// Any item other than 0 to 3, including -1, gives HP and Dol with an empty name.
tArraySpecies ArraySpeciesOfItem(int itemIndex) {
  using namespace files;
  switch (itemIndex) {
    case 0: return {spHP, spDOL, false, "HP  Dol.arr"};
    case 1: return {spHP, spSON, false, "HP  Sonar.arr"};
    case 2: return {spDOL, spSON, false, "Dol Sonar.arr"};
    case 3: return {spHP, spDOL, true, "HP  Dol~unclass.arr"};
    default: return {spHP, spDOL, false, ""};
  }
}

int PeriodBitOfTick(int32_t fiveMuSec) {
  // upper_bound counts the period ends at or below the tick: 1,999,999 gives bit 0, 2,000,000
  // gives bit 1, and 10,000,000 or more gives bit 5.
  const auto* end = std::upper_bound(std::begin(kPeriodEnds), std::end(kPeriodEnds), fiveMuSec);
  return static_cast<int>(end - std::begin(kPeriodEnds));
}

void tLoggerMinute::AddTrainClick(int classIndex, int kind, int32_t fiveMuSec, int32_t khz) {
  // classIndex must be 0 or 1, so a -1 from ClassIndex has to be dropped before this call.
  tClassSums& s = sums_[static_cast<size_t>(classIndex)];
  s.Periods |= static_cast<uint8_t>(1u << PeriodBitOfTick(fiveMuSec));
  ++s.Clicks;
  s.KhzSum += khz;
  // As lastKind_ starts at -1, the first click of a minute adds no interval for any kind of 0 or
  // more. A kind 3 click at 100,000 followed by another kind 3 click at 120,000 adds 20,000 to the
  // second click's class.
  if (kind == lastKind_) {
    ++s.Intervals;
    s.IntervalSum += int64_t{fiveMuSec} - lastTick_;
  } else {
    lastKind_ = kind;
  }
  lastTick_ = fiveMuSec;
}

void tLoggerMinute::CloseInto(uint8_t* half) {
  for (size_t k = 0; k < 2; ++k) {
    const tClassSums& s = sums_[k];
    uint8_t* bytes = half + 3 * k;
    // Periods are ORed in, so bits already in the byte stay. The kHz and rate bytes are written
    // only with five or more clicks or intervals and are otherwise left as they were.
    bytes[0] |= s.Periods;
    if (s.Clicks >= 5) bytes[1] = ArrayKhzByte(s.Clicks, s.KhzSum);
    if (s.Intervals >= 5) bytes[2] = ArrayRateByte(s.Intervals, s.IntervalSum);
  }
  half[0] |= kLoggerActiveBit;
  *this = tLoggerMinute{};
}

// Integer mean clamped to 0..222: 5 clicks summing 650 give 130.
uint8_t ArrayKhzByte(int32_t clicks, int64_t khzSum) {
  if (clicks < 5) return 0;
  return static_cast<uint8_t>(std::clamp<int64_t>(khzSum / clicks, 0, kMaxArrayKhz));
}

uint8_t ArrayRateByte(int32_t intervals, int64_t intervalSum) {
  if (intervals < 5) return 0;
  const int64_t mean = intervalSum / intervals;
  if (mean <= 0) return kMaxArrayRate;  // clicks at one tick: no finite rate
  // A mean interval of 20,000 gives 10; a mean of 500 gives 400, which is capped at 233.
  return static_cast<uint8_t>(std::min<int64_t>(200'000 / mean, kMaxArrayRate));
}

}  // namespace analysis
