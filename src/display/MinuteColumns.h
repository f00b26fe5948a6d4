#pragma once
// One column of one slot on a minute screen: the records of the column's minutes gathered into a
// histogram of the value the slot's band shows, with counts of clicks and logging minutes and the
// minute features of the overlays, and the column painted in the band as a value bar or a stack of
// clicks per logging minute.

#include "files/CheckedArray.h"
#include "files/FileSlot.h"
#include "files/SlotTypes.h"
#include "platform/Platform.h"

#include <array>
#include <cstdint>

namespace display {

// Bins 0..256: a frequency reaches 256 kHz.
inline constexpr int kLastHistogramBin = 256;
using tHistogram = files::CheckedArray<int64_t, 0, kLastHistogramBin>;

// The accumulators of the column being gathered; one set, reset for every slot and column.
struct tMinuteColumn {
  tHistogram Histogram{};
  int64_t TotalClicks = 0;       // clicks counted into the histogram
  int32_t ClicksThisMinute = 0;  // clicks since the last minute record
  int32_t MinutesCounted = 0;    // minute records met, the one that ends the column included
  int32_t MinutesOn = 0;         // logging minutes
  bool PrevFollowingMinON = false;
  bool ColumnDone = false;
  // For the overlays.
  int64_t TempSum = 0;
  int64_t ThresholdSum = 0;
  int32_t Bat1Min = 0;
  int32_t Bat2Min = 0;
  bool SonarRiskSeen = false;
  bool SedNoiseSeen = false;
  bool AnnotationSeen = false;
  int32_t UsableBandHeight = 0;  // band height left to the bars
  int32_t ColumnIndex = 0;       // 0-based
  int32_t ColumnEndMin = 0;      // the first minute after the column
};
inline tMinuteColumn MinuteColumn;

// Slots whose reader gave an end record while still playing, on the screen being painted.
inline files::CheckedArray<bool, 1, 6> EndRecordInPlay{};

// The display options a minute screen reads, taken from their boxes when the screen starts.
struct tMinuteOptions {
  bool WhiteScreen = false;
  bool BlackLines = false;
  bool ShowAngles = false;     // "angles"
  bool ShowTemps = false;      // "deg C"
  bool ShowDeadband = false;   // "threshold"
  bool ShowSightings = false;  // "annotations"
  bool ShowSedNoise = false;   // "'continuous' noise"
  bool ShowSonarRisk = false;  // "sonar risk"
  bool UseSmoothedICIs = false;
  int32_t MinIPI = 27;  // of the wave-detail rows
  int32_t MaxIPI = 36;
};
inline tMinuteOptions MinuteOptions;
void ReadMinuteOptions();

// The column's accumulators seeded from the slot's current record, the minute record that begins
// the column.
void ResetColumnAccumulators(int FN);
// Reads slot FN up to the minute record that begins the next column, which stays current, then
// paints the column and, unless the slot repeats the one before, its overlays.
void CollectColumn(int FN);
void PaintColumn(int FN);
// A column without logging minutes.
void PaintEmptyColumn(int FN);

// The histogram bin of slot FN's current click; -1 when the click has none.
int32_t ClickBin(const files::TFileRec& f);

// One coloured part of a value bar, in pixels above the band's bottom line, and the bin whose
// colour it takes.
struct tBarSegment {
  int32_t From = 0;
  int32_t To = 0;
  int32_t Bin = 0;
  bool operator==(const tBarSegment&) const = default;
};
struct tBarSegments {
  std::array<tBarSegment, kLastHistogramBin + 2> Items{};
  int Count = 0;
};
// The parts of a value bar over a usable height of at least 1 pixel, bottom up; each value's share
// of the height is its share of the clicks. Bin 0 is never painted. Parts of no height are left out.
void WalkValueBar(const tHistogram& histogram, int64_t totalClicks, int32_t usableHeight, tBarSegments& out);

// The colour of a value bar's bin: an entry of the kHz colours or of the amplitude steps.
enum class tColourTable { Khz, AmpStep };
struct tBarColour {
  tColourTable Table = tColourTable::Khz;
  int32_t Index = 0;
  bool operator==(const tBarColour&) const = default;
};
// The colour offset and multiplier of a value bar of the type; other types keep theirs (false).
bool ValueBarColourScale(files::TYaxisType type, int32_t& colourOffset, int32_t& colourMult);
tBarColour ValueBarColour(files::TYaxisType type, int32_t bin, int32_t colourOffset, int32_t colourMult);
platform::Color ColourOf(tBarColour c);

}  // namespace display
