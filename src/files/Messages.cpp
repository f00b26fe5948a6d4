/*
 * Thin wrappers that send user messages through the platform dialog service and write to
 * main-window controls found by name. Each control helper looks its control up on every call. When
 * the main form or the control is missing, the helper does nothing, so these are safe to call
 * before the main window exists.
 */
#include "files/Messages.h"

#include "files/DisplayCallbacks.h"
#include "files/MainWindowControls.h"
#include "files/RangeError.h"
#include "platform/Controls.h"

namespace files {

void ShowMsg(const std::string& text) { platform::dialogs().ShowMessage(text); }

void ShowMsgOnScreen(const std::string& text) {
  platform::dialogs().MessageDlg(text, platform::MsgDlgType::Information, platform::mbOK,
                                 {platform::DialogPlace::Kind::ScreenCenter, {}});
}

int MsgDlgAt(const std::string& text, platform::MsgDlgType type, platform::MsgDlgButtons buttons,
             platform::DialogPlace place) {
  return platform::dialogs().MessageDlg(text, type, buttons, place);
}

void ShowTimedMessage(int ms, const std::string& text) {
  if (ms < 0) RaiseRangeError("timed message time");
  const platform::Form* main = platform::app().MainForm();
  // A minimised main window drops the notice silently. The range check above runs first, so a
  // negative time is still an error even then.
  if (main && main->GetWindowState() == platform::WindowState::Minimized) return;
  platform::dialogs().TimedMessage(ms, text);
}

void AddDataMemoLine(const std::string& text) {
  if (auto* memo = MainWindowControl<platform::Memo>("DataMemo")) memo->Lines().Add(text);
}

void AddDataMemoLineIfFewer(int n, const std::string& text) {
  auto* memo = MainWindowControl<platform::Memo>("DataMemo");
  if (memo && memo->Lines().Count() < n) memo->Lines().Add(text);
}

void ShowResultsPage() {
  auto* pp = MainWindowControl<platform::PageControl>("pp");
  // Hidden control pages are first shown through the display's menu-button handler. The Results
  // tab is selected only when both controls are found.
  if (pp && !pp->Visible()) Display().TF_MenuBtnClick();
  auto* results = MainWindowControl<platform::TabSheet>("Results");
  if (pp && results) pp->SetActivePage(results);
}

void TF_DisplayHint(platform::Object*) {
  if (auto* lbl = MainWindowControl<platform::Label>("MenuLbl"))
    lbl->SetCaption("  " + platform::LongHint(platform::app().Hint()));
}

}  // namespace files
