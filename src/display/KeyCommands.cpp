/*
 * Maps key releases in the main window to commands through a table. Each row of kKeys names a key,
 * the modifiers it needs, an optional condition and a command name with an argument. KeyRowFor
 * picks the first row that matches. The caller then looks the row's name up in the map from
 * KeyCommands and runs that command with the press and the row's argument. The map starts from
 * OwnCommands and can be replaced entry by entry; ResetKeyCommands rebuilds it whole. Most
 * commands act by calling the window's own click handlers, with the main window F or a named
 * button as sender.
 */
#include "display/KeyCommands.h"

#include "display/AdminMode.h"
#include "display/BandTypes.h"
#include "display/Bands.h"
#include "display/DisplayOptions.h"
#include "display/FastForward.h"
#include "display/FilterControls.h"
#include "display/Hooks.h"
#include "display/Layout.h"
#include "display/MenuPage.h"
#include "display/Navigation.h"
#include "display/Pointer.h"
#include "display/ResultsMemo.h"
#include "display/ScreenGrab.h"
#include "display/ScreenHistory.h"
#include "display/SettingsFiles.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "display/YScales.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"

#include <string>

namespace display {

using namespace platform;
using files::Fs;

namespace {

// ---- Conditions

bool BelowDisplayTop(const tKeyPress& p) { return p.Y > DisplayTop; }
// Ties keypad + and - to a running fast forward; otherwise the key matches no row and does
// nothing.
bool FastForwardRunning(const tKeyPress&) { return files::FastForwardOn; }
bool InAdminMode(const tKeyPress&) { return files::AdminMode; }
// True when the display's time unit is the click-level unit, as opposed to minute screens.
bool AtClickUnit(const tKeyPress&) { return IsClickUnit(DisplayTimeUnit); }
// Ctrl+S reaches Spike only when both hold; otherwise it falls through to NextValidationSample in
// the row after.
bool AdminAtClickUnit(const tKeyPress& p) { return InAdminMode(p) && AtClickUnit(p); }

using M = tModifiers;

// Row order decides, since the first matching row wins. A specific modifier row must come before
// its Any row: F2 alone shows the menu, while F2 with any modifier saves the filter settings.
// Because Ctrl matches only Ctrl held alone, Ctrl+Shift+T skips the Ctrl row and reaches the
// CtrlShift row. F1 with Ctrl or Alt matches no row.
constexpr tKeyRow kKeys[] = {
    {vkEscape, M::Any, nullptr, "Esc", 0},
    {vkHome, M::Any, nullptr, "ShowFromStart", 0},
    {vkEnd, M::Any, nullptr, "ShowRangeEnd", 0},
    {vkLeft, M::Any, BelowDisplayTop, "ShowScreenAtPointer", 1},   // the screen that ends there
    {vkRight, M::Any, BelowDisplayTop, "ShowScreenAtPointer", 2},  // the screen that starts there
    {vkDown, M::Any, BelowDisplayTop, "ShowScreenAtPointer", 3},   // one unit finer around it
    {vkUp, M::Any, BelowDisplayTop, "ShowScreenAtPointer", 4},     // one unit coarser around it
    {'1', M::Any, nullptr, "NumberKey", 1},
    {'2', M::Any, nullptr, "NumberKey", 2},
    {'3', M::Any, nullptr, "NumberKey", 3},
    {'4', M::Any, nullptr, "NumberKey", 4},
    {'5', M::Any, nullptr, "NumberKey", 5},
    {'6', M::Any, nullptr, "NumberKey", 6},
    {'7', M::Any, nullptr, "NumberKey", 7},
    {'8', M::Any, nullptr, "NumberKey", 8},
    {'9', M::Any, nullptr, "NumberKey", 9},
    {vkAdd, M::Any, FastForwardRunning, "FastForwardFaster", 0},
    {vkSubtract, M::Any, FastForwardRunning, "FastForwardSlower", 0},
    {'C', M::Any, nullptr, "CompareRun", 0},
    {'F', M::Ctrl, nullptr, "SaveFilterSettings", 0},
    {'G', M::Ctrl, nullptr, "ScreenGrab", 0},
    {'P', M::Ctrl, nullptr, "FillFreeSlots", 0},
    {'Q', M::Ctrl, nullptr, "AssessClustering", 0},
    {'R', M::Ctrl, InAdminMode, "ShowNextScreenStart", 0},
    {'S', M::Ctrl, AdminAtClickUnit, "Spike", 0},
    {'S', M::Ctrl, nullptr, "NextValidationSample", 0},
    {'T', M::Ctrl, nullptr, "PutTimeIntoJotter", 0},
    {'T', M::CtrlShift, nullptr, "PutTimeIntoJotter", 1},  // without asking for a note
    {'X', M::Ctrl, AtClickUnit, "ExpandDisplay", 0},
    {'Z', M::Ctrl, nullptr, "GoBackInHistory", 0},
    {vkF1, M::None, nullptr, "ShowNextScreen", 0},
    {vkF1, M::Shift, nullptr, "ShowStoredTime", 0},
    {vkF2, M::None, nullptr, "ShowMenu", 0},
    {vkF2, M::Any, nullptr, "SaveFilterSettings", 0},
    {vkF3, M::None, nullptr, "Refresh", 0},
    {vkF3, M::Shift, nullptr, "RefreshWithoutRawFiles", 0},
    {vkF4, M::Shift, nullptr, "ToggleUnclassed", 0},
    {vkF4, M::Any, nullptr, "ToggleIgnoreFilters", 0},
    {vkF5, M::Any, nullptr, "HalveYScale", 0},
    {vkF6, M::Any, nullptr, "DoubleYScale", 0},
    {vkF7, M::Shift, nullptr, "GraphWithOmitToggled", 0},
    {vkF7, M::Any, nullptr, "Graph", 0},
    {vkF8, M::Shift, nullptr, "ToggleWaveform", 0},
    {vkF8, M::Any, nullptr, "BandChoice", 2},  // "Clicks/sec"
    {vkF9, M::Any, nullptr, "BandChoice", 0},  // "Frequency"
    {vkF10, M::Any, nullptr, "BandChoice", 1},  // "Amplitude"
    {vkF11, M::Shift, nullptr, "ToggleOmitFromGraphs", 0},
    {vkF11, M::Any, nullptr, "ToggleDoNotRedraw", 0},
    {vkF12, M::Shift, nullptr, "ControlPanel", 0},
    {vkF12, M::Any, nullptr, "StatusPanel", 0},
};

// ---- Commands

Button& Btn(const char* name) { return Ctl<Button>(name); }

// A box of the window toggled through its setter, so that its click handler runs; false when the
// window has no such box (its subsystem has not made it).
bool Toggle(const char* name) {
  // Find gives nullptr when the window has no box of that name, so the toggle is skipped.
  auto* box = F->Find<CheckBox>(name);
  if (box) box->SetChecked(!box->Checked());
  return box != nullptr;
}

// Mode 2 shows the screen that starts at the given x. Starting at DisplayLeft redraws the current
// click screen in place; minute screens are left as they are.
void RedrawAtClickUnit() {
  if (IsClickUnit(DisplayTimeUnit)) ShowScreenAt(DisplayLeft, 2);
}

// A routine another part of the program owns, run with the main window as sender.
void RunSenderHook(const std::function<void(Object*)>& hook) {
  // An empty hook does nothing, so keys for parts that never set their hook stay silent.
  if (hook) hook(F);
}

// The same hook is also used by GraphWithOmitToggled.
void Graph() { RunSenderHook(Hooks.TF_GraphCurrentWindowBtnClick); }

// Key C: screen after screen until the two train files of slots 1..3 differ on one.
void CompareRun() {
  // At least two files must be open and the display must be at the click unit; the type check
  // below then needs two of slots 1..3 to hold the same type.
  if (files::NofOpenFiles < 2 || !IsClickUnit(DisplayTimeUnit)) {
    files::ShowMsg("Works only in high res when there are two VN3 or LK3 files open in f1..f3");
    return;
  }
  // Counts open slots among 1..3 with the given file type; for example, VN3 in slots 1 and 3 with
  // LK3 in slot 2 gives a pair for VN3 only.
  const auto pairOf = [](files::TFileType type) {
    int n = 0;
    for (int FN = 1; FN <= 3; ++FN) n += Fs[FN].Open && Fs[FN].FileType == type ? 1 : 0;
    return n >= 2;
  };
  if (!pairOf(files::ftVN3) && !pairOf(files::ftLK3)) {
    files::ShowMsg("Works only when there are two VN3 or two LK3 files open in f1..f3");
    return;
  }
  Ctl<Label>("BigLbl").SetCaption("Comparing files");
  // EscPressed is cleared so an earlier Esc does not end the run at once; the GoOnBtn click then
  // starts stepping through screens.
  files::CompareRunActive = true;
  EscPressed = false;
  TF_StartBtnClick(&Btn("GoOnBtn"));
}

// Ctrl+P: the file of the open dialog into every vacant slot, and the graph types of the interval
// trends view. Occupied slots keep their files, also when the open ones are not the first ones.
void FillFreeSlots() {
  // Every vacant slot gets this same file name. The loop checks only Open, so a slot whose open
  // fails stays vacant.
  const std::string name = Ctl<OpenDialog>("OpenDialog").FileName;
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
    if (!Fs[FN].Open) files::OpenFileInSlot(name, FN, false);
  // Indexed by slot number, so entry 0 is not read: slots 1 to 4 get item 22, slot 5 gets item 1
  // and slot 6 gets item 0.
  constexpr int kGraphItems[7] = {0, 22, 22, 22, 22, 1, 0};
  // Slots without a graph combo are skipped.
  for (int n = 1; n <= files::MaxFileSlots; ++n)
    if (GraphCombos[n]) GraphCombos[n]->SetItemIndex(kGraphItems[n]);
}

// Ctrl+S: the screen that ends at the next sampling minute of the slot chosen for action.
void NextValidationSample() {
  // Needs a valid slot and the click unit; otherwise the key does nothing and shows no message.
  const int FN = files::FileForAction;
  if (FN < 1 || FN > files::MaxFileSlots || !IsClickUnit(DisplayTimeUnit)) return;
  files::TFileRec& f = Fs[FN];
  // SampleListPtr is the index of the next minute to show, and it moves on by one per press. Once
  // it reaches the end of the list, the message below appears on every further press until the
  // list is set again.
  if (!f.ValidationSampleMinsListed) return;
  const int32_t p = f.SampleListPtr;
  const auto count = static_cast<int32_t>(f.SampleMins.size());
  if (p < 0 || p >= count) {
    files::ShowMsg("Last sampling minute already shown. Set new sampling points if required.");
    return;
  }
  const int32_t minute = f.SampleMins[static_cast<size_t>(p)];
  // The minute becomes the end of the screen, with 0 as its second part; all files are moved there
  // before the screen is drawn.
  files::ScreenEndTime = {minute, 0};
  files::GoToTimeInAllFiles(minute, 0);
  // The memo line holds the 1-based sample number, the date-time text and a trailing tab.
  if (Ticked("PutSamplingTimesInResults"))
    files::AddDataMemoLine(std::to_string(p + 1) + "\t" + files::MinuteToDateTimeText(minute) + "\t");
  ShowScreenEndingAt(files::ScreenEndTime);
  // A screen with no clicks is skipped by drawing the next one at once.
  if (f.ClicksInThisScreen == 0) TF_StartBtnClick(&Btn("GoOnBtn"));
  f.SampleListPtr = p + 1;
  // With ten minutes listed and p at 2, the caption reads "Sample 3 of 10".
  Ctl<Label>("CurrentActivityLbl").SetCaption("Sample " + std::to_string(p + 1) + " of " + std::to_string(count));
}

// F8, F9, F10: the band under the pointer takes the item of its display-option box.
void BandChoice(const tKeyPress& p, int item) {
  // Slot of the band under the pointer; positions outside any band give a number outside
  // 1..MaxFileSlots and the key is ignored.
  const int FN = FileAtPoint(p.X, p.Y);
  if (FN < 1 || FN > files::MaxFileSlots) return;
  if (ComboBox* box = DisplayOptionCombos[FN]) box->SetItemIndex(item);
  TF_SetFileYaxisTypeToItsComboValue(FN);
  // Minute screens keep their picture until they are redrawn.
  if (IsClickUnit(DisplayTimeUnit)) TF_RefreshBtnClick(F);
}

using tPlain = void (*)();

// A command that needs neither the press nor the row's argument.
tKeyCommand Plain(tPlain run) {
  // The command ignores the press and the row's argument; a lambda without captures passes here as
  // a plain function pointer.
  return [run](const tKeyPress&, int) { run(); };
}

// Keys are the Command names used in kKeys; std::less<> lets lookups take a string view or a C
// string without building a std::string.
std::map<std::string, tKeyCommand, std::less<>> OwnCommands() {
  return {
      {"Esc", Plain([] {
         // Stops any fast forward, and EscPressed tells a running screen sequence, such as a
         // compare run, to stop.
         files::FastForwardOn = false;
         EscPressed = true;
       })},
      {"ShowFromStart", Plain([] { TF_StartBtnClick(&Btn("StartBtn")); })},
      {"ShowRangeEnd", Plain(ShowLastScreenOfRange)},
      {"ShowScreenAtPointer", [](const tKeyPress& p, int mode) { ShowScreenAt(p.X, mode); }},
      {"NumberKey", [](const tKeyPress&, int digit) { LastNumberKey = digit; }},
      {"FastForwardFaster", Plain([] { TF_FastForwardButtonClick(&Btn("FastForwardButton")); })},
      {"FastForwardSlower", Plain([] { TF_FastForwardButtonClick(F); })},
      {"CompareRun", Plain(CompareRun)},
      {"SaveFilterSettings", Plain([] { TF_SaveFilterSettingsBtnClick(F); })},
      {"Spike", Plain([] { TF_SpikeBtnClick(F); })},
      {"PutTimeIntoJotter",
       [](const tKeyPress& p, int skipQuestion) { TF_PutTimeIntoJotter({p.X, p.Y}, skipQuestion != 0); }},
      {"ScreenGrab", Plain(StartScreenGrab)},
      {"FillFreeSlots", Plain(FillFreeSlots)},
      {"AssessClustering", Plain([] { RunSenderHook(Hooks.TF_AssessClusteringBtnClick); })},
      {"ShowNextScreenStart", Plain([] { files::ShowMsg("NextScrnStart " + std::to_string(NextShowStart().Mn)); })},
      {"NextValidationSample", Plain(NextValidationSample)},
      {"ExpandDisplay", Plain([] { TF_ExpandDisplay(F); })},
      {"GoBackInHistory", Plain([] { TF_GoBackToPrevHiResScreen(F); })},
      {"ShowNextScreen", Plain([] { TF_StartBtnClick(&Btn("GoOnBtn")); })},
      {"ShowStoredTime", Plain(ShowScreenAtStoredTime)},
      {"ShowMenu", Plain([] { TF_MenuBtnClick(F); })},
      {"Refresh", Plain([] { TF_RefreshBtnClick(F); })},
      {"RefreshWithoutRawFiles", Plain([] {
         // One redraw without the LK1 and VN1 files, whatever the box says.
         SkipRawFileRedraw = true;
         // SkipRawFileRedraw is set for this one refresh and then put back to whatever the box
         // says.
         TF_RefreshBtnClick(F);
         SkipRawFileRedraw = Ticked("DoNotRedrawLK1VN1filesChk");
       })},
      {"ToggleUnclassed", Plain([] {
         // Redraws only at the click unit; minute screens stay until the next redraw.
         Toggle("UnclassedSpBox");
         RedrawAtClickUnit();
       })},
      {"ToggleIgnoreFilters", Plain([] {
         // The filter handler and the redraw run even when the box does not exist.
         Toggle("IgnoreFilters");
         TF_IgnoreFiltersClick(F);
         RedrawAtClickUnit();
       })},
      {"HalveYScale", Plain(HalveYScaleMax)},
      {"DoubleYScale", Plain(DoubleYScaleMax)},
      {"Graph", Plain(Graph)},
      {"GraphWithOmitToggled", Plain([] {
         Toggle("OmitLK1VN1fromGraphs");
         Graph();
       })},
      {"ToggleWaveform", Plain([] {
         Toggle("ShowWaveform");
         TF_RefreshBtnClick(F);
       })},
      {"BandChoice", BandChoice},
      {"ToggleOmitFromGraphs", Plain([] { Toggle("OmitLK1VN1fromGraphs"); })},
      {"ToggleDoNotRedraw", Plain([] {
         // The flag is read back from the box rather than flipped, so it matches the box even when
         // the box is missing.
         Toggle("DoNotRedrawLK1VN1filesChk");
         SkipRawFileRedraw = Ticked("DoNotRedrawLK1VN1filesChk");
       })},
      {"ControlPanel", Plain([] {
         // F12 with Shift toggles the control panel, hiding it through its hide button's handler
         // or showing it through the label's handler.
         if (Ctl<Panel>("ControlPanel").Visible())
           TF_HideControlPanelBtnClick(F);
         else
           TF_ShowControlsLblClick(F);
       })},
      {"StatusPanel", Plain([] { TF_ShowDisplayStatusPanelLblClick(F); })},
  };
}

}  // namespace

// None, Shift and Ctrl need exactly that set. CtrlShift needs both bits and ignores others, so
// Ctrl+Shift+Alt also matches.
bool ModifiersMatch(tModifiers m, ShiftState shift) {
  switch (m) {
    case M::None: return shift == ssNone;
    case M::Shift: return shift == ssShift;
    case M::Ctrl: return shift == ssCtrl;
    case M::CtrlShift: return (shift & (ssCtrl | ssShift)) == (ssCtrl | ssShift);
    case M::Any: return true;
  }
  // Reached only for a value outside the enum.
  return false;
}

// The span covers the whole constexpr table in row order.
std::span<const tKeyRow> KeyTable() { return kKeys; }

// A linear scan in table order; a row's condition runs only after its key and modifiers match.
const tKeyRow* KeyRowFor(const tKeyPress& press) {
  for (const tKeyRow& row : kKeys)
    if (row.Key == press.Key && ModifiersMatch(row.Modifiers, press.Shift) && (!row.Condition || row.Condition(press)))
      return &row;
  return nullptr;
}

std::map<std::string, tKeyCommand, std::less<>>& KeyCommands() {
  // Built on first use and kept for the program's life; the returned reference lets callers
  // replace entries.
  static std::map<std::string, tKeyCommand, std::less<>> commands = OwnCommands();
  return commands;
}

// Replaces the whole map, so recorders and any added names are dropped.
void ResetKeyCommands() { KeyCommands() = OwnCommands(); }

}  // namespace display
