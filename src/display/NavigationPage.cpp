/*
 * Builds the controls on the tab sheet named "dev" from the top down and binds their handlers,
 * which live in the pointer, go-to-time and time-selection code. A running y steps one row per
 * line of controls. The selection labels on other pages, the scroll timer and the upload list's
 * "clear list" button are bound here too. FinishPointerControls has to run after the other pages
 * are built, because it only touches controls those pages made.
 */
#include "display/NavigationPage.h"

#include "display/GoToTime.h"
#include "display/Placer.h"
#include "display/Pointer.h"
#include "display/PointerReadout.h"
#include "display/TimeSelection.h"

#include <string>

namespace display {

using namespace platform;

namespace {

// Design geometry of the page's left part.
constexpr int kLeft = 10;
constexpr int kRow = 34;

// A plain label turned into a link: the click handler is moved into OnClick.
Label* LinkLabel(Control& page, const char* name, const char* caption, int left, int top, int width, NotifyEvent click) {
  Label* label = PutLabel(page, name, caption, left, top, width);
  label->OnClick = std::move(click);
  return label;
}

}  // namespace

void AddNavigationPageControls(Form& f) {
  TabSheet& page = f.Get<TabSheet>("dev");
  int y = 10;
  // Labels sit 3 pixels below the row's y so their text lines up with the 24-pixel edit beside
  // them.
  LinkLabel(page, "ShowTimeLbl", "Show time for min:", kLeft, y + 3, 160, TF_ShowTimeLblClick);
  auto* minute = Put<Edit>(page, "MinuteNumberTranslatorEdit", kLeft + 170, y, 120, 24);
  minute->SetNumbersOnly(true);
  minute->SetText("57857760");

  y += kRow;
  LinkLabel(page, "SetStartAsSelecStartLbl", "Set time selection start to:", kLeft, y + 3, 230,
            TF_SetStartAsSelecStartLblClick);
  LinkLabel(page, "SetStartAsSelecEndLbl", "Set time selection end to:", kLeft + 240, y + 3, 220,
            TF_SetStartAsSelecEndLblClick);

  y += kRow;
  Put<Button>(page, "GoToTimeBtn", kLeft, y, 100, 26)->SetCaption("Move to:");
  f.Get<Button>("GoToTimeBtn").OnClick = TF_GoToTimeBtnClick;
  auto* when = Put<Edit>(page, "DropTimeTextEdit", kLeft + 110, y + 1, 260, 24);
  when->SetMaxLength(26);
  when->OnDblClick = TF_DropTimeTextEditDblClick;

  // The extra 10 pixels set the mid-screen minute apart from the rows above.
  y += kRow + 10;
  LinkLabel(page, "ShowMidScreenMinN", "MinuteN mid-screen:", kLeft, y + 3, 190, TF_ShowMidScreenMinNClick);
  Put<Edit>(page, "ScreenTimeMinNumberEdit", kLeft + 200, y, 120, 24);

  f.Get<Label>("ClearSelectionLbl").OnClick = TF_ClearSelectionLblClick;
  // All six duration labels share one handler.
  for (int n = 1; n <= 6; ++n) f.Get<Label>("Duration" + std::to_string(n) + "Lbl").OnClick = TF_Duration1LblClick;
  auto& scroll = f.Get<Timer>("ScrollTimer");
  scroll.OnTimer = TF_ScrollTimerTimer;
  scroll.SetEnabled(true);  // the first wheel step waits for its first tick
}

void FinishPointerControls(Form& f) {
  auto* memo = f.Find<Memo>("UploadMemo");
  // The button is made only where the memo exists and no earlier call made it, so a second call
  // adds nothing.
  if (memo && !f.Find<Button>("ClearUploadBtn")) {
    auto* clear = Put<Button>(*memo->Parent(), "ClearUploadBtn", memo->Left(), memo->Top() + memo->Height() + 4, 90, 26);
    clear->SetCaption("clear list");
  }
  // Binding runs apart from creation, so a "clear list" button made elsewhere gets the handler
  // too.
  if (auto* clear = f.Find<Button>("ClearUploadBtn")) clear->OnClick = TF_ClearUploadBtnClick;
  if (auto* prefix = f.Find<Edit>("WavFileNamePrefixEdit")) prefix->OnDblClick = TF_DropTimeTextEditDblClick;
}

void TF_ClearUploadBtnClick(Object*) {
  if (auto* memo = F->Find<Memo>("UploadMemo")) memo->Lines().Clear();
}

}  // namespace display
