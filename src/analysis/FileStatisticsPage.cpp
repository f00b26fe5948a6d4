/*
 * Builds and runs the file statistics block of the Analysis page. Registration adds its controls
 * and paints empty charts once start-up has scaled the page. The Analyze button or a file choice
 * calls TF_ReCalcBtnClick, which maps the radio item to an open slot, switches NBHF-index decoding
 * off and runs RecalcFileSummary. That function reads the file from the range start under a long
 * job. It shows empty charts after a stop, or fills the labels, charts, class bars and clipboard
 * lines. It then returns to the screen's end time. Running and the long-job check stop a second
 * run from starting.
 */
#include "analysis/FileStatisticsPage.h"

#include "display/FilterTexts.h"
#include "display/LongJob.h"
#include "display/Placer.h"
#include "display/Registry.h"
#include "display/State.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"

#include <array>
#include <memory>
#include <string>

namespace analysis {

using display::Ctl;
using display::Put;
using display::PutLabel;
using namespace platform;

namespace {

// Slots of the radio items, whose order the page keeps from the logger's first program.
constexpr int kSlotOfItem[] = {3, 2, 1, 6, 5, 4};
// Inverse of kSlotOfItem for slots 1 to 6: slot 3 maps to item 0, slot 1 to item 2 and slot 6 to
// item 3.
constexpr int kItemOfSlot[] = {0, 2, 1, 0, 5, 4, 3};

// One label row each from the top, 21 apart; ClearAnalysisLabels empties them all.
constexpr const char* kResultLabels[] = {
    "FileTimeOnLbl",   "RunningTimeLbl",     "CorVN1ClickTotalLbl", "ClickTotalLbl",       "ClxPerMinLbl",
    "ClxPerHourLbl",   "ClxPerDayLbl",       "OneGbLastsLbl",       "TruncatedMinsLbl",    "AnalysisDPMperDayLbl",
    "MeanDegCLbl",     "MeanGLbl",           "WavRecLbl",           "SonarMinutesLbl",     "SedNoiseMinutesLbl",
    "WUTSriskMinutesLbl", "IPIrisingCountLbl"};
// The first ten bars belong to rows T1 to T10; the last belongs to the unclassed row.
constexpr const char* kBars[] = {"Shape49", "Shape50", "Shape51", "Shape52", "Shape53", "Shape54",
                                 "Shape55", "Shape56", "Shape57", "Shape58", "AnalysisUnclassedShape"};

// Design geometry on the Analysis page: this block takes the page's right part.
constexpr int kLeft = 640;
constexpr int kLabelStep = 21;
constexpr int kBarRowStep = 22;
constexpr int kChartLeft = 960;
constexpr int kChartWidth = 200;
constexpr int kChartGap = 5;
constexpr int kChartRowStep = 245;
constexpr int kChartHeight = 218;

struct tChartPlace {
  const char* Name;
  const char* Caption;
};
// Three rows of three, in the order of EmptySummaryCharts.
constexpr tChartPlace kChartPlaces[] = {
    {"KHZchart", "kHz"},           {"EndKHzChart", "end kHz"},          {"SPLChart", "SPL"},
    {"NcycChart", "Ncyc"},         {"BWchart", "BW"},                   {"NinTrainChart", "clicks in train"},
    {"PRFlowChart", "clicks/s 1-200"}, {"PRFhiChart", "clicks/s 200-1200"}, {"OpThreshChart", "threshold level"},
};

bool Running = false;
std::vector<tNamedChart> Charts;

// Keeps the charts so that ShownCharts returns exactly what is drawn.
void ShowCharts(std::vector<tNamedChart> charts) {
  Charts = std::move(charts);
  for (const tNamedChart& c : Charts) ShowBarChart(Ctl<Image>(c.Name), c.Chart);
}

// The caption sits 4 above the bar, which starts 4 to the right of it with width 0 and height 12,
// drawn without an outline.
void AddBarRow(TabSheet& page, const char* caption, std::string captionName, const char* shape, int left,
               int captionWidth, int top) {
  PutLabel(page, std::move(captionName), caption, left, top - 4, captionWidth);
  auto* bar = Put<Shape>(page, shape, left + captionWidth + 4, top, 0, 12);
  bar->SetPen({.Color = clBlack, .Width = 1, .Style = PenStyle::Clear});
}

void AddFileStatisticsControls(Form& f) {
  TabSheet& page = f.Get<TabSheet>("Analysis");
  auto& recalc = f.Get<Button>("ReCalcBtn");
  recalc.SetBounds(kLeft, 10, 120, 28);
  recalc.OnClick = TF_ReCalcBtnClick;

  // The items list slots 3, 2, 1, 6, 5, 4 in two columns, so item 1 (the default) is slot 2.
  auto* files = Put<RadioGroup>(page, "FileNoRadioGroup", kLeft, 44, 200, 96);
  for (const char* item : {"file 3", "file 2", "file 1", "file 6", "file 5", "file 4"}) files->Items().Add(item);
  files->SetColumns(2);
  files->SetItemIndex(1);
  files->SetHint("File1 is the file shown at the bottom of the display area.");
  files->OnClick = TF_ReCalcBtnClick;
  Put<CheckBox>(page, "PutProfileSummaryOnClip", kLeft, 146, 220, 22)->SetCaption("summary on clipboard");
  Put<Edit>(page, "ResultsFileNameEdit", kLeft, 174, 300, 24);

  int top = 206;
  for (const char* name : kResultLabels) {
    PutLabel(page, name, "", kLeft, top, 310);
    top += kLabelStep;
  }

  // With 17 labels from 206, the bars start at 206 + 357 + 10 = 573.
  const int barsTop = top + 10;
  const char* const quality[] = {"Hi", "Mod", "Lo", "?"};
  for (int i = 0; i < 4; ++i)
    AddBarRow(page, quality[i], "T" + std::to_string(i + 1), kBars[i], kLeft, 40, barsTop + i * kBarRowStep);
  for (int i = 0; i < 6; ++i)
    AddBarRow(page, "", "T" + std::to_string(i + 5), kBars[4 + i], kLeft + 140, 80, barsTop + i * kBarRowStep);
  AddBarRow(page, "unclassed", "AnalysisUnclassedLbl", "AnalysisUnclassedShape", kLeft + 140, 80,
            barsTop + 6 * kBarRowStep);

  for (int i = 0; i < 9; ++i) {
    // Chart i goes to column i % 3 and row i / 3, so chart 4 sits at left 960 + 205 = 1165 and top
    // 10 + 245 = 255.
    const int left = kChartLeft + i % 3 * (kChartWidth + kChartGap);
    const int chartTop = 10 + i / 3 * kChartRowStep;
    PutLabel(page, "", kChartPlaces[i].Caption, left, chartTop, kChartWidth);
    Put<Image>(page, kChartPlaces[i].Name, left, chartTop + 22, kChartWidth, kChartHeight);
  }
}

// Pumps and steps the page's long job.
class tJobPacer : public tSummaryPacer {
 public:
  explicit tJobPacer(display::TLongJob& job) : job_(job) {}
  bool Poll() override { return job_.Poll(); }
  void Step() override { job_.Step(); }

 private:
  display::TLongJob& job_;
};

// A name that matches an Edit sets its text; any other name is taken as a Label.
void Apply(const std::vector<tLabelText>& texts) {
  for (const tLabelText& t : texts) {
    if (Edit* edit = display::F->Find<Edit>(t.Name))
      edit->SetText(t.Text);
    else
      Ctl<Label>(t.Name).SetCaption(t.Text);
  }
}

// A bar changes only the colour or width it carries.
void ApplyBars(const tClassBars& bars) {
  for (const tShapeBar& b : bars.Shapes) {
    Shape& shape = Ctl<Shape>(b.Name);
    if (b.Colour) shape.SetBrushColor(*b.Colour);
    if (b.Width) shape.SetWidth(*b.Width);
  }
  Apply(bars.Captions);
}

// ShowSummary adds more lines to ClipList after this point; the clipboard text set here does not
// include them.
void PutTableOnClipboard(const tFileSummary& s, const files::TFileRec& f) {
  const tSummaryTable table = SummaryTable(s, f, files::Filters.EncSpInUse, files::LocalSp);
  files::ClipList.Clear();
  for (const std::string& line : table.ClipboardLines) files::ClipList.Add(line);
  clipboard().SetText(files::ClipList.Text());
  for (const std::string& line : table.MemoLines) files::AddDataMemoLine(line);
  files::ShowMsg("Results on clipboard");
}

void ShowSummary(const tFileSummary& s, const files::TFileRec& f) {
  Apply(SummaryTexts(s, f,
                     {.RangeStartMin = files::RangeStartMin,
                      .RangeEndMin = files::RangeEndMin,
                      .ClickFilters = display::ClickFilterText,
                      .TrainFilters = display::TrainFilterText}));
  if (Ctl<CheckBox>("PutProfileSummaryOnClip").Checked()) PutTableOnClipboard(s, f);
  ShowCharts(SummaryCharts(s, f));
  // Start-up scaled the page to the screen; the bars, sized here, follow it.
  ApplyBars(ClassBars(s, f, files::Filters.EncSpInUse, files::LocalSp, files::DisplayScaleFactor));
  for (const std::string& line : SummaryClipLines(s, f, files::Filters.EncSpInUse, files::LocalSp))
    files::ClipList.Add(line);
}

// Nothing runs when no file is open or FN lies outside the slots.
void RecalcFileSummary(int FN, tGeneration generation) {
  if (files::NofOpenFiles == 0 || FN < 1 || FN > files::MaxFileSlots) return;
  const files::TFileRec& f = files::Fs[FN];
  Ctl<Edit>("ResultsFileNameEdit").SetText(f.ShortName);
  if (generation == tGeneration::LK) display::UpdateFilterLabels();
  const tSummaryPass pass = SummaryPassFor(FN, generation);
  // Every file goes back to the range start before the pass reads.
  files::GoToTimeInAllFiles(files::RangeStartMin, 0);
  auto s = std::make_unique<tFileSummary>();
  {
    // The job and its pacer end with this scope, before any result is shown.
    display::TLongJob job({.BusyFlag = nullptr, .KeepSlots = true, .Progress = "Analysing data ..."});
    tJobPacer pacer(job);
    *s = AccumulateFileSummary(FN, pass, pacer);
  }
  // A stop clears the request, closes the progress bar and leaves empty charts.
  if (s->Stopped) {
    files::StopRequested = false;
    files::EndProgressBar("process aborted");
    ShowCharts(EmptySummaryCharts());
  } else {
    ShowSummary(*s, f);
    display::F->GetCanvas().Font.Name = "Arial Unicode MS";
  }
  // The display goes on from the screen it showed.
  const files::tRecTime at = files::ScreenEndTime;
  if (generation == tGeneration::LK)
    files::GoToTimeInAllFiles(at.Mn, at.FiveMuSec);
  else
    files::GoToTimeInFile(FN, at.Mn, at.FiveMuSec);
}

// Leaves NBHF-index decoding off for as long as it lives: the statistics do not use it.
class tNoNbhfIndex {
 public:
  // The destructor sets the flag to true, not to its earlier value, even when the run ends by an
  // exception.
  explicit tNoNbhfIndex(int FN) : FN_(FN) { files::Fs[FN_].NBHFiValsNeeded = false; }
  ~tNoNbhfIndex() { files::Fs[FN_].NBHFiValsNeeded = true; }

 private:
  int FN_;
};

// Holds Running for the length of a handler's run.
class tRunGuard {
 public:
  tRunGuard() { Running = true; }
  ~tRunGuard() { Running = false; }
};

}  // namespace

void RegisterFileStatisticsPage() {
  display::AddControls(display::ControlSet::Analysis, AddFileStatisticsControls);
  // The empty charts, once start-up has scaled the page.
  display::FormCreateSteps().Set("PaintAnalysisCharts", [] { ShowCharts(EmptySummaryCharts()); });
}

void ClearAnalysisLabels() {
  for (const char* name : kBars) Ctl<Shape>(name).SetWidth(0);
  for (const char* name : kResultLabels) Ctl<Label>(name).SetCaption("");
  Ctl<Label>("CorVN1ClickTotalLbl").SetCaption(std::string(15, ' '));
  for (const char* name : {"ClickFiltersInForceEdit", "TrainFiltersInForceEdit", "ResultsFileNameEdit"})
    Ctl<Edit>(name).SetText("");
}

// The recalc button stays disabled while the run lasts.
void TF_ReCalcBtnClick(Object*) {
  // Writing the choice back runs this handler again, and the choice stays live while a run pumps.
  if (Running || display::LongJobRunning()) return;
  tRunGuard guard;
  Ctl<Label>("BigLbl").SetCaption("Analysing data file");
  ClearAnalysisLabels();
  display::TF_ClearReportingLabels(display::F);
  Button& recalc = Ctl<Button>("ReCalcBtn");
  recalc.SetEnabled(false);
  display::UpdateFilterLabels();

  RadioGroup& choice = Ctl<RadioGroup>("FileNoRadioGroup");
  const int item = choice.ItemIndex();
  // An item outside 0 to 5 falls back to slot 2.
  int FN = item >= 0 && item < 6 ? kSlotOfItem[item] : 2;
  while (FN > 1 && !files::Fs[FN].Open) --FN;
  // When slot 1 is closed too, nothing is analysed.
  if (files::Fs[FN].Open) {
    // This re-enters the handler, which Running makes return at once.
    choice.SetItemIndex(kItemOfSlot[FN]);
    tNoNbhfIndex noIndex(FN);
    if (files::Fs[FN].VORN)
      RecalcVNFileSummary(FN);
    else
      RecalcLKFileSummary(FN);
  }
  recalc.SetEnabled(true);
}

void RecalcLKFileSummary(int FN) { RecalcFileSummary(FN, tGeneration::LK); }

void RecalcVNFileSummary(int FN) { RecalcFileSummary(FN, tGeneration::VN); }

// This is empty until start-up paints the empty charts.
const std::vector<tNamedChart>& ShownCharts() { return Charts; }

}  // namespace analysis
