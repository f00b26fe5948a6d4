#pragma once
// "cross-correlation" of the train-click counts of files 1 and 2, and "auto-correlation" of the
// click counts of one file, in bins of the display's minutes per column over the display range,
// drawn over the whole display area.

#include "platform/Platform.h"

namespace analysis {

// Binds the two buttons of the Analysis page (before the window is made).
void RegisterCorrelations();

void TF_CCFBtnClick(platform::Object* Sender);
void TF_DoCrossCorrelation();
void TF_ACFbtnClick(platform::Object* Sender);
void TF_DoAutocorrelation(int FN);

}  // namespace analysis
