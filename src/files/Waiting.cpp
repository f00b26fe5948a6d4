/*
 * Runs a pause that keeps window messages flowing. gWaiting and gDeadline are shared by every
 * WaitMs call and the timer handler, so any of them can end the wait in progress.
 */
#include "files/Waiting.h"

#include <cstdint>

#include "platform/Services.h"

namespace files {

namespace {
bool gWaiting = false;
int64_t gDeadline = 0;
}  // namespace

void WaitMs(int ms) {
  if (ms <= 0) {
    gWaiting = false;
    return;
  }
  gWaiting = true;
  gDeadline = platform::NowMs() + ms;
  while (gWaiting) {
    platform::ProcessMessages();
    // A handler run by ProcessMessages may have ended the wait.
    if (!gWaiting) break;
    const int64_t now = platform::NowMs();
    if (now >= gDeadline) {
      gWaiting = false;
      break;
    }
    platform::loop().WaitForEvents(gDeadline - now);
  }
}

void TF_WaitForTimerExpired(platform::Object*) { gWaiting = false; }

}  // namespace files
