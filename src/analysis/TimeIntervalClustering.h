#pragma once
// How strongly the detections of a train file cluster in time: over every pair of successive gaps
// between detections, the sum of the larger gaps over the sum of the smaller ones (1 for regular
// detections, up to 100). Key Ctrl+Q writes it beside each train file's band.
//
// A detection is a click whose kind (the top byte of its tick time in VN files) rises above the
// last one's, so clicks of one 327.68-ms step count once; a minute record sets the mark to 4, and
// to 0 with its chain of gaps broken where the minute before was not logged.

#include "files/RecTime.h"
#include "files/SlotTypes.h"
#include "platform/Platform.h"

#include <cstdint>

namespace analysis {

// The first pass: minutes and detections, which set the cap of a gap.
class tDetectionCount {
 public:
  void Minute();
  void Click(int32_t kind);
  int64_t Minutes() const { return minutes_; }
  int64_t Detections() const { return detections_; }
  // max(3000, minutes x 256 div detections): a few times the mean gap, so that long silences do
  // not swamp the measure.
  int32_t GapCap() const;

 private:
  int64_t minutes_ = 0, detections_ = 0;
  int32_t mark_ = 0;
};

// The second pass: the gaps between detections, in units of 1/24 minute (2.5 s) for whole minutes
// and of 8333 ticks for the rest, and their pairs.
class tGapPairs {
 public:
  explicit tGapPairs(int32_t cap) : cap_(cap) {}
  void Minute(bool priorMinuteOn);
  void Click(int32_t kind, const files::tRecTime& time);
  files::tTICresult Result() const;
  // The gap value of a time difference, 1 .. cap.
  static int32_t GapUnits(const files::tRecTime& difference, int32_t cap);

 private:
  int32_t cap_;
  int32_t mark_ = 0;
  bool hasPrevious_ = false;
  files::tRecTime previous_{};
  int32_t previousGap_ = 0;
  int64_t smaller_ = 0, larger_ = 0;
  int32_t pairs_ = 0;
};

// The measure for slot FN over the display range, with the filters in force; all open slots are
// left where the reading stopped.
files::tTICresult AssessTimeIntervalClustering(int FN);

// Ctrl+Q: the measure of every open VN2, LK3 and VN3 file, written on the display in its band and
// kept in the slot's TICvalue.
void TF_AssessClusteringBtnClick(platform::Object* Sender);

// Fills the key's hook (before the window is made).
void RegisterTimeIntervalClustering();

}  // namespace analysis
