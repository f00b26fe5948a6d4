#pragma once
// The controls of the landmark sequences: the threshold edit that the next-landmark step and the
// minute display read.

#include "platform/Platform.h"

namespace analysis {

// LandmarkThreshold := the edit's text as a whole number, 99 when it is not one.
void TF_LandmarkThresholdEditChange(platform::Object* Sender);
// "99", or "8" when it already reads "99".
void TF_LandmarkThresholdEditDblClick(platform::Object* Sender);

void RegisterLandmarkControls();

}  // namespace analysis
