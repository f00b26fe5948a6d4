/*
 * Builds the exports' controls on the main window and wires them to their handlers.
 * RegisterExportsPage gives the display registry two builders under the Exports set. The first
 * adds buttons and an optional headers box to the Export page, a species-codes button to the file
 * details page, and a listing memo, a copy button and a search box to the Trains page. It then
 * binds the option handlers. Controls are made only where the form lacks them, while buttons the
 * form must already hold are fetched with Get and only given handlers.
 */
#include "exports/ExportsPage.h"

#include "display/Placer.h"
#include "display/Registry.h"
#include "exports/EncounterExport.h"
#include "exports/ExportOptions.h"
#include "exports/ExportRuns.h"
#include "exports/MinuteSummaries.h"
#include "exports/NoiseListing.h"
#include "exports/ThirdPartyHub.h"

namespace exports {

namespace {

using platform::Button;
using platform::CheckBox;
using platform::Form;
using platform::RadioGroup;

// Get is used for controls the form must already hold, and Find for those that may be missing,
// which then go without a handler.
void BindOptionHandlers(Form& f) {
  f.Get<RadioGroup>("ExpWhatRadioGp").OnClick = TF_ExpWhatRadioGpClick;
  f.Get<RadioGroup>("ExpPeriodRadioGp").OnClick = TF_ExpPeriodRadioGpClick;
  f.Get<RadioGroup>("FileOrMemo").OnClick = TF_FileOrMemoClick;
  f.Get<CheckBox>("DropBlanksChkBox").OnClick = TF_DropBlanksChkBoxClick;
  f.Get<CheckBox>("CSVchk").OnClick = TF_CSVchkClick;
  f.Get<CheckBox>("TABchk").OnClick = TF_TABchkClick;
  f.Get<CheckBox>("ExportSavedTime").OnClick = TF_ExportSavedTimeClick;
  f.Get<CheckBox>("ExportSelectedTime").OnClick = TF_ExportSelectedTimeClick;
  // The same handler serves these; it only looks at the time boxes.
  if (auto* full = f.Find<CheckBox>("FullFileName"); full && !full->OnClick) full->OnClick = TF_ExportSavedTimeClick;
  if (auto* species = f.Find<RadioGroup>("ArrayCreationSpSelector")) species->OnClick = TF_FileOrMemoClick;
  // Get finds SearchDirectories3 only because AddTrainsPageControls makes it when missing, which
  // is why the page builder binds handlers last.
  f.Get<CheckBox>("SearchDirectories2").OnClick = TF_SearchDirectories2Click;
  if (auto* box = f.Find<CheckBox>("SearchDirectories")) box->OnClick = TF_SearchDirectoriesClick;
  f.Get<CheckBox>("SearchDirectories3").OnClick = TF_SearchDirectories3Click;
  f.Get<platform::Edit>("MinIPIforRawExportEdit").OnDblClick = TF_MinIPIforRawExportEditDblClick;
}

// The Trains page: the list of the export files made, and the third "search directories" box.
void AddTrainsPageControls(Form& f) {
  auto& trains = f.Get<platform::TabSheet>("Trains");
  // Each control is made only when the form lacks it, so a form that already holds them keeps them
  // and just gets its handlers set again.
  if (!f.Find<platform::Memo>("ExportListingMemo")) display::Put<platform::Memo>(trains, "ExportListingMemo", 1120, 560, 440, 200);
  auto& listing = f.Get<platform::Memo>("ExportListingMemo");
  listing.OnDblClick = TF_ExportListingMemoDblClick;
  if (!f.Find<Button>("CopyExportMemoToClipBtn"))
    display::Put<Button>(trains, "CopyExportMemoToClipBtn", 1120, 766, 260, 26)->SetCaption("copy  to clipboard and clear");
  f.Get<Button>("CopyExportMemoToClipBtn").OnClick = TF_CopyExportMemoToClipBtnClick;
  if (!f.Find<CheckBox>("SearchDirectories3"))
    display::Put<CheckBox>(trains, "SearchDirectories3", 1030, 160, 210, 24)->SetCaption("search directories");
  if (auto* warnings = f.Find<platform::Memo>("WarningsMemo")) warnings->OnDblClick = TF_ExportListingMemoDblClick;
}

void AddExportsPageControls(Form& f) {
  auto& page = f.Get<platform::TabSheet>("ExportPage");
  display::Placer p(page, 850, 420, 380);
  // The export options read it too; whichever part of the page comes first makes it.
  if (!f.Find<CheckBox>("IncludeSpreadsheetHeaders")) p.AddCheckBox("IncludeSpreadsheetHeaders", "include headers");
  auto* noise = p.AddButton("ListNoiseBtn", "List detections and noise of LK3 files", 320);
  noise->SetHint("One line per LK3 file in the Results: detection positive minutes, 10 minutes and hours, and noise");
  noise->OnClick = TF_ListNoiseBtnClick;
  auto* thirdParty = p.AddButton("Export3rdPartyDataBtn", "Access third party analysis tools", 320);
  thirdParty->SetHint("Export features of VN3 files for other classifiers, or import their species classes");
  thirdParty->OnClick = TF_Export3rdPartyDataBtnClick;
  // These three buttons are fetched with Get, so the form must already hold them.
  f.Get<Button>("MinuteSummariesBtn").OnClick = TF_MinuteSummariesBtnClick;
  f.Get<Button>("ExportFromOpenFilesBtn").OnClick = TF_ExportFromOpenFilesBtnClick;
  f.Get<Button>("ExportBatchBtn").OnClick = TF_ExportBatchBtnClick;

  auto& details = f.Get<platform::TabSheet>("FileDetails");
  if (!f.Find<Button>("EnableSpCodesBtn"))
    display::Put<Button>(details, "EnableSpCodesBtn", 400, 392, 260, 26)->SetCaption("Enable species codes");
  f.Get<Button>("EnableSpCodesBtn").OnClick = TF_EnableSpCodesBtnClick;

  AddTrainsPageControls(f);
  BindOptionHandlers(f);
}

}  // namespace

void RegisterExportsPage() {
  // Both builders go into the same Exports set; this one is added first, and it is the one that
  // makes IncludeSpreadsheetHeaders when that box is absent.
  display::AddControls(display::ControlSet::Exports, AddExportsPageControls);
  display::AddControls(display::ControlSet::Exports, AddEncounterExportControls);
}

}  // namespace exports
