/*
 * Builds the trend window in code and gives its long jobs their services. tBuilder places each
 * control on a parent at its designed pixel bounds, and one Build function per area (plot strip,
 * steps 1 to 5, sites-to-plot column, dialogs) adds that area's controls. CreatePyraF sets PyraF
 * before building, so the lookups by name at its end find the new controls. ShowTrendWindow places
 * and shows the window, and TPyraF_FormShow rescales it against AppliedScale so that repeated
 * shows do not compound the scale. The sink, the generator slot and the pump are single shared
 * objects, created on first use.
 */
#include "trends/TrendWindow.h"

#include <algorithm>
#include <cmath>

#include "display/Hooks.h"
#include "display/State.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/SharedState.h"
#include "trends/TrendMessages.h"
#include "trends/TrendPlots.h"
#include "trends/TrendState.h"
#include "trends/TrendWindowParts.h"

namespace trends {

using namespace platform;

namespace {

// ---- The services of the window's long jobs

class tWindowSink final : public tTrendMessageSink {
 public:
  // Each call is passed on unchanged to the program's message box, progress bar routines and the
  // window's log.
  void ShowMessage(const std::string& text) override { files::ShowMsg(text); }
  void AddTrendLogLine(tLogColour colour, const std::string& text) override { trends::AddTrendLogLine(colour, text); }
  void StartProgressBar(const std::string& caption) override { files::StartProgressBar(caption); }
  void StepProgressBar() override { files::StepProgressBar(); }
  void EndProgressBar(const std::string& text) override { files::EndProgressBar(text); }
};

// Created on first use and kept for the whole run; TrendWindowServices and TrendWindowSink both
// hand out this one object.
tWindowSink& Sink() {
  static tWindowSink sink;
  return sink;
}

// Holds the generator the resampling runs draw from. It starts as the clock-seeded one, and
// SetTrendRandom replaces what it holds.
std::unique_ptr<tTrendRandom>& RandomSlot() {
  static std::unique_ptr<tTrendRandom> random = std::make_unique<tClockSeededRandom>();
  return random;
}

// Built once, with the platform's millisecond clock as its time source and message processing as
// the action it throttles.
tThrottledPump& Pump() {
  static tThrottledPump pump([] { return platform::NowMs(); }, [] { platform::ProcessMessages(); });
  return pump;
}

// ---- Building the window

// The window's designed size: the panel of the five steps and the sites-to-plot column beside it.
constexpr int kPanelWidth = 840;
// The sites-to-plot column starts at kPanelWidth + 2 on the form, beside the panel.
constexpr int kListWidth = 114;
// Left and right columns of the panel.
constexpr int kLeft = 28;
// Steps 3 and 5 start at this column, and their step numbers sit 20 px to its left.
constexpr int kRight = 472;

// Parent is the panel for the five steps and the plot strip, and the form itself for the
// sites-to-plot column.
struct tBuilder {
  Control& Parent;

  template <class T>
  T* Put(const char* name, int left, int top, int width, int height) {
    // Every helper below goes through Put: the control is added under its name, then given its
    // bounds.
    T* c = Parent.Add<T>(name);
    c->SetBounds(left, top, width, height);
    return c;
  }
  Label* Lbl(const char* name, const std::string& caption, int left, int top, int width, int height = 20) {
    auto* l = Put<Label>(name, left, top, width, height);
    l->SetCaption(caption);
    return l;
  }
  Button* Btn(const char* name, const char* caption, int left, int top, int width, NotifyEvent onClick,
              int height = 26) {
    auto* b = Put<Button>(name, left, top, width, height);
    b->SetCaption(caption);
    b->OnClick = std::move(onClick);
    return b;
  }
  // A numbers-only edit 24 px high. maxLength limits the characters typed, for example 2 for the
  // year, month and day edits of step 1.
  Edit* Digits(const char* name, const char* text, int maxLength, int left, int top, int width) {
    auto* e = Put<Edit>(name, left, top, width, 24);
    e->SetText(text);
    e->SetNumbersOnly(true);
    e->SetMaxLength(maxLength);
    return e;
  }
  CheckBox* Box(const char* name, const char* caption, int left, int top, int width, NotifyEvent onClick = {}) {
    auto* b = Put<CheckBox>(name, left, top, width, 22);
    b->SetCaption(caption);
    b->OnClick = std::move(onClick);
    return b;
  }
  RadioGroup* Radio(const char* name, const char* caption, std::initializer_list<const char*> items, int columns,
                    int left, int top, int width, int height) {
    auto* g = Put<RadioGroup>(name, left, top, width, height);
    g->SetCaption(caption);
    g->SetColumns(columns);
    for (const char* item : items) g->Items().Add(item);
    return g;
  }
  // A step's number beside its first control.
  void StepNumber(const char* number, int left, int top) {
    // The empty name means the step numbers cannot be looked up by name, and all five share it.
    auto* l = Parent.Add<Label>("");
    l->SetBounds(left, top, 16, 22);
    l->SetCaption(number);
    Font f = l->GetFont();
    f.Bold = true;
    f.PixelSize = 15;
    l->SetFont(f);
  }
};

// An edit that sits in the gap of blanks of its label's caption ("to y:            %"): a child of
// the label, so that the label's text runs round it.
Edit* EmbedEdit(Form& form, Label& label, Edit& edit) {
  // Example: for "to y:            %", gap is 5 (the first double blank) and after is the index of
  // '%'. The edit then runs from the width of "to y:" + 2 to the width of the text before '%' − 2.
  // A caption without a double blank makes both widths the whole caption's, so the edit gets the
  // minimum width of 8.
  const std::string& caption = label.Caption();
  const size_t gap = caption.find("  ");
  const size_t after = caption.find_first_not_of(' ', gap);
  Canvas& canvas = form.GetCanvas();
  canvas.Font = label.GetFont();
  const int textWidth = canvas.TextWidth(caption);
  const int left = canvas.TextWidth(caption.substr(0, gap)) + 2;
  const int right = canvas.TextWidth(caption.substr(0, after)) - 2;
  // The label is widened to at least its text plus 6 px, so its text is not cut off around the
  // edit.
  label.SetWidth(std::max(label.Width(), textWidth + 6));
  edit.Reparent(label);
  // The bounds are relative to the label once the edit is reparented, so the edit is placed at y 0
  // with the label's height.
  edit.SetBounds(left, 0, std::max(8, right - left), label.Height());
  return &edit;
}

// The plot strip's controls call the plots' routines through PlotHooks.
NotifyEvent StartPlot(int kind) {
  // The hook is looked up at click time, so plots that register after the window is built still
  // get the click, and an empty hook does nothing.
  return [kind](Object*) {
    if (PlotHooks.StartPlot) PlotHooks.StartPlot(kind);
  };
}
NotifyEvent RedrawPlot(int onlyKind) {
  return [onlyKind](Object*) {
    if (PlotHooks.RedrawPlot) PlotHooks.RedrawPlot(onlyKind);
  };
}

void BuildPlotStrip(Form& form, tBuilder& b) {
  // The plot kinds are 2 trend value lines, 1 spread, 4 detection history and 3 yearly detections,
  // in the order of the buttons from top to bottom.
  b.Btn("GraphTrendsBtn", "Graph trend value lines", 8, 4, 200, StartPlot(2));
  b.Btn("GraphResampledGlobalTrendsBtn", "Graph spread of trend values", 8, 30, 200, StartPlot(1));
  b.Btn("GraphDataDistributionBtn", "Graph detection history", 8, 56, 200, StartPlot(4));
  b.Btn("GraphPYRADetectionsBtn", "Graph yearly detections", 8, 82, 200, StartPlot(3));

  // Made at 0,0 with a width of 40 because EmbedEdit sets its real bounds inside the label that
  // follows.
  auto* yEdit = b.Digits("TrendGraphMaxYvalEdit", "200", 10, 0, 0, 40);
  EmbedEdit(form, *b.Lbl("PyraTrendPlotYAxisLbl", "to y:            %", 216, 5, 110, 22), *yEdit);
  b.Lbl("GraduatedCIsLbl", "Confidence interval colour", 344, 7, 150);
  auto* graduated = b.Put<ToggleSwitch>("GraduatedCIsTgl", 498, 4, 110, 24);
  graduated->SetStateCaptions("Graduated", "Solid");
  // The toggle redraws only plot kind 2, the trend value lines.
  graduated->OnClick = RedrawPlot(2);
  auto* xEdit = b.Digits("HistogramMaXvalEdit", "200", 7, 0, 0, 40);
  xEdit->SetHint("Whole numbers from 0 - 900");
  EmbedEdit(form, *b.Lbl("PyraSpreadXAxisLbl", "to x:            %", 216, 31, 110, 22), *xEdit);
  auto* binEdit = b.Digits("SummedDetectionsIntervalEdit", "30", 3, 0, 0, 40);
  // Leaving this edit runs TPyraF_SummedDetectionsIntervalEditExit; it takes at most 3 digits.
  binEdit->OnExit = TPyraF_SummedDetectionsIntervalEditExit;
  EmbedEdit(form, *b.Lbl("DetectionHistLbl", "Bars with           days of data", 216, 57, 190, 22), *binEdit);
  b.Box("GraphMatchedDetectionsCheckBox", "Only Matched Data", 430, 57, 170, RedrawPlot(4));
  b.Btn("SavePlotBtn", "Save Plot", 663, 4, 150, [](Object*) {
     if (PlotHooks.SavePlot) PlotHooks.SavePlot();
   })->SetHint("Saves the currently displayed plot as a PNG");
  b.Box("PyraWhiteScreen", "white background", 663, 31, 150, RedrawPlot(0));
  // Starts hidden, so the window opens in its control layout.
  b.Btn("ShowTrendPanelBtn", "show trend controls", 663, 56, 150, TPyraF_ShowTrendPanelBtnClick)->Hide();
  // The lower edge of the strip: what stays of the panel above the plots.
  auto* red = b.Lbl("PlotsRedLineLbl", "", 0, 108, kPanelWidth, 20);
  Font f = red->GetFont();
  f.Bold = true;
  f.Color = clRed;
  red->SetFont(f);
  Canvas& canvas = form.GetCanvas();
  // The canvas takes the bold font first, so that the width of "_" is measured in the font the
  // label draws with.
  canvas.Font = f;
  // Example: an underscore 7 px wide gives (840 − 8) / 7 = 118 underscores. std::max(1, …) keeps a
  // zero width from dividing by zero.
  red->SetCaption(std::string(static_cast<size_t>((kPanelWidth - 8) / std::max(1, canvas.TextWidth("_"))), '_'));
}

void BuildStep1(tBuilder& b) {
  b.StepNumber("1", 8, 134);
  // Each row of the table gives a name prefix, a caption, a fixed time label, the default
  // two-digit year, month and day, and the row's top. The names it builds, such as
  // "TrendStartYrEdit", are the ones kTimeFrameDates lists.
  b.Btn("ConfirmTimeFrameBtn", "Confirm Time Frame and exclusions:", kLeft, 132, 250, TPyraF_ConfirmTimeFrameBtnClick);
  const struct {
    const char* Prefix;
    const char* Caption;
    const char* Time;
    const char *Yr, *Month, *Day;
    int Top;
  } rows[] = {{"TrendStart", "First day:    20", "00:00", "16", "11", "21", 164},
              {"TrendEnd", "Last day:    20", "23:59", "22", "11", "20", 194}};
  for (const auto& r : rows) {
    const std::string p = r.Prefix;
    b.Lbl((p + "YrLbl").c_str(), r.Caption, kLeft, r.Top + 3, 100);
    b.Digits((p + "YrEdit").c_str(), r.Yr, 2, 130, r.Top, 34);
    b.Lbl((p + "MonthLbl").c_str(), "mm", 170, r.Top + 3, 26);
    b.Digits((p + "MonthEdit").c_str(), r.Month, 2, 198, r.Top, 34);
    b.Lbl((p + "DayLbl").c_str(), "dd", 238, r.Top + 3, 22);
    b.Digits((p + "DayEdit").c_str(), r.Day, 2, 262, r.Top, 34);
    b.Lbl((p + "TimeLbl").c_str(), r.Time, 302, r.Top + 3, 40);
  }
  b.Btn("LoadPYRAsettingsBtn", "Load settings", 344, 164, 96, TPyraF_LoadPYRAsettingsBtnClick);
  b.Btn("SavePYRAsettingsBtn", "Save settings", 344, 194, 96, TPyraF_SavePYRAsettingsBtnClick);
  // The exclusion edits are made disabled; a tick in their "Exclude:" box enables the row through
  // its Exclusion group.
  const struct {
    const char* N;
    const char *FromM, *FromD, *ToM, *ToD;
    NotifyEvent OnClick;
    int Top;
  } exclusions[] = {{"1", "05", "28", "07", "04", TPyraF_ApplyExclude1Click, 226},
                    {"2", "10", "01", "12", "31", TPyraF_ApplyExclude2Click, 256}};
  for (const auto& x : exclusions) {
    const std::string n = x.N;
    b.Box(("ApplyExclude" + n).c_str(), "Exclude:", kLeft, x.Top, 96, x.OnClick);
    b.Lbl(("ExcludeFromM" + n + "Lbl").c_str(), "mm", 128, x.Top + 3, 26);
    b.Digits(("ExcludeFromM" + n + "Edit").c_str(), x.FromM, 2, 156, x.Top, 34)->SetEnabled(false);
    b.Lbl(("ExcludeFromD" + n + "Lbl").c_str(), "dd", 194, x.Top + 3, 22);
    b.Digits(("ExcludeFromD" + n + "Edit").c_str(), x.FromD, 2, 218, x.Top, 34)->SetEnabled(false);
    b.Lbl(("ExcludeTo" + n + "Lbl").c_str(), "to", 258, x.Top + 3, 20);
    b.Lbl(("ExcludeToM" + n + "Lbl").c_str(), "mm", 282, x.Top + 3, 26);
    b.Digits(("ExcludeToM" + n + "Edit").c_str(), x.ToM, 2, 310, x.Top, 34)->SetEnabled(false);
    b.Lbl(("ExcludeToD" + n + "Lbl").c_str(), "dd", 348, x.Top + 3, 22);
    b.Digits(("ExcludeToD" + n + "Edit").c_str(), x.ToD, 2, 372, x.Top, 34)->SetEnabled(false);
  }
  b.Lbl("NofPyraValuesInTimeFrameLbl", "No. of trend values the time frame allows:", kLeft, 286, 400);
}

void BuildStep2(tBuilder& b) {
  b.StepNumber("2", 8, 316);
  // The item indexes 0..6 match the order of kMetrics, and index 6 is kOtherMetric. Item 3 (DPM)
  // is the default.
  auto* metric = b.Radio("TrendDataUnitRadioGp", "Select activity measure per day     ",
                         {"Nclx        Total N of clicks / day", "TP           Time present / day",
                          "DPS        Detection positive seconds / day", "DPM       Detection positive minutes / day",
                          "DP10M  Detection postive 10 minutes / day", "DPH       Detection positive hours / day",
                          "Other      Only for data imported from .txt"},
                         1, kLeft, 312, 412, 210);
  metric->SetItemIndex(3);
  metric->OnClick = TPyraF_TrendDataUnitRadioGpClick;
  // This edit names the "Other" metric. It is enabled only while item 6 is chosen, a state that
  // CreatePyraF sets by calling the radio group's click handler.
  auto* name = b.Put<Edit>("UserDataNameEdit", kLeft, 528, 260, 24);
  name->SetText("NameOfYourDataMetric");
  name->SetMaxLength(50);
}

void BuildStep3(tBuilder& b) {
  b.StepNumber("3", kRight - 20, 134);
  // Three columns give the indexes 0 .LK3, 1 .VN3 and 2 .txt, the values the step 3 handlers test.
  auto* input = b.Radio("DataImportFileTypeRadioGp", "Import data from:", {".LK3", ".VN3", ".txt"}, 3, kRight, 130,
                        360, 60);
  input->OnClick = TPyraF_DataImportFileTypeRadioGpClick;
  b.Put<Shape>("FiltersAndSitesShape", kRight, 196, 360, 92);
  auto* sites = b.Radio("SiteByFileNameRadioGp", "Define Sites by:", {"File Site Code", "First N characters of file name"},
                        1, kRight + 6, 202, 280, 80);
  sites->OnClick = TPyraF_SiteByFileNameRadioGp1Select;
  // Defaults to "7". TPyraF_SelectMultipleFileSetsBtnClick asks for confirmation when defining
  // sites by name while this text is unchanged.
  b.Digits("NofNameCharsEdit", "7", 2, kRight + 294, 246, 40);
  // Starts disabled; UpdateSiteDefinitionControls enables it for .LK3 and .VN3 input only.
  b.Btn("ConfirmFiltersBtn", "Confirm filters", kRight, 296, 150, TPyraF_ConfirmFiltersBtnClick)->SetEnabled(false);
  b.Btn("SelectMultipleFileSetsBtn", "Select files for data import", kRight + 160, 296, 200,
        TPyraF_SelectMultipleFileSetsBtnClick);
  b.Lbl("SitesFoundLbl", "...", kRight, 330, 360);
  b.Lbl("NofPYRAvaluesInDataLbl", "No. of trend values the data allows:", kRight, 352, 360);
  // 82 dots, the same caption that a reset puts back as kDots.
  b.Lbl("CurrentDataOnDisplayLbl", std::string(82, '.'), kRight, 374, 360, 36)->SetWordWrap(true);
  auto* list = b.Put<CheckListBox>("SitesToAnalyseCheckBoxList", kRight, 414, 240, 190);
  list->SetEnabled(false);
  b.Btn("ClearSitesToAnalyseBtn", "Clear all", kRight + 248, 414, 112, TPyraF_ClearSitesToAnalyseBtnClick);
  b.Btn("SelectAllSitesToAnalyseBtn", "Select all", kRight + 248, 446, 112, TPyraF_SelectAllSitesToAnalyseBtnClick);
}

void BuildStep4(tBuilder& b) {
  b.StepNumber("4", 8, 564);
  b.Lbl("", "Resampling runs", kLeft, 565, 110);
  // Up to 12 digits may be typed; the range kResampleRuns (1..100000) is checked when the edit is
  // left.
  b.Digits("ResampleRunsEdit", "10000", 12, 140, 562, 90)->OnExit = TPyraF_ResampleRunsEditExit;
  b.Lbl("", "Ballast Intensity", 240, 565, 110);
  b.Digits("BallastIntensityEdit", "5", 8, 352, 562, 60)->OnExit = TPyraF_BallastIntensityEditExit;
  b.Btn("RunTrendAnalysisBtn", "ANALYSE", kLeft, 594, 120, TPyraF_RunTrendAnalysisBtnClick, 30);
  b.Btn("StopBtn", "STOP", 156, 594, 100, TPyraF_StopBtnClick, 30)->SetEnabled(false);
  b.Btn("TrendResetBtn", "RESTART", 264, 594, 110, TPyraF_TrendResetBtnClick, 30);
  b.Btn("ClearVirtualDataMemoBtn", "Clear >", kLeft, 632, 60, TPyraF_ClearVirtualDataMemoBtnClick, 24);
  b.Put<RichEdit>("VirtualDataRichEdit", 92, 632, 348, 170);
}

void BuildStep5(tBuilder& b) {
  b.StepNumber("5", kRight - 20, 650);
  const struct {
    const char* Name;
    const char* Caption;
    NotifyEvent OnClick;
  } outputs[] = {
      {"PutSiteListOnClipBtn", "Put site list on clipboard", TPyraF_PutSiteListOnClipBtnClick},
      {"PutTrendOnClipBtn", "Put overall trend data on clipboard", TPyraF_PutTrendOnClipBtnClick},
      {"PutSiteTrendsOnClipBtn", "Put site trends on clipboard", TPyraF_PutSiteTrendsOnClipBtnClick},
      {"PutOriginalDataOnClipBtn", "Save original data to a text file", TPyraF_PutOriginalDataOnClipBtnClick},
      {"PyraSummaryBtn", "Put trend report on clipboard", TPyraF_PyraSummaryBtnClick},  // the panel's last row
  };
  // The five rows sit at tops 648, 686, 724, 762 and 800, and each button starts disabled.
  int top = 648;
  for (const auto& o : outputs) {
    b.Btn(o.Name, o.Caption, kRight, top, 360, o.OnClick)->SetEnabled(false);
    top += 38;
  }
}

// These controls go on the form, not the panel. The column's three buttons and its list start
// hidden, and the description memo spans the panel's width at y 620.
void BuildSitesToPlotColumn(Form& form) {
  tBuilder b{form};
  auto* shape = b.Put<Shape>("SitestoPlotLblBackgroundShape", kPanelWidth + 2, 0, kListWidth, 50);
  shape->SetPen({clGray, 1, PenStyle::Solid});
  auto* label = b.Lbl("SitesToPlotLbl", "Select sites to display", kPanelWidth + 7, 2, kListWidth - 10, 46);
  label->SetWordWrap(true);
  Font f = label->GetFont();
  f.PixelSize = 15;
  label->SetFont(f);
  b.Btn("CheckAllSitesToPlotBtn", "Select all sites", kPanelWidth + 2, 50, kListWidth, TPyraF_CheckAllSitesToPlotBtnClick,
        25)
      ->Hide();
  b.Btn("UncheckAllSitesToPlotBtn", "Clear all sites", kPanelWidth + 2, 75, kListWidth,
        TPyraF_UncheckAllSitesToPlotBtnClick, 25)
      ->Hide();
  b.Btn("SelectSitesWithDataToPlotBtn", "Sites with trend data", kPanelWidth + 2, 100, kListWidth,
        TPyraF_SelectSitesWithDataToPlotBtnClick, 25)
      ->Hide();
  auto* list = b.Put<CheckListBox>("SitesToPlotCheckBoxList", kPanelWidth + 2, 125, kListWidth, 111);
  list->SetItemHeight(17);
  // A tick redraws the plot in view, whatever its kind (0).
  list->OnClickCheck = RedrawPlot(0);
  list->SetEnabled(false);
  list->Hide();
  auto* memo = b.Put<Memo>("PlotDescriptionMemo", 0, 620, kPanelWidth, 115);
  memo->SetReadOnly(true);
  memo->Lines().Add("This window will display a description of each plot when displayed. ");
}

void BuildDialogs(Form& form) {
  // The text starts with '|' so that it follows the first description/pattern pair in each filter
  // below.
  constexpr const char* kSettingsFilter =
      "|Export settings files|*.vne|TALVO-F settings files|*.vnt|Trend settings files|*.pyr|All files|*.*";
  auto* save = form.Add<SaveDialog>("SaveSettingsDialog");
  save->Title = "Save settings as a text file";
  save->Filter = std::string("Filterand display settings|*.vnf") + kSettingsFilter;
  save->OverwritePrompt = true;
  auto* load = form.Add<OpenDialog>("LoadSettingsDialog");
  load->Title = "Load saved  settings from a file";
  load->Filter = std::string("Filter and display settings|*.vnf") + kSettingsFilter;
  auto* data = form.Add<SaveDialog>("SaveDataDialog");
  data->Title = "Save file";
  data->Filter = "Text file|*.txt";
  data->DefaultExt = "txt";
  data->OverwritePrompt = true;
  // The plot image asks itself before it replaces a file (SavePlotAsPng).
  auto* png = form.Add<SaveDialog>("SavePngDialog");
  png->Title = "Save PNG file";
  png->Filter = "PNG files|*.png";
  png->DefaultExt = "png";
}

// The factor the window takes on this screen: that of the main window's controls when start-up
// scaled them down to fit, else 1.
double ScreenScale() {
  // Example: a main client height of 1000 against a target of 900 gives 0.9. The result is 1 when
  // there was no rescale, no main window, the main window already fits, or its height is not
  // positive.
  if (!display::ScreenRescaled || !display::F) return 1.0;
  const int mainHeight = display::F->ClientHeight();
  if (mainHeight <= display::TargetClientHeight || mainHeight <= 0) return 1.0;
  return static_cast<double>(display::TargetClientHeight) / mainHeight;
}

// The scale the window has now, relative to its designed size.
double AppliedScale = 1.0;

}  // namespace

// Built anew on each call from the shared sink, the current generator, a lambda that runs the
// pump, and the address of the busy flag files::BatchRunning.
tTrendServices TrendWindowServices() {
  return tTrendServices{Sink(), *RandomSlot(), [] { Pump()(); }, &files::BatchRunning};
}

// An empty pointer puts back a new clock-seeded generator.
void SetTrendRandom(std::unique_ptr<tTrendRandom> random) {
  RandomSlot() = random ? std::move(random) : std::make_unique<tClockSeededRandom>();
}

tTrendMessageSink& TrendWindowSink() { return Sink(); }

std::unique_ptr<Component> CreatePyraF(const char* name) {
  auto form = std::make_unique<Form>();
  form->SetName(name);
  form->SetCaption("Trend analysis ");
  form->SetBorderStyle(BorderStyle::Single);
  // PyraF is set before any control exists, because the calls at the end of this function find
  // controls through Pyra<>.
  PyraF = form.get();
  // Both scales go back to 1 because the controls are built at their designed size.
  AppliedScale = 1.0;
  PlotScale = 1.0f;
  auto* panel = form->Add<Panel>("TrendPanel");
  panel->SetBounds(0, 0, kPanelWidth, 812);
  panel->SetBevelOuter(Panel::Bevel::None);
  tBuilder b{*panel};
  BuildPlotStrip(*form, b);
  BuildStep1(b);
  BuildStep2(b);
  BuildStep3(b);
  BuildStep4(b);
  BuildStep5(b);
  BuildSitesToPlotColumn(*form);
  BuildDialogs(*form);
  form->OnShow = TPyraF_FormShow;
  // The first log line takes its size from the log's font through LogPoints.
  Pyra<RichEdit>("VirtualDataRichEdit").AddLine("Warnings and errors will be displayed here. ", clBlack,
                                                LogPoints());
  // Program start is step 1: what a reset disables starts disabled.
  SetGroupEnabled(tControlGroup::ResetDisabled, false);
  SetGroupEnabled(tControlGroup::ExclusionDates, false);
  // Called directly with nullptr to put UserDataNameEdit in the state for the default item 3:
  // disabled and grey.
  TPyraF_TrendDataUnitRadioGpClick(nullptr);
  UpdateSiteDefinitionControls();
  ShowTrendControls();
  return form;
}

void RegisterTrendWindow() {
  // The main window calls this hook to clear the trend state's "filters confirmed" flag.
  display::Hooks.ClearTrendFiltersConfirmed = [] { Trend.FiltersConfirmed = false; };
  display::Hooks.ShowTrendAnalyzer = ShowTrendWindow;
  RegisterTrendPlots();
}

void ShowTrendWindow() {
  // Does nothing before CreatePyraF has made the window.
  if (!PyraF) return;
  PyraF->SetCaption("Trend analysis V1.0");
  // Under the main window's slider, at the left of its display.
  const auto* fit = MainControl<Button>("FitToScreenBtn");
  const auto* backBar = MainControl<Shape>("BackBar");
  if (fit && backBar) {
    // The point is FitToScreenBtn's left edge and 5 px below BackBar, turned from the main form's
    // client coordinates into screen coordinates. When either control is missing, the window keeps
    // its place.
    const Point at = platform::app().MainForm()->ClientToScreen({fit->Left(), backBar->Top() + backBar->Height() + 5});
    PyraF->SetLeft(at.X);
    PyraF->SetTop(at.Y);
  }
  auto& panel = Pyra<Panel>("TrendPanel");
  panel.SetLeft(0);
  panel.SetTop(0);
  // The control layout restores a minimised window and sizes it to the panel and the
  // sites-to-plot column. The window keeps its steps: a confirmed time frame stays confirmed.
  ShowTrendControls();
  PyraF->Show();
}

void TPyraF_FormShow(Object*) {
  // Scaled from the designed size, so that showing the window again does not shrink it again.
  const double scale = ScreenScale();
  // Scales by the ratio of the wanted scale to the applied one. Example: applied 1.0 and wanted
  // 0.9 give ScaleBy(58982, 65536); a later show at 0.9 changes nothing; a return to 1.0 gives
  // ScaleBy(72818, 65536).
  if (std::abs(scale - AppliedScale) > 1e-9) {
    constexpr int kDivider = 1 << 16;
    PyraF->ScaleBy(static_cast<int>(std::lround(scale / AppliedScale * kDivider)), kDivider);
    AppliedScale = scale;
    // The log's lines keep the size of the log's font.
    auto& log = Pyra<RichEdit>("VirtualDataRichEdit");
    // The lines are copied and added again, so that each takes the point size of the log's font
    // after scaling.
    const std::vector<RichEdit::Line> lines = log.Lines();
    log.Clear();
    for (const RichEdit::Line& line : lines) log.AddLine(line.Text, line.Colour, LogPoints());
    ArrangePlotArea();
  }
  // Set on every show, even when the scale has not changed.
  PlotScale = static_cast<float>(scale);
  UpdateSiteDefinitionControls();
}

}  // namespace trends
