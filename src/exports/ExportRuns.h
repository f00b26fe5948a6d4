#pragma once
// The runs of the period export (from the open files ticked on the Export page, or over a batch of
// chosen files) and the page's small handlers.

#include <string>

#include "platform/Platform.h"

namespace exports {

// The open-file export: every open slot whose ExportFile box is ticked.
void ExportFromOpenFiles();
void TF_ExportFromOpenFilesBtnClick(platform::Object* Sender);
// The batch export: files chosen in the open dialog or found in a folder tree, each opened in turn
// into slot 1 (read-only, but for the modal ICIs, which annotate the files).
void TF_ExportBatchBtnClick(platform::Object* Sender);

// "Enable species codes": the VN3 file of the slot chosen for action gets the six user species
// codes 1..6 and the classifier name "user" in its header.
void TF_EnableSpCodesBtnClick(platform::Object* Sender);

// A message dialog of the given kind and buttons placed at `position`; the button pressed.
int ExportMessageDialog(const std::string& text, platform::MsgDlgType dialogType, platform::MsgDlgButtons buttons,
                        platform::Point position);

void TF_ExportListingMemoDblClick(platform::Object* Sender);
void TF_CopyExportMemoToClipBtnClick(platform::Object* Sender);
void TF_PutExportListingMemoOnClip(platform::Object* Sender);
void TF_MinIPIforRawExportEditDblClick(platform::Object* Sender);

}  // namespace exports
