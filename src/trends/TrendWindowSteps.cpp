// The trend window's log, its control groups and reset, and steps 1 to 3: the time frame, the day
// metric with the filters, and the choice of input and sites.

#include <algorithm>
#include <filesystem>

#include "display/FilterTexts.h"
#include "display/State.h"
#include "files/DateSerial.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "platform/TextCodec.h"
#include "trends/DayValuesText.h"
#include "trends/SiteDays.h"
#include "trends/TimeFrame.h"
#include "trends/TrendMessages.h"
#include "trends/TrendState.h"
#include "trends/TrendText.h"
#include "trends/TrendWindow.h"
#include "trends/TrendWindowParts.h"

namespace trends {

using namespace platform;

namespace {

// The day metrics by the item index of TrendDataUnitRadioGp: the name reports and plots use, and
// the yearly sum both years of a trend value must reach to count as having enough detections.
struct tMetric {
  // The item's name, shown in the reports and the plots.
  const char* Name;
  // The yearly sum both years of a trend value must reach.
  int32_t Minimum;
};
// Indexes 0..5 match the radio items; the "Other" item 6 has no entry, so kMetrics is only indexed
// with codes below kOtherMetric.
constexpr tMetric kMetrics[] = {{"Nclx/day", 182500}, {"TrainMs/day", 136875}, {"DPS/day", 5475},
                                {"DPM/day", 365},     {"DP10M/day", 100},     {"DPH/day", 24}};
constexpr int kOtherMetric = 6;
// The radio item index of "Time present / day".
constexpr int kTimePresent = 1;
// The radio item index of "Detection positive minutes / day".
constexpr int kDPM = 3;

// An exact, case-sensitive match on the name. A name that is not listed, such as a user's own
// metric, gets a minimum of 1.
int32_t MinimumOfMetric(const std::string& name) {
  for (const tMetric& m : kMetrics)
    if (name == m.Name) return m.Minimum;
  return 1;
}

// Black, and any colour not listed here, is drawn black.
Color ColourOf(tLogColour c) {
  switch (c) {
    case tLogColour::Red: return clRed;
    case tLogColour::Green: return clGreen;
    case tLogColour::Olive: return Rgb(110, 120, 0);
    default: return clBlack;
  }
}

const std::string kDots(82, '.');

// Returns the extension with its dot in upper case, for example ".LK3" for "site.lk3", and "" when
// the path has none.
std::string UpperExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return ext;
}

// The main window's open dialog with the trend window's own file types while one choice lasts.
class tTrendFileTypes {
 public:
  // The 1-based FilterIndex of each pair in the filter the constructor sets; "All files" is 4.
  enum Entry { LK3 = 1, VN3, Text };
  // Saves the main dialog's filter and filter index and puts them back in the destructor. The
  // callers keep it in a block that ends right after Execute. Title and MultiSelect are not put
  // back.
  explicit tTrendFileTypes(OpenDialog& d) : Dialog(d), Filter(d.Filter), Index(d.FilterIndex) {
    Dialog.Filter = "LK3 files|*.LK3;*.lk3|VN3 files|*.VN3;*.vn3|text files|*.txt;*.TXT|All files|*";
  }
  ~tTrendFileTypes() {
    Dialog.Filter = Filter;
    Dialog.FilterIndex = Index;
  }
  tTrendFileTypes(const tTrendFileTypes&) = delete;
  tTrendFileTypes& operator=(const tTrendFileTypes&) = delete;

 private:
  OpenDialog& Dialog;
  std::string Filter;
  int Index;
};

// The multi-select list comes first, then the single FileName, else an empty list.
std::vector<std::string> ChosenFiles(const OpenDialog& d) {
  if (!d.Files.empty()) return d.Files;
  if (!d.FileName.empty()) return {d.FileName};
  return {};
}

void SetLabel(const char* name, const std::string& caption) { Pyra<Label>(name).SetCaption(caption); }

// Trims blanks and control characters at both ends.
std::string TrimControls(const std::string& s) {
  // Every byte above a blank is kept, which includes the bytes of UTF-8 characters. Example: "\t
  // Hi \r" gives "Hi"; a line of only blanks gives "".
  const auto keep = [](unsigned char c) { return c > ' '; };
  const auto first = std::find_if(s.begin(), s.end(), keep);
  const auto last = std::find_if(s.rbegin(), s.rend(), keep).base();
  return first < last ? std::string(first, last) : std::string();
}

// Step 3 for a day-values text file; false when the selection ends before the sites are listed.
bool SelectTextFile() {
  OpenDialog& dialog = files::MainOpenDialog();
  std::vector<std::string> chosen;
  {
    tTrendFileTypes types(dialog);
    dialog.Title = "Select a text file containing the data";
    dialog.FilterIndex = tTrendFileTypes::Text;
    if (dialog.Execute()) chosen = ChosenFiles(dialog);
  }
  if (chosen.empty()) {
    files::ShowTimedMessage(2000, "No Files selected");
    return false;
  }
  std::string error;
  // The lines are stored in Trend.TextFileLines, where ReadTrendTextHeader and ConfirmTrendFilters
  // read them.
  if (!ReadTextFileLines(chosen.front(), Trend.TextFileLines, error)) {
    files::ShowMsg(error);
    return false;
  }
  const tTextHeaderInfo info = ReadTrendTextHeader(Trend, TrendWindowServices());
  SetLabel("SitesFoundLbl", std::to_string(info.SitesFound) + " sites found.");
  SetLabel("NofPYRAvaluesInDataLbl", "No. of trend values the data allows:" + std::to_string(info.TrendValuesInData));
  // Returns true on a stop so that the caller sees Trend.PyraStop and resets the window.
  if (Trend.PyraStop) return true;
  // A file of fewer than 366 lines is refused with ERPD0003, which reports the line count.
  if (Trend.TextFileLines.size() < 366) {
    LogTrendMessage("ERPD0003", std::to_string(Trend.TextFileLines.size()));
    return false;
  }
  Trend.InputIsVN3 = false;
  Trend.InputIsText = true;
  SetLabel("CurrentDataOnDisplayLbl", std::filesystem::path(chosen.front()).filename().string());
  // Runs after InputIsText is set, so it takes the filter lines from the file instead of the main
  // window's filters.
  ConfirmTrendFilters();
  return true;
}

}  // namespace

// Valid only for codes 0..5, because kMetrics has no entry for item 6.
void SetMetric(int code) {
  Pyra<RadioGroup>("TrendDataUnitRadioGp").SetItemIndex(code);
  Trend.MetricCode = static_cast<uint8_t>(code);
  Trend.MetricName = kMetrics[code].Name;
  Trend.MetricMinimum = kMetrics[code].Minimum;
  Trend.FilterTexts[2] = "Metric: " + Trend.MetricName;
}

// At least 1, even when the font reports a size of 0 or less.
int LogPoints() { return std::max(1, Pyra<RichEdit>("VirtualDataRichEdit").GetFont().Size()); }

bool MainBoxChecked(std::string_view name) {
  // A missing main window or box counts as unticked.
  const CheckBox* box = MainControl<CheckBox>(name);
  return box && box->Checked();
}

// ---- The log

void AddTrendLogLine(tLogColour colour, const std::string& text) {
  // Every line of the text gets the same colour and point size.
  auto& log = Pyra<RichEdit>("VirtualDataRichEdit");
  const int points = LogPoints();
  // Splits at CR LF, LF or lone CR. Example: "a\r\nb\nc" gives three lines, "a\r\n" gives "a" and
  // an empty line, and an empty text gives one empty line.
  for (std::string_view rest = text;;) {
    const size_t br = rest.find_first_of("\r\n");
    log.AddLine(std::string(rest.substr(0, br)), ColourOf(colour), points);
    if (br == std::string_view::npos) break;
    // A CR LF pair is skipped as a single break, so it does not add an empty line.
    rest.remove_prefix(br + (rest.substr(br, 2) == "\r\n" ? 2 : 1));
  }
}

void LogTrendMessage(const std::string& code, const std::string& argument) {
  // Passes the code on to the coded-message routine with the window's shared sink.
  trends::LogTrendMessage(TrendWindowSink(), code, argument);
}

// ---- Control groups

const std::vector<std::string_view>& GroupMembers(tControlGroup group) {
  // Each list is built once, on the first call, and lives for the run.
  static const std::vector<std::string_view> kRunLocked = {
      "ResampleRunsEdit",           "BallastIntensityEdit",       "ClearSitesToAnalyseBtn", "SelectAllSitesToAnalyseBtn",
      "SitesToAnalyseCheckBoxList", "DataImportFileTypeRadioGp", "ConfirmFiltersBtn"};
  static const std::vector<std::string_view> kResults = {
      "GraphTrendsBtn",          "GraphResampledGlobalTrendsBtn", "GraphDataDistributionBtn",
      "GraphPYRADetectionsBtn",  "GraphMatchedDetectionsCheckBox", "CheckAllSitesToPlotBtn",
      "UncheckAllSitesToPlotBtn", "SelectSitesWithDataToPlotBtn",  "PyraWhiteScreen",
      "PyraSpreadXAxisLbl",      "PyraTrendPlotYAxisLbl",          "DetectionHistLbl",
      "GraduatedCIsLbl",         "GraduatedCIsTgl",                "TrendGraphMaxYvalEdit",
      "HistogramMaXvalEdit",     "PyraSummaryBtn",                 "PutOriginalDataOnClipBtn",
      "PutTrendOnClipBtn",       "PutSiteListOnClipBtn",           "PutSiteTrendsOnClipBtn",
      "SummedDetectionsIntervalEdit"};
  // kResetDisabled is kResults without SelectSitesWithDataToPlotBtn, plus TrendResetBtn,
  // SavePlotBtn and StopBtn: 24 names.
  static const std::vector<std::string_view> kResetDisabled = [] {
    std::vector<std::string_view> names;
    for (std::string_view n : kResults)
      if (n != "SelectSitesWithDataToPlotBtn") names.push_back(n);
    for (std::string_view n : {"TrendResetBtn", "SavePlotBtn", "StopBtn"}) names.push_back(n);
    return names;
  }();
  static const std::vector<std::string_view> kResetEnabled = {
      "ConfirmTimeFrameBtn",     "RunTrendAnalysisBtn",    "SelectMultipleFileSetsBtn", "ResampleRunsEdit",
      "BallastIntensityEdit",    "SitesFoundLbl",          "VirtualDataRichEdit",       "UserDataNameEdit",
      "ClearVirtualDataMemoBtn", "ClearSitesToAnalyseBtn", "SelectAllSitesToAnalyseBtn", "SitesToAnalyseCheckBoxList",
      "DataImportFileTypeRadioGp"};
  static const std::vector<std::string_view> kTimeFrameDates = {
      "TrendStartYrEdit", "TrendStartMonthEdit", "TrendStartDayEdit", "TrendEndYrEdit",     "TrendEndMonthEdit",
      "TrendEndDayEdit",  "TrendStartYrLbl",     "TrendStartMonthLbl", "TrendStartDayLbl", "TrendStartTimeLbl",
      "TrendEndYrLbl",    "TrendEndMonthLbl",    "TrendEndDayLbl",     "TrendEndTimeLbl"};
  static const std::vector<std::string_view> kExclusionDates = {
      "ExcludeFromM1Edit", "ExcludeFromD1Edit", "ExcludeToM1Edit", "ExcludeToD1Edit", "ExcludeFromM2Edit",
      "ExcludeFromD2Edit", "ExcludeToM2Edit",   "ExcludeToD2Edit", "ExcludeFromM1Lbl", "ExcludeFromD1Lbl",
      "ExcludeToM1Lbl",    "ExcludeToD1Lbl",    "ExcludeFromM2lbl", "ExcludeFromD2Lbl", "ExcludeToM2Lbl",
      "ExcludeToD2Lbl"};
  static const std::vector<std::string_view> kExclusion1 = {
      "ExcludeFromM1Lbl", "ExcludeFromM1Edit", "ExcludeFromD1Lbl", "ExcludeFromD1Edit", "ExcludeTo1Lbl",
      "ExcludeToM1Lbl",   "ExcludeToM1Edit",   "ExcludeToD1Lbl",   "ExcludeToD1Edit"};
  static const std::vector<std::string_view> kExclusion2 = {
      "ExcludeFromM2Lbl", "ExcludeFromM2Edit", "ExcludeFromD2Lbl", "ExcludeFromD2Edit", "ExcludeTo2Lbl",
      "ExcludeToM2Lbl",   "ExcludeToM2Edit",   "ExcludeToD2Lbl",   "ExcludeToD2Edit"};
  static const std::vector<std::string_view> kStep3Locked = {"SelectMultipleFileSetsBtn", "SiteByFileNameRadioGp",
                                                             "DataImportFileTypeRadioGp", "UserDataNameEdit",
                                                             "ConfirmFiltersBtn"};
  switch (group) {
    case tControlGroup::RunLocked: return kRunLocked;
    case tControlGroup::Results: return kResults;
    case tControlGroup::ResetDisabled: return kResetDisabled;
    case tControlGroup::ResetEnabled: return kResetEnabled;
    case tControlGroup::TimeFrameDates: return kTimeFrameDates;
    case tControlGroup::ExclusionDates: return kExclusionDates;
    case tControlGroup::Exclusion1: return kExclusion1;
    case tControlGroup::Exclusion2: return kExclusion2;
    case tControlGroup::Step3Locked: return kStep3Locked;
  }
  // Reached only by a value outside the enumerators.
  return kStep3Locked;
}

void SetNamedControlsEnabled(bool enabled, const std::vector<std::string_view>& names) {
  // A name without a matching control is passed over. The messages are pumped once after the whole
  // list, not once per control.
  for (std::string_view name : names)
    if (auto* c = PyraF->Find<Control>(name)) c->SetEnabled(enabled);
  platform::ProcessMessages();
}

void SetGroupEnabled(tControlGroup group, bool enabled) { SetNamedControlsEnabled(enabled, GroupMembers(group)); }

// ---- Reset and the step states

void ResetTrendWindow(Object*) {
  // The order matters: UpdateSiteDefinitionControls still sees the current input type, and the
  // radio groups are cleared only after it has run.
  files::CloseAllFileSlots();
  UpdateSiteDefinitionControls();
  SetGroupEnabled(tControlGroup::ResetDisabled, false);
  SetGroupEnabled(tControlGroup::ResetEnabled, true);
  // PyraStop and BatchRunning are cleared after the state reset, so a stop that led to this reset
  // does not stay in force.
  ResetTrendState(Trend);
  Pyra<RadioGroup>("SiteByFileNameRadioGp").SetItemIndex(-1);
  Pyra<RadioGroup>("DataImportFileTypeRadioGp").SetItemIndex(-1);
  auto& plotList = Pyra<CheckListBox>("SitesToPlotCheckBoxList");
  plotList.Hide();
  plotList.Clear();
  auto& sites = Pyra<CheckListBox>("SitesToAnalyseCheckBoxList");
  sites.SetEnabled(false);
  sites.Clear();
  Trend.PyraStop = false;
  files::BatchRunning = false;
  UnlockTimeFrameControls();
  // Greys the name-length edit that the reset leaves without a site definition.
  Pyra<Edit>("NofNameCharsEdit").SetColor(kLight3DFace);
  SetLabel("NofPyraValuesInTimeFrameLbl", "No. of trend values the time frame allows:");
  SetLabel("NofPYRAvaluesInDataLbl", "No. of trend values the data allows:");
  SetLabel("SitesFoundLbl", "....");
  SetLabel("CurrentDataOnDisplayLbl", kDots);
}

void UnlockTimeFrameControls() {
  // The time frame dates open up again, but the exclusion edits stay disabled whatever the ticks;
  // a click on an "Exclude:" box enables its row.
  SetNamedControlsEnabled(true, {"ConfirmTimeFrameBtn", "ApplyExclude1", "ApplyExclude2"});
  SetGroupEnabled(tControlGroup::TimeFrameDates, true);
  SetGroupEnabled(tControlGroup::ExclusionDates, false);
}

void LockTimeFrameControls() {
  SetNamedControlsEnabled(false, {"ConfirmTimeFrameBtn", "ApplyExclude1", "ApplyExclude2"});
  SetGroupEnabled(tControlGroup::TimeFrameDates, false);
  SetGroupEnabled(tControlGroup::ExclusionDates, false);
}

// Every call clears FiltersConfirmed. .LK3 or .VN3 input enables the site definition and selects
// item 0 (File Site Code). .txt or no input greys the controls and clears the selection to −1.
void UpdateSiteDefinitionControls() {
  auto& chars = Pyra<Edit>("NofNameCharsEdit");
  auto& sites = Pyra<RadioGroup>("SiteByFileNameRadioGp");
  auto& shape = Pyra<Shape>("FiltersAndSitesShape");
  const auto textColour = [&](Color c) {
    Font f = chars.GetFont();
    f.Color = c;
    chars.SetFont(f);
  };
  textColour(clWhite);
  Trend.FiltersConfirmed = false;
  const int input = Pyra<RadioGroup>("DataImportFileTypeRadioGp").ItemIndex();
  const bool dataFiles = input == 0 || input == 1;
  sites.SetEnabled(dataFiles);
  Pyra<Button>("ConfirmFiltersBtn").SetEnabled(dataFiles);
  shape.SetPenColor(dataFiles ? clBlack : clGray);
  shape.SetBrushColor(dataFiles ? clWhite : kLight3DFace);
  sites.SetColor(dataFiles ? clWhite : kLight3DFace);
  chars.SetColor(dataFiles ? clWhite : kLight3DFace);
  textColour(dataFiles ? clWhite : kLight3DFace);
  sites.SetItemIndex(dataFiles ? 0 : -1);
}

// ---- Step 1

tTimeFrameEdits TimeFrameEditTexts() {
  // Pyra<> throws when one of these names has no edit.
  const auto text = [](const char* name) { return Pyra<Edit>(name).Text(); };
  tTimeFrameEdits e;
  e.TrendStartYr = text("TrendStartYrEdit");
  e.TrendStartMonth = text("TrendStartMonthEdit");
  e.TrendStartDay = text("TrendStartDayEdit");
  e.TrendEndYr = text("TrendEndYrEdit");
  e.TrendEndMonth = text("TrendEndMonthEdit");
  e.TrendEndDay = text("TrendEndDayEdit");
  e.ApplyExclude1 = Pyra<CheckBox>("ApplyExclude1").Checked();
  e.ExcludeFromM1 = text("ExcludeFromM1Edit");
  e.ExcludeFromD1 = text("ExcludeFromD1Edit");
  e.ExcludeToM1 = text("ExcludeToM1Edit");
  e.ExcludeToD1 = text("ExcludeToD1Edit");
  e.ApplyExclude2 = Pyra<CheckBox>("ApplyExclude2").Checked();
  e.ExcludeFromM2 = text("ExcludeFromM2Edit");
  e.ExcludeFromD2 = text("ExcludeFromD2Edit");
  e.ExcludeToM2 = text("ExcludeToM2Edit");
  e.ExcludeToD2 = text("ExcludeToD2Edit");
  return e;
}

void TPyraF_ConfirmTimeFrameBtnClick(Object* Sender) {
  const tTimeFrameEdits e = TimeFrameEditTexts();
  // A failed confirmation resets the whole window, not just step 1. On success the edits are
  // locked, the label shows Trend.NTrend and RESTART is enabled.
  if (!ConfirmTimeFrame(Trend, e, TrendWindowSink())) {
    ResetTrendWindow(Sender);
    return;
  }
  LockTimeFrameControls();
  SetLabel("NofPyraValuesInTimeFrameLbl", "No. of trend values the time frame allows: " + std::to_string(Trend.NTrend));
  Pyra<Button>("TrendResetBtn").SetEnabled(true);
}

void TPyraF_ApplyExclude1Click(Object*) {
  // The exclusion row follows its box's tick.
  SetGroupEnabled(tControlGroup::Exclusion1, Pyra<CheckBox>("ApplyExclude1").Checked());
}

void TPyraF_ApplyExclude2Click(Object*) {
  SetGroupEnabled(tControlGroup::Exclusion2, Pyra<CheckBox>("ApplyExclude2").Checked());
}

// ---- Step 2

void TPyraF_TrendDataUnitRadioGpClick(Object*) {
  // Only item 6 ("Other") enables the name edit; every other item greys it.
  const bool other = Pyra<RadioGroup>("TrendDataUnitRadioGp").ItemIndex() == kOtherMetric;
  auto& name = Pyra<Edit>("UserDataNameEdit");
  name.SetEnabled(other);
  name.SetColor(other ? clWhite : kLight3DFace);
}

void TPyraF_DataImportFileTypeRadioGpClick(Object*) { UpdateSiteDefinitionControls(); }

void TPyraF_SiteByFileNameRadioGp1Select(Object*) {
  auto& chars = Pyra<Edit>("NofNameCharsEdit");
  Font f = chars.GetFont();
  // Black text when sites are defined by the first N characters (item 1). Otherwise the text is
  // white on the edit's white or grey face.
  f.Color = Pyra<RadioGroup>("SiteByFileNameRadioGp").ItemIndex() == 1 ? clBlack : clWhite;
  chars.SetFont(f);
}

void TPyraF_ConfirmFiltersBtnClick(Object*) { ConfirmTrendFilters(); }

void ConfirmTrendFilters() {
  const int code = Pyra<RadioGroup>("TrendDataUnitRadioGp").ItemIndex();
  // No selection (−1) stores code 0, but its name comes from UserDataNameEdit, as for item 6.
  Trend.MetricCode = static_cast<uint8_t>(std::max(0, code));
  Trend.MetricName = code >= 0 && code < kOtherMetric ? kMetrics[code].Name : Pyra<Edit>("UserDataNameEdit").Text();
  // The filter strings are refreshed only while the main window exists.
  if (display::F) display::TF_SetFilterStrings(nullptr);
  AddTrendLogLine(tLogColour::Black, "Filters confirmed!");
  std::array<std::string, 3>& texts = Trend.FilterTexts;
  std::string note;
  if (Trend.InputIsText) {
    // These defaults hold unless the file's "Filters Used" marker is found.
    texts = {"No click filters defined", "No train filters defined", "Metric: " + Trend.MetricName};
    note = "There do not appear to be any defined filters for this data. \r\n\t\tTo define these, rerun the original "
           "LK3/VN3 files.";
    const std::vector<std::string>& lines = Trend.TextFileLines;
    const size_t n = lines.size();
    // Only the last 4 lines are searched, and the first marker found wins. Example: 400 lines with
    // the marker at index 397 leave 2 following lines, which replace the click and train texts,
    // while the metric text stays. The marker at index 396 replaces all three texts; the marker on
    // the last line replaces none.
    for (size_t i = n >= 4 ? n - 4 : 0; i < n; ++i) {
      if (lines[i].find("Filters Used") == std::string::npos) continue;
      const size_t following = std::min<size_t>(3, n - i - 1);
      for (size_t k = 0; k < following; ++k) texts[k] = TrimControls(lines[i + 1 + k]);
      note = following == 2
                 ? "Filters for this data have previously been set. \r\n\t\tThe data metric has been named in section 2 "
                   "above but has no effect on results. \r\n\t\tTo change the metric or filters, rerun the original "
                   "LK3/VN3 with the desired filters/metric."
                 : "Filters and data metrics for this data have previously been set. \r\n\t\tTo change these, rerun "
                   "the original LK3/VN3 files.";
      break;
    }
  } else {
    texts = {display::ClickFilterText, display::TrainFilterText, "Metric: " + Trend.MetricName};
    note = "If these are not the desired filters or data metrics, close the trend analysis page \r\n\t\tand go to the "
           "Filters +files tab where you can select the desired filters.";
  }
  for (const std::string& t : texts) AddTrendLogLine(tLogColour::Black, "\t" + t);
  AddTrendLogLine(tLogColour::Black, "\t\t" + note);
  // Drops the first "metric: " prefix whatever its letter case, for example "Metric: DPM/day"
  // gives "DPM/day". This overwrites the MetricName set above.
  std::string metric = texts[2];
  if (const std::string lower = AsciiLower(metric); lower.find("metric: ") != std::string::npos)
    metric.erase(lower.find("metric: "), 8);
  Trend.MetricName = metric;
  // A metric name read from the file gets its listed minimum when it matches kMetrics exactly,
  // otherwise 1.
  Trend.MetricMinimum = MinimumOfMetric(metric);
  Trend.FiltersConfirmed = true;
}

void GetFilterSelectionTexts(std::string& quality, std::string& species) {
  const auto join = [](std::initializer_list<std::pair<const char*, const char*>> boxes) {
    std::string text;
    for (const auto& [box, word] : boxes)
      if (MainBoxChecked(box)) text += word;
    // Drops the trailing ", ". Example: Hi and Lo ticked give "Hi, Lo"; no tick gives "".
    if (text.size() >= 2) text.resize(text.size() - 2);
    return text;
  };
  quality = join({{"qHiBox", "Hi, "}, {"QLoBox", "Mod, "}, {"DoubtfulBox", "Lo, "}, {"VdoubtfulBox", "?/echo, "}});
  species = join({{"NBHFbox", "NBHF, "}, {"OtherCetBox", "Other Cet, "}, {"SonarBox", "Sonar, "},
                  {"UnclassedSpBox", "Unclassed, "}});
}

// ---- Step 3

void TPyraF_SelectMultipleFileSetsBtnClick(Object*) {
  // The checks come in order: time frame first; then, for .LK3 or .VN3, a predefined metric, the
  // name-length prompt, a site method and confirmed filters; only then are the files chosen.
  if (!Trend.TimeFrameConfirmed) {
    files::ShowMsg("Confirm time frame first = step 1");
    return;
  }
  const int input = Pyra<RadioGroup>("DataImportFileTypeRadioGp").ItemIndex();
  if (input == 0 || input == 1) {
    const auto& sites = Pyra<RadioGroup>("SiteByFileNameRadioGp");
    if (Pyra<RadioGroup>("TrendDataUnitRadioGp").ItemIndex() == kOtherMetric) {
      files::ShowMsg("Only predefined data metrics can be used for YEB files. Please choose a different metric in step 2");
      return;
    }
    // Asks only when sites are defined by name and the edit still holds its default "7"; any
    // answer but Yes ends here.
    if (sites.ItemIndex() == 1 && Pyra<Edit>("NofNameCharsEdit").Text() == "7" &&
        files::MsgDlgAt("Have you set the required number of characters to group files into sites?",
                        MsgDlgType::Confirmation, mbYesNo) != mrYes)
      return;
    if (sites.ItemIndex() < 0) {
      files::ShowMsg("Please select a method for defining sites");
      return;
    }
    if (!Trend.FiltersConfirmed) {
      files::ShowMsg("Please confirm filters");
      return;
    }
    SelectTrendFiles();
    std::string quality, species;
    GetFilterSelectionTexts(quality, species);
    SetLabel("CurrentDataOnDisplayLbl", "Species: " + species + "; Quality: " + quality);
  } else if (input == 2) {
    if (!SelectTextFile()) return;
  } else {
    files::ShowMsg("Please select a file type");
    return;
  }
  // A stop during file selection resets the window and clears the plot kind.
  if (Trend.PyraStop) {
    ResetTrendWindow(nullptr);
    Trend.PlotKind = 0;
  } else if (Trend.NSites < 0) {
    LogTrendMessage("ERPD0004", "");
  } else {
    // Step 3's controls are locked only once the sites are listed.
    FillSitesToAnalyseList();
    SetGroupEnabled(tControlGroup::Step3Locked, false);
  }
}

void SelectTrendFiles() {
  const int input = Pyra<RadioGroup>("DataImportFileTypeRadioGp").ItemIndex();
  OpenDialog& dialog = files::MainOpenDialog();
  std::vector<std::string> paths;
  {
    tTrendFileTypes types(dialog);
    dialog.Title = "Select files for trend analysis";
    // MultiSelect is left on after this choice, and Files is cleared below so that a later choice
    // does not pick up these paths.
    dialog.MultiSelect = true;
    if (input == 0 || input == 1)
      dialog.FilterIndex = input == 0 ? tTrendFileTypes::LK3 : tTrendFileTypes::VN3;
    else
      files::ShowMsg("Please select either LK3 or VN3 files");
    if (dialog.Execute()) paths = ChosenFiles(dialog);
    dialog.Files.clear();
  }
  // Choosing no file resets the whole window.
  if (paths.empty()) {
    files::ShowTimedMessage(2000, "No Files selected");
    ResetTrendWindow(nullptr);
    return;
  }
  // Extensions compare without regard to letter case, as everywhere on this system.
  const std::string ext = UpperExtension(paths.front());
  for (const std::string& path : paths) {
    if (UpperExtension(path) != ext) {
      LogTrendMessage("ERPD0001", path);
      ResetTrendWindow(nullptr);
      return;
    }
  }
  Trend.InputIsVN3 = ext == ".VN3";
  Trend.InputIsText = false;
  const int metric = Pyra<RadioGroup>("TrendDataUnitRadioGp").ItemIndex();
  // .LK1 or .VN1 files (reachable through "All files") allow only Nclx (0) or DPS (2); any other
  // metric is set to Nclx with WRPD0001.
  if ((ext == ".LK1" || ext == ".VN1") && metric != 0 && metric != 2) {
    SetMetric(0);
    LogTrendMessage("WRPD0001", ext);
  }
  // Reads the radio group again because SetMetric may have changed it. Time present is kept only
  // for .VN3 input; otherwise DPM is set with WRPD0002.
  if (!Trend.InputIsVN3 && Pyra<RadioGroup>("TrendDataUnitRadioGp").ItemIndex() == kTimePresent) {
    LogTrendMessage("WRPD0002", ext);
    SetMetric(kDPM);
  }
  const auto& sites = Pyra<RadioGroup>("SiteByFileNameRadioGp");
  // Unlike the failures above, this returns without a reset.
  if (sites.ItemIndex() < 0) {
    files::ShowMsg("Please select a method for defining sites");
    return;
  }
  tSiteDefinition definition;
  definition.ByFileName = sites.ItemIndex() == 1;
  if (definition.ByFileName) definition.NameChars = files::StrToInt(Pyra<Edit>("NofNameCharsEdit").Text());
  const tGrouping g = GroupFilesIntoSites(Trend, TrendWindowServices(), paths, definition);
  // Only when every file is bad does this log ERPD0002 and reset; fewer bad files are just counted
  // in the progress caption below.
  if (g.BadFiles == static_cast<int32_t>(paths.size())) {
    LogTrendMessage("ERPD0002", "");
    ResetTrendWindow(nullptr);
    return;
  }
  SetLabel("NofPYRAvaluesInDataLbl", "No. of trend values the data allows:" + std::to_string(Trend.DataDaySpan - 1));
  SetLabel("SitesFoundLbl",
           std::to_string(g.FilesAdded) + " files added.  In " + std::to_string(g.NewSites) + " new sites");
  files::StartProgressBar(std::to_string(g.NewSites) + " sites found across " + std::to_string(g.FilesAdded) +
                          " files with " + std::to_string(g.BadFiles) + " bad files");
}

void FillSitesToAnalyseList() {
  // .LK3 input puts the sites in order of site code before they are listed. Every site starts
  // ticked, and the list is enabled.
  if (Pyra<RadioGroup>("DataImportFileTypeRadioGp").ItemIndex() == 0) ReorderSiteArrBySiteCode(Trend);
  auto& list = Pyra<CheckListBox>("SitesToAnalyseCheckBoxList");
  list.Clear();
  for (const tSiteRec& site : Trend.SiteArr) list.AddItem(site.SiteCode, true);
  list.SetEnabled(true);
}

void TPyraF_ClearSitesToAnalyseBtnClick(Object*) {
  Pyra<CheckListBox>("SitesToAnalyseCheckBoxList").SetAllChecked(false, false);
}

void TPyraF_SelectAllSitesToAnalyseBtnClick(Object*) {
  Pyra<CheckListBox>("SitesToAnalyseCheckBoxList").SetAllChecked(true, false);
}

void SelectSitesWithDataToAnalyse() {
  auto& list = Pyra<CheckListBox>("SitesToAnalyseCheckBoxList");
  // Bounded by both the list and Trend.SiteArr. Each site is ticked when its
  // PyraCountWithMinDetections is positive and unticked otherwise.
  for (int i = 0; i < list.Count() && i < static_cast<int>(Trend.SiteArr.size()); ++i)
    list.SetChecked(i, Trend.SiteArr[static_cast<size_t>(i)].PyraCountWithMinDetections > 0);
}

}  // namespace trends
