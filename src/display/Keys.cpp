#include "display/Keys.h"

#include "display/KeyCommands.h"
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
  if (files::MinuteScreenPainting) {
    // Fast forward at a minute unit spends most of its time painting screens: Esc ends it after
    // the screen in hand.
    if (key == platform::vkEscape) files::FastForwardOn = false;
    return;
  }
  const platform::Point at = F->ScreenToClient(platform::desktop().PointerPos());
  const tKeyPress press{key, Shift, at.X, at.Y};
  const tKeyRow* row = KeyRowFor(press);
  if (!row) return;
  const auto& commands = KeyCommands();
  if (const auto command = commands.find(row->Command); command != commands.end() && command->second)
    command->second(press, row->Arg);
}

}  // namespace display
