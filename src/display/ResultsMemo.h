#pragma once
// The Results memo (DataMemo) and its own operations: save as a text file, cut or copy to the
// clipboard, clear, and put a file name or the time under the pointer into it; and the
// copy-and-clear of the errors, upload and report memos.

#include "platform/Platform.h"

#include <string>

namespace display {

void TF_SaveResultsAsFileBtnClick(platform::Object* Sender);
// CopyDataMemoBtn cuts, CopyResultsBtn copies.
void TF_CopyDataMemoBtnClick(platform::Object* Sender);
void TF_ClearJotterBtnClick(platform::Object* Sender);
void TF_PasteFileNameClick(platform::Object* Sender);
// The slot under the last right click, and the time at the x of `Position`, into the memo under
// their column titles; unless SkipQuestion, the user is asked whether to add a note.
void TF_PutTimeIntoJotter(platform::Point Position, bool SkipQuestion);
void TF_PutTimeIntoResultsMemoClick(platform::Object* Sender);

void TF_ErrorsMemoDblClick(platform::Object* Sender);
void TF_CopyClearUploadMemoClick(platform::Object* Sender);
void TF_CopyReport2BtnClick(platform::Object* Sender);

// The name a Results text is saved under: ".txt" added unless the fourth character from the end
// is already a dot.
std::string ResultsFileName(const std::string& chosen);

// The Results page's buttons and dialog; on the "Trains" page the errors memo, the report memo with
// its button and the export listing memo, where their own pages have not made them; the upload
// memo's button.
void AddResultsMemoControls(platform::Form& f);

}  // namespace display
