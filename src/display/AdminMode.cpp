/*
 * Switches admin mode on and off, which shows or hides a fixed set of developer controls and
 * retitles the title label; AddAdminControls builds those controls once on the form. Each test
 * button hands a fixed list of spike test files to the batch train finder hook through the main
 * open dialog and UsePresetFileList. The loop repeats the full list at sixteen sensitivities and
 * copies ClipList into a memo after each run. TF_SpikeBtnClick uses File 1's minute-start index to
 * find the byte range of the chosen minutes, then appends that range to a chosen spike file.
 * AdminPasswordAccepted is reset whenever the mode toggles or the controls are built, so the
 * access code is asked for again in each admin period.
 */
#include "display/AdminMode.h"

#include "display/ClickPlotters.h"
#include "display/DisplayRange.h"
#include "display/Hooks.h"
#include "display/MenuPage.h"
#include "display/Navigation.h"
#include "display/Placer.h"
#include "display/SettingsFiles.h"
#include "display/SpikeFile.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/DiskFiles.h"
#include "files/FileDialogs.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/MinuteMaps.h"
#include "files/SharedState.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace display {

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Shown in admin mode only; those of subsystems that have not made them are passed over.
constexpr const char* kAdminControls[] = {
    "ShowTopLineMean", "TargetCalibAmpEdit", "TargetCalibAmpLbl", "ExportScores", "CreateHydrophoneReportBtn", "TempEditLbl",
    "YebTempEdit",     "CalibGainLbl",       "CalibGainEdit", "MeanSplLbl",                "LoadShortBtn",
    "LoadFullBtn",     "CetBtn",             "NoiseBtn",     "LoopBtn",
};

// Each list is looked up in TestFilesFolder in the order written. The first name found becomes the
// open dialog's FileName.
constexpr std::initializer_list<const char*> kShortFiles = {"Spike fast dol.VN1", "Spike DOLshort.VN1", "Spike NBHF.VN1",
                                                            "Spike sonar.VN1", "Spike NonDol.VN1"};
constexpr std::initializer_list<const char*> kCetFiles = {"Spike fast dol.VN1", "Spike DOLshort.VN1",
                                                          "Spike missed HP.VN1", "Spike NBHF.VN1", "Spike sonar.VN1"};
constexpr std::initializer_list<const char*> kNoiseFiles = {"Spike xNoise Mixed.VN1", "Spike xSand.VN1",
                                                            "Spike HK noise.VN1"};
constexpr std::initializer_list<const char*> kFullFiles = {"Spike fast dol.VN1", "Spike DOLshort.VN1", "Spike NBHF.VN1",
                                                           "Spike sonar.VN1", "Spike xNoise Mixed.VN1"};

// The batch finder is reached only through a hook. When the hook is unset, a three-second message
// says so and the test run stops before any file is looked up.
bool BatchFinderPresent() {
  if (Hooks.TF_FindTrainsInBatchBtnClick) return true;
  files::ShowTimedMessage(3000, "The batch train finder is not part of this version");
  return false;
}

// The test files in the test folder, in their order; false, with the missing file named, when one
// is not there.
bool TestFilePaths(std::initializer_list<const char*> names, std::vector<std::string>& paths) {
  // Each name is matched in any letter case, and the path actually found is kept rather than the
  // listed spelling. On a miss, paths still holds the files found before the missing one, but the
  // callers return without using it.
  const fs::path folder = TestFilesFolder();
  paths.clear();
  for (const char* name : names) {
    const fs::path found = files::FindFileAnyCase(folder / name);
    if (found.empty()) {
      files::ShowMsg((folder / name).string() + " not found");
      return false;
    }
    paths.push_back(found.string());
  }
  return true;
}

void RunTestFiles(Object* Sender, std::initializer_list<const char*> names) {
  if (!BatchFinderPresent()) return;
  std::vector<std::string> paths;
  if (!TestFilePaths(names, paths)) return;
  OpenDialog& dialog = files::MainOpenDialog();
  // Setting the dialog's list and UsePresetFileList before calling the hook lets the batch finder
  // take these files instead of asking the user. paths holds one entry per listed name here.
  dialog.Files = paths;
  dialog.FileName = paths.front();
  UsePresetFileList = true;
  Hooks.TF_FindTrainsInBatchBtnClick(Sender);
}

// File 1's minutes to add: its selection, or the minute in the middle of the screen when the
// selection is the whole file. False when they do not lie in its minute index.
bool SpikeMinutes(files::TFileRec& f, int32_t& first, int32_t& last) {
  // A selection that covers every logged minute is itself narrowed to the middle minute of the
  // screen. File 1 therefore keeps that one-minute selection after this call.
  if (f.FirstProcessMin == f.FirstLoggedMin && f.LastProcessMin == f.LastLoggedMin)
    f.FirstProcessMin = f.LastProcessMin = XposnToRecTime((DisplayLeft + DisplayRight) / 2).Mn;
  first = f.FirstProcessMin;
  last = f.LastProcessMin;
  // Entries 0 .. MinStartsWritten hold the minutes' starts and the end of the last one.
  const int64_t entries = std::min<int64_t>(f.MinStartsWritten, static_cast<int64_t>(f.MinStarts.size()) - 1);
  // index(last) + 1 must be a readable entry. Example: FirstLoggedMin 100, last 159 and 60 entries
  // gives 159 - 100 + 1 = 60 <= 60, and entry 60 marks the end of minute 159.
  return first >= f.FirstLoggedMin && first <= last && int64_t{last} - f.FirstLoggedMin + 1 <= entries;
}

}  // namespace

// Turning the mode on also ticks IPIbeforeChk, SonarBox and UnclassedSpBox, sets MarkPrecedingGaps
// and clears EncSpInUse. Turning it off unticks only IPIbeforeChk and returns the page control to
// FilesAndDisplay.
void TF_AdminChange(Object*) {
  files::AdminMode = !files::AdminMode;
  const bool on = files::AdminMode;
  Label& title = Ctl<Label>("SoftwareTitleStateLbl");
  title.SetFontColor(on ? clRed : clBlack);
  title.SetCaption(on ? "App: Vorn.exe  in ADMIN mode" : "App: Vorn.exe");
  for (const char* name : kAdminControls)
    if (auto* c = F->Find<Control>(name)) c->SetVisible(on);
  if (auto* ipi = F->Find<CheckBox>("IPIbeforeChk")) ipi->SetChecked(on);
  if (on) {
    Ctl<CheckBox>("SonarBox").SetChecked(true);
    Ctl<CheckBox>("UnclassedSpBox").SetChecked(true);
    MarkPrecedingGaps = true;
    files::Filters.EncSpInUse = false;
  } else {
    Ctl<PageControl>("pp").SetActivePage(&Ctl<TabSheet>("FilesAndDisplay"));
  }
  // Any change of mode means the access code has to be given again.
  AdminPasswordAccepted = false;
}

void TF_Image1DblClick(Object* Sender) {
  TF_AdminChange(Sender);
  ShowDeveloperWindow();
}

void ShowDeveloperWindow() {
  Form* dev = app().FindForm("DevF");
  if (!dev) return;
  // A hidden window is first moved to the corner of the menu pages; a window already visible keeps
  // its place.
  if (!dev->Visible()) {
    const Point corner = MenuPagesScreenCorner();
    dev->SetBounds(corner.X, corner.Y, dev->Width(), dev->Height());
  }
  dev->Show();
}

// Outside admin mode this does nothing. Once the code is accepted there is no further prompt until
// the flag is reset. A cancelled or wrong entry leaves the flag false and shows the message.
void AskAdminPassword() {
  if (!files::AdminMode) return;
  if (!AdminPasswordAccepted) {
    std::string code;
    if (dialogs().InputQuery("Admin Access Required", "Please enter the admin password:", code) && code == "RabTov")
      AdminPasswordAccepted = true;
  }
  if (!AdminPasswordAccepted) files::ShowMsgOnScreen("Incorrect password, user headers will be used.");
}

std::string TestFilesFolder() {
  // An empty variable counts as unset. Without HOME, the folder is taken relative to the working
  // directory.
  if (const char* folder = std::getenv("VORN_TEST_FILES"); folder && *folder) return folder;
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / "SpikeAndTestFiles").string();
}

void TF_LoadShortBtnClick(Object* Sender) { RunTestFiles(Sender, kShortFiles); }
void TF_CetBtnClick(Object* Sender) { RunTestFiles(Sender, kCetFiles); }
void TF_NoiseBtnClick(Object* Sender) { RunTestFiles(Sender, kNoiseFiles); }
void TF_LoadFullBtnClick(Object* Sender) { RunTestFiles(Sender, kFullFiles); }
void TF_LoopBtnClick(Object*) { RunSensitivityLoop(); }

void RunSensitivityLoop() {
  // Checked once: sixteen messages would say the same.
  std::vector<std::string> paths;
  if (!BatchFinderPresent() || !TestFilePaths(kFullFiles, paths)) return;
  // s runs -10, -8 .. 20, which is sixteen runs. ClipList is cleared before each run, so the memo
  // receives each run's lines in turn. When there is no TNsensitivityEdit, every run uses the same
  // sensitivity.
  for (int s = -10; s <= 20; s += 2) {
    files::ClipList.Clear();
    if (auto* sensitivity = F->Find<Edit>("TNsensitivityEdit")) sensitivity->SetText(std::to_string(s));
    TF_LoadFullBtnClick(&Ctl<Button>("LoadFullBtn"));
    StringList& listing = Ctl<Memo>("ExportListingMemo").Lines();
    for (const std::string& line : files::ClipList.Lines()) listing.Add(line);
  }
}

void TF_SpikeBtnClick(Object*) {
  files::TFileRec& f = files::Fs[1];
  // Only an open VN1 file in slot 1 is handled. It is mapped first if needed, so that MinStarts is
  // filled before it is read.
  if (!f.Open || f.FileType != files::ftVN1) return;
  if (!f.Mapped) files::MapVNFile(1, files::RefreshMapFiles);
  int32_t first = 0, last = 0;
  if (!SpikeMinutes(f, first, last)) {
    files::ShowMsgOnScreen("The minutes to add are not in " + f.ShortName);
    return;
  }
  const auto index = [&f](int32_t minute) { return static_cast<size_t>(int64_t{minute} - f.FirstLoggedMin); };
  // start and count are MinStarts values times 16, and the message later divides count by 16 to
  // report clicks. Example: entries 1000 and 1250 give start 16000, count 4000 and "250 clicks
  // added".
  const int64_t start = f.MinStarts[index(first)] * 16;
  const int64_t count = (f.MinStarts[index(last) + 1] - f.MinStarts[index(first)]) * 16;
  if (files::MsgDlgAt("Mode = Admin\r\nDo you wish to add " + std::to_string(int64_t{last} - first + 1) + " minutes?",
                      MsgDlgType::Confirmation, mbYesNo) != mrYes)
    return;
  OpenDialog& dialog = Ctl<OpenDialog>("OpenSpikeDialog");
  if (!dialog.Execute()) return;
  const std::string spike = dialog.FileName;
  // The file's own name, whatever folder it is in, marks it as a test file.
  const bool testFile = AsciiLower(FileNamePart(spike)).find("spike") != std::string::npos;
  // The name must contain "spike" in any letter case and end in '1'. A refusal refreshes the
  // display and adds nothing.
  const char* refusal = !testFile ? "File name does not contain spike" : spike.back() != '1' ? "Not an VN1 file" : nullptr;
  if (refusal) {
    files::ShowMsgOnScreen(refusal);
    TF_RefreshBtnClick(F);
    return;
  }
  // The screen's end time is kept so that the same screen is shown again after the append and
  // after the selection is cleared.
  const files::tRecTime screenEnd = files::ScreenEndTime;
  std::string error;
  if (!AppendToSpikeFile(f.Name, start - 16, count, spike, error)) {
    files::ShowMsgOnScreen(error);
    TF_RefreshBtnClick(F);
    return;
  }
  // The spike file's old map no longer fits it.
  if (!files::RemoveSiblingFiles(spike, ".v1m", error)) files::AddErrorsMemoLine("Old minute map not removed: " + error);
  files::ShowTimedMessage(1000, std::to_string(count / 16) + " clicks added to " + FileNamePart(spike));
  TF_ClearSelection();
  ShowScreenEndingAt(screenEnd);
}

// Both flags start false whenever the controls are built. The five buttons sit 76 pixels apart on
// the Trains page at x = 640, 716, 792, 868 and 944.
void AddAdminControls(Form& f) {
  AdminPasswordAccepted = false;
  MarkPrecedingGaps = false;
  TabSheet& trains = f.Get<TabSheet>("Trains");
  const struct {
    const char* Name;
    const char* Caption;
    NotifyEvent Handler;
  } buttons[] = {
      {"LoopBtn", "loop", TF_LoopBtnClick},       {"LoadShortBtn", "short", TF_LoadShortBtnClick},
      {"CetBtn", "cet", TF_CetBtnClick},          {"NoiseBtn", "se", TF_NoiseBtnClick},
      {"LoadFullBtn", "full", TF_LoadFullBtnClick},
  };
  int x = 640;
  for (const auto& b : buttons) {
    Button* button = Put<Button>(trains, b.Name, x, 520, 70, 26);
    button->SetCaption(b.Caption);
    // The hint holds the folder as it is when the buttons are built; a later change of the
    // variable does not reach it.
    button->SetHint("Finds the trains of the spike test files in " + TestFilesFolder());
    button->OnClick = b.Handler;
    x += 76;
  }

  TabSheet& navigation = f.Get<TabSheet>("dev");
  // The picture is drawn once at 400 by 260 on a blue fill and is stretched to the control.
  // Double-clicking it toggles admin mode.
  auto* image = Put<Image>(navigation, "Image1", 1140, 10, 400, 260);
  RasterCanvas& picture = image->Picture();
  picture.SetSize(image->Width(), image->Height(), RgbHex(0x5A7FA8));
  picture.Font.Name = "Arial";
  picture.Font.PixelSize = 36;
  picture.Font.Color = clWhite;
  picture.Brush.Style = BrushStyle::Clear;
  picture.TextOut(24, 20, "Vorn.exe");
  image->SetStretch(true);
  image->OnDblClick = TF_Image1DblClick;

  // The dialog is added to the form so that TF_SpikeBtnClick can find it by name.
  auto* spike = f.Add<OpenDialog>("OpenSpikeDialog");
  spike->Title = "Open Spike ....VN1  ";
  spike->Filter = "VN1 files|*.VN1|All files|*.*";

  PutLabel(f.Get<TabSheet>("About"), "SoftwareTitleStateLbl", "Software:  Vorn.exe", 400, 10, 360);
}

}  // namespace display
