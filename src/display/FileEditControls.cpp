/*
 * Places the file-editing controls on three pages and the zoom menu: copy and start-time controls
 * on "FilesAndDisplay", batch edits on "FileDetails", and the sightings button on "Results". Each
 * control is bound to a handler of the files subsystem. AddFileEditControls finds
 * ChangeFileTimeBtn, AddMinsToStartBtn and ZoomMenu by name, so it must run after they have been
 * made. AddStartTimeBoxes builds a row of five date and time edits on a given panel.
 */
#include "display/FileEditControls.h"

#include "display/Placer.h"
#include "files/BatchFileEdits.h"
#include "files/CroppedCopies.h"
#include "files/StartTimeEdits.h"

namespace display {

using namespace platform;

namespace {

// Buttons are always 26 px high.
Button* PutButton(Control& parent, const char* name, const char* caption, int left, int top, int width,
                  NotifyEvent handler) {
  auto* button = Put<Button>(parent, name, left, top, width, 26);
  button->SetCaption(caption);
  button->OnClick = std::move(handler);
  return button;
}

// Edits are always 24 px high.
Edit* PutEdit(Control& parent, const char* name, const char* text, int left, int top, int width) {
  auto* edit = Put<Edit>(parent, name, left, top, width, 24);
  edit->SetText(text);
  return edit;
}

// Beside the file actions: the copies and the stored selection, and the shift of the start time
// next to the buttons that apply it.
void AddCopyAndStartControls(Form& f) {
  // Placed at x 980, to the right of the page's other file actions.
  TabSheet& page = f.Get<TabSheet>("FilesAndDisplay");
  PutButton(page, "CreateCroppedCopyBtn", "Create new cropped copies of all open files", 980, 10, 380,
            files::TF_CreateCroppedCopyBtnClick);
  PutButton(page, "SameTimeSpanCopiesBtn", "Crop sync", 980, 40, 160, files::TF_SameTimeSpanCopiesBtnClick);
  Label* save = PutLabel(page, "SaveEndpointsLbl", "save selection end times", 980, 76, 320);
  save->OnClick = files::TF_SaveEndPointsBtnClick;
  Label* clear = PutLabel(page, "DeleteEndPointsLbl", "delete saved selection end times", 980, 100, 320);
  clear->OnClick = files::TF_DeleteSavedEndpointsClick;
  // Enabled while a file is open.
  for (Control* c : {static_cast<Control*>(&f.Get<Button>("CreateCroppedCopyBtn")), static_cast<Control*>(save),
                     static_cast<Control*>(clear)})
    c->SetEnabled(false);

  // Existing buttons are found by name and get their handlers here.
  f.Get<Button>("ChangeFileTimeBtn").OnClick = files::TF_ChangeFileTimeBtnClick;
  Button& addMinutes = f.Get<Button>("AddMinsToStartBtn");
  addMinutes.OnClick = files::TF_AddMinsToStartBtnClick;
  // The start-time controls follow this button's right edge; e.g. a right edge of 400 puts the
  // minutes edit at 410, the year button at 490 and the year edit at 650.
  const int row = addMinutes.Top(), right = addMinutes.Left() + addMinutes.Width();
  PutEdit(page, "MinsToAddToStartEdit", "1", right + 10, row + 1, 60);
  PutButton(page, "AddYrsToStartBtn", "Add yr to start", right + 90, row, 150, files::TF_AddMinsToStartBtnClick);
  PutEdit(page, "YrsToAddToStartEdit", "1", right + 250, row + 1, 60);
}

// Under the metadata listing: the batch edits that choose files, and how they choose them.
void AddBatchControls(Form& f) {
  TabSheet& page = f.Get<TabSheet>("FileDetails");
  // The box has no handler.
  Put<CheckBox>(page, "SearchDirectories", 400, 290, 300, 24)->SetCaption("search directories");
  PutButton(page, "AutoCropBtn", "Crop", 400, 322, 160, files::TF_AutoCropBtnClick);
  PutButton(page, "ClearMarksFromBatchBtn", "Clear marks from batch", 400, 356, 260,
            files::TF_ClearMarksFromBatchBtnClick);
  // The sightings are read from the Results memo, beside which the button stands.
  PutButton(f.Get<TabSheet>("Results"), "AddSightingsDataBtn", "Add sightings to files", 1230, 84, 230,
            files::TF_AddSightingsDataBtnClick);
}

}  // namespace

void AddFileEditControls(Form& f) {
  AddCopyAndStartControls(f);
  AddBatchControls(f);
  // The item goes on the existing zoom pop-up menu.
  f.Get<PopupMenu>("ZoomMenu").AddItem("AdjustYscales1", "Adjust Y scales", files::TF_AdjustYscales1Click);
}

void AddStartTimeBoxes(Panel& panel) {
  struct tBox {
    const char* Name;
    const char* Caption;
    const char* Text;
  };
  // The design texts of the year, month, day, hour and minute boxes.
  constexpr tBox kBoxes[] = {{"FileYearEdit", "year", "2000"},
                             {"FileMonthEdit", "month", "1"},
                             {"FileDayEdit", "day", "1"},
                             {"FileHrEdit", "hour", "9"},
                             {"FileMnEdit", "minute", "0"}};
  // Each box gets 74 px: a 68 px caption over a 64 px edit, so the fifth box starts at 10 + 4 * 74
  // = 306.
  constexpr int kTop = 230, kStep = 74, kLeft = 10;
  int left = kLeft;
  for (const tBox& b : kBoxes) {
    PutLabel(panel, "", b.Caption, left, kTop, kStep - 6);
    // The design text is in place before the handler, which start-up runs once.
    PutEdit(panel, b.Name, b.Text, left, kTop + 22, kStep - 10)->OnChange = files::TF_FileYearEditChange;
    left += kStep;
  }
  // Both read-out labels sit one row under the edits, at top 286.
  PutLabel(panel, "MinInBoxesLbl", "58383360", kLeft, kTop + 56, 110);
  PutLabel(panel, "TimeInBoxesLbl", "", kLeft + 120, kTop + 56, 250);
}

}  // namespace display
