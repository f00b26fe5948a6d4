/*
 * Builds the data-file controls of the "Files", "FileDetails" and "Results" pages and binds their
 * handlers from the file layer. AddFileDetailsControls runs the steps in the order the layout
 * needs. The slot table and buttons come first, then the repair group; the repair group's returned
 * bottom sets where the warnings button, file choice and memo go. The pop-up item and the edit
 * controls follow last. Control names carry the slot number, e.g. "File3NameLbl", so the file
 * layer's label callbacks find each slot's controls by name.
 */
#include "display/FilesPage.h"

#include "display/FileRepairControls.h"
#include "display/FileEditControls.h"
#include "display/Placer.h"
#include "files/AppendFiles.h"
#include "files/FileDetails.h"
#include "files/FileOpen.h"
#include "files/FileSetActions.h"
#include "files/FileSets.h"
#include "files/FileWarnings.h"
#include "files/MetadataListing.h"

#include <string>

namespace display {

using namespace platform;

namespace {

// Design geometry of the slot table: two rows a slot, names and times above the site texts.
constexpr int kTableTop = 200;
// Each slot takes 56 pixels, with the label row at its top and the text edits 24 pixels lower. For
// example, slot 3 starts at 200 + 2*56 = 312 and its edits sit at 336.
constexpr int kSlotHeight = 56;
constexpr int kTextRow = 24;

using tHandler = void (*)(Object*);
// Indexed by slot number 1..6; entry 0 is unused so that the slot number can index the table
// directly.
constexpr tHandler kNameClicks[7] = {nullptr,
                                        files::TF_File1NameLblClick,
                                        files::TF_File2NameLblClick,
                                        files::TF_File3NameLblClick,
                                        files::TF_File4NameLblClick,
                                        files::TF_File5NameLblClick,
                                        files::TF_File6NameLblClick};
constexpr tHandler kNotesChanges[7] = {nullptr,
                                          files::TF_Notes1EditChange,
                                          files::TF_Notes2EditChange,
                                          files::TF_Notes3EditChange,
                                          files::TF_Notes4EditChange,
                                          files::TF_Notes5EditChange,
                                          files::TF_Notes6EditChange};

// The site-text edits of a slot, left to right, with the titles over their column.
struct tTextColumn {
  const char* Stem;
  const char* Title;
  int Left, Width;
};
constexpr tTextColumn kTextColumns[] = {
    {"Location", "Location", 36, 230},      {"Notes", "Notes", 270, 400}, {"Depth", "YEB depth", 674, 90},
    {"WaterDepth", "Water depth", 768, 100}, {"Lat", "Lat", 872, 120},     {"Long", "Long", 996, 120},
    {"GMT", "GMT offset", 1120, 90},
};
constexpr int kSiteCodeLeft = 1216;

// Lays out slot n (1..6) of the table. Every control name includes n so that handlers and
// callbacks can look it up.
void AddSlotRow(TabSheet& page, int n) {
  const std::string s = std::to_string(n);
  const int y = kTableTop + (n - 1) * kSlotHeight;
  // Each of the slot's number, name and logger labels closes the slot.
  PutLabel(page, kSlotNumberLabels[n], s, 8, y, 24)->OnClick = kNameClicks[n];
  Label* name = PutLabel(page, "File" + s + "NameLbl", "(File " + s + " - vacant)", 36, y, 420);
  name->SetHint("click this text to close file " + s);
  name->OnClick = kNameClicks[n];
  PutLabel(page, "Yeb" + s + "IDLbl", "Yeb ID", 460, y, 110)->OnClick = kNameClicks[n];
  // The action label sits in the edit row, left of the first text column.
  PutLabel(page, ActionLabelName(n), "f" + s, 8, y + kTextRow + 2, 26);
  PutLabel(page, "Date" + s + "Lbl", "", 575, y, 210);
  PutLabel(page, "File" + s + "EndTimeLbl", "", 790, y, 210);
  PutLabel(page, "Duration" + s + "Lbl", "click to use enpoints set in this file", 1005, y, 310);
  for (const tTextColumn& c : kTextColumns) {
    // Edit names join the column stem and the slot number, e.g. "Location2Edit". Only the notes
    // edit gets a change handler, one per slot.
    auto* edit = Put<Edit>(page, c.Stem + s + "Edit", c.Left, y + kTextRow, c.Width, 24);
    if (std::string(c.Stem) == "Notes") edit->OnChange = kNotesChanges[n];
  }
  PutLabel(page, "SiteCodeLbl" + s, "", kSiteCodeLeft, y + kTextRow + 2, 110);
}

void AddFilesPage(Form& f) {
  TabSheet& page = f.Get<TabSheet>("FilesAndDisplay");
  PutLabel(page, "ClearSelectionLbl", "clear time selection", 10, 155, 200);
  f.Get<Button>("OpenFileSetBtn").OnClick = files::TF_OpenFileSetBtnClick;
  f.Get<Button>("OpenUnrelatedFilesBtn").OnClick = files::TF_OpenUnrelatedFilesBtnClick;
  f.Get<Button>("CloseAllFilesBtn").OnClick = files::TF_CloseAllFilesBtnClick;
  f.Get<Button>("RenameBtn").OnClick = files::TF_RenameBtnClick;
  f.Get<Button>("Rename1FileBtn").OnClick = files::TF_Rename1FileBtnClick;
  f.Get<Button>("DeleteFileBtn").OnClick = files::TF_DeleteFileBtnClick;
  // Both set counts share one change handler.
  for (const char* count : {"NofVN1InSetEdit", "NofVN3InSetEdit"}) f.Get<Edit>(count).OnChange = files::NofVN1InSetEditChange;
  Placer buttons(page, 620, 10, 340);
  buttons.AddButton("AppendFilesBtn", "Append Files", 180)->OnClick = files::TF_AppendFilesBtnClick;
  buttons.AddButton("SaveTextBtn", "Save text in File 1 boxes into all files", 320)->OnClick =
      files::TF_SaveTextBtnClick;

  // Column titles sit one row above the first slot, at the same left and width as their edits.
  for (const tTextColumn& c : kTextColumns) PutLabel(page, "", c.Title, c.Left, kTableTop - 24, c.Width);
  PutLabel(page, "", "Site code", kSiteCodeLeft, kTableTop - 24, 110);
  for (int n = 1; n <= 6; ++n) AddSlotRow(page, n);
}

void AddWarningsAndListings(Form& f, int repairBottom) {
  TabSheet& page = f.Get<TabSheet>("FileDetails");
  // Under the file repair tools: the button, the file choice that belongs to it and the memo.
  const int left = f.Get<Label>("FileRepairLbl").BoundsRect().Left, width = 400;
  Put<Button>(page, "ShowWarningsFromOpenFileBtn", left, repairBottom + 14, width - 20, 26)
      ->SetCaption("Show classification warnings for File:");
  // The button's handler is bound by looking the button up on the form by name, after Put has
  // created it.
  f.Get<Button>("ShowWarningsFromOpenFileBtn").OnClick = files::TF_ShowWarningsFromOpenFileBtnClick;
  // The radio group already exists on the form; it is only moved under the warnings button.
  f.Get<RadioGroup>("WarningsFileNumberGp").SetBounds(left, repairBottom + 46, width - 20, 70);
  Memo* memo = Put<Memo>(page, "WarningsMemo", left, repairBottom + 126, width - 20, 220);
  memo->SetWordWrap(false);  // scroll bars both ways

  Placer listing(page, 400, 10, 320);
  // "Operational settings" (index 1) starts selected.
  listing.AddRadioGroup("ListWhatGp", " List ",
                        {"Classification Warnings", "Operational settings", "Waveform capture settings",
                         "Instrument properties", "File notes", "Acoustic Release settings", "Classifier settings"},
                        1)
      ->OnClick = files::TF_ListWhatGpClick;
  Placer source(page, 730, 10, 300);
  source.AddRadioGroup("ListFromGp", "from", {"open Vorn files", "open Lisk files", "other Vorn files", "other Lisk files"},
                       0)
      ->OnClick = files::TF_ListFromGpClick;
  Put<Button>(page, "ListMetaDataBtn", 730, 210, 100, 26)->SetCaption("List:");
  f.Get<Button>("ListMetaDataBtn").OnClick = files::TF_ListMetaDataBtnClick;

  Placer codes(f.Get<TabSheet>("Results"), 1230, 10, 200);
  codes.AddButton("ListSpStringsBtn", "list codes", 120)->OnClick = files::TF_ListSpStringsBtnClick;
}

}  // namespace

void AddFileDetailsControls(Form& f) {
  AddFilesPage(f);
  // The repair group's bottom must be known before the warnings controls can be placed under it.
  const int repairBottom = AddFileRepairControls(f);
  AddWarningsAndListings(f, repairBottom);
  f.Get<PopupMenu>("ZoomMenu").AddItem("SelectFile", "Select this file for action", files::TF_SelectFileClick);
  AddFileEditControls(f);
}

}  // namespace display
