/*
 * Measures how strongly the detections of a train file cluster in time, using two passes over the
 * slot. The first pass feeds tDetectionCount, whose minute and detection totals set the gap cap.
 * The second pass feeds tGapPairs, built with that cap, which sums the smaller and the larger gap
 * of each pair of successive gaps. Both passes read through ReadMeasuredSpan from the display
 * range start, and all slots are rewound before each pass. The Ctrl+Q handler runs this for every
 * open VN2, LK3 and VN3 slot inside one long job and writes each result into that file's band.
 */
#include "analysis/TimeIntervalClustering.h"

#include "display/Hooks.h"
#include "display/LongJob.h"
#include "display/State.h"
#include "files/FileSlot.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

#include <algorithm>
#include <string>

namespace analysis {

using files::Fs;

namespace {

constexpr int32_t kMinuteKind = 254, kEndKind = 255, kFirstNonClick = 184;
// After a minute record the clicks of the minute's first 1.31 s (kinds up to 4) are no detections.
constexpr int32_t kMinuteMark = 4;
// GapUnits adds 24 units per whole minute and 1 unit per 8333 ticks of the remainder.
constexpr int32_t kTicksPerGapUnit = 8333;
constexpr int32_t kGapUnitsPerMinute = 24;
constexpr int32_t kMinGapCap = 3000;
constexpr float kMaxRatio = 100;
// Results with fewer than 21 pairs are shown only as too few detections.
constexpr int32_t kFewestPairsShown = 21;
constexpr int kResultInset = 24;

bool IsClick(int32_t kind) { return kind < kFirstNonClick; }

// Reads slot FN from the record in hand until it stops playing or meets the end record, and steps
// the progress bar on the minute records that reach the next mark.
template <class OnRecord>
void ReadMeasuredSpan(int FN, OnRecord onRecord) {
  files::TFileRec& f = Fs[FN];
  // For example, 600 process minutes give a step of 5, so the bar steps on minutes 5, 10, 15 and
  // so on after the first.
  const int32_t step = std::max(1, (f.LastProcessMin - f.FirstProcessMin) / 120);
  int64_t mark = int64_t{f.FirstProcessMin} + step;
  while (f.InPlay && f.NRtypeN != kEndKind) {
    if (f.NRtypeN == kMinuteKind && f.NrTime.Mn == mark) {
      files::StepProgressBar();
      mark += step;
    }
    // The record in hand when the pass starts is handed on before the next one is read, so it
    // counts too.
    onRecord(f);
    files::ReadNextRecord(FN);
  }
}

bool MeasuredFileType(files::TFileType type) {
  return type == files::ftVN2 || type == files::ftLK3 || type == files::ftVN3;
}

std::string ResultText(const files::tTICresult& r) {
  if (r.Nvals < kFewestPairsShown) return "Too few detections (" + std::to_string(r.Nvals) + ")";
  return "TIC value = " + files::FormatFixed(r.Ratio, 4, 3) + "\t" + "   N= " + std::to_string(r.Nvals);
}

// In the band, near the display's left edge, which the control panel moves: x 60 of the window
// with the panel hidden.
void WriteResult(int FN, const files::tTICresult& r) {
  platform::Canvas& cv = display::F->GetCanvas();
  cv.Font.SetSize(14);
  cv.Font.Color = platform::Rgb(128, 128, 128);
  cv.Brush.Color = platform::clBlack;
  cv.Brush.Style = platform::BrushStyle::Solid;
  // Drawn 50 pixels above the bottom of the file's band.
  cv.TextOut(display::DisplayLeft + kResultInset, Fs[FN].FileYbottom - 50, ResultText(r));
}

}  // namespace

void tDetectionCount::Minute() {
  ++minutes_;
  // Clicks of kinds 0..4 after a minute record are ignored, and the next kind above 4 counts.
  mark_ = kMinuteMark;
}

void tDetectionCount::Click(int32_t kind) {
  // For example, after a minute record the kinds 3, 5, 5, 7 give 2 detections: 3 is at the mark,
  // the second 5 is not above it, and 5 and 7 each count.
  if (kind <= mark_) return;
  ++detections_;
  mark_ = kind;
}

int32_t tDetectionCount::GapCap() const {
  // For example, 600 minutes and 1000 detections give 153, which is raised to 3000; with no
  // detections the divisor is 1.
  const int64_t cap = minutes_ * 256 / std::max<int64_t>(1, detections_);
  return static_cast<int32_t>(std::clamp<int64_t>(cap, kMinGapCap, INT32_MAX));
}

int32_t tGapPairs::GapUnits(const files::tRecTime& d, int32_t cap) {
  // For example, 1 minute and 20000 ticks give 24 + 2 = 26; a zero difference still gives 1.
  const int64_t units = int64_t{kGapUnitsPerMinute} * d.Mn + d.FiveMuSec / kTicksPerGapUnit;
  return static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(cap, units)));
}

void tGapPairs::Minute(bool priorMinuteOn) {
  if (priorMinuteOn) {
    mark_ = kMinuteMark;
  } else {
    // The minute before was not logged: the gap over it says nothing, so the chain starts again.
    mark_ = 0;
    previousGap_ = 0;
  }
}

void tGapPairs::Click(int32_t kind, const files::tRecTime& time) {
  if (kind <= mark_) return;
  // A mark of 0 means the minute before was not logged: the first click after it only stores its
  // time, so no gap spans the unlogged minute.
  if (mark_ > 0 && hasPrevious_) {
    const int32_t g = GapUnits(files::RecTimeSub(time, previous_), cap_);
    // The first gap of a chain is only stored. For example, gaps 10 then 40 add 10 to smaller and
    // 40 to larger.
    if (previousGap_ > 0) {
      smaller_ += std::min(g, previousGap_);
      larger_ += std::max(g, previousGap_);
      ++pairs_;
    }
    previousGap_ = g;
  }
  previous_ = time;
  hasPrevious_ = true;
  mark_ = kind;
}

files::tTICresult tGapPairs::Result() const {
  // Every gap is at least 1, so smaller is positive once a pair exists. For example, 250 over 100
  // gives 2.5, and any ratio above 100 shows as 100.
  const double ratio = static_cast<double>(larger_) / static_cast<double>(std::max<int64_t>(1, smaller_));
  return {static_cast<float>(std::min<double>(ratio, kMaxRatio)), pairs_};
}

files::tTICresult AssessTimeIntervalClustering(int FN) {
  // Rewinds every slot, not only FN, before each pass.
  files::GoToTimeInAllFiles(files::RangeStartMin, 0);
  files::StartProgressBar("getting global data");
  tDetectionCount count;
  ReadMeasuredSpan(FN, [&](const files::TFileRec& f) {
    if (f.NRtypeN == kMinuteKind)
      count.Minute();
    else if (IsClick(f.NRtypeN))
      count.Click(f.NRtypeN);
  });

  files::GoToTimeInAllFiles(files::RangeStartMin, 0);
  files::StartProgressBar("assessing clustering");
  // The cap from the first pass limits each gap of the second.
  tGapPairs pairs(count.GapCap());
  ReadMeasuredSpan(FN, [&](const files::TFileRec& f) {
    if (f.NRtypeN == kMinuteKind)
      pairs.Minute(f.MinuteRec.PriorMinON);
    else if (IsClick(f.NRtypeN))
      pairs.Click(f.NRtypeN, f.NrTime);
  });
  files::EndProgressBar("");
  return pairs.Result();
}

void TF_AssessClusteringBtnClick(platform::Object*) {
  // Returns without a message while other work is running.
  if (files::FileMappingInProgress || files::TrainFinderBusy || files::BatchRunning || display::GraphBeingDrawn) return;
  display::TLongJob job({.KeepSlots = true});
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN) {
    if (!Fs[FN].Open || !MeasuredFileType(Fs[FN].FileType)) continue;
    Fs[FN].TICvalue = AssessTimeIntervalClustering(FN);
    WriteResult(FN, Fs[FN].TICvalue);
  }
}

void RegisterTimeIntervalClustering() { display::Hooks.TF_AssessClusteringBtnClick = TF_AssessClusteringBtnClick; }

}  // namespace analysis
