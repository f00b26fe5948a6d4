#pragma once
// Logger-array files (.arr): the detections of a grid of LK3 loggers, two layers deep, as one byte
// image. A 200-byte header, then one frame per minute from the first minute to the last; a frame
// holds one 12-byte cell per grid position (the cells of one column consecutive), the bottom
// logger in bytes 0..5 and the surface logger in bytes 6..11. Each half holds, for the two species
// classes of the file: the 10-second periods of the minute with train clicks (bits 0..5; bit 7 of
// byte 0: the logger's minute was read), the mean kHz and the click rate.

#include "files/SlotTypes.h"

#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace analysis {

inline constexpr int kArrayHeaderBytes = 200;
inline constexpr int kArrayCellBytes = 12;
inline constexpr int kArrayHalfBytes = 6;
// Byte 0 of a half: set when a minute record of the logger was read for the minute.
inline constexpr uint8_t kLoggerActiveBit = 0x80;
inline constexpr int kMaxArrayKhz = 222;
inline constexpr int kMaxArrayRate = 233;
// Array files are read whole and addressed by 32-bit positions.
inline constexpr int64_t kMaxArrayFileBytes = INT32_MAX;

using tArrayHeader = std::array<uint8_t, kArrayHeaderBytes>;
tArrayHeader ArrayHeaderBytes(int cols, int rows, int32_t firstMin, int32_t lastMin);

// Where a logger stands, from the first three characters of its file name: row letter (A = 0),
// column digit, "b" bottom or "s" surface, letter case aside. Nothing for any other name.
struct tGridPlace {
  int Row = 0;
  int Column = 0;
  bool Surface = false;
};
std::optional<tGridPlace> GridPlaceOfName(std::string_view shortName);

// Index of the cell of row r and column c in a frame of `rows` rows.
inline int64_t ArrayCellIndex(int row, int column, int rows) { return int64_t{column} * rows + row; }

// The two species classes of an array file, by the item of ArrayCreationSpSelector (-1: none
// chosen), and the name the save dialog offers (empty without a choice).
struct tArraySpecies {
  files::tSpClass First = files::spHP;
  files::tSpClass Second = files::spDOL;
  bool UnclassedIsSecond = false;  // "Dol+Unclassed": both count as the second class
  std::string DefaultName;
  // 0 for the first class, 1 for the second, -1 for a class the file leaves out.
  int ClassIndex(files::tSpClass c) const;
};
tArraySpecies ArraySpeciesOfItem(int itemIndex);

// Bit 0..5 of the 10-second period of a tick within the minute.
int PeriodBitOfTick(int32_t fiveMuSec);

// One logger's minute while its records are read: what the train clicks of the two classes add up
// to. Intervals are counted between successive clicks of the same train number (of either class).
class tLoggerMinute {
 public:
  void AddTrainClick(int classIndex, int kind, int32_t fiveMuSec, int32_t khz);
  // The minute's half cell (6 bytes), the logger marked active; the minute starts again.
  void CloseInto(uint8_t* half);

 private:
  struct tClassSums {
    uint8_t Periods = 0;
    int32_t Clicks = 0;
    int64_t KhzSum = 0;
    int32_t Intervals = 0;
    int64_t IntervalSum = 0;
  };
  std::array<tClassSums, 2> sums_{};
  int lastKind_ = -1;
  int32_t lastTick_ = 0;
};

// The kHz and rate bytes of a class: the mean kHz of 5 or more clicks (at most 222), and 200,000
// over the mean interval of 5 or more intervals (at most 233; a mean of 0 or less counts as the
// fastest rate). 0 with fewer.
uint8_t ArrayKhzByte(int32_t clicks, int64_t khzSum);
uint8_t ArrayRateByte(int32_t intervals, int64_t intervalSum);

}  // namespace analysis
