/*
 * Forwards only real changes of the keep-awake flag to the platform's keep-awake service.
 */
#include "files/KeepAwake.h"

#include "platform/Services.h"

namespace files {

void TSystemCritical::SetIsCritical(bool on) {
  if (on == critical_) return;
  critical_ = on;
  SetExecutionState(on);
}

void TSystemCritical::SetExecutionState(bool critical) { platform::keepAwake().SetAwake(critical); }

}  // namespace files
