#pragma once
// Fast forward: "show next screen" again and again, with a pause between screens, until the seek
// file ends, "stop" is clicked or Esc is held. The pause, in FastForwardButton's Tag, starts at
// 2048 ms; while fast forward runs, the button halves it (down to 1 ms) and other senders (the
// numpad "-" key passes the main window) double it (up to 8192 ms).

#include "platform/Platform.h"

namespace display {

inline constexpr int kFastForwardStartDelayMs = 2048;
inline constexpr int kFastForwardMaxDelayMs = 8192;

// A press while fast forward runs changes the pause and runs a second loop inside the first; both
// end together.
void TF_FastForwardButtonClick(platform::Object* Sender);

}  // namespace display
