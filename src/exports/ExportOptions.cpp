/*
 * Keeps the Export page's choices consistent: the data group and period radio items are mirrored
 * into ExportDataGroup and ExportPeriod, and each click handler adjusts dependent boxes and items
 * and tells the user why with ShowMsg. Controls are found by name through MainWindowControl; when
 * one is absent, setters do nothing and readers fall back to the stored values. PeriodLength,
 * PeriodEnd and ExportSpan give the minute arithmetic that exports use to cut a file into periods.
 */
#include "exports/ExportOptions.h"

#include <algorithm>
#include <limits>

#include "exports/ExportState.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/SharedState.h"

namespace exports {

// Indexed by the data group clamped to 0..egDevItem; the Help text becomes the group radio's hint,
// so the entries must stay in group-number order.
const std::array<tExportGroupText, 10> kExportGroupTexts = {{
    {" DetEnv.",
     "\tDetections and environment give detection rates for NBHF, Other cetaceans, sonars and  info on temperature, "
     "angle etc.  A good starting point.\t"},
    {" DPM.",
     "\tDetection Positive Minutes are very useful for habitat use and trends. Beware of values above 30% positive as "
     "these are beginning to saturate significantly.\t"},
    {" DP10M.",
     "\tDetection Positive 10 Minutes are sometimes useful for habitat use and trends. Beware of values above 30% "
     "positive as these are beginning to saturate significantly.\t"},
    {" DPH.",
     "\tDetection Positive Hours are useful for habitat use and trends. Beware of values above 30% positive as these "
     "are beginning to saturate significantly.\t"},
    {" ClickCounts.", "\tN of clicks. Useful if DPM etc are saturating but this conflates behaviour with presence.\t"},
    {" TrainDuration.",
     "\tTrain duration total does not saturate and does not conflate behaviour with presence.  Very useful."},
    {" ICIs.",
     "\tInter-click intervals gives one row of data for each inter-click-interval plus the train ID number"},
    {"",
     "\tTrain inter-click interval inflections reveal species and behavioural differences by showing underlying "
     "patterns in train click rate modulation characteristics"},
    {"", "Modal Inter-click interval data by minute for identification of social activity"},
    {"",
     "Development item - to contribute to progess in understanding how odontocetes use clicks. Changes a lot and is "
     "undocumented!"},
}};

namespace {

using files::MainWindowControl;
using platform::CheckBox;
using platform::RadioGroup;

// Minutes per period, indexed by period number; PeriodLength clamps the index to 0..epAll before
// reading.
constexpr int32_t kPeriodLengths[] = {1, 1, 1, 10, 60, 186, 1440, 12'000'000};

// Null when the main window has no radio group of that name.
RadioGroup* Group(const char* name) { return MainWindowControl<RadioGroup>(name); }
CheckBox* Box(const char* name) { return MainWindowControl<CheckBox>(name); }

// Moving an item on an absent group is silently skipped.
void SetItem(const char* name, int item) {
  if (auto* g = Group(name)) g->SetItemIndex(item);
}
void SetTicked(const char* name, bool on) {
  if (auto* b = Box(name)) b->SetChecked(on);
}

// Re-reads both radio groups, keeping the stored value for a group that is absent.
void StoreGroupAndPeriod() {
  ExportDataGroup = GroupItem("ExpWhatRadioGp", ExportDataGroup);
  ExportPeriod = GroupItem("ExpPeriodRadioGp", ExportPeriod);
}

// The shortest period each group can be counted in.
int ShortestPeriod(int group) {
  switch (group) {
    case egDP10M: return ep10Mins;
    case egDPH: return epHours;
    default: return ep1Min;
  }
}

// Where a group that does not fit the period moves on to.
int NextGroup(int group) {
  switch (group) {
    case egDP10M: return egDPH;
    case egDPH: return egClickCounts;
    default: return egDP10M;
  }
}

bool IsSecondsPeriod(int period) { return period == ep1Second || period == ep15Seconds; }

}  // namespace

// Out-of-range periods read the nearest end of the table instead of past it.
int32_t PeriodLength(int period) { return kPeriodLengths[std::clamp(period, 0, static_cast<int>(epAll))]; }

// Returns the last minute of the aligned period holding w; epAll never ends. With P = 10: w = 23
// gives r = 3 and end 29; w = -3 gives r = 7 and end -1, so -10..-1 is one period.
int32_t PeriodEnd(int period, int32_t w) {
  if (period >= epAll) return std::numeric_limits<int32_t>::max();
  const int32_t P = PeriodLength(period);
  // Minutes are never negative on the file's scale; the floor keeps a period aligned regardless.
  const int32_t r = ((w % P) + P) % P;
  return w - r + P - 1;
}

// Selected time wins over saved time; either is then clamped to the logged minutes, so a range
// lying wholly outside them comes back with First above Last.
tExportSpan ExportSpan(int FN) {
  const files::TFileRec& f = files::Fs[FN];
  tExportSpan s{f.FirstLoggedMin, f.LastLoggedMin};
  if (BoxTicked("ExportSelectedTime")) {
    s = {files::RangeStartMin, files::RangeEndMin};
  } else if (BoxTicked("ExportSavedTime")) {
    s = {f.StoredFirstProcessMin, f.StoredLastProcessMin};
  }
  // Outside the logged minutes there is nothing to read; labels and period ends must not move.
  s.First = std::max(s.First, f.FirstLoggedMin);
  s.Last = std::min(s.Last, f.LastLoggedMin);
  return s;
}

bool BoxTicked(const char* name) {
  const auto* box = Box(name);
  return box && box->Checked();
}

int GroupItem(const char* name, int fallback) {
  const auto* g = Group(name);
  return g ? g->ItemIndex() : fallback;
}

// Group rules: DetEnv ticks the three detection boxes, ICIs set site code and time format 2, click
// counts and inflections skip the period check, and modal ICIs and the development item force
// period All. Comparing ExportPeriod with ShortestPeriod relies on period numbers rising with
// length: DP10M under a 1-minute period moves on to DPH.
void TF_ExpWhatRadioGpClick(platform::Object*) {
  StoreGroupAndPeriod();
  if (auto* b = Box("SeparateFiles")) b->SetEnabled(true);
  if (auto* g = Group("ExpPeriodRadioGp")) g->SetEnabled(true);
  const int group = std::clamp(ExportDataGroup, 0, static_cast<int>(egDevItem));
  if (auto* g = Group("ExpWhatRadioGp")) g->SetHint(kExportGroupTexts[static_cast<size_t>(group)].Help);
  switch (group) {
    case egDetectionsAndEnvironment:
      for (const char* box : {"NBHFbox", "OtherCetBox", "SonarBox"}) SetTicked(box, true);
      break;
    case egICIs:
      SetTicked("UseSiteCodeOnly", true);
      SetItem("ExportTimeFormatGp", 2);
      break;
    case egClickCounts:
    case egInflections:
      return;
    case egModalICIs:
    case egDevItem:
      SetItem("ExpPeriodRadioGp", epAll);
      return;
    default:
      break;
  }
  if (ExportPeriod < ShortestPeriod(group)) {
    files::ShowMsg("Time period incompatible");
    SetItem("ExpWhatRadioGp", NextGroup(group));
  }
}

// Seconds periods force click counts and dropped blanks; the second StoreGroupAndPeriod picks up
// those changes before the group-specific period raises, and the final call reapplies the group
// rules with the corrected period.
void TF_ExpPeriodRadioGpClick(platform::Object*) {
  StoreGroupAndPeriod();
  const bool oneSecond = ExportPeriod == ep1Second;
  if (IsSecondsPeriod(ExportPeriod) && ExportDataGroup != egClickCounts) {
    SetItem("ExpWhatRadioGp", egClickCounts);
    files::ShowMsg(oneSecond ? "Data for export changed to click counts (in each second)"
                             : "Data for export changed to click counts (in each 15 second period)");
  }
  if (IsSecondsPeriod(ExportPeriod) && !BoxTicked("DropBlanksChkBox")) {
    files::ShowMsg(oneSecond ? "Seconds without clicks will not be listed"
                             : "15 second periods without clicks will not be listed");
    SetTicked("DropBlanksChkBox", true);
  }
  StoreGroupAndPeriod();
  if (ExportDataGroup == egDP10M && ExportPeriod < ep10Mins) {
    files::ShowMsg("Time period will be changed to enable export of Detection Postive 10 Minutes");
    SetItem("ExpPeriodRadioGp", ep10Mins);
  } else if (ExportDataGroup == egDPH && ExportPeriod < epHours) {
    files::ShowMsg("Time period will be changed to enable export of Detection Postive Hours");
    SetItem("ExpPeriodRadioGp", epHours);
  } else if (ExportDataGroup == egInflections && ExportPeriod < epAll) {
    files::ShowMsg("Time period set to All");
    SetItem("ExpPeriodRadioGp", epAll);
  }
  TF_ExpWhatRadioGpClick(nullptr);
}

// Reads the live radio items, falling back to stored ones, and undoes any tick the current group
// or seconds period cannot take.
void TF_DropBlanksChkBoxClick(platform::Object*) {
  auto* box = Box("DropBlanksChkBox");
  if (!box) return;
  const int group = GroupItem("ExpWhatRadioGp", ExportDataGroup);
  const int period = GroupItem("ExpPeriodRadioGp", ExportPeriod);
  if (box->Checked() && group == egDetectionsAndEnvironment) {
    files::ShowMsg("If exporting Detections and Environment this option is not available");
    box->SetChecked(false);
  } else if (!box->Checked() && period == ep1Second) {
    files::ShowMsg("The number of seconds without clicks can be many millions, so this option is not available");
    box->SetChecked(true);
  } else if (!box->Checked() && period == ep15Seconds) {
    files::ShowMsg("The number of 15 seconds without clicks can be very large, so this option is not available");
    box->SetChecked(true);
  }
}

// The CSV and TAB boxes are kept opposite, and ExportSeparator follows whichever is ticked.
void TF_CSVchkClick(platform::Object*) {
  const bool csv = BoxTicked("CSVchk");
  ExportSeparator = csv ? ',' : '\t';
  SetTicked("TABchk", !csv);
}

void TF_TABchkClick(platform::Object*) {
  // Without the page (a run on its own) the box keeps its design state: a tab.
  const bool tab = Box("TABchk") == nullptr || BoxTicked("TABchk");
  ExportSeparator = tab ? '\t' : ',';
  SetTicked("CSVchk", !tab);
}

void TF_FileOrMemoClick(platform::Object*) {
  // Item 0 means a text file; an absent group falls back to item 1, so output goes to the memo.
  ExportToTextFile = GroupItem("FileOrMemo", 1) == 0;
  if (auto* b = Box("SeparateFiles")) b->SetEnabled(ExportToTextFile);
}

void TF_ExportSavedTimeClick(platform::Object*) {
  if (BoxTicked("ExportSavedTime")) SetTicked("ExportSelectedTime", false);
}

void TF_ExportSelectedTimeClick(platform::Object*) {
  if (BoxTicked("ExportSelectedTime")) SetTicked("ExportSavedTime", false);
}

namespace {
// The three "search directories" boxes of the pages say the same.
void SearchBoxesLike(const char* name) {
  const bool on = BoxTicked(name);
  for (const char* twin : {"SearchDirectories", "SearchDirectories2", "SearchDirectories3"})
    if (std::string_view(twin) != name) SetTicked(twin, on);
}
}  // namespace

void TF_SearchDirectoriesClick(platform::Object*) { SearchBoxesLike("SearchDirectories"); }
void TF_SearchDirectories2Click(platform::Object*) { SearchBoxesLike("SearchDirectories2"); }
void TF_SearchDirectories3Click(platform::Object*) { SearchBoxesLike("SearchDirectories3"); }

}  // namespace exports
