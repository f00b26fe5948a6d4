#include "display/ClickScreen.h"

#include "display/Bands.h"
#include "display/ClickListings.h"
#include "display/ClickPlotters.h"
#include "display/DisplayOptions.h"
#include "display/Frame.h"
#include "display/Hooks.h"
#include "display/PlotArea.h"
#include "display/PointerReadout.h"
#include "display/ScreenHistory.h"
#include "display/Slider.h"
#include "display/State.h"
#include "display/StatusLine.h"
#include "display/TimeUnits.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"

#include <algorithm>
#include <array>
#include <string>

namespace display {

using namespace files;
using platform::Canvas;
using platform::Label;

namespace {

// The boxes the painter reads, once per screen.
struct tScreenOptions {
  bool SuppressTimeErrors = false;  // "hide"
  bool ShowSightings = false;       // "annotations"
  bool ShowTopLineMean = false;     // "av SPL"
  int32_t MinIPI = 27;              // of the wave-detail rows
  int32_t MaxIPI = 36;
};

// Displayed train clicks of quality 3, 2 and 1 per slot, for the compare run.
using tCompareCounts = std::array<std::array<int32_t, 3>, MaxFileSlots + 1>;

// The tick of each train's previous click on the screen, for the click-rate listing; reset with
// the train lines, so that a train in the next minute starts afresh.
CheckedArray<CheckedArray<int32_t, 0, 255>, 1, MaxFileSlots> PreviousTrainTicks{};
const CheckedArray<CheckedArray<int32_t, 0, 255>, 1, MaxFileSlots> kNoPreviousTrainTicks{};

void ResetTrainLines() {
  ResetTrainLastPoints();
  PreviousTrainTicks = kNoPreviousTrainTicks;
}

bool IsTrainType(TFileType t) { return t == ftVN2 || t == ftLK3 || t == ftVN3; }

tScreenOptions ReadScreenOptions() {
  tScreenOptions o;
  o.SuppressTimeErrors = Ticked("SuppressTimeErrors");
  o.ShowSightings = Ticked("ShowSightings");
  o.ShowTopLineMean = Ticked("ShowTopLineMean");
  o.MinIPI = EditNumberOr("MinIPIforRawExportEdit", 27);
  o.MaxIPI = EditNumberOr("MaxIPIforRawExportEdit", 36);
  return o;
}

void SetCaption(const char* name, const std::string& caption) {
  if (auto* label = F->Find<Label>(name)) label->SetCaption(caption);
}

void SetScreenTimes(const tRecTime& start) {
  ScreenStartTime = start;
  ScreenEndTime = RecTimeAdd(start, ScreenSpan);
  SetCaption("ScreenStartTimeLbl", " " + RecTimeToCompactText(ScreenStartTime) + " ");
  SetCaption("ScreenEndTimeLbl", " " + RecTimeToCompactText(ScreenEndTime) + " ");
}

// The start of the screen: the start handed over, else the earliest record of the playing slots.
// False when no slot plays: the screen then starts where the caller sought the slots.
bool FindScreenStart(tRecTime& start) {
  if (PendingScreenStart.Mn >= 1) {
    start = PendingScreenStart;
    PendingScreenStart.Mn = 0;
    return true;
  }
  bool found = false;
  start = {100'000'000, TicksPerMinute};
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    const TFileRec& f = Fs[FN];
    if (f.InPlay && RecTimeLess(f.NrTime, start)) {
      start = f.NrTime;
      found = true;
    }
    if (ReportFileErrors) {
      ReadErrorReports[FN] = {};
      ReadErrorReports[FN].FileName = f.ShortName;
    }
  }
  if (!found) start = RecTimeSub(ScreenEndTime, {0, 0});
  return found;
}

// Dashed lines at the whole minutes of the screen. ScreenMinuteX[k] holds the line k + 1 for
// k = 0 .. lines drawn: the entry after the last line drawn holds the next, undrawn one, which
// the pointer read-out takes as the end of the last minute shown.
void DrawMinuteLines() {
  Canvas& c = F->GetCanvas();
  c.Pen.Color = platform::clGray;
  c.Pen.Style = platform::PenStyle::Dash;
  const int32_t tpp = std::max(1, TicksPerPixel);
  const int64_t step = std::max(1, TicksPerMinute / tpp);
  int64_t x = DisplayLeft + static_cast<int64_t>(TicksPerMinute - ScreenStartTime.FiveMuSec) / tpp;
  auto toInt = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  ScreenMinuteX[0] = toInt(x);
  int n = 0;
  while (x < DisplayRight) {
    c.MoveTo(toInt(x), DisplayBottom);
    c.LineTo(toInt(x), DisplayTop);
    x += step;
    if (++n <= 10) ScreenMinuteX[n] = toInt(x);
  }
  for (int k = 1; k <= std::min(10, n + 1); ++k) ScreenMinuteTilt[k] = ScreenMinuteThreshold[k] = -2;
  c.Pen.Style = platform::PenStyle::Solid;
  c.Pen.Width = 1 + LineWidthExtra;
}

// File 1's tilt and threshold in the screen's first minute, before the first line. A minute record
// holds the features of the minute it opens; the slots were sought to the screen's start past that
// minute's record, which is in hand, or was replaced by the next minute's record when no record of
// the first minute lay after the start. Otherwise File 1 has no minute there (it has ended or not
// begun, or the screen holds nothing): no tilt, rather than another place's.
void KeepStartMinuteTilt(bool empty) {
  const TFileRec& f = Fs[1];
  const int32_t first = ScreenStartTime.Mn;
  const tMinuteFeatureRec* minute = nullptr;
  if (!empty && f.Open && f.NrTime.Mn == first)
    minute = &f.MinuteRec;
  else if (!empty && f.Open && f.NRtypeN == 254 && f.NrTime.Mn == int64_t{first} + 1 && f.FirstLoggedMin <= first)
    minute = &f.LastMinuteRec;
  ScreenMinuteTilt[0] = minute ? minute->AngleDeg : -2;
  ScreenMinuteThreshold[0] = minute ? minute->MinuteDeadband : -2;
}

// x of a record: the left edge for a record of an earlier minute or more than 12 minutes on.
int32_t RecordX(const tRecTime& t) {
  const int64_t minutes = static_cast<int64_t>(t.Mn) - ScreenStartTime.Mn;
  if (minutes < 0 || minutes > 12) return DisplayLeft;
  return static_cast<int32_t>(std::min<int64_t>(DisplayRight, ScreenXOf(t.Mn, t.FiveMuSec)));
}

// File 1's tilt and threshold for the screen minute of a minute record at x. The record of a minute
// lies on the line that begins it: the line belongs to the minute after it, as the read-out takes it.
void KeepMinuteTilt(int32_t x) {
  int k = 10;
  if (DisplayLeft - 1 <= x && x < ScreenMinuteX[0]) {
    k = 0;
  } else {
    for (int i = 1; i <= 9; ++i)
      if (ScreenMinuteX[i - 1] <= x && x < ScreenMinuteX[i]) {
        k = i;
        break;
      }
  }
  ScreenMinuteTilt[k] = Fs[1].MinuteRec.AngleDeg;
  ScreenMinuteThreshold[k] = Fs[1].MinuteRec.MinuteDeadband;
}

bool WaveformWanted(const TFileRec& f) {
  const tClk& k = f.NrClk;
  if (!k.HasWave || !f.ThisFileNotaRepeat || k.Ncyc < MinCycForWavDisplay) return false;
  if (!Ticked("ShowWaveform")) return false;
  return !(Ticked("DontShowVN1Wavs") && f.FileType == ftVN1 && NofOpenFiles > 1);
}

struct tSlotPass {
  int FN;
  const tScreenOptions& Options;
  tCompareCounts& Compare;
  int32_t PreviousTick = 0;
  int32_t PreviousTrain = 0;
};

// A click that lies on the screen.
void PaintClick(tSlotPass& s, int32_t x) {
  TFileRec& f = Fs[s.FN];
  const tClk& k = f.NrClk;
  ++f.ClicksInThisScreen;
  if (k.HasWave) ++f.WavsInThisScreen;
  const int32_t tick = f.NrTime.FiveMuSec;
  if (IsTrainType(f.FileType) && k.TrnIDn == s.PreviousTrain) {
    const int64_t d = std::abs(static_cast<int64_t>(tick) - s.PreviousTick);
    if (d < ClosestTrainClickGap) {
      ClosestTrainClickTime = f.NrTime;
      // The gap kept is measured from 4 ticks after the earlier click, as the zoom expects it.
      ClosestTrainClickGap = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, std::abs(static_cast<int64_t>(tick) - (s.PreviousTick + 4))));
      if (ClosestTrainClickGap == 0) {
        ClosestTrainClickGap = INT32_MAX;
        ClosestTrainClickTime.Mn = 0;
      }
    }
  }
  if (CompareRunActive && (k.SpClass == spHP || k.SpClass == spDOL) && k.Qn >= 1 && k.Qn <= 3)
    ++s.Compare[s.FN][3 - k.Qn];
  PlotClick(s.FN, x);
  if (f.PasteWavData && f.VORN && k.HasWave) AddWaveDetailsRow(s.FN, s.Options.MinIPI, s.Options.MaxIPI);
  if (f.PasteClkData) {
    if (f.VORN) AddVNClickListingRow(s.FN);
    else AddLKClickListingRow(s.FN);
  }
  if (f.PastePRFAudioData) {
    int32_t& previous = PreviousTrainTicks[s.FN][k.TrnIDn];
    if (Hooks.AddPRFAudioDataLine) Hooks.AddPRFAudioDataLine(s.FN, previous);
    previous = tick;
  }
}

// False when the screen ends here: its wait for the waveform window saw it replaced.
bool PaintRecord(tSlotPass& s) {
  TFileRec& f = Fs[s.FN];
  const int32_t x = RecordX(f.NrTime);
  if (f.NRtypeN == 254 && f.FileType > ftLK2 && s.Options.ShowSightings && f.MinuteRec.AnnotationCode > 0)
    DrawMinuteAnnotation(s.FN, x);
  if (f.NRtypeN > 183 || f.NrClk.Ncyc < 1 || x < DisplayLeft) ResetTrainLines();
  else PaintClick(s, x);
  if (WaveformWanted(f) && !ShowClickWaveform(s.FN)) return false;
  if (s.FN == 1 && f.NRtypeN == 254) KeepMinuteTilt(x);
  if (s.Options.ShowTopLineMean && s.FN == 1) AccumulateMeanSPL(s.PreviousTick, s.FN);
  return true;
}

void PutListOnClipboard() {
  platform::clipboard().SetText(ClipList.Text());
  ShowTimedMessage(2000, std::to_string(ClipList.Count()) + " clicks on clipboard");
  ClipList.Clear();
}

// False when the screen was replaced while it waited for the waveform window.
bool PaintSlot(int FN, const tScreenOptions& options, tCompareCounts& compare) {
  TFileRec& f = Fs[FN];
  if (CompareRunActive) compare[FN] = {};
  tSlotPass s{FN, options, compare};
  tRecTime previousTime = f.NrTime;
  while (f.InPlay && RecTimeLess(f.NrTime, ScreenEndTime)) {
    if (options.SuppressTimeErrors && RecTimeLess(f.NrTime, previousTime)) {
      f.TimeErrorsPresent = true;
    } else {
      if (options.SuppressTimeErrors) previousTime = f.NrTime;
      if (!PaintRecord(s)) return false;
    }
    s.PreviousTick = f.NrTime.FiveMuSec;
    s.PreviousTrain = f.NrClk.TrnIDn;
    ReadNextRecord(FN);
  }
  if (f.PasteClkData || f.PastePRFAudioData) PutListOnClipboard();
  return true;
}

void ShowMeanSpl(bool shown) {
  auto* label = F->Find<Label>("MeanSplLbl");
  if (!label) return;
  if (!AdminMode || !shown) {
    label->SetCaption("");
    return;
  }
  tMeanSplSums& m = MeanSplSums;
  m.Sum = std::max(1, m.Sum);
  m.Count = std::max(1, m.Count);
  m.Max = std::max(1, m.Max);
  std::string mean = std::to_string(static_cast<int64_t>(m.Sum) * 10 / m.Count);
  mean.insert(mean.size() - 1, ".");
  label->SetCaption(mean + "   " + std::to_string(m.Count) + "  " + std::to_string(static_cast<int64_t>(m.Min) * 100 / m.Max) +
                    "%");
}

// A compare run ends on the first screen where two train files of one kind differ in their counts.
void CompareCounts(const tCompareCounts& compare) {
  constexpr int kPairs[3][2] = {{1, 2}, {2, 3}, {1, 3}};
  for (const auto& pair : kPairs) {
    const TFileType a = Fs[pair[0]].FileType, b = Fs[pair[1]].FileType;
    if (a != b || (a != ftLK3 && a != ftVN3)) continue;
    if (compare[pair[0]] != compare[pair[1]]) CompareRunActive = false;
  }
}

void FinishScreen(const tScreenOptions& options) {
  DrawBandSeparators();
  if (Ticked("WriteYaxisTextOnDisplay")) DrawBandLegends();
  ScreenDrawn = true;
  if (auto* edit = F->Find<platform::Edit>("ScreenTimeMinNumberEdit")) edit->SetText(std::to_string(ScreenEndTime.Mn));
  StopRequested = false;
  PositionFrontBar();
  ShowScreenStatus();
  if (ReportFileErrors) ListReadErrors();
  ShowMeanSpl(options.ShowTopLineMean);
}

}  // namespace

void DrawClickScreen() {
  ++DisplayChanges;
  ScreenOnShow = tScreenOnShow::Drawn;
  if (BandHeight != OldBandHeight) RescaleYScales();
  if (ScalesNeedRedraw) RedrawScales();
  ClosestTrainClickGap = INT32_MAX;
  ClosestTrainClickTime.Mn = 0;
  tRecTime start;
  bool empty = !FindScreenStart(start);
  start = ClickScreenStartFrom(start);
  if (start.Mn < 0) {
    if (ErrorsAsMessages) ShowMsg("EarliestRecTime.Mn " + std::to_string(start.Mn));
    start.Mn = std::max(1, Fs[1].NrTime.Mn);
  }
  // The end and the time labels follow the start actually used.
  SetScreenTimes(start);
  // A screen past the range, or with no slot playing, is drawn empty: its times, counts and
  // picture all say that it holds nothing.
  if (ScreenStartTime.Mn > RangeEndMin) empty = true;

  const tScreenOptions options = ReadScreenOptions();
  ReadClickPlotOptions();
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    Fs[FN].ClicksInThisScreen = Fs[FN].WavsInThisScreen = 0;
    Fs[FN].TimeErrorsPresent = false;
  }
  if (options.ShowTopLineMean) MeanSplSums = {};
  // The cleared plot shows at once: a command that the pump runs meanwhile replaces the screen.
  const uint64_t cleared = DisplayChanges + 1;
  ClearPlotArea(PlotOptions.WhiteScreen ? platform::clWhite
                : Ticked("IgnoreFilters")  ? platform::Rgb(0, 30, 30)
                                           : platform::clBlack);
  if (DisplayChanges != cleared) return;
  DrawMinuteLines();
  KeepStartMinuteTilt(empty);
  ResetTrainLines();
  SaveScreenToHistory();

  tCompareCounts compare{};
  for (int FN = 1; FN <= MaxFileSlots && !empty; ++FN)
    if (Fs[FN].InPlay && !PaintSlot(FN, options, compare)) {
      // What replaced the screen keeps the display, the status line and the slots as it left them.
      StopRequested = false;
      return;
    }
  FinishScreen(options);
  if (CompareRunActive) CompareCounts(compare);
}

tRecTime ClickScreenStartFrom(const tRecTime& handed) {
  return {handed.Mn, handed.FiveMuSec > TicksPerPixel ? handed.FiveMuSec - TicksPerPixel : 0};
}

void HandOverClickScreenStart(const tRecTime& start) {
  PendingScreenStart = start;
  const tRecTime from = RecTimeSub(ClickScreenStartFrom(start), {0, 0});
  GoToTimeInAllFiles(from.Mn, from.FiveMuSec);
}

void DrawMinuteAnnotation(int FN, int X) {
  TFileRec& f = Fs[FN];
  const int32_t code = f.MinuteRec.AnnotationCode;
  if (code < 1) return;
  if (f.VORN) {
    // Codes 247 .. 255 are the file's own species where it names them.
    const int32_t user = code - 247;
    const bool named = user >= 0 && user <= 7 && !f.UserSpNames[user].empty();
    f.DetectionText = named ? f.UserSpNames[user] : std::string(SpeciesNames[code]);
  } else {
    f.DetectionText.clear();
    for (int i = 0; i < 6; ++i)
      if (f.SightedSp[i] >= 1) f.DetectionText += "  " + std::string(SpeciesNames[f.SightedSp[i]]);
  }
  Canvas& c = F->GetCanvas();
  const bool white = Ticked("WhiteScreen");
  c.Font.SetHeight(18);
  c.Font.Color = white ? platform::clBlack : platform::clSilver;
  c.Brush.Color = white ? platform::clWhite : platform::clBlack;
  c.Brush.Style = platform::BrushStyle::Solid;
  if (X + c.TextWidth(f.DetectionText) + 2 < DisplayRight) c.TextOut(X + 2, f.FileYTop + 5, f.DetectionText);
  FastForwardOn = false;
}

void AccumulateMeanSPL(int32_t PrevTick, int FN) {
  const TFileRec& f = Fs[FN];
  const int32_t amp = f.NrClk.MaxPkExtrapolated;
  const int32_t khz = Fs[1].NrClk.ClkKHZinUse;
  if (f.NRtypeN >= 252 || khz < 100 || khz > 145) return;
  // Clipped clicks, and echoes within 1 ms of the record before, would bias the mean.
  if (amp <= CalibTargetAmp || amp >= 253 || static_cast<int64_t>(f.NrTime.FiveMuSec) - PrevTick <= 200) return;
  tMeanSplSums& m = MeanSplSums;
  m.Sum += amp;
  ++m.Count;
  m.Max = std::max(m.Max, amp);
  m.Min = std::min(m.Min, amp);
}

bool ShowClickWaveform(int FN) {
  if (!Hooks.TWaveForm_DrawWave) return true;
  const uint64_t unchanged = DisplayChanges;
  Hooks.TWaveForm_DrawWave(FN);
  StopRequested = true;
  // The window's "next" button, its repeat timer and the stop button clear the request.
  auto showing = [] { return Hooks.WaveFormShowing && Hooks.WaveFormShowing(); };
  while (StopRequested && showing() && DisplayChanges == unchanged && !platform::app().Terminated())
    platform::WaitMs(20);
  return DisplayChanges == unchanged;
}

}  // namespace display
