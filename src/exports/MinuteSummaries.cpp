#include "exports/MinuteSummaries.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "display/LongJob.h"
#include "display/Navigation.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "exports/ExportState.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/MinuteWalk.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"

namespace exports {

namespace {

using files::Fs;
using files::tClosedMinute;
using files::tRecTime;

constexpr const char* kButton = "MinuteSummariesBtn";
constexpr const char* kButtonCaption = "Summary of displayed minutes";

// The span of the screen on display: from the display's left edge, one screen span long. Ticks of a
// whole minute or more carry into the minutes.
struct tSpan {
  tRecTime Start, End;
  // The last minute the screen shows any of.
  int32_t LastMinute() const { return std::max(Start.Mn, End.FiveMuSec > 0 ? End.Mn : End.Mn - 1); }
};

tSpan DisplayedSpan() {
  tRecTime start = display::XposnToRecTime(display::DisplayLeft);
  start.Mn = std::max(0, start.Mn);
  start.FiveMuSec = std::max(0, start.FiveMuSec);
  return {start, files::RecTimeSub(files::RecTimeAdd(start, display::ScreenSpan), tRecTime{})};
}

// What both summaries do around their lines: the caption, the labels, the list, the clipboard and
// the end of the screen; the reading flag is cleared whatever happens.
class tSummaryRun {
 public:
  explicit tSummaryRun(int FN) : FN_(FN) {
    display::TF_ClearReportingLabels(display::F);
    SetCaption("wait");
    if (IncludeHeaders()) files::AddDataMemoLine(Fs[FN].ShortName);
    files::ClipList.Clear();
  }
  ~tSummaryRun() {
    files::ListingAllMinutes = false;
    SetCaption(kButtonCaption);
  }
  void Finish(const tSpan& span) {
    files::ListingAllMinutes = false;
    platform::clipboard().SetText(files::ClipList.Text());
    files::ClipList.Clear();
    files::ScreenEndTime = span.End;
    files::ShowMsg(Fs[FN_].ShortName + " results are on the Clipboard");
  }

 private:
  static bool IncludeHeaders() {
    auto* box = display::F ? display::F->Find<platform::CheckBox>("IncludeSpreadsheetHeaders") : nullptr;
    return box && box->Checked();
  }
  static void SetCaption(const std::string& caption) {
    if (auto* b = display::F ? display::F->Find<platform::Button>(kButton) : nullptr) b->SetCaption(caption);
  }
  int FN_;
};

// Seeks every slot to the start of the span's first minute: a line tells of a whole minute, so a
// minute that the screen shows part of is read whole.
void SeekSpan(const tSpan& span) { files::GoToTimeInAllFiles(span.Start.Mn, 0); }

// Reads slot FN from the start of the span's first minute and hands every minute of the span to
// `minute` when the record that closes it is read; every other record goes to `record`.
template <class OnRecord, class OnMinute>
void WalkSpan(int FN, const tSpan& span, OnRecord record, OnMinute minute) {
  files::TFileRec& f = Fs[FN];
  const int32_t last = span.LastMinute();
  while (f.InPlay) {
    files::ReadNextRecord(FN);
    if (const auto closed = files::ClosedMinute(f)) {
      if (closed->Mn >= span.Start.Mn) minute(*closed);
      if (closed->Mn >= last) break;
    } else {
      record(f);
    }
  }
}

int32_t PercentTimeLost(const files::tMinuteFeatureRec& m) {
  return files::RoundHalfEven32((183 - m.VirtLastClkTimeInMin) * 100.0 / 183);
}

std::string VnMinuteLine(int FN, const tClosedMinute& c) {
  const files::tMinuteFeatureRec& m = c.Features;
  std::vector<std::string> v = {Fs[FN].ShortName, files::MinuteToDateTimeText(c.Mn), std::to_string(c.Mn),
                                std::to_string(m.MinuteDeadband), TrueFalse(c.ON)};
  if (files::AdminMode) v.push_back(TrueFalse(m.PriorMinON));
  for (std::string s : {TrueFalse(m.MinTruncated), std::to_string(PercentTimeLost(m)), std::to_string(m.AngleDeg),
                        std::to_string(m.DegC), std::to_string(m.BatInUse), files::FormatFixed(m.Bat1Vn / 10.0, 3, 1),
                        files::FormatFixed(m.Bat2Vn / 10.0, 3, 1), std::to_string(m.NrawClxInMin),
                        std::string(m.HiOrModPresent ? "-1" : "0"), std::to_string(m.LandmarkSeqScore),
                        std::string(files::SpeciesNames[m.AnnotationCode]), std::to_string(m.AnnotationCode),
                        std::to_string(m.SeaSonar1FoundKHZ), TrueFalse(m.SedNoiseRisk), TrueFalse(m.mWUTSrisk)})
    v.push_back(std::move(s));
  return JoinTabbed(v);
}

}  // namespace

void TF_MinuteSummariesBtnClick(platform::Object*) {
  int FN = files::FileForAction;
  if (FN < 1 || FN > files::MaxFileSlots || !Fs[FN].Open) {
    FN = 0;
    if (files::NofOpenFiles == 1)
      for (int s = 1; s <= files::MaxFileSlots && FN == 0; ++s)
        if (Fs[s].Open) FN = s;
  }
  if (FN == 0) {
    files::ShowMsg("No open file selected for action. Use right-click menu in display area of file of interest");
    return;
  }
  if (Fs[FN].VORN)
    TF_DoFminuteSummary(FN);
  else
    TF_DoCminuteSummary(FN);
}

void TF_DoFminuteSummary(int FN) {
  tSummaryRun run(FN);
  std::string header = "File\tTime\tMinuteN\tOp Threshold\tMinON\t";
  if (files::AdminMode) header += "PriorMinON\t";
  header +=
      "MinTruncated\t%TimeLost\tAngle\tTempDegC\tBatused\tBat1v \tBat2v\tNClxInMin\tHiOrModPresent\tLandMark "
      "score\tSpSeen\tAnnotnCode\tSeaSonar1KHZ\tSedNoiseRisk\tmWUTSrisk";
  files::ClipList.Add(header);
  const tSpan span = DisplayedSpan();
  // Set before the seek, which reads the first minute's record.
  files::ListingAllMinutes = true;
  SeekSpan(span);
  WalkSpan(FN, span, [](const files::TFileRec&) {},
           [FN](const tClosedMinute& c) { files::ClipList.Add(VnMinuteLine(FN, c)); });
  run.Finish(span);
  if (display::IsClickUnit(display::DisplayTimeUnit)) display::TF_RefreshBtnClick(display::F);
}

void TF_DoCminuteSummary(int FN) {
  tSummaryRun run(FN);
  const files::TFileRec& f = Fs[FN];
  const bool lk3 = f.FileType == files::ftLK3;
  files::ClipList.Add(lk3 ? "File\tminute\tangle\ttemp\tON\tLastClkTimeInMin\tTimeLost%\tNClxInMin\tnHiQ\tnModQ\tnLoQ\t"
                            "n?Q\tSonarRisk\tkHzContinuousNoise\tobs1\tobs2\tobs3\tobs4\tobs5\tobs6"
                          : "File\tminute\tangle\ttemp\tON");
  const tSpan span = DisplayedSpan();
  int32_t clicks = 0;
  std::array<int32_t, 4> byQuality{};  // n?Q, nLoQ, nModQ, nHiQ by Qn
  std::array<int32_t, 6> sighted{};    // the sightings of the minute being read, from its record
  // The slot keeps room for more sightings than the six a minute record holds.
  const auto keepSightings = [&] { std::copy_n(f.SightedSp.begin(), sighted.size(), sighted.begin()); };
  const auto onRecord = [&](const files::TFileRec& r) {
    if (r.NRtypeN >= 128) return;
    ++clicks;
    if (r.NRtypeN >= 5) ++byQuality[static_cast<size_t>(std::clamp(r.NrClk.Qn, 0, 3))];
  };
  const auto onMinute = [&](const tClosedMinute& c) {
    const files::tMinuteFeatureRec& m = c.Features;
    std::vector<std::string> v = {f.ShortName, files::MinuteToDateTimeText(c.Mn), std::to_string(m.AngleDeg),
                                  files::FormatFixed(m.DegC, 15, 1), c.ON ? "1" : "0"};
    if (lk3) {
      // A minute that reached the logger's click limit lost the time after its last click.
      const bool full = m.NrawClxInMin > f.FileMinutecountLimit - 4;
      const int32_t lost = full ? files::RoundHalfEven32((183 - m.VirtLastClkTimeInMin) / 1.83) : 0;
      for (int32_t n : {int32_t{m.VirtLastClkTimeInMin}, lost, clicks, byQuality[3], byQuality[2], byQuality[1],
                        byQuality[0], *std::max_element(m.BandSonarRisk.begin(), m.BandSonarRisk.end()),
                        m.MnSedNoiseKHZ})
        v.push_back(std::to_string(n));
      for (int32_t code : sighted) v.emplace_back(files::SpeciesNames[std::clamp(code, 0, 255)]);
    }
    files::ClipList.Add(JoinTabbed(v));
    clicks = 0;
    byQuality = {};
    keepSightings();
  };
  SeekSpan(span);
  keepSightings();
  WalkSpan(FN, span, onRecord, onMinute);
  run.Finish(span);
}

}  // namespace exports
