#include "display/Keys.h"

#include "display/Hooks.h"
#include "display/LongJob.h"
#include "display/MenuPage.h"
#include "display/State.h"
#include "files/SharedState.h"

namespace display {

void TF_FormKeyUp(platform::Object*, int& Key, platform::ShiftState Shift) {
  const int key = Key;
  Key = 0;
  // Esc reaches a long job also while the menu page is shown: batch runs start from its pages.
  if (key == platform::vkEscape && LongJobRunning()) files::StopRequested = true;
  if (Ctl<platform::PageControl>("pp").Visible()) {
    if (key == platform::vkF2) TF_MenuBtnClick(F);
    return;
  }
  if (key == platform::vkF7) {
    if (auto* omit = F->Find<platform::CheckBox>("OmitLK1VN1fromGraphs"); omit && (Shift & platform::ssShift))
      omit->SetChecked(!omit->Checked());
    // The graph command itself answers a screen being painted with a stop request.
    if (Hooks.TF_GraphCurrentWindowBtnClick) Hooks.TF_GraphCurrentWindowBtnClick();
    return;
  }
  if (files::MinuteScreenPainting) return;
  if (key == platform::vkEscape) {
    files::FastForwardOn = false;
    EscPressed = true;
  }
}

}  // namespace display
