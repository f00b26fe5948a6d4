#include "display/FastForward.h"

#include "display/ClickScreen.h"
#include "display/Hooks.h"
#include "display/MenuPage.h"
#include "display/MinuteScreen.h"
#include "display/Navigation.h"
#include "display/ScreenSeek.h"
#include "display/State.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/SharedState.h"
#include "files/Waiting.h"

#include <algorithm>
#include <string>

namespace display {

using platform::Button;

namespace {

// Set while a loop seeks or paints a screen: a press then changes the pause only, since a second
// loop would read the slots under the running seek.
bool Stepping = false;

class tSteppingScope {
 public:
  tSteppingScope() : was_(Stepping) { Stepping = true; }
  ~tSteppingScope() { Stepping = was_; }
  tSteppingScope(const tSteppingScope&) = delete;
  tSteppingScope& operator=(const tSteppingScope&) = delete;

 private:
  bool was_;
};

Button& FastForwardButton() { return Ctl<Button>("FastForwardButton"); }

int DelayMs() { return std::clamp(FastForwardButton().Tag(), 1, kFastForwardMaxDelayMs); }

bool EscHeld() { return platform::desktop().IsKeyDown(platform::vkEscape); }

bool Running() { return files::FastForwardOn && !platform::app().Terminated(); }

bool AnySlotInPlay() {
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
    if (files::Fs[FN].InPlay) return true;
  return false;
}

// Minute screens read every file on: the seek file's end ends them, as it ends the seek at a click
// unit, and so does the end of the display range (a file whose band is not redrawn is not read).
bool MinuteScreensEnded() {
  if (IsClickUnit(DisplayTimeUnit)) return false;
  const int FN = files::SeekFN;
  return files::ScreenEndTime.Mn > files::RangeEndMin ||
         (FN >= 1 && FN <= files::MaxFileSlots && !files::Fs[FN].InPlay);
}

// True when the user asked to stop; fast forward has then ended.
bool EndWhenAsked() {
  if (!files::StopRequested && !EscHeld()) return false;
  files::StopRequested = false;
  files::FastForwardOn = false;
  return true;
}

void Pause() {
  platform::ProcessMessages();
  files::WaitMs(DelayMs());
}

void StepArrayView() {
  while (Running()) {
    if (Hooks.ShowNextArrayMinute) Hooks.ShowNextArrayMinute();
    if (EndWhenAsked()) {
      Ctl<platform::Label>("CurrentActivityLbl").SetCaption("");
      return;
    }
    Pause();
  }
}

void StepScreens() {
  while (Running()) {
    if (!AnySlotInPlay() || MinuteScreensEnded()) {
      files::FastForwardOn = false;
      return;
    }
    {
      tSteppingScope stepping;
      if (IsClickUnit(DisplayTimeUnit)) {
        if (SeekNextScreenWithClicks())
          DrawClickScreen();
        else
          SeekFileBackToScreenEnd();
      } else if (!files::MinuteScreenPainting) {
        DrawMinuteScreen(&FastForwardButton());
      }
    }
    platform::ProcessMessages();
    if (EndWhenAsked()) return;
    Pause();
  }
}

void ChangeDelay(platform::Object* Sender) {
  Button& button = FastForwardButton();
  const int delay = Sender == &button ? std::max(1, DelayMs() / 2) : std::min(kFastForwardMaxDelayMs, DelayMs() * 2);
  button.SetTag(delay);
  Ctl<platform::Label>("CurrentActivityLbl")
      .SetCaption("Fast Forward. Delay: " + std::to_string(delay) + "ms.   Hold ESC to stop");
  platform::ProcessMessages();
}

}  // namespace

void TF_FastForwardButtonClick(platform::Object* Sender) {
  const bool starting = !files::FastForwardOn;
  if (files::FastForwardOn) {
    ChangeDelay(Sender);
    if (Stepping || files::SeekInProgress || files::MinuteScreenPainting) return;
  } else {
    // A seek or a minute screen of another command reads the slots now.
    if (files::SeekInProgress || files::MinuteScreenPainting) return;
    FastForwardButton().SetTag(kFastForwardStartDelayMs);
    files::FastForwardOn = true;
    files::StopRequested = false;
  }
  if (files::ArrayViewActive) {
    StepArrayView();
  } else if (files::SeekFN == 0) {
    // Nothing runs without a seek file: the next press starts afresh.
    files::FastForwardOn = false;
    files::ShowMsg("Fast forward requires one open file\r\nto be set as the seek file");
  } else {
    // The screens show on the display, not under the menu's pages, and follow the one on display
    // (of files just opened, from the range's start), wherever another command left the slots.
    HideMenuPageIfShown();
    if (starting) GoToNextScreen();
    StepScreens();
  }
}

}  // namespace display
