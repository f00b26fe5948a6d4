#pragma once
// The summary of displayed minutes ("Summary of displayed minutes" on the Export page): one line
// per minute of the screen on display for the file chosen for actions, with the minute's logger
// features, gathered in ClipList and put on the clipboard.

#include "platform/Platform.h"

namespace exports {

// The slot chosen for actions, or the only open file; then the summary of its generation.
void TF_MinuteSummariesBtnClick(platform::Object* Sender);
// Current generation (VN files): every minute is listed, also those the minute filters drop.
void TF_DoFminuteSummary(int FN);
// Previous generation (LK files): clicks and their train qualities counted per minute.
void TF_DoCminuteSummary(int FN);

}  // namespace exports
