/*
 * Adapts the main window to the file layer's two callback interfaces. One object updates each
 * slot's labels on the "Files" page by control name; the other forwards each file-layer request to
 * the matching display routine or display state. Both are static objects that live for the whole
 * program. InstallFileLayerCallbacks hands their addresses to the file layer and
 * RemoveFileLayerCallbacks replaces them with null. The display object also keeps a stack of long
 * jobs, so that nested jobs poll and step the innermost one.
 */
#include "display/FilesBridge.h"

#include "display/BandTypes.h"
#include "display/Bands.h"
#include "display/DisplayRange.h"
#include "display/FilesPage.h"
#include "display/FilterSnapshot.h"
#include "display/LongJob.h"
#include "display/MenuPage.h"
#include "display/Navigation.h"
#include "display/PlotArea.h"
#include "display/ScreenSeek.h"
#include "display/SpeciesSlots.h"
#include "display/State.h"
#include "files/DisplayCallbacks.h"
#include "files/FileSlot.h"

#include <memory>
#include <string>
#include <vector>

namespace display {

namespace {

std::string SlotNumber(int FN) { return std::to_string(FN); }

// Each slot's file-name label and number label on the "Files" page.
class TFSlotLabels final : public files::TSlotLabels {
 public:
  void SetFileLabel(int FN, const std::string& caption, const std::string& hint) override {
    // The label is found by name, e.g. slot 3 gives "File3NameLbl", the name AddSlotRow gave it.
    auto& label = Ctl<platform::Label>("File" + SlotNumber(FN) + "NameLbl");
    label.SetCaption(caption);
    label.SetHint(hint);
  }
  void SetFileNumberColour(int FN, platform::Color colour) override {
    // Slot numbers outside 1..MaxFileSlots are ignored, because the label table is indexed
    // directly by slot number.
    if (FN < 1 || FN > files::MaxFileSlots) return;
    Ctl<platform::Label>(kSlotNumberLabels[FN]).SetFontColor(colour);
  }
  void SetActionLabelColour(int FN, platform::Color colour) override {
    Ctl<platform::Label>(ActionLabelName(FN)).SetFontColor(colour);
  }
};

// The routines of the frame are called directly, the others through their hooks until they exist;
// what no later routine takes over yet keeps the do-nothing default.
class TFDisplay final : public files::TDisplayCallbacks {
 public:
  void TF_SetYheightForOneFile() override { display::TF_SetYheightForOneFile(F); }
  void TF_SetFileYaxisTypeToItsComboValue(int FN) override { display::TF_SetFileYaxisTypeToItsComboValue(FN); }
  void TF_SetFullRange() override { display::TF_SetFullRange(); }
  int GetFNofRightClickMousePosn() override { return display::GetFNofRightClickMousePosn(); }
  void TF_EnableVideoButtons() override { display::TF_EnableVideoButtons(); }
  void TF_ClearReportingLabels() override { display::TF_ClearReportingLabels(F); }
  void TF_SetSkipFile() override { display::TF_SetSkipFile(); }
  void TF_RefreshBtnClick() override { display::TF_RefreshBtnClick(F); }
  void TF_DisableVideoButtons() override { display::TF_DisableVideoButtons(); }
  bool TimeUnitShowsSingleClicks() override { return IsClickUnit(DisplayTimeUnit); }

  // The file layer's jobs run in the frame of every long job; they may nest.
  void StartLongJob(const files::tLongJobOptions& options) override {
    // Each start pushes a new job. The last one pushed is the one polled, stepped and ended, so a
    // job started inside another ends before the outer one.
    jobs_.push_back(std::make_unique<TLongJob>(options));
  }
  // With no job running, polling falls back to PollStop and stepping falls back to the file
  // layer's StopRequested flag.
  bool PollLongJob() override { return jobs_.empty() ? PollStop() : jobs_.back()->Poll(); }
  bool StepLongJob() override { return jobs_.empty() ? files::StopRequested : jobs_.back()->Step(); }
  void EndLongJob() override {
    // An end with no job running does nothing.
    if (!jobs_.empty()) jobs_.pop_back();
  }
  void EndBatchOperation() override { display::EndBatchOperation(); }
  void TF_MenuBtnClick() override { display::TF_MenuBtnClick(F); }
  void ClearPlotArea(platform::Color colour) override { display::ClearPlotArea(colour); }
  platform::Rect DisplayArea() override { return DisplayRect; }
  void SaveFilterSet() override { display::SaveFilterSet(); }
  void RestoreFilterSet() override { display::RestoreFilterSet(); }
  void TickIgnoreFilters() override { Ctl<platform::CheckBox>("IgnoreFilters").SetChecked(true); }
  void RegisterEncounterSpecies(int FN, int code, const std::string& name) override {
    display::RegisterEncounterSpecies(FN, code, name);
  }
  bool FreeUnusedSpeciesSlots() override { return display::FreeUnusedSpeciesSlots(); }

 private:
  // Owns the running jobs, with the innermost job last.
  std::vector<std::unique_ptr<TLongJob>> jobs_;
};

TFSlotLabels gSlotLabels;
TFDisplay gDisplay;

}  // namespace

// Until this runs, the file layer has neither object to call back.
void InstallFileLayerCallbacks() {
  files::SetSlotLabels(&gSlotLabels);
  files::SetDisplayCallbacks(&gDisplay);
}

void RemoveFileLayerCallbacks() {
  files::SetSlotLabels(nullptr);
  files::SetDisplayCallbacks(nullptr);
}

}  // namespace display
