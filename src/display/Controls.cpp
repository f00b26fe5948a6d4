/*
 * Builds the main window's frame and the first controls of its menu pages, in design pixels that
 * start-up scales. BuildFrame sets the window font, then places the control-panel toggle, the
 * control panel, the button row with its progress shape and hint labels, the slider bars, the
 * status panel, the hidden page control of eleven pages and the non-visual timers, menu and
 * dialogs. The Add*Controls functions then fill the named pages with the controls that start-up
 * and the frame read. They find each page by name, so BuildMenuPage must have run first. Controls
 * are looked up by name elsewhere, so names here must stay as they are.
 */
#include "display/Controls.h"

#include "display/AboutPage.h"
#include "display/AdminMode.h"
#include "display/BandTypes.h"
#include "display/DisplayOptions.h"
#include "display/DisplayPresets.h"
#include "display/FileEditControls.h"
#include "display/FilesPage.h"
#include "display/FilterControls.h"
#include "display/Layout.h"
#include "display/LongJob.h"
#include "display/MenuPage.h"
#include "display/Placer.h"
#include "display/PointerReadout.h"
#include "display/ResultsMemo.h"
#include "display/SettingsFiles.h"
#include "display/Slider.h"
#include "display/Startup.h"
#include "display/StartTimeLabel.h"
#include "display/StatusLine.h"
#include "display/TimeUnits.h"
#include "files/FileDialogs.h"
#include "files/Waiting.h"

#include <string>

namespace display {

using namespace platform;

namespace {

// Design geometry, in pixels of a window of about 1900 x 1050 client pixels; start-up scales it.
constexpr int kPanelWidth = 260;
// The button row, the hint labels and the page control all start 300 pixels from the left, 40
// right of the control panel.
constexpr int kRowLeft = kPanelWidth + 40;
constexpr int kButtonTop = 6;
constexpr int kButtonHeight = 28;
// Rows stack downward: the hints start at 6 + 28 + 2 = 36, and the back bar at 36 + 38 = 74.
constexpr int kHintTop = kButtonTop + kButtonHeight + 2;
constexpr int kHintHeight = 38;  // two lines: a long hint or message wraps
constexpr int kBackBarTop = kHintTop + kHintHeight;
constexpr int kBackBarHeight = 12;
constexpr int kStatusHeight = 66;  // two rows: times and counts, filters and activity
// The top of the status panel's second row, inside the panel.
constexpr int kStatusFilterRow = 24;  // two lines high, for filter texts that wrap

// The named tab sheet of the page control; Get looks it up by name.
TabSheet& Page(Form& f, const char* name) { return f.Get<TabSheet>(name); }

// The label's font is copied, made bold and red, then set back, so the rest of the label's font
// stays as placed.
Label* RedLabel(Control& parent, std::string name, std::string caption, int left, int top) {
  Label* label = PutLabel(parent, std::move(name), std::move(caption), left, top, 16);
  Font font = label->GetFont();
  font.Color = clRed;
  font.Bold = true;
  label->SetFont(font);
  return label;
}

// One button of the row: its control name, its caption and its width in design pixels.
struct tButtonSpec {
  const char* Name;
  const char* Caption;
  int Width;
};

// The button row over the display, left to right; `pp` opens at the first button's left edge.
constexpr tButtonSpec kButtonRow[] = {
    {"FitToScreenBtn", "Fit to screen", 110}, {"StartBtn", "show from start", 140},
    {"GoOnBtn", "show next screen", 155},     {"FastForwardButton", "fast forward", 110},
    {"StopShowBtn", "stop", 60},              {"RefreshBtn", "refresh", 80},
    {"GoBackBtn", "move back", 102},          {"GraphCurrentWindowBtn", "graph", 70},
    {"MenuBtn", "menu", 70},
};

// The panel runs from the window's top-left corner, 260 wide and 1000 high, with its own hide
// button near its top-right corner.
void BuildControlPanel(Form& f) {
  auto* panel = Put<Panel>(f, "ControlPanel", 0, 0, kPanelWidth, 1000);
  auto* hide = Put<Button>(*panel, "HideControlPanelBtn", kPanelWidth - 62, 4, 56, 24);
  hide->SetCaption("hide");
  hide->OnClick = TF_HideControlPanelBtnClick;

  // The 21 time-unit labels sit in three columns 80 apart and rows 24 apart: u = 20 lands in
  // column 2, row 6, at left 172 and top 184. The tag holds u, so the one shared handler can tell
  // which unit was clicked.
  for (int u = 0; u < 21; ++u) {
    Label* label = PutLabel(*panel, kTimeUnits[u].LabelName, kTimeUnits[u].Caption, 12 + (u % 3) * 80, 40 + (u / 3) * 24, 70);
    label->SetTag(u);
    label->OnClick = TF_SelectDisplayTimeUnit;
  }

  PutLabel(*panel, "", "Seek", 12, 222, 60);
  PutLabel(*panel, "", "in file", 12, 242, 60);
  // SkipOn1..SkipOn6 sit in two rows of three: n = 4 opens the second row at left 76 and top 246.
  for (int n = 1; n <= 6; ++n) {
    auto* box = Put<CheckBox>(*panel, "SkipOn" + std::to_string(n), 76 + (n - 1) % 3 * 58, 222 + (n - 1) / 3 * 24, 54, 22);
    box->SetCaption(std::to_string(n));
  }
  // Accepts digits only, at most eight of them, and starts at "1".
  auto* minN = Put<Edit>(*panel, "MinNToShowEdit", 12, 276, 80, 24);
  minN->SetNumbersOnly(true);
  minN->SetMaxLength(8);
  minN->SetText("1");

  auto* hidePointer = Put<CheckBox>(*panel, "HidePointerTxtChk", 12, 312, 230, 22);
  hidePointer->SetCaption("hide pointer text");
  hidePointer->OnClick = TF_HidePointerTxtChkClick;

  // Colour keys of the species classes.
  const char* const keys[] = {"NBHFshape", "DolShape", "SonarShape", "LoQShape"};
  // The four key shapes sit in one row, 30 apart, from the left edge of the panel.
  for (int k = 0; k < 4; ++k) Put<Shape>(*panel, keys[k], 12 + k * 30, 372, 22, 14);
}

// Buttons run left to right from kRowLeft with 4-pixel gaps. After the nine buttons x is 300 + 897
// + 36 = 1233, where the progress shape and its labels begin.
void BuildButtonRow(Form& f) {
  int x = kRowLeft;
  for (const tButtonSpec& spec : kButtonRow) {
    auto* b = Put<Button>(f, spec.Name, x, kButtonTop, spec.Width, kButtonHeight);
    b->SetCaption(spec.Caption);
    x += spec.Width + 4;
  }
  // Only these four buttons get handlers here. The lookups work only because the loop above has
  // placed the buttons.
  f.Get<Button>("MenuBtn").OnClick = TF_MenuBtnClick;
  f.Get<Button>("FitToScreenBtn").OnClick = TF_FitToScreenBtnClick;
  f.Get<Button>("StopShowBtn").OnClick = TF_StopShowBtnClick;
  f.Get<Button>("StopShowBtn").SetHint("Click to stop currrent processing except file mapping");

  // The progress bar is painted on the window's canvas inside this shape.
  auto* bar = Put<Shape>(f, "PbarShape", x + 10, kButtonTop + 2, 300, 24);
  // A clear brush keeps the shape from filling over the bar painted on the canvas. The shape
  // starts hidden.
  Brush clear;
  clear.Style = BrushStyle::Clear;
  bar->SetBrush(clear);
  bar->Hide();
  Put<Label>(f, "PbarValueLbl", x + 14, kButtonTop + 4, 40, 20);
  // The "^" toggle sits 320 right of x, just past the 300-wide progress shape.
  Label* statusToggle = RedLabel(f, "ShowDisplayStatusPanelLbl", "^", x + 320, kButtonTop + 4);
  statusToggle->OnClick = TF_ShowDisplayStatusPanelLblClick;

  // A bold label 700 wide under the buttons. The hint label starts 10 pixels past its right edge.
  auto* big = Put<Label>(f, "BigLbl", kRowLeft, kHintTop, 700, kHintHeight);
  Font bigFont = big->GetFont();
  bigFont.Bold = true;
  big->SetFont(bigFont);
  big->OnClick = TF_BigLblClick;
  // Reaches to the window's right edge (Layout.cpp).
  auto* hint = Put<Label>(f, "MenuLbl", kRowLeft + 710, kHintTop, 880, kHintHeight);
  hint->SetWordWrap(true);
  hint->OnClick = TF_MenuLblClick;
}

void BuildStatusPanel(Form& f) {
  // The panel's bottom lies at design pixel 1049, so its top is 1049 − 66 = 983.
  auto* status = Put<Panel>(f, "StatusPanel", 2, 1049 - kStatusHeight, 1900, kStatusHeight);
  // In the second row, left of the filter texts: the first row's screen-start time moves to the
  // panel's left edge when the control panel is hidden.
  auto* hide = Put<Button>(*status, "HideStatusPanelBtn", 4, kStatusFilterRow + 6, 50, 24);
  hide->SetCaption("hide");
  hide->OnClick = TF_HideStatusPanelBtnClick;
  // The first row's labels: screen start, data position, click count and screen end, from left to
  // right.
  Put<Label>(*status, "ScreenStartTimeLbl", 300, 4, 190, 20);
  Put<Label>(*status, "DataPosnLbl", 540, 4, 330, 20);
  Put<Label>(*status, "ClickCountLbl", 1200, 4, 330, 20);
  Put<Label>(*status, "ScreenEndTimeLbl", 1550, 4, 190, 20);
  WatchPointerLabel(f);
  // The panel's border and the scaling's rounding take the last pixels.
  Put<Label>(*status, "CurrentActivityLbl", 510, kStatusFilterRow, 320, kStatusHeight - kStatusFilterRow - 4);
  FitStartTimeLabel(f);
}

void BuildMenuPage(Form& f) {
  // The eleven captions pair by index with kPageNames[0..10].
  const char* const captions[] = {"Read SD", "Files",  "Filters +files", "Display", "Trains", "Settings",
                                  "Navigation", "About", "Export",     "Results", "Analysis"};
  // The page control opens just under the back bar, at 74 + 12 = 86, and stays hidden until the
  // menu is opened.
  auto* pp = Put<PageControl>(f, "pp", kRowLeft, kBackBarTop + kBackBarHeight, 1580, 880);
  for (int i = 0; i < 11; ++i) pp->AddPage(kPageNames[i], captions[i]);
  pp->Hide();
}

void BuildNonVisual(Form& f) {
  // A disabled one-millisecond timer that calls files::TF_WaitForTimerExpired once it is enabled.
  auto* wait = f.Add<Timer>("WaitForTimer");
  wait->SetEnabled(false);
  wait->SetInterval(1);
  wait->OnTimer = files::TF_WaitForTimerExpired;
  // The scroll timer has a 400 ms interval and starts disabled; it gets no handler here.
  auto* scroll = f.Add<Timer>("ScrollTimer");
  scroll->SetEnabled(false);
  scroll->SetInterval(400);
  auto* zoom = f.Add<PopupMenu>("ZoomMenu");
  zoom->OnPopup = TF_ZoomMenuPopup;
  zoom->AddItem("Close1", "close", TF_Close1Click);
  f.Add<OpenDialog>("OpenDialog")->Filter = files::kOpenDialogFilter;
  f.Add<SaveDialog>("SaveDialog")->Filter = files::kSaveDialogFilter;
}

}  // namespace

// The font is set on the form before any control is placed; key preview lets the form see keys
// before the focused control does.
void BuildFrame(Form& f) {
  Font font = f.GetFont();
  font.Name = "Microsoft Sans Serif";
  font.PixelSize = 15;
  f.SetFont(font);
  f.SetKeyPreview(true);

  // Beside the control panel, where it stays in sight when the panel is shown.
  Label* panelToggle = RedLabel(f, "ShowControlsLbl", ">", kPanelWidth + 8, kButtonTop + 4);
  panelToggle->OnClick = TF_ShowControlsLblClick;
  BuildControlPanel(f);
  BuildButtonRow(f);
  // The back bar runs 1560 wide from 295. The front bar sits inside it, 2 pixels in, one pixel
  // lower and 2 pixels shorter, as a 40-wide slider with its own drag handlers.
  auto* backBar = Put<Shape>(f, "BackBar", kPanelWidth + 35, kBackBarTop, 1560, kBackBarHeight);
  backBar->SetBrushColor(RgbHex(0x7896C8));
  backBar->SetHint("Drag the slider to move through the file.  ");
  backBar->OnMouseUp = TF_BackBarMouseUp;
  auto* frontBar = Put<Panel>(f, "FrontBar", kPanelWidth + 37, kBackBarTop + 1, 40, kBackBarHeight - 2);
  frontBar->SetHint("Drag to move the time window through the file. ");
  frontBar->OnMouseDown = TF_FrontBarMouseDown;
  frontBar->OnMouseMove = TF_FrontBarMouseMove;
  frontBar->OnMouseUp = TF_FrontBarMouseUp;
  BuildStatusPanel(f);
  BuildMenuPage(f);
  BuildNonVisual(f);
  BuildPointerOverlay(f);
}

// ---- Placeholders of the subsystems: the controls the window's start-up and frame read.

void AddFilesControls(Form& f) {
  // Most buttons of the files page go through Placers. "OpenUnrelatedFilesBtn" is put directly at
  // left 150, beside the first button of the top column.
  TabSheet& files = Page(f, "FilesAndDisplay");
  Placer top(files, 10, 10, 380);
  top.AddButton("OpenFileSetBtn", "Open a file set", 136);
  Put<Button>(files, "OpenUnrelatedFilesBtn", 150, 10, 242, 26)->SetCaption("Open up to 6 unrelated files");
  // Starts disabled.
  top.AddButton("CloseAllFilesBtn", "Close all files", 136)->SetEnabled(false);  // until a file is open
  top.AddLabel("RangeLbl", "Range");
  top.AddLabel("StartSharedTimeLbl", "from:");
  top.AddLabel("EndSharedTimeLbl", "to:");
  Placer actions(files, 400, 10, 200);
  actions.AddButton("RenameBtn", "Rename file set");
  actions.AddButton("Rename1FileBtn", "Rename 1 file");
  actions.AddButton("DeleteFileBtn", "Delete file set");
  actions.AddButton("ChangeFileTimeBtn", "Change start time");
  actions.AddButton("AddMinsToStartBtn", "Add m to start");

  // A third column, low on the page at 560, for the set sizes, both starting at "2".
  Placer sets(files, 10, 560, 300);
  sets.AddEdit("NofVN1InSetEdit", "2", "VN1 files in a set");
  sets.AddEdit("NofVN3InSetEdit", "2", "VN3 files in a set");

  TabSheet& details = Page(f, "FileDetails");
  Placer checks(details, 1150, 10, 400);
  checks.AddButton("VerifyBtn", "Verify File 1");
  checks.AddRadioGroup("WarningsFileNumberGp", "", {"1", "2", "3", "4", "5", "6"}, 1, 6)->OnClick =
      TF_WarningsFileNumberGpClick;
  AddFileDetailsControls(f);
}

void AddDisplayControls(Form& f) {
  BuildDisplayPage(f);

  BuildFilterControls(f);

  TabSheet& results = Page(f, "Results");
  // The results memo. TF_DefineColours recolours it by this name when it exists.
  auto* memo = Put<Memo>(results, "DataMemo", 10, 10, 1200, 800);
  memo->OnChange = TF_DataMemoChange;

  TabSheet& about = Page(f, "About");
  Placer versions(about, 10, 10, 300);
  // Nine version labels with empty captions, one under another.
  for (const char* name : {"VersionDateLbl", "DisplayVersionLbl", "TechnicalVersionLbl", "SettingsVersionLbl",
                           "ExportVersionLbl", "ErrorEstimatorLbl", "TNversionLbl", "PYRAVersionLbl",
                           "SocialCallVersionLbl"})
    versions.AddLabel(name, "");
}

void AddClassifierControls(Form& f) {
  // Without captions until the classifier's page gives them theirs.
  Placer p(Page(f, "Trains"), 10, 10, 100);
  p.AddEdit("MinDOLkHzEdit", "25", "");
  p.AddEdit("TdaSPLminEdit", "10", "");
  p.AddEdit("UpperTrnAvAmpForWUTSedit", "180", "");
  p.AddEdit("WUTSclstrLimitEdit", "3", "");
  p.AddEdit("NBHFboostEdit", "1", "");
  p.NextColumn();
  p.AddEdit("TargetNBHFkHZedit", "120", "");
  p.AddEdit("NBHFplusRangeEdit", "15", "");
  p.AddEdit("NBHFminusRangeEdit", "18", "");
  p.AddEdit("NBHFnCycEdit", "8", "");
  p.AddEdit("NBHFpkAtEdit", "4", "");
  Placer options(Page(f, "Trains"), 230, 10, 200);
  // All three exclusion boxes share one click handler.
  options.AddCheckBox("NoDOL", "No dolphins")->OnClick = TF_NoNBHFClick;
  options.AddCheckBox("NoNBHF", "No NBHF")->OnClick = TF_NoNBHFClick;
  options.AddCheckBox("NoSON", "No sonars")->OnClick = TF_NoNBHFClick;
}

void AddSdCardControls(Form& f) {
  TabSheet& upload = Page(f, "UploadSheet");
  Placer listing(upload, 10, 10, 620);
  listing.AddMemo("SDMemo", 600, 470);  // the upload log runs under it
  listing.AddButton("ClearListBoxBtn", "clear", 80)->OnClick = TF_ClearListBoxBtnClick;
  // The panel holds its own hide button and the start-time boxes.
  auto* lisk = Put<Panel>(upload, "ReadLiskpanel", 630, 130, 400, 330);
  auto* hide = Put<Button>(*lisk, "HideReadLiskBtn", 330, 6, 60, 24);
  hide->SetCaption("hide");
  hide->OnClick = TF_HideReadLiskBtnClick;
  AddStartTimeBoxes(*lisk);

  Placer settings(Page(f, "Settings"), 10, 10, 320);
  settings.AddLabel("BatteryTypeLbl", "NiMH rechargeable batteries");
  settings.AddButton("NormalSettingsBtn", "normal operation", 180);
  settings.AddEdit("MonthsOFFedit", "", "");
}

void AddExportsControls(Form& f) {
  TabSheet& page = Page(f, "ExportPage");
  // Section A, the period export: what, how often, and the options of its rows.
  Placer what(page, 10, 10, 410);
  // Ten data choices.
  what.AddRadioGroup("ExpWhatRadioGp", "Data: ",
                     {"Detections and environment", "DPM        (detection positive minutes)",
                      "DP10M    (detection postive 10 minutes)", "DPH        (detection positive hours)", "N of clicks",
                      "Train duration total", "Inter-click intervals", "Train ICI inflections", "Minute Modal ICIs",
                      "(dev item)"},
                     0);
  what.AddCheckBox("DropBlanksChkBox", "omit negative time periods");
  // Starts disabled.
  what.AddCheckBox("SeparateFiles", "seperate text files")->SetEnabled(false);
  // Read by the click listings of the display too.
  what.AddCheckBox("IncludeSpreadsheetHeaders", "include headers");
  what.AddCheckBox("ExportSightingsText", "include annotations");
  what.AddCheckBox("ExportSelectedTime", "use current time selection");
  what.AddCheckBox("ExportSavedTime", "use end times saved in each file ");

  Placer period(page, 430, 10, 400);
  period.AddRadioGroup("ExpPeriodRadioGp", "Period:",
                       {"1 second", "15 seconds", "1 min", "10 mins", "hours", "1/4 tides", "days", "all"}, 3);
  period.AddRadioGroup("FileOrMemo", "Output to:", {"text file", "Results"}, 1, 2);
  period.AddCheckBox("TABchk", "tab separator", true);
  period.AddCheckBox("CSVchk", "csv files");
  period.AddRadioGroup("ExportTimeFormatGp", "Date format:", {"d/m/y", "y-m-d", "neither"}, 0, 3);
  period.AddRadioGroup("JulianOrMinGp", "plus", {"MinN", "Julian day", "neither"}, 0, 3);

  // The runs: the open files ticked here, or a batch of chosen files.
  Placer runs(page, 850, 10, 380);
  runs.AddButton("ExportFromOpenFilesBtn", "  Export from open file:", 220);
  // ExportFile1..ExportFile6: 52 wide and 56 apart in one row, all disabled at first.
  for (int n = 1; n <= 6; ++n)
  {
    // Enabled while their slot holds a file.
    auto* box = Put<CheckBox>(page, "ExportFile" + std::to_string(n), 850 + (n - 1) * 56, 46, 52, 24);
    box->SetCaption(std::to_string(n));
    box->SetEnabled(false);
  }
  Placer batch(page, 850, 80, 380);
  batch.AddButton("ExportBatchBtn", "Export from batch of files", 260);
  batch.AddCheckBox("SearchDirectories2", "search directories for:");
  const char* const types[][2] = {{"ExpVN1Chk", "VN1"}, {"ExpVN3Chk", "VN3"}, {"ExpLK1Chk", "LK1"}, {"ExpLK3Chk", "LK3"}};
  // Four file-type boxes 84 apart; only VN3 (k = 1) starts checked.
  for (int k = 0; k < 4; ++k) {
    auto* box = Put<CheckBox>(page, types[k][0], 870 + k * 84, 146, 78, 24);
    box->SetCaption(types[k][1]);
    box->SetChecked(k == 1);
  }
  // Narrow, so that "full file name" finds room beside the site-code box.
  Placer names(page, 850, 180, 200);
  names.AddCheckBox("UseClippedFileNames", "clipped file name")->OnClick = TF_UseClippedFileNamesClick;
  names.AddCheckBox("UseSiteCodeOnly", "site code only")->OnClick = TF_UseSiteCodeOnlyClick;

  Placer other(page, 1250, 10, 320);
  other.AddButton("MinuteSummariesBtn", "Summary of displayed minutes", 260);
  other.AddButton("ExportClickDetailsBtn", "Click details. 1min in:", 220);
  // Set before the two edits below, so that their captions get 150 pixels.
  other.SetLabelWidth(150);
  other.AddEdit("MinIPIforRawExportEdit", "27", "raw wave IPI from");
  other.AddEdit("MaxIPIforRawExportEdit", "36", "raw wave IPI to");
}

void AddAnalysisControls(Form& f) {
  Placer p(Page(f, "Analysis"), 10, 10, 320);
  p.AddButton("ReCalcBtn", "Analyze", 120);
  p.AddButton("CCFBtn", "cross-correlation", 180);
  p.AddButton("acFBtn", "auto-correlation", 180);
  p.AddEdit("LandmarkThresholdEdit", "1", "");
  p.NextColumn();
  // GraphComboBox1..6 are placed in the second column with no items.
  for (int n = 1; n <= 6; ++n) p.AddComboBox("GraphComboBox" + std::to_string(n), {}, -1, 260);
  // A label that works as a button, by its click handler.
  p.AddLabel("SetAllGraphsToF1Lbl", "Set all graph types to File1 type")->OnClick = TF_SetAllGraphTypesBtnClick;
}

// Adds the settings-file, preset, results-memo, admin and about-page controls, in that order.
void AddSettingsAndToolControls(Form& f) {
  AddSettingsFileControls(f);
  AddPresetLabels(f);
  AddResultsMemoControls(f);
  AddAdminControls(f);
  AddAboutPageControls(f);
}

}  // namespace display
