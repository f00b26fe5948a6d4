#include "exports/ExportsPage.h"

#include "display/Placer.h"
#include "display/Registry.h"
#include "exports/MinuteSummaries.h"
#include "exports/NoiseListing.h"

namespace exports {

namespace {

void AddExportsPageControls(platform::Form& f) {
  auto& page = f.Get<platform::TabSheet>("ExportPage");
  display::Placer p(page, 870, 10, 330);
  // The export options read it too; whichever part of the page comes first makes it.
  if (!f.Find<platform::CheckBox>("IncludeSpreadsheetHeaders")) p.AddCheckBox("IncludeSpreadsheetHeaders", "include headers");
  auto* noise = p.AddButton("ListNoiseBtn", "List detections and noise of LK3 files", 320);
  noise->SetHint("One line per LK3 file in the Results: detection positive minutes, 10 minutes and hours, and noise");
  noise->OnClick = TF_ListNoiseBtnClick;
  f.Get<platform::Button>("MinuteSummariesBtn").OnClick = TF_MinuteSummariesBtnClick;
}

}  // namespace

void RegisterExportsPage() { display::AddControls(display::ControlSet::Exports, AddExportsPageControls); }

}  // namespace exports
