/*
 * Builds and serves the shared "Read SD" page. AddReadSdControls lays out the site edits, the
 * notes memo, the check box, the minutes label and the wide upload log on the "UploadSheet" tab,
 * making each only if the window lacks it, and wires their handlers. RegisterReadSdPage adds that
 * builder and the three builders of the card pages and the report to the SdCard set, hooks the
 * report button and resets the card folder at start-up. Conversions later read the typed site
 * texts through ReadSiteFields, write to the log through AddUploadLine and pace their label
 * updates with tThrottle.
 */
#include "sdcard/ReadSdPage.h"

#include <algorithm>

#include "display/Hooks.h"
#include "display/Placer.h"
#include "display/Registry.h"
#include "files/BatchFileEdits.h"
#include "files/FileDetails.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "sdcard/LiskCardPage.h"
#include "sdcard/RadialReport.h"
#include "sdcard/VornCardPage.h"

namespace sdcard {

namespace {

using platform::Form;

// What the start-up step of RegisterReadSdPage puts back into SDCardFolder.
constexpr std::string_view kCardFolderAtStart = "/";

template <class T>
bool Has(Form& f, const char* name) {
  return f.Find<T>(name) != nullptr;
}

// A missing edit reads as an empty text, so ReadSiteFields still works on a window that lacks some
// of the site edits.
std::string EditText(const Form& f, const char* name) {
  const auto* edit = f.Find<platform::Edit>(name);
  return edit ? edit->Text() : std::string();
}

// The reading in decimal degrees and what is wrong with the text, right of the edit.
void AddDecimalDegreeLabels(Form& f, const char* editName, const char* valueName, const char* errorName,
                            platform::NotifyEvent onChange) {
  auto& edit = f.Get<platform::Edit>(editName);
  auto* parent = dynamic_cast<platform::Control*>(edit.Parent());
  // An edit whose parent is no Control gets neither labels nor its change handler, as this return
  // comes before that assignment.
  if (!parent) return;
  const int left = edit.Left() + edit.Width() + 6;
  auto* value = parent->Add<platform::Label>(valueName);
  value->SetBounds(left, edit.Top() + 3, 80, 20);
  // The reason fills what is left of the row.
  auto* error = parent->Add<platform::Label>(errorName);
  // The value label takes 80 px and a 4 px gap. The error label keeps 4 px from the parent's right
  // edge but is never narrower than 40. With left at 300 in a parent 1000 wide, it starts at 384
  // and is 612 wide.
  error->SetBounds(left + 84, edit.Top() + 3, std::max(40, parent->Width() - left - 88), 20);
  edit.OnChange = onChange;
}

// "Change site codes" writes the code of the edit it stands beside.
void AddSiteCodeButton(Form& f) {
  const auto& code = f.Get<platform::Edit>("SiteCodeEdit");
  auto* parent = dynamic_cast<platform::Control*>(code.Parent());
  // A second call makes no second button.
  if (!parent || f.Find<platform::Button>("SiteCodeUpdateBtn")) return;
  auto* button = parent->Add<platform::Button>("SiteCodeUpdateBtn");
  button->SetBounds(code.Left() + code.Width() + 6, code.Top() - 1, 164, 26);
  button->SetCaption("Change site codes");
  button->OnClick = files::TF_SiteCodeUpdateBtnClick;
}

}  // namespace

void AddUploadLine(const std::string& line) {
  if (auto* memo = files::MainWindowControl<platform::Memo>("UploadMemo")) memo->Lines().Add(line);
}

void ReportIncompleteConversion(const std::string& path, const std::string& reason) {
  AddUploadLine("Error\t" + path + "\t" + reason);
  AddUploadLine("Conversion incomplete");
  files::ShowMsg("The conversion is incomplete: " + path + ": " + reason);
}

tSiteFields ReadSiteFields(const Form& f) {
  tSiteFields s;
  s.DeploymentDepth = EditText(f, "DeploymentDepthEdit");
  s.WaterDepth = EditText(f, "WaterDepthEdit");
  s.Lat = EditText(f, "LatEdit");
  s.Long = EditText(f, "LongEdit");
  s.Location = EditText(f, "LocationEdit");
  s.GMT = EditText(f, "GMTEdit");
  s.SiteCode = EditText(f, "SiteCodeEdit");
  s.Place = EditText(f, "PlaceEdit");
  if (const auto* notes = f.Find<platform::Memo>("NotesEditMemo")) {
    // Only the first two lines of the notes are read. An empty or missing memo leaves both note
    // texts empty.
    if (notes->Lines().Count() > 0) s.NotesLine1 = notes->Lines()[0];
    if (notes->Lines().Count() > 1) s.NotesLine2 = notes->Lines()[1];
  }
  return s;
}

bool tThrottle::Due() {
  const int64_t now = platform::NowMs();
  // next_ starts at INT64_MIN, so the first call is always due. Each due call sets the next time
  // one interval on from now, not from the last due time, so a late call does not make the
  // following ones come sooner.
  if (now < next_) return false;
  next_ = now + interval_;
  return true;
}

void AddReadSdControls(Form& f) {
  auto& page = f.Get<platform::TabSheet>("UploadSheet");
  display::Placer p(page, 1050, 10, 420);
  p.SetLabelWidth(215);
  const struct {
    const char* Name;
    const char* Caption;
    int Width;
  } edits[] = {
      {"PlaceEdit", "Site name (for file names)", 200}, {"SiteCodeEdit", "Site code", 130},
      {"LatEdit", "Latitude", 130},                     {"LongEdit", "Longitude", 130},
      {"LocationEdit", "Location", 200},                {"DeploymentDepthEdit", "Deployment depth", 70},
      {"WaterDepthEdit", "Water depth", 70},            {"GMTEdit", "GMT offset", 70},
  };
  for (const auto& e : edits)
    if (!Has<platform::Edit>(f, e.Name)) p.AddEdit(e.Name, "", e.Caption, e.Width);
  // The handlers are set every time, also on edits the window already held. Site code and GMT
  // offset share one handler.
  f.Get<platform::Edit>("GMTEdit").OnChange = files::TF_GMTEditChange;
  f.Get<platform::Edit>("SiteCodeEdit").OnChange = files::TF_GMTEditChange;
  AddSiteCodeButton(f);
  AddDecimalDegreeLabels(f, "LatEdit", "LatDecDegLbl", "LatErrorLbl", files::TF_LatEditChange);
  AddDecimalDegreeLabels(f, "LongEdit", "LongDecDegLbl", "LongErrorLbl", files::TF_LongEditChange);
  if (!Has<platform::Memo>(f, "NotesEditMemo")) {
    p.AddLabel("", "Notes (two lines)");
    p.AddMemo("NotesEditMemo", 400, 50);
  }
  if (!Has<platform::CheckBox>(f, "OpenFileAfterDownload")) p.AddCheckBox("OpenFileAfterDownload", "open file after reading");
  if (!Has<platform::Label>(f, "MinutesReadLbl")) p.AddLabel("MinutesReadLbl", "");
  // Its lines are long (tabs, paths): a wide box across the foot of the page, which
  // scrolls sideways instead of wrapping every line.
  if (!Has<platform::Memo>(f, "UploadMemo")) display::Put<platform::Memo>(page, "UploadMemo", 10, 540, 1550, 230);
  // Word wrap is turned off even on a memo the window already held.
  f.Get<platform::Memo>("UploadMemo").SetWordWrap(false);
}

void RegisterReadSdPage() {
  display::AddControls(display::ControlSet::SdCard, AddReadSdControls);
  display::AddControls(display::ControlSet::SdCard, AddVornCardControls);
  display::AddControls(display::ControlSet::SdCard, AddLiskCardControls);
  display::AddControls(display::ControlSet::SdCard, AddRadialReportControls);
  // Admin mode's button calls the report through the display's hook.
  display::Hooks.TF_CreateHydrophoneReportBtnClick = TF_CreateHydrophoneReportBtnClick;
  // The start-up row named "SDCardFolder" puts "/" back into the folder when the main window is
  // created.
  display::FormCreateSteps().Set("SDCardFolder", [] { SDCardFolder = std::string(kCardFolderAtStart); });
}

}  // namespace sdcard
