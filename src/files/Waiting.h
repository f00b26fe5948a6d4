#pragma once
// The program's pause: WaitMs pumps window messages until its time has passed, so that the stop
// button, Esc and timers work meanwhile.

#include "platform/Core.h"

namespace files {

// ms > 0: waits ms milliseconds while pumping messages. There is one wait: a WaitMs started by an
// event handler during another wait restarts the time, and the outer wait ends when the inner one
// does. ms of 0 or less ends a wait in progress at once.
void WaitMs(int ms);

// Ends a wait in progress (the expiry of the main window's wait timer).
void TF_WaitForTimerExpired(platform::Object* Sender);

}  // namespace files
