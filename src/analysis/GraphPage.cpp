#include "analysis/GraphPage.h"

#include "analysis/GraphReading.h"
#include "analysis/GraphTypes.h"
#include "display/BandTitle.h"
#include "display/Bands.h"
#include "display/DisplayOptions.h"
#include "display/FilterTexts.h"
#include "display/Frame.h"
#include "display/Hooks.h"
#include "display/LongJob.h"
#include "display/MenuPage.h"
#include "display/Navigation.h"
#include "display/PlotArea.h"
#include "display/Placer.h"
#include "display/Registry.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"

#include <algorithm>
#include <string>

namespace analysis {

using display::Ctl;
using display::DisplayLeft;
using files::Fs;
using namespace platform;

namespace {

constexpr Color kGrey = Rgb(128, 128, 128);

Canvas& Cv() { return display::F->GetCanvas(); }
using display::Ticked;

// The graph options, low on the Analysis page, between the array controls and the filter texts.
constexpr int kOptionsTop = 620;
struct tBoxSpec {
  const char* Name;
  const char* Caption;
  bool Checked;
};
constexpr tBoxSpec kGraphBoxes[] = {
    {"SmoothFgraph", "Smooth SPL", true},
    {"PutGraphValuesInResults", "Put graph && ac.f values in Results", false},
    {"ForceHourlyVals", "use 1 hour bins for diel graphs ", true},
    {"OmitLK1VN1fromGraphs", "omit LK1 and VN1 files (shift+F7)", false},
};

void AddGraphControls(Form& f) {
  for (int FN = 1; FN <= 6; ++FN) {
    auto& box = f.Get<ComboBox>("GraphComboBox" + std::to_string(FN));
    box.Items().Clear();
    for (const tGraphTypeRow& row : kGraphTypes) box.Items().Add(row.Item);
    box.SetItemIndex(kDefaultGraphTypes[static_cast<size_t>(FN)]);
    box.SetBounds(box.Left(), box.Top(), 304, box.Height());
    display::PutLabel(*box.Parent(), "", "File " + std::to_string(FN), box.Left() - 56, box.Top() + 2, 52);
  }
  TabSheet& page = f.Get<TabSheet>("Analysis");
  int top = kOptionsTop;
  for (const tBoxSpec& b : kGraphBoxes) {
    auto* box = display::Put<CheckBox>(page, b.Name, 10, top, 420, 22);
    box->SetCaption(b.Caption);
    box->SetChecked(b.Checked);
    top += 26;
  }
  f.Get<Button>("GraphCurrentWindowBtn").OnClick = TF_GraphCurrentWindowBtnClick;
}

int BandHeight() { return display::BandHeight; }

// Where the graphs' area ends on the right: the scale column right of the display, or the window's
// edge on a narrow screen.
int GraphRightEdge() { return std::min(display::DisplayRight + display::kScaleColumnReach, display::F->ClientWidth()); }

// An axis label, left out where it would run past the graphs' area (bins beyond a narrow display).
void AxisLabel(int x, int y, const std::string& label) {
  Canvas& cv = Cv();
  if (x + cv.TextWidth(label) <= GraphRightEdge()) cv.TextOut(x, y, label);
}

// How far the axis labels under the band above reach down into a band.
constexpr int kLabelsOfBandAbove = 16;

// The tops of a graph's rows of text in band f: `first` pixels under the band's top and `step`
// apart as designed; in a band too low to hold them above `bottom`, closer together (a line apart
// at least) and higher up.
std::vector<int> TextRows(const files::TFileRec& f, int first, int step, int count, int bottom) {
  const int line = Cv().TextHeight("Ag");
  const int room = bottom - f.FileYTop;
  if (first + (count - 1) * step + line > room) {
    if (count > 1) step = std::max(line, std::min(step, (room - first - line) / (count - 1)));
    first = std::max(kLabelsOfBandAbove, std::min(first, room - (count - 1) * step - line));
  }
  std::vector<int> rows;
  for (int i = 0; i < count; ++i) rows.push_back(f.FileYTop + first + i * step);
  return rows;
}

// A one-line text of band f at the row `first` pixels under its top, or higher in a low band.
int TextRow(const files::TFileRec& f, int first) { return TextRows(f, first, 0, 1, f.FileYbottom).front(); }

// The row y of a text of band f, moved down to the row of a diel graph's text where it lies above
// that, and up where the text would pass the band's foot.
int InBand(const files::TFileRec& f, int y) {
  return std::min(std::max(y, TextRow(f, 40)), f.FileYbottom - Cv().TextHeight("Ag"));
}

// A graph's title, turned to read upwards from y beside band f, whole where it can be and cut at
// the band's top where it cannot; the font is left at `size`.
void BandTitle(const files::TFileRec& f, int y, int size, const std::string& title) {
  Canvas& cv = Cv();
  cv.Font.SetSize(size);
  display::DrawBandTitle(cv, {DisplayLeft - display::kTitleStrip, f.FileYTop, DisplayLeft, y + 1}, y, title);
}

std::string PointerText(int FN, int dx) {
  const files::TFileRec& f = Fs[FN];
  const int type = EffectiveGraphType(GraphTypeOfSlot(FN), FN, f.VORN);
  return GraphReadoutText(type, f.VORN, PrfBinsAreLog(f.FileType), dx);
}

// Pumps and steps the graph's progress bar.
class tGraphPacer : public tSummaryPacer {
 public:
  bool Poll() override { return display::PollStop(); }
  void Step() override { files::StepProgressBar(); }
};

// Clicks per second of a click-rate bin: the log scale's inverse for train files, the bin itself
// for raw files, whose bins are linear.
int32_t RateOfBin(int32_t bin, bool logBins) {
  return logBins ? files::InvLogAmp[std::clamp(bin, 0, 255)] : bin;
}

void DrawIPItrendProfile(int FN, const tIpiTrendTable& table) {
  Canvas& cv = Cv();
  const files::TFileRec& f = Fs[FN];
  const int left = DisplayLeft;
  // On a narrow display the profile ends at the graphs' right edge, its bars whole, as its labels do.
  const int edge = GraphRightEdge();
  const int right = std::min(left + 1016, edge - 1);
  cv.Brush.Color = clBlack;
  static constexpr const char* kTitles[] = {"", "PkIPI - beforeClk IPI", "PkIPI - Pkminus1", "PkIPI - Pkplus1",
                                            "PkIPI - Pkplus2"};
  const std::string title = FN >= 1 && FN <= 4 ? kTitles[FN] : "N/A file 5 or 6";
  BandTitle(f, f.FileYbottom - 2, 8, title);
  cv.Pen.Style = PenStyle::Solid;
  cv.Pen.Width = 4;
  const int centre = f.FileYbottom - (BandHeight() - 20) / 2;
  const double s1 = (BandHeight() - 20) / 250.0;
  int64_t grand = 0;
  int32_t largest = 0;
  for (int32_t p = tIpiTrendTable::kFirstPeriod; p <= tIpiTrendTable::kLastPeriod; ++p) {
    const int32_t T = table.RowTotal(p);
    largest = std::max(largest, T);
    if (T <= 10) continue;
    grand += T;
    if (left + 4 * p + cv.Pen.Width / 2 > edge) continue;
    cv.Pen.Color = files::KhzColours[files::KHZfromIPI[p]];
    const tQuartiles q = IpiTrendQuartiles(table.Row(p), T);
    cv.MoveTo(left + 4 * p, centre - static_cast<int>(files::RoundHalfEven(q.Lower * s1)));
    cv.LineTo(left + 4 * p, centre - static_cast<int>(files::RoundHalfEven(q.Upper * s1)));
  }
  cv.Font.SetSize(10);
  SetGraphColours();
  cv.Pen.Color = kGrey;
  cv.Pen.Width = 1;
  cv.MoveTo(left, centre);
  cv.LineTo(right, centre);
  cv.Pen.Width = 2;
  const int32_t m = std::max(10, 2 * largest);
  const double s2 = static_cast<double>(BandHeight() - 20) / m;
  auto y = [&](int32_t p) { return centre - static_cast<int>(files::RoundHalfEven(table.RowTotal(p) * s2)) - 2; };
  cv.MoveTo(left + 56, y(tIpiTrendTable::kFirstPeriod));
  for (int32_t p = tIpiTrendTable::kFirstPeriod + 1; p <= tIpiTrendTable::kLastPeriod && left + 4 * p <= right; ++p)
    cv.LineTo(left + 4 * p, y(p));
  // Over the counts' line, which can pass through them; above the axis labels at the band's foot.
  const int labelsTop = f.FileYbottom - 15;
  const std::vector<int> rows = TextRows(f, 50, 30, 3, labelsTop);
  cv.TextOut(left + 10, rows[0], title + "    " + f.ShortName);
  cv.TextOut(left + 10, rows[1], "n= " + files::IntToStrThousands(grand));
  cv.TextOut(left + 10, rows[2], "bars: 25-75 centiles");
  cv.Pen.Width = 3;
  cv.MoveTo(left, f.FileYTop - 1);
  cv.LineTo(display::DisplayRight, f.FileYTop - 1);
  const int d80 = static_cast<int>(files::RoundHalfEven(80 * s2));
  const std::string below = "-100 = 25us more than IPI of Peak", above = "+100 = 25us less than IPI of Peak";
  // On a narrow display they keep to its right edge rather than run off the window. Each stays on
  // its own side of the centre line, however far down a busy file scales the counts, and in the band.
  const int tx = std::min(left + 1020, edge - std::max(cv.TextWidth(below), cv.TextWidth(above)));
  const int line = cv.TextHeight("Ag");
  cv.TextOut(tx, std::min(labelsTop - line, std::max(centre + d80, centre + 2)), below);
  cv.TextOut(tx, std::max(f.FileYTop + kLabelsOfBandAbove, std::min(centre - d80, centre - line - 1)), above);
  cv.Font.SetSize(7);
  for (int k = 16; k <= 224; k += 8)
    AxisLabel(left + 4 * k - 1, labelsTop, "| " + std::to_string(k) + (k == 224 ? " = IPI in units of 250ns" : ""));
}

void DrawDistribution(int FN, int type, const std::string& title, const tDistributionRead& read) {
  // The IPI-trend profile writes its own title and count.
  if (type == kIpiTrendType) return DrawIPItrendProfile(FN, *read.Table);
  Canvas& cv = Cv();
  const files::TFileRec& f = Fs[FN];
  const tGraphTypeRow& row = kGraphTypes[static_cast<size_t>(type)];
  const int32_t L = row.LastBin;
  const int left = DisplayLeft;
  const bool logBins = PrfBinsAreLog(f.FileType);
  const std::vector<int64_t>& A = read.D.A;
  const bool smooth = (type == 0 || type == 1 || type == 3) && Ticked("SmoothFgraph");
  const std::vector<int64_t> B = smooth ? SmoothGraphCounts(A, L) : A;
  const tGraphMode mode = GraphMode(B, L);
  std::string modeText = std::to_string(mode.Bin);
  if (type == 1) modeText = std::to_string(RateOfBin(mode.Bin, logBins));
  if (type == 3 && Ctl<RadioGroup>("AmplitudeDisplayRadioGp").ItemIndex() == 1)
    modeText = files::FormatFixed(mode.Bin / 25.0, 15, 1);

  cv.Font.SetSize(10);
  SetGraphColours();
  const double s = std::min(400, BandHeight() - 50) / static_cast<double>(mode.Count);
  cv.MoveTo(left, f.FileYbottom);
  cv.Pen.Style = PenStyle::Solid;
  cv.Pen.Width = type == 0 ? 4 : 1;
  const bool khzColours = type == 0 || type == 6 || (type >= 17 && type <= 21);
  const int binWidth = type == 1 || type == 3 ? 2 : 4;
  for (int32_t i = 0; i <= L; ++i) {
    const int64_t b = B[static_cast<size_t>(i)];
    if (b <= 0) continue;
    if (khzColours) cv.Pen.Color = files::KhzColours[std::min(i, 256)];
    const int bx = left + binWidth * i;
    cv.MoveTo(bx, f.FileYbottom - 1);
    cv.LineTo(bx, std::max(display::DisplayTop,
                           f.FileYbottom - 1 - static_cast<int>(files::RoundHalfEven(static_cast<double>(b) * s))));
  }
  // The texts go over the bars, which reach them in a tall band, so that none is cut.
  const int x = left + row.XOffset;
  const std::vector<int> rows = TextRows(f, 50, 30, 3, f.FileYbottom);
  cv.TextOut(x, rows[0], title + "    " + f.ShortName);
  cv.TextOut(x, rows[1], "n= " + files::IntToStrThousands(read.D.N));
  if (mode.Count >= 11) cv.TextOut(x, rows[2], "Mode @ " + modeText);
  if (Ticked("PutGraphValuesInResults")) {
    files::AddDataMemoLine(title + "\tUnsmoothed\tSmoothed");
    for (int32_t i = 0; i <= L; ++i)
      files::AddDataMemoLine(std::to_string(i) + "\t" + std::to_string(A[static_cast<size_t>(i)]) + "\t" +
                             std::to_string(B[static_cast<size_t>(i)]));
  }
  cv.Font.SetSize(8);
  if (type == 1 || type == 3) {
    for (int32_t i = 0; i <= L; i = i < 100 ? i + 25 : i + 50) {
      const std::string label = type == 1 ? "|" + std::to_string(RateOfBin(i, logBins)) + "/s" : "| " + std::to_string(i);
      if (left + 2 * i - 1 + cv.TextWidth(label) > GraphRightEdge()) break;
      cv.TextOut(left + 2 * i - 1, f.FileYbottom + 4, label);
      cv.TextOut(left + 2 * i - 1, f.FileYbottom + 2, "|");
    }
  } else {
    for (int32_t i = 0; i <= L; i = i < 150 ? i + 10 : i + 25)
      AxisLabel(left + 4 * i - 1, f.FileYbottom + 2, "| " + std::to_string(i));
  }
  files::ScreenDrawn = true;
}

void DrawDiel(int FN, int type, const tDielValues& v, int32_t StartMin, int32_t EndMin) {
  Canvas& cv = Cv();
  const files::TFileRec& f = Fs[FN];
  const int left = DisplayLeft;
  if (!v.Drawn) {
    cv.TextOut(left, InBand(f, std::max(display::DisplayTop + 50, f.FileYbottom - 400)), "Too few values to display");
    if (Ticked("PutGraphValuesInResults")) files::AddDataMemoLine("Too few values to display");
    return;
  }
  if (Ticked("PutGraphValuesInResults")) {
    files::AddDataMemoLine("n*\t" + f.ShortName + "\t" + files::MinuteToDateTimeText(StartMin) + "\t" +
                           files::MinuteToDateTimeText(EndMin));
    for (size_t i = 0; i < v.Values.size(); ++i)
      files::AddDataMemoLine(std::to_string(i) + "\t" + std::to_string(v.Values[i]));
  }
  // The full scale leaves 100 pixels above it; in a low band at least half the room under the text.
  cv.Font.SetSize(10);
  const int textRow = TextRow(f, 40);
  const int room = std::max(BandHeight() - 100, (f.FileYbottom - textRow - cv.TextHeight("Ag")) / 2);
  const double perUnit = room / static_cast<double>(v.FullScale);
  const bool white = Ticked("WhiteScreen");
  const int width = v.Hourly ? 30 : 5;
  for (size_t i = 0; i < v.Values.size(); ++i) {
    const int32_t value = v.Values[i];
    if (value < 1) continue;
    cv.Brush.Color = type == 11 ? files::KhzColours[std::clamp(value, 17, 220)] : white ? clNavy : Rgb(255, 255, 0);
    const int height = std::min(BandHeight(), static_cast<int>(files::RoundHalfEven(value * perUnit)));
    const int bx = left + width * static_cast<int>(i);
    cv.FillRect({bx, f.FileYbottom - height, bx + width - 1, f.FileYbottom});
  }
  // After the bars, which reach up to the band's top at full scale.
  SetGraphColours();
  cv.TextOut(left + 5, textRow, f.ShortName + "   n = " + files::IntToStrThousands(v.Total));
  cv.Font.SetSize(9);
  SetGraphColours();
  cv.Pen.Width = 1;
  cv.Pen.Color = kGrey;
  cv.MoveTo(left, f.FileYbottom);
  cv.LineTo(left + 720, f.FileYbottom);
  cv.MoveTo(left, f.FileYbottom);
  cv.LineTo(left, f.FileYTop + 50);
  for (int h = 0; h < 24; ++h) {
    cv.TextOut(left + 30 * h, f.FileYbottom + 2, "|" + std::to_string(h));
    cv.TextOut(left + 30 * h, f.FileYbottom + 1, "|");
  }
  BandTitle(f, f.FileYbottom + 2, 9, GraphTitle(type, f.VORN));
  if (type == 10) {
    const int hundred = static_cast<int>(files::RoundHalfEven(100 * perUnit));
    const int y = f.FileYbottom - std::min(BandHeight(), hundred);
    cv.MoveTo(left, y);
    cv.LineTo(left + 740, y);
    cv.TextOut(left + 740, f.FileYbottom - std::min(BandHeight(), hundred + 11), " average N of clicks");
  }
  files::ScreenDrawn = true;
}

// The ending of the command, also when a graph fails: flags, buttons, progress and every open
// slot back at the screen start.
class tGraphRunEnd {
 public:
  explicit tGraphRunEnd(const files::tRecTime& start) : start_(start) {}
  ~tGraphRunEnd() {
    try {
      display::GraphBeingDrawn = false;
      files::ScreenDrawn = true;
      display::GraphShown = Count > 0;
      files::ScalesNeedRedraw = true;
      files::StopRequested = false;
      display::ReadLineWidthSetting();
      files::EndProgressBar("");
      files::GoToTimeInAllFiles(start_.Mn, start_.FiveMuSec);
    } catch (...) {
    }
  }
  int Count = 0;

 private:
  files::tRecTime start_;
};

}  // namespace

void RegisterGraphs() {
  display::AddControls(display::ControlSet::Analysis, AddGraphControls);
  display::Hooks.GraphPointerText = PointerText;
  display::Hooks.TF_GraphCurrentWindowBtnClick = TF_GraphCurrentWindowBtnClick;
}

int GraphTypeOfSlot(int FN) { return display::GraphCombos[static_cast<size_t>(FN)]->ItemIndex(); }

void SetGraphColours() {
  Canvas& cv = Cv();
  const bool white = Ticked("WhiteScreen");
  cv.Font.Color = white ? clBlack : clWhite;
  cv.Pen.Color = white ? clBlack : clWhite;
  cv.Brush.Color = white ? clWhite : clBlack;
  cv.Brush.Style = BrushStyle::Solid;
}

void TF_GraphCurrentWindowBtnClick(Object*) {
  if (files::FileMappingInProgress || files::TrainFinderBusy || files::BatchRunning) return;
  if (files::MinuteScreenPainting) {
    files::StopRequested = true;
    return;
  }
  if (display::GraphBeingDrawn) return;
  if (Ctl<PageControl>("pp").Visible()) display::TF_MenuBtnClick(display::F);
  // Of files just opened, the range's first screen; "show next screen" then shows the one after.
  display::TakeScreenOnShowAsDrawn();
  const files::tRecTime screenStart = files::RecTimeSub(files::ScreenEndTime, display::ScreenSpan);
  tGraphRunEnd end(screenStart);
  display::TLongJob job({.BusyFlag = &display::GraphBeingDrawn, .KeepSlots = true});
  ProcessMessages();
  display::UpdateFilterLabels();
  Ctl<Label>("BigLbl").SetCaption("Graphs of displayed data ");
  display::ClearDisplayArea(Ticked("WhiteScreen") ? clWhite : clBlack);
  SetGraphColours();
  Cv().Pen.Width = 1;

  const bool omitRaw = Ticked("OmitLK1VN1fromGraphs");
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN) {
    const files::TFileRec& f = Fs[FN];
    if (!f.Open) continue;
    const bool raw = f.FileType == files::ftLK1 || f.FileType == files::ftVN1;
    if (omitRaw && raw) continue;
    const int type = GraphTypeOfSlot(FN);
    if (IsDielType(type)) {
      const tDielSpan span = DielSpan(screenStart.Mn, files::ScreenEndTime.Mn, files::RangeEndMin, f.FirstLoggedMin,
                                      f.LastLoggedMin);
      if (!span.WholeDay) {
        Cv().TextOut(DisplayLeft + 50, InBand(f, f.FileYbottom - 400),
                     "Less than 1 whole day of data. Diel distribution not calculated");
        continue;
      }
      if (TF_GraphDielValues(FN, span.StartMin, span.EndMin)) ++end.Count;
    } else if (TF_GraphDisplayedData(FN, screenStart, files::ScreenEndTime)) {
      ++end.Count;
    }
  }
}

bool TF_GraphDisplayedData(int FN, const files::tRecTime& StartTime, const files::tRecTime& EndTime) {
  const files::tRecTime leftEdge = display::XposnToRecTime(DisplayLeft);
  files::GoToTimeInAllFiles(leftEdge.Mn, leftEdge.FiveMuSec);
  files::TFileRec& f = Fs[FN];
  const int type = EffectiveGraphType(GraphTypeOfSlot(FN), FN, f.VORN);
  const std::string title = GraphTitle(type, f.VORN);

  Canvas& cv = Cv();
  SetGraphColours();
  cv.Pen.Width = 1;
  cv.Pen.Color = kGrey;
  cv.MoveTo(DisplayLeft, f.FileYbottom + 1);
  cv.LineTo(display::DisplayRight, f.FileYbottom + 1);
  cv.MoveTo(DisplayLeft, f.FileYbottom);
  cv.LineTo(DisplayLeft, f.FileYTop + 60);
  // The IPI-trend profile writes a title of its own there.
  if (type != kIpiTrendType) BandTitle(f, f.FileYbottom + 2, 8, title);
  files::StartProgressBar("Graphing " + title);

  // At least a minute, so that a short screen does not pump at every record.
  const int32_t step = std::max(1, (std::min(EndTime.Mn, f.LastProcessMin) - StartTime.Mn) / 120);
  tGraphPacer pacer;
  const tDistributionRead read =
      ReadDistribution(FN, type, GraphSourceOf(FN, Ticked("UseSmoothedICIs")), EndTime, step, pacer);
  if (read.Stopped) files::EndProgressBar("Graphing aborted");
  files::StopRequested = false;
  DrawDistribution(FN, type, title, read);
  return true;
}

bool TF_GraphDielValues(int FN, int32_t StartMin, int32_t EndMin) {
  const int type = GraphTypeOfSlot(FN);
  Cv().Font.SetSize(10);
  files::StartProgressBar("reading data. File " + std::to_string(FN));
  tGraphPacer pacer;
  const std::optional<tDielCounts> counts = ReadDielCounts(FN, type, StartMin, EndMin, pacer);
  files::StopRequested = false;
  if (!counts) {
    files::EndProgressBar("");
    return false;
  }
  const tDielValues values = DielValues(*counts, Ticked("ForceHourlyVals"));
  SetGraphColours();
  DrawDiel(FN, type, values, StartMin, EndMin);
  return values.Drawn;
}

}  // namespace analysis
