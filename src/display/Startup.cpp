#include "display/Startup.h"

#include "display/AdminMode.h"
#include "display/BandTypes.h"
#include "display/ClickPlotters.h"
#include "display/Colours.h"
#include "display/Controls.h"
#include "display/DisplayOptions.h"
#include "display/FilesBridge.h"
#include "display/FilterTexts.h"
#include "display/Hooks.h"
#include "display/Layout.h"
#include "display/Registry.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "display/YScales.h"
#include "files/FileWarnings.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/Messages.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"

namespace display {

using namespace platform;

namespace {

void WarnOnSmallScreen() {
  if (desktop().ScreenHeight() < kMinScreenHeight)
    files::ShowMsg("This app needs a screen with 1080 pixels vertically to display correctly");
}

// The controls take the scale; the window itself stays maximised, so that what is drawn on the
// display scales by DisplayScaleFactor as well.
void ScaleToScreen() {
  const Rect window = F->BoundsRect();
  const int H = F->ClientHeight();
  const tScreenScaling s = ScalingForClientHeight(H);
  ScreenRescaled = s.Rescaled;
  TargetClientHeight = s.TargetClientHeight;
  if (ScreenRescaled) {
    F->ScaleBy(TargetClientHeight, H);
    F->SetBounds(window.Left, window.Top, window.Width(), window.Height());
  }
  files::DisplayScaleFactor = static_cast<double>(TargetClientHeight) / F->ClientHeight();
}

void ClearScratchLists() {
  files::NofOpenFiles = 0;
  files::ClipList.Clear();
  files::CreatedFilesList.Clear();
}

void PresetOpenDialog() {
  if (!CommandLineArgs.empty()) F->Get<OpenDialog>("OpenDialog").FileName = JoinArguments(CommandLineArgs);
}

void PlaceMenuPage() {
  auto& pp = Ctl<PageControl>("pp");
  MenuBackBitmap = std::make_unique<RasterCanvas>(pp.Width(), pp.Height());
  const auto& backBar = Ctl<Shape>("BackBar");
  DisplayTop = backBar.Top() + backBar.Height();
  pp.SetBounds(Ctl<Button>("FitToScreenBtn").Left(), DisplayTop, pp.Width(), pp.Height());
}

void HideMenuPage() {
  auto& pp = Ctl<PageControl>("pp");
  pp.Hide();
  pp.SetActivePage(&Ctl<TabSheet>("FilesAndDisplay"));
}

void WidenLinesOnWideScreens() {
  Label& lineWidth = Ctl<Label>("LineWidthLbl");
  if (F->ClientWidth() > 1920 && lineWidth.OnClick) lineWidth.OnClick(F);
}

// A row of ApplyDefaultEditValues: what runs the handler of its control.
enum class tRowAction { Change, Click, ClearText };

struct tDefaultEditRow {
  const char* Handler;
  const char* Control;
  tRowAction Action;
};

// Runs the handler bound to the control's event with the main window as sender; a control that
// does not exist yet, or has no handler yet, is passed over.
HookTable::Hook RunControlHandler(const char* name, tRowAction action) {
  return [name, action] {
    auto* c = F->Find<Control>(name);
    if (!c) return;
    switch (action) {
      case tRowAction::Change:
        if (auto* edit = dynamic_cast<Edit*>(c); edit && edit->OnChange) edit->OnChange(F);
        break;
      case tRowAction::Click:
        if (c->OnClick) c->OnClick(F);
        break;
      case tRowAction::ClearText:
        if (auto* edit = dynamic_cast<Edit*>(c)) edit->SetText("");
        break;
    }
  };
}

constexpr tRowAction kChange = tRowAction::Change;
constexpr tRowAction kClick = tRowAction::Click;

// The order in which start-up runs the settings' handlers; handlers that read values set by
// earlier rows rely on it. A subsystem adds its edit with its design text in its control builder
// and binds the handler to the edit's OnChange (or the control's OnClick): its row then runs it.
// A row whose handler is not bound to that control is filled by name with DefaultEditSteps().Set.
constexpr tDefaultEditRow kDefaultEditRows[] = {
    {"TF_MinDOLkHzEditChange", "MinDOLkHzEdit", kChange},
    {"TF_BatteryTypeLblClick", "BatteryTypeLbl", kClick},
    {"TF_TargetCalibAmpEditChange", "TargetCalibAmpEdit", kChange},
    {"TF_MinCycForWavDisplayEditChange", "MinCycForWavDisplayEdit", kChange},
    {"TF_LandmarkThresholdEditChange", "LandmarkThresholdEdit", kChange},
    {"TF_MinNToShowEditChange", "MinNToShowEdit", kChange},
    {"TF_FileYearEditChange", "FileYearEdit", kChange},
    {"TF_MinTrainKHZeditChange", "MinTrainKHZedit", kChange},
    {"TF_MaxTrainKHZeditChange", "MaxTrainKHZedit", kChange},
    {"TF_MinTrainAvNcycEditChange", "MinTrainAvNcycEdit", kChange},
    {"TF_MaxTrainAvNcycEditChange", "MaxTrainAvNcycEdit", kChange},
    {"TF_MinNcycEditChange", "MinNcycEdit", kChange},
    {"TF_MaxNcycEditChange", "MaxNcycEdit", kChange},
    {"TF_MinKHzEditChange", "MinKHzEdit", kChange},
    {"TF_MaxKHzEditChange", "MaxKHzEdit", kChange},
    {"TF_ClickRateGoodThresholdEditChange", "ClickRateGoodThresholdEdit", kChange},
    {"TF_ClickRateConfidenceMaxEditChange", "ClickRateConfidenceMaxEdit", kChange},
    {"TF_MinNinEditChange", "MinNinEdit", kChange},
    {"TF_MaxNinEditChange", "MaxNinEdit", kChange},
    {"TF_MinPRFeditChange", "MinPRFedit", kChange},
    {"TF_MaxPRFeditChange", "MaxPRFedit", kChange},
    {"TF_ExcludePRFfromEditChange", "ExcludePRFfromEdit", kChange},
    {"TF_ExcludePRFtoEditChange", "ExcludePRFtoEdit", kChange},
    {"TF_tAvSPLMinEditChange", "tAvSPLMinEdit", kChange},
    {"TF_tAvSPLMaxEditChange", "tAvSPLMaxEdit", kChange},
    {"TF_TdaSPLminEditChange", "TdaSPLminEdit", kChange},
    {"TF_MinAvBWEditChange", "MinAvBWEdit", kChange},
    {"TF_MaxAvBWEditChange", "MaxAvBWEdit", kChange},
    {"TF_MinAvPkAtEditChange", "MinAvPkAtEdit", kChange},
    {"TF_MaxAvPkAtEditChange", "MaxAvPkAtEdit", kChange},
    {"TF_tExcludeKHZfromEditChange", "tExcludeKHZfromEdit", kChange},
    {"TF_tExcludeKHZtoEditChange", "tExcludeKHZtoEdit", kChange},
    {"TF_UpperTrnAvAmpForWUTSeditChange", "UpperTrnAvAmpForWUTSedit", kChange},
    {"TF_TABchkClick", "TABchk", kClick},
    {"TF_KHZbandFromEditChange", "KHZbandFromEdit", kChange},
    {"TF_KHZbandToEditChange", "KHZbandToEdit", kChange},
    {"TF_MinNcycEditChange", "MinNcycEdit", kChange},
    {"TF_MaxNcycEditChange", "MaxNcycEdit", kChange},
    {"TF_MinAmplitudeEditChange", "MinAmplitudeEdit", kChange},
    {"TF_MaxAmplitudeEditChange", "MaxAmplitudeEdit", kChange},
    {"TF_MinNBHFindexEditChange", "MinNBHFindexEdit", kChange},
    {"TF_MaxNBHFindexEditChange", "MaxNBHFindexEdit", kChange},
    {"TF_MinWUTSriskEditChange", "MinWUTSriskEdit", kChange},
    {"TF_MaxWUTSriskEditChange", "MaxWUTSriskEdit", kChange},
    {"TF_NBHFboostEditChange", "NBHFboostEdit", kChange},
    {"TF_UpperTrnAvAmpForWUTSeditChange", "UpperTrnAvAmpForWUTSedit", kChange},
    {"TF_ExpPeriodRadioGpClick", "ExpPeriodRadioGp", kClick},
    {"TF_ExpWhatRadioGpClick", "ExpWhatRadioGp", kClick},
    {"TF_AngleFilterEditChange", "AngleFilterEdit", kChange},
    {"TF_NormalSettingsBtnClick", "NormalSettingsBtn", kClick},
    {"MonthsOFFedit", "MonthsOFFedit", tRowAction::ClearText},
    {"TF_ExcludeDeadbandToEditChange", "ExcludeDeadbandToEdit", kChange},
    {"TF_ExcludeDeadbandFromEditChange", "ExcludeDeadbandFromEdit", kChange},
    {"TF_NofVN1InSetEditChange", "NofVN1InSetEdit", kChange},
    {"TF_TargetNBHFkHZeditChange", "TargetNBHFkHZedit", kChange},
    {"TF_NBHFplusRangeEditChange", "NBHFplusRangeEdit", kChange},
    {"TF_NBHFminusRangeEditChange", "NBHFminusRangeEdit", kChange},
    {"TF_NBHFnCycEditChange", "NBHFnCycEdit", kChange},
    {"TF_NBHFpkAtEditChange", "NBHFpkAtEdit", kChange},
};

// Display-option items of the six slots after start-up: frequency, amplitude, train quality
// class, train species class, clicks per second, NBHF index.
constexpr int kDisplayOptionPresets[7] = {0, 0, 1, 3, 4, 2, 5};

}  // namespace

void TF_FormCreate(Object*) { FormCreateSteps().Run(); }

// The order of start-up. Rows without a call stand for routines that are not written yet; they are
// filled by name when their code lands.
HookTable MakeFormCreateSteps() {
  return HookTable{
      {"AdminModeOn", [] { files::AdminMode = true; }},
      // The program so starts outside admin mode, with the admin controls hidden.
      {"TF_AdminChange", [] { TF_AdminChange(F); }},
      {"WarnOnSmallScreen", WarnOnSmallScreen},
      {"ScaleToScreen", ScaleToScreen},
      {"ClearScratchLists", ClearScratchLists},
      {"BuildControlArrays", BuildControlArrays},
      {"TF_DefineColours", [] { TF_DefineColours(F); }},
      {"InitGlobalsAndTables", InitGlobalsAndTables},
      {"TF_ChangeLabelColours", [] { TF_ChangeLabelColours(F); }},
      {"ApplyDefaultEditValues", ApplyDefaultEditValues},
      {"SetTitleAndVersionLabels", SetTitleAndVersionLabels},
      {"PresetOpenDialog", PresetOpenDialog},
      {"HintHandler", [] {
         app().OnHint = files::TF_DisplayHint;
         desktop().SetCursor(Cursor::Arrow);
       }},
      {"PlaceMenuPage", PlaceMenuPage},
      {"SetStartValues", SetStartValues},
      {"SDCardFolder", {}},
      {"HideMenuPage", HideMenuPage},
      {"Canvas", [] {
         Canvas& canvas = F->GetCanvas();
         canvas.Brush.Color = F->GetColor();  // nothing is drawn until a screen is shown
         canvas.FillRect({0, 0, canvas.Width(), canvas.Height()});
         canvas.Font.Name = "Arial Unicode MS";
       }},
      {"HintTimes", [] {
         app().HintPause = 1000;
         app().HintHidePause = 5000;
       }},
      {"TF_SelectDisplayTimeUnit", [] { TF_SelectDisplayTimeUnit(&Ctl<Label>("Lbl30min")); }},
      {"TF_SetFileYaxisTypeToItsComboValue", [] {
         for (int FN = 1; FN <= files::MaxFileSlots; ++FN) TF_SetFileYaxisTypeToItsComboValue(FN);
       }},
      {"RecomputeYScales", RecomputeYScales},
      {"SetDisplayRect", SetDisplayRect},
      {"ScreenState", [] {
         files::ScreenDrawn = false;
         files::ScalesNeedRedraw = true;
       }},
      {"BigLbl", [] { Ctl<Label>("BigLbl").SetCaption("Click here to show or hide the menu"); }},
      {"FitToScreenBtn", [] {
         Ctl<Button>("FitToScreenBtn").SetEnabled(true);
         LastFormWidth = 100;
       }},
      {"WidenLinesOnWideScreens", WidenLinesOnWideScreens},
      {"ReadLineWidthSetting", ReadLineWidthSetting},
      // Drawings of the pages that are made at the controls' scaled sizes.
      {"PaintAnalysisCharts", {}},
  };
}

HookTable MakeDefaultEditSteps() {
  std::vector<HookTable::Row> rows;
  for (const tDefaultEditRow& row : kDefaultEditRows) rows.push_back({row.Handler, RunControlHandler(row.Control, row.Action)});
  rows.push_back({"TF_SetNBHFranges", files::SetNBHFranges});
  return HookTable(std::move(rows));
}

void ApplyDefaultEditValues() {
  DefaultEditSteps().Run();
  // Silent: the slots take these types later in start-up.
  for (int FN = 6; FN >= 1; --FN)
    Ctl<ComboBox>("File" + std::to_string(FN) + "DisplayOptionsCombo").SetItemIndex(kDisplayOptionPresets[FN]);
}

void BuildControlArrays() {
  files::BuildAmpCodeTables();
  if (Hooks.InitRateClassTable) Hooks.InitRateClassTable();
  files::BuildLogAmpTable();

  files::FillWarningRiskTexts();

  for (int FN = 1; FN <= 6; ++FN) {
    const std::string n = std::to_string(FN);
    DisplayOptionCombos[FN] = &Ctl<ComboBox>("File" + n + "DisplayOptionsCombo");
    GraphCombos[FN] = &Ctl<ComboBox>("GraphComboBox" + n);
    ExportFileBoxes[FN] = &Ctl<CheckBox>("ExportFile" + n);
  }
  for (int u = 0; u < static_cast<int>(UnitLabels.size()); ++u) UnitLabels[u] = &Ctl<Label>(kTimeUnits[u].LabelName);
  EncSpBoxes[0] = &Ctl<CheckBox>("EncSpUnclassedBox");
  for (int n = 1; n <= 6; ++n) {
    EncSpBoxes[n] = &Ctl<CheckBox>("Sp" + std::to_string(n) + "Box");
    EncSpBoxes[n]->SetEnabled(false);
  }
  files::InitLocalSp();
  InstallFileLayerCallbacks();
}

namespace {

// kHz whose colour train numbers 1..255 take.
constexpr uint8_t kTrainKhz[255] = {
    128, 50,  72,  32,  160, 96,  45,  100, 144, 33,  88,  56,  56,  130, 120, 60,  136, 35,  80,  50,  88,  104,
    69,  24,  152, 24,  96,  79,  64,  130, 56,  40,  132, 24,  76,  125, 44,  93,  108, 20,  148, 48,  92,  40,
    60,  33,  124, 80,  140, 86,  60,  80,  52,  150, 116, 28,  156, 92,  78,  40,  68,  97,  132, 30,  130, 108,
    74,  57,  42,  98,  160, 110, 146, 29,  90,  67,  97,  155, 122, 70,  138, 57,  82,  42,  83,  154, 114, 26,
    154, 120, 98,  28,  66,  83,  130, 50,  134, 107, 78,  92,  46,  31,  110, 22,  150, 37,  94,  54,  69,  139,
    126, 90,  142, 41,  86,  46,  63,  137, 118, 30,  158, 42,  102, 62,  104, 126, 40,  25,  129, 65,  160, 33,
    50,  97,  80,  105, 145, 81,  42,  58,  100, 113, 90,  65,  137, 73,  56,  41,  140, 105, 45,  25,  153, 89,
    73,  57,  38,  121, 86,  45,  133, 69,  100, 37,  52,  101, 60,  21,  149, 85,  30,  53,  145, 117, 43,  85,
    141, 77,  97,  45,  69,  109, 48,  29,  157, 93,  120, 52,  69,  125, 55,  35,  131, 103, 75,  35,  58,  99,
    62,  115, 147, 83,  113, 51,  26,  115, 130, 75,  139, 75,  95,  43,  62,  107, 88,  27,  155, 91,  38,  59,
    77,  123, 96,  55,  135, 71,  53,  39,  88,  103, 121, 23,  151, 87,  114, 55,  43,  119, 135, 95,  143, 79,
    104, 47,  67,  111, 130, 31,  159, 95,  42,  63,  81,  127, 77};

void BuildTrainColours() {
  TrainColours[0] = Rgb(128, 128, 128);
  for (int n = 1; n <= 255; ++n) TrainColours[n] = files::KhzColours[kTrainKhz[n - 1]];
}

}  // namespace

void InitGlobalsAndTables() {
  // The character sets, the default header settings and the blank minute record are constants of
  // the file layer; the read-error reports start blank.
  files::BuildLookupTables();
  files::InitFileSlots();
  ResetTrainLastPoints();
  BuildTrainColours();
}

void SetTitleAndVersionLabels() {
  Ctl<Label>("DataPosnLbl").SetCaption("Time @ pointer is shown here");
  Ctl<Label>("ClickCountLbl").SetCaption("N of clicks displayed is shown here");
  files::FKeyHelpText =
      " Next screen:F1   Show/Hide menu:F2  Refresh:F3  Filters ON/OFF:F4   UP/Downscale param under pointer:F5/F6   "
      "Graph (shift=omit VN1):F7  Clicks/s:F8    kHz:F9   SPL:F10   Do not redraw VN1:F11  Status/control panel:F12/shift";
  app().SetTitle("Vorn.exe");
  F->SetCaption("Vorn.exe");
  Ctl<Label>("BigLbl").SetCaption("Clicking here shows or hides the menu");
  // ClickFilterText and TrainFilterText keep the texts that the filter edits' handlers built: every
  // show writes them into the status panel and the pages again, and listings print them.
  constexpr const char* kVersions[][2] = {
      {"ExportVersionLbl", "3.2"},     {"ErrorEstimatorLbl", "2"},      {"DisplayVersionLbl", "2.13"},
      {"TNversionLbl", "1"},           {"PYRAVersionLbl", "1.0"},       {"VersionDateLbl", "3 Mar 2025"},
      {"TechnicalVersionLbl", "2.6"},  {"SettingsVersionLbl", "2.02"},  {"SocialCallVersionLbl", "0.4"},
  };
  for (const auto& [name, version] : kVersions) Ctl<Label>(name).SetCaption(version);
  StartYearText = Ctl<Edit>("FileYearEdit").Text();
  StartMonthText = Ctl<Edit>("FileMonthEdit").Text();
}

namespace {

constexpr Color kLightBlue = Rgb(220, 240, 255);
constexpr Color kLightGreen = Rgb(235, 255, 235);
constexpr Color kLightGrey = Rgb(240, 240, 240);
constexpr Color kLightPink = Rgb(255, 230, 230);
constexpr Color kClickableGreen = Rgb(40, 90, 0);

// Page colours in page order: blue for the display and file pages, green for the jobs, grey for
// the texts.
constexpr Color kPageColours[11] = {kLightGreen, kLightBlue, kLightBlue, kLightBlue, kLightGreen, kLightGreen,
                                    kLightBlue,  kLightGrey, kLightGreen, kLightGrey, kLightGreen};

// A red control keeps its warning colour ("ignore all filters", the chosen time unit).
bool ClickableOrEditable(const Control& c) {
  if (c.GetFont().Color == clRed) return false;
  if (dynamic_cast<const Edit*>(&c) || dynamic_cast<const ComboBox*>(&c) || dynamic_cast<const CheckBox*>(&c) ||
      dynamic_cast<const RadioGroup*>(&c))
    return true;
  return dynamic_cast<const Label*>(&c) && c.OnClick;
}

void MarkClickable(Control& parent) {
  for (const auto& child : parent.Children())
    if (auto* c = dynamic_cast<Control*>(child.get())) {
      if (ClickableOrEditable(*c)) c->SetFontColor(kClickableGreen);
      MarkClickable(*c);
    }
}

}  // namespace

void TF_ChangeLabelColours(Object*) {
  F->SetFontColor(clBlack);
  for (int i = 0; i < 11; ++i) Ctl<TabSheet>(kPageNames[i]).SetColor(kPageColours[i]);
  Ctl<Panel>("ReadLiskpanel").SetColor(kLightPink);
  Ctl<Shape>("DolShape").SetBrushColor(Rgb(225, 140, 0));
  Ctl<Shape>("NBHFshape").SetBrushColor(Rgb(93, 30, 255));
  Ctl<Shape>("LoQShape").SetBrushColor(Rgb(70, 130, 0));
  Ctl<Shape>("SonarShape").SetBrushColor(clMaroon);
  // Green text marks what can be clicked or edited.
  MarkClickable(Ctl<PageControl>("pp"));
  MarkClickable(Ctl<Panel>("ControlPanel"));
  Ctl<Label>("BigLbl").SetFontColor(kClickableGreen);
}

}  // namespace display
