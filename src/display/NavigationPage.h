#pragma once
// The controls of the "Navigation" page that the pointer commands use: the minute-number
// translator, the date and time to go to with "Move to:", the selection labels and the minute in
// the middle of the screen; and the bindings of the selection labels of the "Files" page, the
// wheel's timer and the upload list's "clear list" button.

#include "platform/Platform.h"

namespace display {

void AddNavigationPageControls(platform::Form& f);
// After the other pages' builders: "clear list" under the upload list of the "Read SD" page, and
// the double click of WavFileNamePrefixEdit, where those pages made them.
void FinishPointerControls(platform::Form& f);

// "clear list": empties UploadMemo.
void TF_ClearUploadBtnClick(platform::Object* Sender);

}  // namespace display
