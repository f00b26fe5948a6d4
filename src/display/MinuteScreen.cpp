#include "display/MinuteScreen.h"

#include "display/Bands.h"
#include "display/DisplayOptions.h"
#include "display/Frame.h"
#include "display/MinuteColumns.h"
#include "display/MinuteOverlays.h"
#include "display/PlotArea.h"
#include "display/Slider.h"
#include "display/State.h"
#include "display/StatusLine.h"
#include "display/TimeUnits.h"
#include "display/ValuesNeeded.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"

#include <algorithm>
#include <climits>
#include <string>

namespace display {

using namespace files;

namespace {

// The progress bar's next step is due when the columns pass NextProgressMin.
int32_t ProgressStep = 0;
int32_t NextProgressMin = INT32_MAX;
int64_t LastPumpMs = 0;

// Pumping after every slot of every column would cost more than the painting; every 10 ms keeps
// the stop button, Esc and the keys alive.
constexpr int64_t kPumpIntervalMs = 10;

void Pump() {
  const int64_t now = platform::NowMs();
  if (now - LastPumpMs < kPumpIntervalMs) return;
  LastPumpMs = now;
  platform::ProcessMessages();
}

bool IsRawFile(const TFileRec& f) { return f.FileType == ftLK1 || f.FileType == ftVN1; }

// Holds MinuteScreenPainting for one screen, and gives the readers every value back after it, also
// when the screen ends by an error.
class tPaintingScope {
 public:
  tPaintingScope() { MinuteScreenPainting = true; }
  ~tPaintingScope() { End(); }
  tPaintingScope(const tPaintingScope&) = delete;
  tPaintingScope& operator=(const tPaintingScope&) = delete;
  void ValuesBack() {
    if (valuesBack_) return;
    valuesBack_ = true;
    SetAllFilesValsNeeded();
  }
  void End() {
    ValuesBack();
    MinuteScreenPainting = false;
  }

 private:
  bool valuesBack_ = false;
};

bool NotDrawnInColumns(TYaxisType t) { return t == tyFreqProfile || t == tyAmpProfile || t == tyClstrN; }
bool NeedsTrainFile(TYaxisType t) { return t >= tyWUTSrisk && t <= tySpClass; }

// A file that starts inside the screen is first read in the column of its first minute: read in
// the column before, its minutes would all be shown a column early.
bool SkipSlotInColumn(const TFileRec& f) {
  return !f.InPlay || f.FirstLoggedMin >= MinuteColumn.ColumnEndMin || !MinuteScreenReads(f);
}

// Room at the band's top for the tilt glyphs of raw files, or for the marks of the other files.
int32_t UsableBandHeightOf(const TFileRec& f) {
  if (!f.ThisFileNotaRepeat) return BandHeight;
  const tMinuteOptions& o = MinuteOptions;
  if (IsRawFile(f)) return o.ShowAngles ? BandHeight - 24 : BandHeight;
  return o.ShowSedNoise || o.ShowSonarRisk || o.ShowSightings ? BandHeight - 10 : BandHeight;
}

void PaintColumns() {
  tMinuteColumn& c = MinuteColumn;
  for (int32_t column = 0; column < ColumnCount; ++column) {
    c.ColumnIndex = column;
    for (int FN = 1; FN <= MaxFileSlots; ++FN) {
      TFileRec& f = Fs[FN];
      if (SkipSlotInColumn(f)) continue;
      f.ThisFileNotaRepeat = !(FN >= 2 && f.ShortName == Fs[FN - 1].ShortName);
      c.UsableBandHeight = UsableBandHeightOf(f);
      ResetColumnAccumulators(FN);
      CollectColumn(FN);
      Pump();
      if (StopRequested) break;
    }
    c.ColumnEndMin += BinMinutes;
    Pump();
    if (StopRequested) break;
    if (c.ColumnEndMin > NextProgressMin) {
      StepProgressBar();
      NextProgressMin += ProgressStep;
    }
  }
}

// An end record that a reader gave while the slot still played ends its column; it is reported
// once per screen, not once per column.
void ReportEndRecordsInPlay() {
  bool any = false;
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    if (!EndRecordInPlay[FN]) continue;
    any = true;
    AddErrorsMemoLine("255 found in " + Fs[FN].ShortName);
  }
  if (any) ShowMsg("255 found");
}

void PutClickListingOnClipboard() {
  for (int FN = 1; FN <= MaxFileSlots; ++FN)
    if (Fs[FN].Open && Fs[FN].PasteClkData) {
      platform::clipboard().SetText(ClipList.Text());
      ClipList.Clear();
      return;
    }
}

}  // namespace

bool MinuteScreenReads(const TFileRec& f) {
  return f.Open && !(SkipRawFileRedraw && IsRawFile(f)) && !NotDrawnInColumns(f.FileYaxisType) &&
         !(f.FileType < ftLK3 && NeedsTrainFile(f.FileYaxisType));
}

void PrepareMinuteScreen(platform::Object* Sender) {
  ++DisplayChanges;
  ScreenOnShow = tScreenOnShow::Drawn;
  // Fast forward steps minute screens itself; the screen of any other command ends it.
  const bool fastForwardStep = Sender && Sender == F->Find<platform::Button>("FastForwardButton");
  if (!fastForwardStep) FastForwardOn = false;
  StopRequested = false;
  MinuteScreenPainting = true;
  ReadMinuteOptions();
  if (ClearPlotAreaRequest) {
    ClearPlotArea(platform::clBlack);
    ClearPlotAreaRequest = false;
  }
  PrevCountHeight.fill(0);
  PrevThresholdHeight.fill(0);
  EndRecordInPlay.fill(false);

  const bool goOn = fastForwardStep || (Sender && Sender == F->Find<platform::Button>("GoOnBtn"));
  platform::Canvas& canvas = F->GetCanvas();
  canvas.Brush.Style = platform::BrushStyle::Solid;
  canvas.Brush.Color = MinuteOptions.WhiteScreen ? platform::clWhite : platform::clBlack;
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    const TFileRec& f = Fs[FN];
    if (!f.Open || (goOn && SkipRawFileRedraw && IsRawFile(f))) continue;
    canvas.FillRect({DisplayLeft, f.FileYTop - 3, DisplayRight, f.FileYTop + BandHeight});
  }
  platform::ProcessMessages();
  LastPumpMs = platform::NowMs();
  if (BandHeight != OldBandHeight) RescaleYScales();
  if (ScalesNeedRedraw) RedrawScales();

  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    TFileRec& f = Fs[FN];
    if (!f.Open) continue;
    f.ClicksInThisScreen = 0;
    f.WavsInThisScreen = 0;
    ValueBarColourScale(f.FileYaxisType, f.ColourOffset, f.ColourMult);
    if (ReportFileErrors) {
      ReadErrorReports[FN] = {};
      ReadErrorReports[FN].FileName = f.ShortName;
    }
  }
}

void SetMinuteScreenTimes() {
  const int64_t bin = std::max(1, BinMinutes);
  const int64_t S = MinuteScreenFirstMin(ScreenEndTime.Mn);
  const int64_t firstColumn = DisplayTimeUnit == tdTides ? S + Filters.TidalOffset + 186 : S + bin;
  MinuteColumn.ColumnEndMin = static_cast<int32_t>(std::min<int64_t>(RangeEndMin, firstColumn));
  const int32_t start = static_cast<int32_t>(S);
  Ctl<platform::Label>("ScreenStartTimeLbl").SetCaption(" " + MinuteToYMDHMText(start) + " ");
  MinuteScreenStart = {start, ScreenEndTime.FiveMuSec};
  ScreenEndTime.Mn = static_cast<int32_t>(std::clamp<int64_t>(S + ScreenSpan.Mn, INT32_MIN, INT32_MAX));
  Ctl<platform::Edit>("ScreenTimeMinNumberEdit").SetText(std::to_string(ScreenEndTime.Mn));
  Ctl<platform::Label>("ScreenEndTimeLbl").SetCaption(" " + MinuteToYMDHMText(ScreenEndTime.Mn) + " ");
  ProgressStep = static_cast<int32_t>((std::min<int64_t>(RangeEndMin, ScreenEndTime.Mn) - S) / 120);
  if (ProgressStep > 0) {
    NextProgressMin = start + ProgressStep;
    StartProgressBar("reading files");
  } else {
    NextProgressMin = INT32_MAX;
  }
}

void DrawMinuteScreen(platform::Object* Sender) {
  tPaintingScope painting;
  PrepareMinuteScreen(Sender);
  SetMinuteScreenTimes();
  const tRecTime painted = ScreenEndTime;
  SetValsNeededForDisplayTypes();
  PaintColumns();

  painting.ValuesBack();
  DrawBandSeparators();
  if (Ticked("WriteYaxisTextOnDisplay")) DrawBandLegends();
  ScreenDrawn = true;
  if (ReportFileErrors) ListReadErrors();
  painting.End();
  if (StopRequested) {
    // The stopped screen stays the one on display, and "show next screen" paints it again; fast
    // forward ends, as its own test of the request no longer sees it.
    StopRequested = false;
    ScreenEndTime = painted;  // whatever a command meanwhile chose
    ScreenOnShow = tScreenOnShow::Stopped;
    FastForwardOn = false;
  }
  PositionFrontBar();
  ShowScreenStatus();
  EndProgressBar("");
  PutClickListingOnClipboard();
  ReportEndRecordsInPlay();
}

}  // namespace display
