/*
 * Binds the landmark threshold edit to the shared LandmarkThreshold: a change parses the edit's
 * text, a double click swaps between two preset texts, and registering also adds the batch
 * search's controls.
 */
#include "analysis/LandmarkControls.h"

#include "analysis/LandmarkBatch.h"

#include "display/Registry.h"
#include "files/MainWindowControls.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

namespace analysis {

namespace {

platform::Edit* ThresholdEdit() { return files::MainWindowControl<platform::Edit>("LandmarkThresholdEdit"); }

void BindThresholdEdit(platform::Form& f) {
  auto& edit = f.Get<platform::Edit>("LandmarkThresholdEdit");
  edit.SetHint("Raise this value to select stronger sequences. Then use the right-click pop-up ''Find next landmark "
               "sequence'' in high res");
  edit.OnChange = TF_LandmarkThresholdEditChange;
  edit.OnDblClick = TF_LandmarkThresholdEditDblClick;
}

}  // namespace

void TF_LandmarkThresholdEditChange(platform::Object*) {
  // The edit is looked up by name on each change; text that is not a whole number, an empty edit
  // included, sets 99.
  if (const platform::Edit* edit = ThresholdEdit()) files::LandmarkThreshold = files::StrToIntDef(edit->Text(), 99);
}

void TF_LandmarkThresholdEditDblClick(platform::Object*) {
  if (platform::Edit* edit = ThresholdEdit()) edit->SetText(edit->Text() == "99" ? "8" : "99");
}

void RegisterLandmarkControls() {
  display::AddControls(display::ControlSet::Analysis, BindThresholdEdit);
  RegisterLandmarkBatch();
}

}  // namespace analysis
