#include "analysis/CorrelationPage.h"

#include "analysis/Correlation.h"
#include "display/DisplayRange.h"
#include "display/Layout.h"
#include "display/LongJob.h"
#include "display/MenuPage.h"
#include "display/PlotArea.h"
#include "display/Registry.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace analysis {

using display::Ctl;
using display::DisplayBottom;
using display::DisplayLeft;
using display::DisplayRight;
using display::DisplayTop;
using files::Fs;
using namespace platform;

namespace {

constexpr Color kSilver = Rgb(192, 192, 192);
constexpr const char* kBinNote = "\r\nBin size = the number of minutes grouped on the Xscale display";

Canvas& Cv() { return display::F->GetCanvas(); }
bool PutValues() { return Ctl<CheckBox>("PutGraphValuesInResults").Checked(); }
std::string Fixed5(double v) { return files::FormatFixed(v, 15, 5); }

void ShowFilesPage() {
  auto& pp = Ctl<PageControl>("pp");
  pp.SetActivePage(&display::F->Get<TabSheet>("FilesAndDisplay"));
}

// Minute units from 1 minute to 6 hours bin the counts; others fall back to the 1-minute unit,
// while the bin keeps the minutes per column it had.
void LimitTimeUnit() {
  if (display::DisplayTimeUnit < display::td1Min || display::DisplayTimeUnit > display::td6h)
    display::DisplayTimeUnit = display::td1Min;
}

int32_t CorrelationBin() {
  return display::DisplayTimeUnit == display::tdTides ? kTidesBinMinutes : std::max(1, display::BinMinutes);
}

// Counts of slot FN in consecutive bins from the range start, read until `untilBin` is filled or
// the slot ends; `counted` tells the record kinds that count.
class tSeriesReader {
 public:
  tSeriesReader(int32_t binCount, int32_t bin, int32_t untilBin, std::function<bool(int32_t)> counted)
      : binCount_(binCount), bin_(bin), until_(untilBin), counted_(std::move(counted)) {}

  // Progress steps when a minute record's minute reaches (or, `after`, passes) the next progress
  // minute.
  tBinSeries Read(int FN, int32_t firstProgressMin, int32_t step, bool after) {
    files::TFileRec& f = Fs[FN];
    files::GoToTimeInAllFiles(files::RangeStartMin, 0);
    const int32_t phase = display::DisplayTimeUnit == display::tdTides ? 0 : files::RangeStartMin % bin_;
    tBinSeries series(binCount_, bin_, phase);
    int64_t progressMin = firstProgressMin;
    while (f.InPlay && series.Filled() < until_) {
      const int32_t kind = f.NRtypeN;
      if (counted_(kind)) series.Count();
      if (kind == 254) {
        series.Minute();
        if (after ? f.NrTime.Mn > progressMin : f.NrTime.Mn == progressMin) {
          files::StepProgressBar();
          progressMin += step;
        }
      }
      files::ReadNextRecord(FN);
    }
    return series;
  }

 private:
  int32_t binCount_, bin_, until_;
  std::function<bool(int32_t)> counted_;
};

// Click kinds of a train file: 0..127 in an LK3 file, below 184 in a VN3 file.
std::function<bool(int32_t)> TrainClicksOf(int FN) {
  if (Fs[FN].FileType == files::ftVN3) return [](int32_t kind) { return kind < 184; };
  return [](int32_t kind) { return kind <= 127; };
}

bool IsTrainFile(int FN) {
  return Fs[FN].Open && (Fs[FN].FileType == files::ftLK3 || Fs[FN].FileType == files::ftVN3);
}

struct tGridRule {
  int32_t Bin;
  int LineEvery, LabelEvery, LabelDiv;
  const char* Suffix;
};
constexpr tGridRule kGridRules[] = {
    {1, 10, 10, 1, "m"}, {5, 12, 12, 12, "h"}, {30, 12, 48, 48, "d"},
    {60, 24, 24, 24, "d"}, {93, 4, 8, 4, "t"}, {360, 4, 4, 4, "d"},
};

// The first row that the status panel under the display covers.
int ShownBottom() {
  const Panel& status = Ctl<Panel>("StatusPanel");
  return status.Visible() ? status.Top() : display::F->ClientHeight();
}

// The grid of lags: `lagAt(i)` is the lag at step i, `x(i)` its x; pens by `penOf(lag)`.
void DrawLagGrid(int32_t bin, int steps, const std::function<int(int)>& lagAt, const std::function<int(int)>& x,
                 const std::function<Color(int)>& penOf) {
  const tGridRule* rule = nullptr;
  for (const tGridRule& r : kGridRules)
    if (r.Bin == bin) rule = &r;
  if (!rule) return;
  Canvas& cv = Cv();
  // Labels stand above the status panel, and a label that would run into the one before it is left
  // out: at 4 or 5 pixels a lag, ten lags are narrower than "-120m".
  const int labelY = std::min(DisplayBottom, ShownBottom() - cv.TextHeight("0m"));
  int labelsEnd = INT_MIN;
  for (int i = 0; i < steps; ++i) {
    const int lag = lagAt(i);
    if (lag % rule->LineEvery == 0) {
      cv.Pen.Color = penOf(lag);
      cv.MoveTo(x(i), DisplayBottom);
      cv.LineTo(x(i), DisplayTop);
    }
    if (lag % rule->LabelEvery == 0 && x(i) >= labelsEnd) {
      const std::string label = std::to_string(lag / rule->LabelDiv) + rule->Suffix;
      cv.Brush.Color = kSilver;
      cv.TextOut(x(i), labelY, label);
      labelsEnd = x(i) + cv.TextWidth(label + " ");
    }
  }
}

// Five lines of text whose last stands 30 pixels above the display's bottom, 20 pixels apart or as
// far as the font's lines need.
void DrawTextBlock(int x, const std::vector<std::string>& lines) {
  Canvas& cv = Cv();
  cv.Font.SetHeight(20);
  const int row = std::max(20, cv.TextHeight("Ag"));
  int y = DisplayBottom - 30 - row * (static_cast<int>(lines.size()) - 1);
  for (const std::string& line : lines) {
    cv.TextOut(x, y, line);
    y += row;
  }
}

// The correlation axis: labels at labelX, the zero and bottom lines and the two significance lines.
struct tAxis {
  int h, m;
  int Y(double r) const { return m - static_cast<int>(files::RoundHalfEven(r * h)); }
};

tAxis CorrelationAxis() { return {(DisplayBottom - DisplayTop) / 2, (DisplayBottom + DisplayTop) / 2}; }

// The widest text of the correlation axis at the labels' font.
int YLabelsWidth() {
  Canvas& cv = Cv();
  cv.Font.SetHeight(20);
  int widest = cv.TextWidth("1.0");
  for (int k = 0; k <= 9; ++k) widest = std::max(widest, cv.TextWidth("-0." + std::to_string(k)));
  return widest;
}

void DrawYLabels(const tAxis& a, int labelX) {
  Canvas& cv = Cv();
  cv.Font.SetHeight(20);
  const int tenth = (DisplayBottom - DisplayTop) / 20;
  cv.TextOut(labelX, a.m - 6, "0.0");
  for (int k = 1; k <= 9; ++k) {
    cv.TextOut(labelX, a.m - k * tenth - 6, "0." + std::to_string(k));
    cv.TextOut(labelX, a.m + k * tenth - 6, "-0." + std::to_string(k));
  }
  // Its top would lie under the slider above the display.
  cv.TextOut(labelX, DisplayTop, "1.0");
  cv.Pen.Color = kSilver;
  for (int y : {DisplayBottom, a.m}) {
    cv.MoveTo(DisplayLeft, y);
    cv.LineTo(DisplayRight + 15, y);
  }
}

void DrawSignificance(const tAxis& a, double s, int lineEnd, int upperTextX, int lowerTextX) {
  Canvas& cv = Cv();
  const int d = static_cast<int>(files::RoundHalfEven(a.h * s));
  for (int y : {a.m - d, a.m + d}) {
    cv.MoveTo(DisplayLeft, y);
    cv.LineTo(lineEnd, y);
  }
  cv.TextOut(upperTextX, a.m - d - 12, "2/SqRt(N)");
  cv.TextOut(lowerTextX, a.m + d + 2, "-2/SqRt(N)");
}

void ShowRangeLabels(int32_t from, int32_t to) {
  Ctl<Label>("ScreenStartTimeLbl").SetCaption(" " + files::MinuteToDateTimeText(from) + " ");
  Ctl<Label>("ScreenEndTimeLbl").SetCaption(" " + files::MinuteToDateTimeText(to) + " ");
}

void FillWhite(int bottom) {
  Canvas& cv = Cv();
  cv.Brush.Style = BrushStyle::Solid;
  cv.Brush.Color = clWhite;
  cv.FillRect({0, DisplayTop, display::F->ClientWidth(), bottom});
}

void HideControlPages() {
  if (Ctl<PageControl>("pp").Visible()) display::TF_MenuBtnClick(display::F);
}

void DrawCross(const tCrossCorrelation& r, int32_t bin) {
  HideControlPages();
  display::TF_SetFullRange();
  ShowRangeLabels(Fs[1].FirstProcessMin, Fs[1].LastProcessMin);
  Canvas& cv = Cv();
  cv.Brush.Color = clWhite;
  cv.Font.SetHeight(20);
  cv.Font.Color = clBlack;
  cv.Pen.Width = 1;
  const tAxis a = CorrelationAxis();
  auto x = [](int k) { return DisplayLeft + 4 * k - 1; };
  const int steps = std::min(2 * kMaxCrossLag, DisplayRight / 4) + 1;
  // Grid lines left of lag 0 in silver, from lag 0 on in black.
  DrawLagGrid(bin, steps, [](int k) { return k - kMaxCrossLag; }, x,
              [](int lag) { return lag < 0 ? kSilver : clBlack; });
  cv.Brush.Color = clWhite;
  cv.Font.SetHeight(27);
  // From the display's left edge: the control panel stays shown left of it.
  cv.TextOut(DisplayLeft + 24, DisplayTop + 10, std::to_string(Fs[2].YEBset.YEBID) + " earlier");
  cv.TextOut(DisplayLeft + 888, DisplayTop + 10, std::to_string(Fs[1].YEBset.YEBID) + " earlier");
  DrawYLabels(a, DisplayLeft - 16);
  const double s = 2 / std::sqrt(static_cast<double>(r.L));
  DrawSignificance(a, s, 978, 930, 930);

  const bool put = PutValues();
  if (put) {
    Ctl<Memo>("DataMemo").Lines().Clear();
    files::AddDataMemoLine("Cross-correlation of " + Fs[1].ShortName + " and " + Fs[2].ShortName);
    files::AddDataMemoLine("Start/end mins\t" + files::MinuteToDateTimeText(files::RangeStartMin) + "\t" +
                           files::MinuteToDateTimeText(files::RangeEndMin));
    files::AddDataMemoLine("Bin size \t" + std::to_string(bin) + "\t3 bin rolling average");
    files::AddDataMemoLine(Fixed5(s) + " = 2/SqRt(N) = 95% significance level");
    files::AddDataMemoLine("offset of fMax correlation\tValue");
    files::AddDataMemoLine(std::to_string(r.PeakLag()) + "\t" + Fixed5(r.PeakValue));
    files::AddDataMemoLine("");
  }
  cv.Pen.Color = clRed;
  std::vector<Point> curve;
  for (int k = kMaxCrossLag - r.L; k <= kMaxCrossLag + r.L; ++k) {
    curve.push_back({x(k), a.Y(r.R[static_cast<size_t>(k)])});
    if (put) files::AddDataMemoLine(Fixed5(r.R[static_cast<size_t>(k)]));
  }
  // The polyline leaves out its last point; the curve ends on it.
  if (!curve.empty()) curve.push_back(curve.back());
  cv.Polyline(curve);

  // Right of the axis labels at DisplayLeft - 16, whose lower ones stand beside these lines. The
  // lag in minutes takes the bin used (93 minutes at the tides unit).
  DrawTextBlock(std::max(DisplayLeft + 22, DisplayLeft - 16 + YLabelsWidth() + 6),
                {"Cross-correlation of " + Fs[2].ShortName + " and " + Fs[1].ShortName,
                 "Peak correlation at " + std::to_string(r.PeakLag() * bin) + "mins",
                 "Y axis = correlation,  X axis = time offset",
                 "bin size   " + std::to_string(bin) + "Min,  3 bin rolling average used",
                 "N (length) " + std::to_string(r.L)});
}

void DrawAuto(int FN, const tAutoCorrelation& r, int32_t bin) {
  const files::TFileRec& f = Fs[FN];
  FillWhite(display::F->ClientHeight());
  ShowRangeLabels(f.FirstProcessMin, f.LastProcessMin);
  Canvas& cv = Cv();
  cv.Font.SetHeight(20);
  cv.Pen.Color = kSilver;
  cv.Font.Color = clBlack;
  cv.Pen.Width = 1;
  const tAxis a = CorrelationAxis();
  auto x = [](int l) { return DisplayLeft + 5 * l - 1; };
  const int shown = DisplayRight / 5 + 1;  // lags 0 .. right div 5
  DrawLagGrid(bin, shown, [](int l) { return l; }, x, [](int) { return kSilver; });
  cv.Brush.Color = clWhite;
  DrawYLabels(a, 2);
  DrawSignificance(a, r.Significance, DisplayRight + 15, DisplayRight - 100, DisplayRight - 102);

  if (PutValues()) {
    Ctl<Memo>("DataMemo").Lines().Clear();
    files::AddDataMemoLine("Auto-correlation of " + f.ShortName);
    files::AddDataMemoLine("Encounter duration \t" + std::to_string(r.Crossing * bin) + "\tmins");
    files::AddDataMemoLine("Start/end mins\t" + files::MinuteToDateTimeText(files::RangeStartMin) + "\t" +
                           files::MinuteToDateTimeText(files::RangeEndMin));
    files::AddDataMemoLine("Bin size \t" + std::to_string(bin));
    files::AddDataMemoLine("# marks first value below " + Fixed5(r.Significance) +
                           " = 2/SqRt(N) = 95% significance level");
    files::AddDataMemoLine("");
    for (int32_t l = 0; l < r.L; ++l)
      files::AddDataMemoLine(Fixed5(r.R[static_cast<size_t>(l)]) + (l == r.Crossing ? "\t#" : ""));
  }
  cv.Pen.Color = clRed;
  cv.MoveTo(DisplayLeft, a.Y(r.R[0]));
  for (int32_t l = 0; l < r.L && l < shown; ++l) cv.LineTo(DisplayLeft + 5 * l, a.Y(r.R[static_cast<size_t>(l)]));

  // Right of the axis labels at x = 2, whose lower ones stand beside these lines.
  DrawTextBlock(std::max(40, 2 + YLabelsWidth() + 6),
                {f.ShortName, "X axis = time lag,  Y axis = correlation",
                 "Encounter duration \t" + std::to_string(r.Crossing * bin) + "mins",
                 "bin size   " + std::to_string(bin) + "minutes", "N (length) " + std::to_string(r.L)});
}

// The caption of a button while its correlation runs, and back afterwards.
class tWaitCaption {
 public:
  tWaitCaption(const char* button, const char* caption) : button_(button), caption_(caption) {
    Ctl<Button>(button_).SetCaption("wait");
  }
  ~tWaitCaption() {
    if (display::F) Ctl<Button>(button_).SetCaption(caption_);
  }

 private:
  const char* button_;
  const char* caption_;
};

}  // namespace

void RegisterCorrelations() {
  display::AddControls(display::ControlSet::Analysis, [](Form& f) {
    f.Get<Button>("CCFBtn").OnClick = TF_CCFBtnClick;
    f.Get<Button>("acFBtn").OnClick = TF_ACFbtnClick;
  });
}

void TF_CCFBtnClick(Object*) {
  if (files::FileMappingInProgress || files::TrainFinderBusy) return;
  // Train files of either generation, each counting its own click kinds.
  if (!IsTrainFile(1) || !IsTrainFile(2) || Fs[1].LastLoggedMin <= Fs[2].FirstLoggedMin) {
    files::ShowMsg("Files 1 and 2 must be LK3 or VN3 files \r\nand must overlap in time");
    return;
  }
  display::TF_ClearReportingLabels(display::F);
  FillWhite(DisplayBottom + 14);
  ShowRangeLabels(files::RangeStartMin, files::RangeEndMin);
  TF_DoCrossCorrelation();
}

void TF_DoCrossCorrelation() {
  const int32_t first = std::max(Fs[1].FirstProcessMin, Fs[2].FirstProcessMin);
  const int32_t last = std::min(Fs[1].LastProcessMin, Fs[2].LastProcessMin);
  const auto tooFew = [] {
    files::ShowMsg(std::string("Too few samples at this bin size. ") + kBinNote);
    ShowFilesPage();
  };
  if (int64_t{last} - first + 1 < int64_t{10} * display::BinMinutes) {
    tooFew();
    return;
  }
  LimitTimeUnit();
  const int32_t bin = CorrelationBin();
  const int32_t C = (last - first) / bin - 1;
  // A window of V = C - 2L bins is empty below 242 bins: no lag would sum anything.
  if (!CrossCorrelationLags(C)) {
    tooFew();
    return;
  }
  std::optional<tCrossCorrelation> r;
  {
    display::TLongJob job({.BusyFlag = nullptr, .KeepSlots = true});
    display::ClearDisplayArea(Rgb(239, 239, 234));
    const tWaitCaption wait("CCFBtn", "cross-correlation");
    const int32_t B = files::RangeLengthMins / bin + 1;

    files::StartProgressBar("reading data 1");
    tBinSeries X = tSeriesReader(B, bin, C - 1, TrainClicksOf(1))
                       .Read(1, files::RangeStartMin, std::max(1, files::RangeLengthMins / 120), false);
    CrossSeriesSums(X.Bins(), B);
    files::EndProgressBar("reading File 1");

    files::StartProgressBar("reading data 2");
    tBinSeries Y = tSeriesReader(B, bin, B - 2, TrainClicksOf(2))
                       .Read(2, Fs[2].FirstProcessMin,
                             std::max(2, (Fs[2].LastProcessMin - Fs[2].FirstProcessMin) / 120), false);
    CrossSeriesSums(Y.Bins(), B);
    files::EndProgressBar("");
    r = CrossCorrelate(X.Bins(), Y.Bins(), C);
  }
  if (r) DrawCross(*r, bin);
  files::EndProgressBar("");
}

void TF_ACFbtnClick(Object*) {
  if (files::FileMappingInProgress || files::TrainFinderBusy) return;
  int FN = files::FileForAction;
  if (FN == 0) {
    for (int n : {3, 2, 1}) {
      if (!Fs[n].Open) continue;
      const std::string ask = "No open file selected for action. Use File " + std::to_string(n) + "?";
      if (files::MsgDlgAt(ask, MsgDlgType::Confirmation, mbYesNo) == mrYes) {
        FN = n;
        break;
      }
    }
  }
  if (FN < 1 || FN > files::MaxFileSlots || !Fs[FN].Open) {
    files::ShowMsg("No open file selected for action. Use right-click menu in display area of file of interest");
    return;
  }
  HideControlPages();
  display::TF_ClearReportingLabels(display::F);
  Ctl<Label>("BigLbl").SetCaption("Autocorrelation");
  display::TF_HideControlPanelBtnClick(display::F);
  TF_DoAutocorrelation(FN);
}

void TF_DoAutocorrelation(int FN) {
  const auto tooFew = [] {
    files::ShowMsg(std::string("Too few minutes for this bin size. ") + kBinNote);
    ShowFilesPage();
  };
  if (int64_t{files::RangeLengthMins} < int64_t{10} * display::BinMinutes) {
    tooFew();
    return;
  }
  const files::TFileRec& f = Fs[FN];
  std::optional<tAutoCorrelation> r;
  int32_t bin = 1;
  {
    display::TLongJob job({.BusyFlag = &files::BatchRunning, .KeepSlots = true});
    const std::string caption =
        "Auto-correlation of file " + f.ShortName + "  Bin " + std::to_string(display::BinMinutes) + "mins";
    Ctl<Label>("BigLbl").SetCaption(caption);
    LimitTimeUnit();
    const tWaitCaption wait("acFBtn", "auto-correlation");
    bin = CorrelationBin();
    const int32_t B = files::RangeLengthMins / bin;
    const int32_t step = std::max(1, (f.LastProcessMin - f.FirstProcessMin) / 120);
    files::StartProgressBar(caption);
    tBinSeries X = tSeriesReader(B, bin, B - 1, [](int32_t kind) { return kind <= 244; })
                       .Read(FN, f.FirstProcessMin + step, step, true);
    files::EndProgressBar("");
    const int32_t n = X.Filled();
    AutoSeriesSums(X.Bins(), B, n);
    r = AutoCorrelate(X.Bins(), n);
  }
  if (!r) {
    tooFew();
    return;
  }
  DrawAuto(FN, *r, bin);
  Ctl<Label>("BigLbl").SetCaption("Auto-correlation of file " + f.ShortName + "  Bin " + std::to_string(bin) + "mins");
}

}  // namespace analysis
