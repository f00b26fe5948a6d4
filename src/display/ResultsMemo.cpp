/*
 * Implements the Results memo (DataMemo) buttons, the clipboard copy-and-clear of the errors,
 * upload and report memos, and the placement of their controls. The handlers keep two shared flags
 * in step. ResultsMemoChanged is set when text is added and cleared only by a successful save, a
 * copy or cut, or a clear. EditLogHeaderWritten is reset whenever the memo is copied or emptied.
 * AddResultsMemoControls runs as a control builder and places its buttons below whatever earlier
 * builders put on the Results page. It creates the Trains-page memos only where no earlier builder
 * made them.
 */
#include "display/ResultsMemo.h"

#include "display/Bands.h"
#include "display/Placer.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/PartFile.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"

#include <algorithm>

namespace display {

using namespace platform;

namespace {

Memo& DataMemo() { return Ctl<Memo>("DataMemo"); }

// A memo that other pages make: nothing to copy while it does not exist.
void CopyAndClear(const char* name) {
  auto* memo = F->Find<Memo>(name);
  if (!memo) return;
  clipboard().SetText(memo->Text());
  memo->Lines().Clear();
}

// The errno text when the error carries a nonzero code; otherwise the exception's own message.
std::string SystemText(const FileError& e) { return e.Code() != 0 ? files::ErrnoText(e.Code()) : e.what(); }

}  // namespace

std::string ResultsFileName(const std::string& chosen) {
  // Example: "notes" has 'o' four from the end and becomes "notes.txt", while "notes.csv" keeps
  // its name. A name of three characters or fewer, such as "ab", is returned unchanged.
  return chosen.size() > 3 && chosen[chosen.size() - 4] != '.' ? chosen + ".txt" : chosen;
}

void TF_SaveResultsAsFileBtnClick(Object*) {
  SaveDialog& dialog = Ctl<SaveDialog>("SaveTextDialog");
  dialog.FilterIndex = 1;
  dialog.Title = "Save Results text as ....";
  if (!dialog.Execute()) return;
  // The ".txt" rule is applied to the dialog's name before writing, so the message on failure
  // shows the name actually tried.
  const std::string name = ResultsFileName(dialog.FileName);
  try {
    WriteWholeFile(name, DataMemo().Text());
  } catch (const FileError& e) {
    // The changed flag stays, so that closing the program still offers to save the text.
    files::AddErrorsMemoLine("Urm IO error " + SystemText(e));
    files::ShowTimedMessage(3000, "Failed to create text file " + name);
    return;
  }
  ResultsMemoChanged = false;
}

void TF_CopyDataMemoBtnClick(Object* Sender) {
  clipboard().SetText(DataMemo().Text());
  // Both buttons share this handler. Only the cut button empties the memo; the copy button leaves
  // the text, yet both mark it as unchanged.
  if (Sender == F->Find<Button>("CopyDataMemoBtn")) DataMemo().Lines().Clear();
  ResultsMemoChanged = false;
  EditLogHeaderWritten = false;
}

void TF_ClearJotterBtnClick(Object*) {
  DataMemo().Lines().Clear();
  ResultsMemoChanged = false;
  EditLogHeaderWritten = false;
}

void TF_PasteFileNameClick(Object*) {
  // In admin mode slot 1's full name goes to the clipboard, whatever slot was clicked and even
  // when none was.
  if (files::AdminMode) clipboard().SetText(files::Fs[1].Name);
  const int FN = GetFNofRightClickMousePosn();
  // 0 means no slot lies under the last right click, so nothing is added and the changed flag
  // stays as it was.
  if (FN == 0) return;
  DataMemo().Lines().Add(files::Fs[FN].ShortNameV);
  ResultsMemoChanged = true;
}

void TF_PutTimeIntoJotter(Point Position, bool SkipQuestion) {
  if (!ScreenTimesKnown()) return;
  const int FN = GetFNofRightClickMousePosn();
  if (FN == 0) return;
  const files::tRecTime t = XposnToRecTime(Position.X);
  StringList& lines = DataMemo().Lines();
  lines.Add("File\tDateTime\tMinute since start 1900\tMicrosecs in minute\tnote");
  // The microseconds column is the tick count times 5, widened to 64 bits first. For example,
  // FiveMuSec 1000 gives 5000.
  lines.Add(files::Fs[FN].ShortName + "\t" + files::RecTimeToFullText(t, true) + "\t" + std::to_string(t.Mn) + "\t" +
            std::to_string(int64_t{t.FiveMuSec} * 5) + "\t:");
  // With SkipQuestion the Results page is shown at once; otherwise only a Yes answer shows it.
  if (!SkipQuestion && files::MsgDlgAt("File name and time put in Results. Do you wish to add a note?",
                                       MsgDlgType::Confirmation, mbYesNo) != mrYes)
    return;
  files::ShowResultsPage();
}

void TF_PutTimeIntoResultsMemoClick(Object*) {
  // Uses the stored right-click position, not where the pointer is now.
  if (PointerTimesShown()) TF_PutTimeIntoJotter({RightClickX, RightClickY}, false);
}

void TF_ErrorsMemoDblClick(Object*) { CopyAndClear("ErrorsMemo"); }
void TF_CopyClearUploadMemoClick(Object*) { CopyAndClear("UploadMemo"); }
void TF_CopyReport2BtnClick(Object*) { CopyAndClear("ReportMemo2"); }

void AddResultsMemoControls(Form& f) {
  auto& memo = f.Get<Memo>("DataMemo");
  memo.SetWordWrap(false);
  // Right of the memo, under the buttons other subsystems put there.
  TabSheet& results = f.Get<TabSheet>("Results");
  // Starts at the memo's top and moves below the lowest other control on the page, plus a 20-pixel
  // gap, so these buttons never overlap ones placed by earlier builders.
  int top = memo.Top();
  for (const auto& child : results.Children())
    if (const auto* c = dynamic_cast<const Control*>(child.get()); c && c != &memo)
      top = std::max(top, c->Top() + c->Height() + 20);
  Placer buttons(results, memo.Left() + memo.Width() + 20, top, 220, 36);
  buttons.AddButton("SaveResultsAsFileBtn", "Save as text file", 200)->OnClick = TF_SaveResultsAsFileBtnClick;
  buttons.AddButton("CopyDataMemoBtn", "Cut to Clipboard", 200)->OnClick = TF_CopyDataMemoBtnClick;
  buttons.AddButton("CopyResultsBtn", "Copy to Clipboard", 200)->OnClick = TF_CopyDataMemoBtnClick;
  buttons.AddButton("ClearJotterBtn", "Clear all", 200)->OnClick = TF_ClearJotterBtnClick;
  f.Add<SaveDialog>("SaveTextDialog")->Filter = "Text files|*.txt*|All files|*.*";

  TabSheet& trains = f.Get<TabSheet>("Trains");
  // Another page may have made the errors memo already; the hint and double-click handler are
  // bound either way.
  if (!f.Find<Memo>("ErrorsMemo")) Placer(trains, 10, 600, 620).AddMemo("ErrorsMemo", 600, 200);
  Memo& errors = f.Get<Memo>("ErrorsMemo");
  errors.SetHint("Program error reports. Double-click to copy them to the clipboard and clear them");
  errors.OnDblClick = TF_ErrorsMemoDblClick;
  if (!f.Find<Memo>("ReportMemo2")) Put<Memo>(trains, "ReportMemo2", 640, 560, 440, 200);
  auto* copy = Put<Button>(trains, "CopyReport2Btn", 640, 766, 240, 26);
  copy->SetCaption("Copy  to clipboard and clear");
  copy->OnClick = TF_CopyReport2BtnClick;
  if (!f.Find<Memo>("ExportListingMemo")) Put<Memo>(trains, "ExportListingMemo", 1100, 560, 440, 232);

  // Only a memo that exists and has a parent gets the button, because the button is put on that
  // parent.
  if (auto* upload = f.Find<Memo>("UploadMemo"); upload && upload->Parent()) {
    // Beside the memo's "clear list" button when the navigation page made it.
    const auto* clear = f.Find<Button>("ClearUploadBtn");
    // Placed 8 pixels right of the clear button when it exists; otherwise 6 pixels under the memo,
    // at its left edge.
    const int left = clear ? clear->Left() + clear->Width() + 8 : upload->Left();
    const int top = clear ? clear->Top() : upload->Top() + upload->Height() + 6;
    auto* button = Put<Button>(*upload->Parent(), "CopyClearUploadMemo", left, top, 140, 26);
    button->SetCaption("copy && clear");
    button->OnClick = TF_CopyClearUploadMemoClick;
  }
}

}  // namespace display
