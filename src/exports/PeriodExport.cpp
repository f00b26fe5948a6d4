/*
 * Exports one open slot's data over its export span, counted by period and written as rows to the
 * run's output file or the memo. ExportDataFromSlot checks the file kind and passes inflections
 * and modal ICIs to their own listings. It sets the filters, makes the output when no header has
 * been written yet, and builds a tPeriodWalk. The walk writes the header lines, then reads records
 * in order. Click records go to OnClick, which adds to pending counts. Minute and end records go
 * to CloseMinute, which calls Fold to merge the pending counts into the period's sums. At a period
 * end it writes a row and calls ResetExportPeriod, which starts the next period from the minute
 * record in hand.
 */
#include "exports/PeriodExport.h"

#include <algorithm>
#include <array>
#include <limits>

#include "analysis/ClickRateInflections.h"
#include "display/FilterControls.h"
#include "display/FilterTexts.h"
#include "display/State.h"
#include "display/StatusLine.h"
#include "exports/ExportOptions.h"
#include "exports/ExportOutput.h"
#include "exports/ExportState.h"
#include "exports/MinuteICImodes.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "platform/Services.h"

namespace exports {

namespace {

using files::Fs;
using files::TFileRec;

// A whole minute is 183 units, so a minute logged to unit 120 lost 63.
constexpr int32_t kFullMinute = 183;  // lost time counts in 1/183 of a minute
// Matches the 50 interval columns that ICIColumns names.
constexpr size_t kIntervalsPerRow = 50;
// Train numbers are clamped into 0..255 before they index the per-train arrays.
constexpr int kTrainSlots = 256;
// Message pumping happens at most once per 60 minutes of data, and only at period ends.
constexpr int32_t kMinutesBetweenPumps = 60;

// LK3 and VN3 files suit every group; other kinds only suit click counts and the development item.
bool TrainFileOrRaw(const TFileRec& f, int group) {
  const bool trains = f.FileType == files::ftLK3 || f.FileType == files::ftVN3;
  return trains || group == egClickCounts || group == egDevItem;
}

// Gives the file kind word appended to the "Nclx" column name.
std::string FileKindText(files::TFileType t) {
  switch (t) {
    case files::ftLK1: return "LK1";
    case files::ftVN1: return "VN1";
    case files::ftLK3: return "LK3";
    case files::ftVN3: return "VN3";
    default: return "??";
  }
}

// The description line of the header block.
std::string DescriptionLine(int group, int period, int32_t P) {
  // Indexed by the period clamped into 0..7, so an out-of-range period picks the first or the last
  // text.
  static const char* const kClickCounts[] = {
      "Click counts in 1 second periods.",        "Click counts in 15 second periods.",
      "Click counts for each minute.",            "Click counts for each 10mins clock time.",
      "Click counts for each clock hour.",        "Click counts for quarters of tidal cycle.",
      "Click counts for each day.",               "Clicks in whole file"};
  // Indexed from ep1Min, clamped into 0..5.
  static const char* const kDurations[] = {"TrainDuration in each minute.",
                                           "TrainDuration in each 10mins clock time.",
                                           "TrainDuration in each clock hour.",
                                           "TrainDuration in quarters of tidal cycle.",
                                           "TrainDuration in each day.",
                                           "Clicks in whole file"};
  const std::string p = std::to_string(P);
  switch (group) {
    case egDetectionsAndEnvironment: return "Mean values for periods of " + p + "mins";
    case egDPM: return "DPM Train Detection-positive minutes per " + p + "mins.  Time shown is end of period";
    case egDP10M: return "DP10M Train Detection-positive 10minutes per " + p + "mins.  Time shown is end of period";
    case egDPH: return "DPH Train Detection-positive hours per " + p + "mins.  Time shown is end of period";
    case egClickCounts: return kClickCounts[std::clamp(period, 0, 7)];
    case egTrainDuration: return kDurations[std::clamp(period - ep1Min, 0, 5)];
    default: return "";
  }
}

std::vector<std::string> GroupColumns(int group, int period, files::TFileType kind) {
  const bool oneMinute = PeriodLength(period) == 1;
  switch (group) {
    case egDetectionsAndEnvironment: {
      std::vector<std::string> c = {"Temp",     "Angle",      "MinutesON",   "NBHF_DPM",          "NBHFclx",
                                    "DOL_DPM",  "DOLclx",     "SONAR_DPM",   "SONARclx",          "Nall/m",
                                    "%TimeLost", "%m SonarRisk", "%m Sediment noise", "LandmarkSeq_total",
                                    "avOpThreshold"};
      // The six observation columns appear only when the walk also appends them: one-minute
      // periods with the sightings box ticked.
      if (oneMinute && BoxTicked("ExportSightingsText"))
        for (int i = 1; i <= 6; ++i) c.push_back("obs" + std::to_string(i));
      return c;
    }
    case egDPM: return {"DPM", "MinsOn"};
    case egDP10M: return {"DP10M", "MinsOn"};
    case egDPH: return {"DPH", "MinsOn"};
    case egClickCounts:
      if (period == ep1Second) return {"SecN", "Nclx"};
      if (period == ep15Seconds) return {"15SecN", "Nclx"};
      // Only one-minute rows carry the operating threshold; WriteRow adds it when P_ is 1.
      if (oneMinute) return {"Nclx" + FileKindText(kind), "MinsOn", "OpThreshold"};
      return {"Nclx" + FileKindText(kind), "MinsOn"};
    case egTrainDuration: return {"Millisecs", "Nfiltered", "MinsOn"};
    default: return {};
  }
}

// 3 label columns and 50 interval columns, 53 in all, the width of every ICI row.
std::vector<std::string> ICIColumns() {
  std::vector<std::string> c = {"SiteCode", "Minute", "TrN"};
  for (size_t i = 1; i <= kIntervalsPerRow; ++i) c.push_back("'" + std::to_string(i));
  return c;
}

// The label columns of a row, by the naming and date boxes as they stand when it is made.
struct tRowLabeller {
  // Boxes are read once here, so all rows of a walk keep the settings from its start.
  explicit tRowLabeller(int FN)
      : Name(display::FileDisplayName(FN)),
        Yeb(Fs[FN].YEBset.YebNstr5char),
        TimeFormat(GroupItem("ExportTimeFormatGp", 0)),
        DayNumber(GroupItem("JulianOrMinGp", 0)) {}
  std::vector<std::string> For(int32_t minute) const {
    std::vector<std::string> c = {Name, Yeb};
    // A time format of 2 adds no date column, matching ExportLabelColumns, which leaves out
    // "ChunkEnd" then.
    if (TimeFormat == 0) c.push_back(files::MinuteToDateTimeText(minute));
    if (TimeFormat == 1) c.push_back(files::MinuteToDateTimeTextYMD(minute));
    if (DayNumber == 0) c.push_back(std::to_string(minute));
    // E.g. minute 2880 gives 2880 / 1440 + 2415018 = 2415020.
    if (DayNumber == 1) c.push_back(std::to_string(minute / 1440 + 2'415'018));
    return c;
  }
  std::string Name, Yeb;
  int TimeFormat, DayNumber;
};

// One train's intervals in the minute being read (the ICI export).
struct tTrainIntervals {
  int32_t Minute = 0;
  int Train = 0;
  // Each interval is the tick difference times 5.
  std::vector<int64_t> Intervals;  // microseconds
};

// The running state of one walk and its steps.
class tPeriodWalk {
 public:
  tPeriodWalk(int FN, int group, int period, tExportSpan span)
      : FN_(FN),
        f_(Fs[FN]),
        group_(group),
        period_(period),
        P_(PeriodLength(period)),
        span_(span),
        labeller_(FN),
        dropBlanks_(BoxTicked("DropBlanksChkBox")),
        annotate_(P_ == 1 && BoxTicked("ExportSightingsText")) {}

  void WriteHeaderBlock();
  void WriteExportColumnHeader();
  tExportResult Walk(int position);

 private:
  // A failed write sets writeFailed_, which ends Walk's loop and makes its result Failed.
  bool Write(const std::vector<std::string>& fields) {
    if (WriteExportLine(JoinExportFields(fields))) return true;
    writeFailed_ = true;
    return false;
  }
  bool SecondsBins() const { return period_ == ep1Second || period_ == ep15Seconds; }
  void ResetExportPeriod();
  // With drop blanks ticked, rows with no clicks, no train duration and no positive units are left
  // out.
  bool ExportRowWanted() const {
    return !dropBlanks_ || clickTotal_ > 0 || trainDuration_ > 0 || positiveUnits_ > 0;
  }
  std::vector<std::string> Label() const { return labeller_.For(minute_); }
  void OnClick();
  bool CloseMinute(bool atEnd);
  void Fold(bool goesOn, bool atEnd);
  void WriteRow();
  void WriteGroup0Row();
  void WriteBin();
  void WriteIntervalLines();
  bool ClosingMinuteOn(bool atEnd) const;

  int FN_;
  TFileRec& f_;
  int group_, period_;
  int32_t P_;
  tExportSpan span_;
  tRowLabeller labeller_;
  bool dropBlanks_, annotate_;
  int32_t minute_ = 0;  // the minute being read
  int32_t periodEnd_ = 0;
  // Starting far below any minute makes the first period end pump; halving keeps minute_ -
  // lastPump_ from overflowing.
  int32_t lastPump_ = std::numeric_limits<int32_t>::min() / 2;
  bool writeFailed_ = false;

  // pending_ and pendingByClass_ hold clicks not yet folded; Fold moves them into the period
  // totals.
  int64_t pending_ = 0;         // clicks since the last fold
  int64_t minuteClicks_ = 0;    // clicks of the minute being read
  // Index 0 is NBHF, 1 dolphins, 2 sonar; positiveMinutes_ and classClicks_ use the same order.
  std::array<int64_t, 3> pendingByClass_{};  // NBHF, dolphins, sonar of the period's open minutes
  std::array<int32_t, 3> positiveMinutes_{};
  std::array<int64_t, 3> classClicks_{};
  int32_t positiveUnits_ = 0;
  int64_t clickTotal_ = 0;
  int64_t trainDuration_ = 0;  // ticks
  int32_t minutes_ = 0, minsOn_ = 0;
  int64_t angleSum_ = 0, degCSum_ = 0, landmarkSum_ = 0, deadbandSum_ = 0, rawClickSum_ = 0;
  int32_t sonarMinutes_ = 0, sedimentMinutes_ = 0;
  int64_t timeLost_ = 0;
  bool announcedOn_ = false;
  int32_t thresholdCarry_ = 0;
  std::vector<std::string> annotations_;
  int32_t binIndex_ = 0, binCount_ = 0;
  // Tick times per train within the minute; 0 marks a train not yet seen.
  std::array<int32_t, kTrainSlots> trainStart_{}, trainEnd_{};
  std::array<int32_t, kTrainSlots> lastClick_{};
  // iciRow_ holds each train's index in iciLines_, valid while lastClick_ for that train is not 0.
  std::array<int32_t, kTrainSlots> iciRow_{};
  std::vector<tTrainIntervals> iciLines_;
};

void tPeriodWalk::WriteHeaderBlock() {
  // Memo output gets a blank line to separate this file's block from the one before.
  if (!ExportOutput.IsOpen()) files::AddDataMemoLine("");
  std::vector<std::vector<std::string>> lines = {
      {display::FileDisplayName(FN_)},
      {"YEB " + std::to_string(f_.YEBset.YEBID)},
      {files::MinuteToDateTimeText(span_.First)},
      {files::MinuteToDateTimeText(span_.Last)}};
  if (P_ > 1 && period_ != epAll) {
    // E.g. P 60 and first minute 1000: 1000 % 60 = 40, so 20 minutes; last minute 1139 gives 59 +
    // 1 = 60.
    lines.push_back({"Mins in first time period =", std::to_string(P_ - span_.First % P_)});
    lines.push_back({"Mins in last time period =", std::to_string(span_.Last % P_ + 1)});
  }
  lines.push_back({display::ClickFilterText});
  // Train filter text is left out for LK1 and VN1 files.
  if (f_.FileType != files::ftLK1 && f_.FileType != files::ftVN1) lines.push_back({display::TrainFilterText});
  lines.push_back({DescriptionLine(group_, period_, P_)});
  // The first failed write ends the block.
  for (const auto& line : lines)
    if (!Write(line)) return;
}

void tPeriodWalk::WriteExportColumnHeader() {
  std::vector<std::string> header;
  if (group_ == egICIs) {
    header = ICIColumns();
  } else {
    header = ExportLabelColumns();
    for (std::string& c : GroupColumns(group_, period_, f_.FileType)) header.push_back(std::move(c));
  }
  // With one shared output, the header is marked written so later files add rows only; with
  // separate files each file writes its own.
  if (Write(header) && !BoxTicked("SeparateFiles")) ExportHeaderWritten = true;
}

// The record in hand is the minute record that opens the new period, so its values seed the
// period's sums as its first minute.
void tPeriodWalk::ResetExportPeriod() {
  // The ICI export keeps no period sums.
  if (group_ == egICIs) return;
  const files::tMinuteFeatureRec& m = f_.MinuteRec;
  angleSum_ = m.AngleDeg;
  deadbandSum_ = m.MinuteDeadband;
  degCSum_ = m.DegC;
  landmarkSum_ = m.LandmarkSeqScore;
  rawClickSum_ = m.NrawClxInMin;
  sonarMinutes_ = m.MnSonarRiskBool ? 1 : 0;
  sedimentMinutes_ = m.SedNoiseRisk ? 1 : 0;
  // As for every later minute of the period: only a truncated minute lost time (the previous
  // generation keeps 0 in this byte for a whole minute).
  timeLost_ = m.MinTruncated ? kFullMinute - m.VirtLastClkTimeInMin : 0;
  minutes_ = 1;
  // An announced-on minute is counted here; announcedOn_ stops CloseMinute counting it again.
  minsOn_ = m.FollowingMinON ? 1 : 0;
  announcedOn_ = m.FollowingMinON;
  pending_ = 0;
  pendingByClass_ = {};
  positiveUnits_ = 0;
  positiveMinutes_ = {};
  classClicks_ = {};
  clickTotal_ = 0;
  trainDuration_ = 0;
  binIndex_ = 0;
  binCount_ = 0;
  // Train start and end times are kept across periods unless the group is train duration.
  if (group_ == egTrainDuration) {
    trainStart_ = {};
    trainEnd_ = {};
  }
  if (P_ == 1) {
    annotations_.clear();
    // Each of the six sighted species indexes SpeciesNames, with the index clamped into 0..255.
    for (int i = 0; i < 6; ++i)
      annotations_.emplace_back(files::SpeciesNames[std::clamp(f_.SightedSp[i], 0, 255)]);
  }
}

void tPeriodWalk::OnClick() {
  // Setting this flag makes CloseMinute see the minute as on, both through announcedOn_ and in the
  // count for a continuing period.
  f_.MinuteRec.FollowingMinON = true;  // the minute has a click
  ++minuteClicks_;
  // Time within the minute in 5-microsecond ticks.
  const int32_t tick = f_.NrTime.FiveMuSec;
  if (SecondsBins()) {
    // 200000 ticks is 1 second and 3000000 is 15 seconds; e.g. tick 650000 falls in 1-second bin
    // 3.
    const int32_t bin = tick / (period_ == ep1Second ? 200'000 : 3'000'000);
    // A click in a later bin first writes the finished bin, and then the count restarts at 1 for
    // this click.
    if (bin > binIndex_) {
      WriteBin();
      binCount_ = 1;
      binIndex_ = bin;
    } else {
      ++binCount_;
    }
    // Seconds bins skip the period counts and the train bookkeeping.
    return;
  }
  ++pending_;
  switch (f_.NrClk.SpClass) {
    case files::spHP: ++pendingByClass_[0]; break;
    case files::spDOL: ++pendingByClass_[1]; break;
    case files::spSON: ++pendingByClass_[2]; break;
    default: break;
  }
  const auto n = static_cast<size_t>(std::clamp(f_.NrClk.TrnIDn, 0, kTrainSlots - 1));
  if (group_ == egTrainDuration) {
    // The first click of a train sets its start; every later click moves its end.
    if (trainStart_[n] == 0)
      trainStart_[n] = tick;
    else
      trainEnd_[n] = tick;
  } else if (group_ == egICIs) {
    // A train's first click in the minute opens its line, and each later click adds an interval;
    // e.g. ticks 1000 then 1040 give 200 microseconds.
    if (lastClick_[n] == 0) {
      iciRow_[n] = static_cast<int32_t>(iciLines_.size());
      iciLines_.push_back({minute_, static_cast<int>(n), {}});
    } else {
      iciLines_[static_cast<size_t>(iciRow_[n])].Intervals.push_back(int64_t{tick - lastClick_[n]} * 5);
    }
    lastClick_[n] = tick;
  }
}

void tPeriodWalk::WriteBin() {
  // An empty bin writes nothing; rows hold the label, the bin index and its count.
  if (binCount_ <= 0) return;
  std::vector<std::string> row = Label();
  row.push_back(std::to_string(binIndex_));
  row.push_back(std::to_string(binCount_));
  Write(row);
}

// Whether the minute that the record in hand closes was logged: the next minute record's
// PriorMinON; at the end the minute's own announcement (current generation) or its own record.
bool tPeriodWalk::ClosingMinuteOn(bool atEnd) const {
  if (atEnd && f_.VORN) return f_.MinuteRec.FollowingMinON;
  return f_.MinuteRec.PriorMinON;
}

// A minute record or the end closes the minute being read; true when the walk ends with it.
bool tPeriodWalk::CloseMinute(bool atEnd) {
  // A minute announced as logging counted when it opened. Only the minute's own clicks say it was
  // on; clicks of earlier minutes of the period do not.
  if (!announcedOn_ && (ClosingMinuteOn(atEnd) || minuteClicks_ > 0)) ++minsOn_;
  // Clicks only speak for their own minute, so the count restarts each minute.
  minuteClicks_ = 0;
  bool last = atEnd || minute_ >= span_.Last;
  // Seconds bins flush the minute's last bin and restart at bin 0, and write no period rows.
  if (SecondsBins()) {
    WriteBin();
    binIndex_ = 0;
    binCount_ = 0;
  } else {
    // The period goes on while the minute is before its end, and the walk has not reached the end
    // record or the span's last minute.
    const bool goesOn = minute_ < periodEnd_ && !atEnd && minute_ != span_.Last;
    if (!goesOn) {
      // The whole-file period ends only with the walk; other periods move their end on by one
      // period length.
      if (period_ == epAll)
        last = true;
      else
        periodEnd_ += P_;
      // The window stays alive at period ends; short periods pump once an hour of data.
      if (minute_ - lastPump_ >= kMinutesBetweenPumps) {
        platform::ProcessMessages();
        lastPump_ = minute_;
      }
    }
    // Fold gets lastMinute set at the walk's end, so DP10M and DPH count a partial final block.
    Fold(goesOn, atEnd || last);
    if (!goesOn) {
      // Group 0 rows are always written; ICIs and the development item never write period rows
      // here.
      if (group_ == egDetectionsAndEnvironment || (group_ != egICIs && group_ != egDevItem && ExportRowWanted()))
        WriteRow();
      // The record in hand opens the next minute, so its deadband is kept for that minute's row.
      if (group_ == egClickCounts && P_ == 1) thresholdCarry_ = f_.MinuteRec.MinuteDeadband;
      ResetExportPeriod();
    } else {
      // A continuing period counts the opening minute, its raw clicks and, if announced on, a
      // minute on.
      ++minutes_;
      rawClickSum_ += f_.MinuteRec.NrawClxInMin;
      if (f_.MinuteRec.FollowingMinON) ++minsOn_;
    }
  }
  // Records whether the minute just opened was announced on, for the next close.
  announcedOn_ = f_.MinuteRec.FollowingMinON;
  ++minute_;
  return last;
}

void tPeriodWalk::Fold(bool goesOn, bool lastMinute) {
  const files::tMinuteFeatureRec& m = f_.MinuteRec;
  switch (group_) {
    case egDetectionsAndEnvironment:
      // A class with any pending click makes the minute positive for it, and its clicks join that
      // class's total.
      for (size_t c = 0; c < 3; ++c) {
        if (pendingByClass_[c] == 0) continue;
        ++positiveMinutes_[c];
        classClicks_[c] += pendingByClass_[c];
        pendingByClass_[c] = 0;
      }
      if (goesOn) {
        // The record just read opens the next minute of the same period.
        angleSum_ += m.AngleDeg;
        degCSum_ += m.DegC;
        landmarkSum_ += m.LandmarkSeqScore;
        deadbandSum_ += m.MinuteDeadband;
        if (m.MinTruncated) timeLost_ += kFullMinute - m.VirtLastClkTimeInMin;
        // A minute with PriorMinON false adds a whole minute of lost time.
        if (!m.PriorMinON) timeLost_ += kFullMinute;
        if (m.MnSonarRiskBool) ++sonarMinutes_;
        if (m.SedNoiseRisk) ++sedimentMinutes_;
      }
      break;
    case egDPM:
    case egDP10M:
    case egDPH: {
      // A block of 10 minutes or an hour is positive once; its clicks wait for its last minute, or
      // the last minute exported.
      const int32_t block = group_ == egDP10M ? 10 : group_ == egDPH ? 60 : 1;
      // E.g. DP10M with clicks in minute 123: pending_ keeps growing until minute 129 (129 % 10 =
      // 9), which then adds one unit.
      if (pending_ > 0 && (minute_ % block == block - 1 || lastMinute)) {
        ++positiveUnits_;
        pending_ = 0;
      }
      break;
    }
    case egClickCounts:
      clickTotal_ += pending_;
      pending_ = 0;
      break;
    case egTrainDuration:
      // Durations are summed per train within a minute, and the starts are then cleared, so a
      // train crossing minutes is measured per minute.
      if (pending_ > 0) {
        // A train of one click in the minute has no end time and adds nothing.
        for (int n = 0; n < kTrainSlots; ++n)
          if (trainStart_[n] > 0 && trainEnd_[n] > trainStart_[n]) trainDuration_ += trainEnd_[n] - trainStart_[n];
        trainStart_ = {};
        trainEnd_ = {};
      }
      clickTotal_ += pending_;
      pending_ = 0;
      break;
    case egICIs:
      // ICI lines are written at every minute close, not at period ends.
      WriteIntervalLines();
      break;
    default:
      break;
  }
}

void tPeriodWalk::WriteIntervalLines() {
  if (iciLines_.empty()) return;
  const std::string site = f_.YEBset.SiteCodeText;
  for (const tTrainIntervals& line : iciLines_) {
    // Rows of 50 intervals; a train with more goes on in rows of its own, every row as wide as
    // the header.
    size_t at = 0;
    // do-while writes one blank-filled row even for a train with no intervals; e.g. 120 intervals
    // give three rows, the last with 20 values and 30 blanks.
    do {
      std::vector<std::string> row = {site, std::to_string(line.Minute), std::to_string(line.Train)};
      for (size_t i = 0; i < kIntervalsPerRow; ++i) {
        const size_t k = at + i;
        row.push_back(k < line.Intervals.size() ? std::to_string(line.Intervals[k]) : std::string());
      }
      if (!Write(row)) return;
      at += kIntervalsPerRow;
    } while (at < line.Intervals.size());
  }
  // Clearing lastClick_ makes the next minute open fresh lines for every train.
  iciLines_.clear();
  lastClick_ = {};
  iciRow_ = {};
}

void tPeriodWalk::WriteRow() {
  if (group_ == egDetectionsAndEnvironment) return WriteGroup0Row();
  std::vector<std::string> row = Label();
  switch (group_) {
    case egDPM:
    case egDP10M:
    case egDPH:
      row.push_back(std::to_string(positiveUnits_));
      row.push_back(std::to_string(minsOn_));
      break;
    case egClickCounts:
      row.push_back(std::to_string(clickTotal_));
      row.push_back(std::to_string(minsOn_));
      if (P_ == 1) row.push_back(std::to_string(thresholdCarry_));
      break;
    case egTrainDuration:
      // Ticks divided by 200 give milliseconds; e.g. 40000 ticks give 200.
      row.push_back(std::to_string(files::RoundHalfEven(static_cast<double>(trainDuration_) / 200.0)));
      row.push_back(std::to_string(clickTotal_));
      row.push_back(std::to_string(minsOn_));
      break;
    default:
      return;
  }
  Write(row);
}

void tPeriodWalk::WriteGroup0Row() {
  std::vector<std::string> row = Label();
  // At least one minute, so the means never divide by zero.
  const double minutes = std::max(1, minutes_);
  // Both generations' readers give whole degrees (the previous one's minute record holds 5 x).
  row.push_back(files::FormatFixed(static_cast<double>(degCSum_) / minutes, 3, 1));
  row.push_back(files::FormatFixed(static_cast<double>(angleSum_) / minutes, 3, 2));
  row.push_back(std::to_string(minsOn_));
  // Nothing logged: 7 blanks cover the six class columns and Nall/m, then 100 %TimeLost, then 4
  // blanks for sonar, sediment, landmark and threshold.
  if (minsOn_ < 1) {
    // Nothing logged: the counts and means are empty, all the time is lost.
    row.insert(row.end(), 7, std::string());
    row.push_back("100");
    row.insert(row.end(), 4, std::string());
  } else {
    for (size_t c = 0; c < 3; ++c) {
      row.push_back(std::to_string(positiveMinutes_[c]));
      row.push_back(std::to_string(classClicks_[c]));
    }
    const double on = minsOn_;
    row.push_back(files::FormatFixed(static_cast<double>(rawClickSum_) / on, 8, 1));
    // E.g. 366 lost units over 10 minutes on: 366 / 183 = 2 minutes, 20 percent.
    row.push_back(std::to_string(files::RoundHalfEven(static_cast<double>(timeLost_) / kFullMinute * 100.0 / on)));
    // With VORN set, the share of sonar-risk minutes; otherwise the highest band risk of the
    // record in hand.
    if (f_.VORN) {
      row.push_back(std::to_string(files::RoundHalfEven(sonarMinutes_ * 100.0 / on)));
    } else {
      const auto& risks = f_.MinuteRec.BandSonarRisk;
      row.push_back(std::to_string(*std::max_element(risks.begin(), risks.end())));
    }
    row.push_back(files::FormatFixed(sedimentMinutes_ * 100.0 / on, 3, 2));
    row.push_back(std::to_string(landmarkSum_));
    row.push_back(files::FormatFixed(static_cast<double>(deadbandSum_) / on, 3, 2));
  }
  if (annotate_) row.insert(row.end(), annotations_.begin(), annotations_.end());
  Write(row);
}

tExportResult tPeriodWalk::Walk(int position) {
  files::StartProgressBar("File " + std::to_string(position) + ": " + f_.ShortName);
  // The bar steps about 120 times over the span; e.g. 1440 minutes give a step of 12.
  const int32_t step = std::max(1, (span_.Last - span_.First) / 120);
  int32_t nextStep = span_.First;
  files::ScreenEndTime = {span_.First, 0};
  // The reader stops at the display range's end; the export's span may reach past it.
  const int32_t rangeEnd = files::RangeEndMin;
  // Widened for the walk and restored at 758, whether the walk ends, stops or fails.
  files::RangeEndMin = std::max(rangeEnd, span_.Last);
  files::GoToTimeInAllFiles(span_.First, 0);
  minute_ = span_.First;
  // PeriodEnd gives the end minute of the period that holds the span's first minute.
  periodEnd_ = PeriodEnd(period_, span_.First);
  // The threshold of the first row comes from the minute record at the span start.
  thresholdCarry_ = f_.MinuteRec.MinuteDeadband;
  ResetExportPeriod();
  tExportResult result = tExportResult::Done;
  while (!writeFailed_) {
    // A file whose data end without the end record ends as at that record.
    if (!f_.InPlay) {
      // The missing end record is treated as an end record, but only while the minute is still
      // inside the span.
      if (minute_ <= span_.Last) CloseMinute(true);
      break;
    }
    files::ReadNextRecord(FN_);
    bool last = false;
    // Types below 184 are clicks; 254 closes a minute and 255 is the end record.
    if (f_.NRtypeN < 184) {
      OnClick();
    } else if (f_.NRtypeN == 254 || f_.NRtypeN == 255) {
      last = CloseMinute(f_.NRtypeN == 255);
      if (minute_ > nextStep) {
        files::StepProgressBar();
        nextStep += step;
      }
    }
    if (last) break;
    if (files::StopRequested) {
      result = tExportResult::Stopped;
      break;
    }
  }
  files::RangeEndMin = rangeEnd;
  // A failed final flush also makes the result Failed.
  if (!ExportOutput.Flush()) writeFailed_ = true;
  if (writeFailed_) result = tExportResult::Failed;
  files::EndProgressBar(result == tExportResult::Done      ? " Data export completed"
                        : result == tExportResult::Stopped ? " Data export stopped"
                                                           : " Data export failed");
  return result;
}

// Makes the run's output file for slot FN, when the run has none open.
bool MakeOutput(int FN, const std::string& suffix) {
  const std::string& name = Fs[FN].Name;
  // Drops the last four characters; e.g. "SITE1.LK3" gives "SITE1".
  const std::string base = name.size() > 4 ? name.substr(0, name.size() - 4) : name;
  // Any output still open is closed before the new one is made.
  if (ExportOutput.IsOpen()) ExportOutput.Close();
  if (!ExportOutput.Create(FreeOutputName(base, suffix))) return false;
  if (auto* memo = display::F ? display::F->Find<platform::Memo>("ExportListingMemo") : nullptr)
    memo->Lines().Add(base);
  // Records the new output's name in place of the placeholder.
  ExportOutputName = ExportOutput.Name();
  return true;
}

}  // namespace

std::string SpeciesSuffix() {
  const files::tFilterState& b = files::Filters;
  // One of the four class boxes alone gives its word; otherwise the first ticked encounter species
  // in 0..6, else " mixed ".
  if (b.NBHFbox && !b.OtherCetBox && !b.UnclassedSpBox && !b.SonarBox) return " NB";
  if (b.OtherCetBox && !b.NBHFbox && !b.UnclassedSpBox && !b.SonarBox) return " Dol";
  if (b.SonarBox && !b.OtherCetBox && !b.UnclassedSpBox && !b.NBHFbox) return " Sonar";
  for (int k = 0; k <= 6; ++k)
    if (b.EncSpBoxes[k]) return " " + files::LocalSp[k].LocalSpStr;
  return " mixed ";
}

std::string ExportExtension() { return BoxTicked("CSVchk") ? "csv" : "txt"; }

// Must give the same columns as tRowLabeller::For, so header and rows line up.
std::vector<std::string> ExportLabelColumns() {
  std::vector<std::string> c = {BoxTicked("UseSiteCodeOnly") ? "SiteCode" : "File", "yebN"};
  if (GroupItem("ExportTimeFormatGp", 0) != 2) c.emplace_back("ChunkEnd");
  switch (GroupItem("JulianOrMinGp", 0)) {
    case 0: c.emplace_back("Minute"); break;
    case 1: c.emplace_back("JulianDay"); break;
    default: break;
  }
  return c;
}

// Each call builds a new labeller, which reads the boxes as they stand at that moment.
std::vector<std::string> ExportRowLabel(int FN, int32_t minute) { return tRowLabeller(FN).For(minute); }

tExportResult ExportDataFromSlot(int FN, int position, const std::string& placeholder) {
  TFileRec& f = Fs[FN];
  const int group = ExportDataGroup, period = ExportPeriod;
  if (!TrainFileOrRaw(f, group)) {
    files::ShowTimedMessage(10'000, "This data type can only be exported from .VN3/4 or .LK3 files");
    files::AddDataMemoLine(f.ShortName + "  -  not an VN3 or LK3 file");
    return tExportResult::Refused;
  }
  // Inflections always report Done, whatever the listing did.
  if (group == egInflections) {
    analysis::ListClickRateInflections(FN);
    return tExportResult::Done;
  }
  if (group == egModalICIs) return ExportMinuteICIModes(FN) ? tExportResult::Done : tExportResult::Failed;
  if (display::F) {
    display::TF_SetFilterStrings(display::F);
    // Trains are measured on all their clicks.
    if ((group == egTrainDuration || group == egICIs) && display::ClickFilterText != "No click filters") {
      files::ShowMsg("Click filters removed");
      display::TF_RemoveClickFiltersBtnClick(display::F);
    }
  }
  if (!ExportOutput.IsOpen()) ExportOutputName = placeholder;
  const std::string suffix =
      SpeciesSuffix() + kExportGroupTexts[static_cast<size_t>(std::clamp(group, 0, 9))].FileWord + ExportExtension();
  // The FileOrMemo group decides the output, using the current setting when the group has no
  // choice.
  ExportToTextFile = GroupItem("FileOrMemo", ExportToTextFile ? 0 : 1) == 0;
  const tExportSpan span = ExportSpan(FN);
  // An output is made only while no header is written: for the first file of a shared output, or
  // for each file when files are separate.
  if (!ExportHeaderWritten && ExportToTextFile && !MakeOutput(FN, suffix)) return tExportResult::NoOutput;
  tPeriodWalk walk(FN, group, period, span);
  if (BoxTicked("IncludeSpreadsheetHeaders")) walk.WriteHeaderBlock();
  if (!ExportHeaderWritten) walk.WriteExportColumnHeader();
  // The development item's rows come from the batch's own table.
  if (group != egDevItem && span.First > span.Last)
    files::AddDataMemoLine(f.ShortName + ": no logged minutes in the export span");
  // The development item and an empty span write only the header lines and then flush.
  if (group == egDevItem || span.First > span.Last)
    return ExportOutput.Flush() ? tExportResult::Done : tExportResult::Failed;
  return walk.Walk(position);
}

}  // namespace exports
