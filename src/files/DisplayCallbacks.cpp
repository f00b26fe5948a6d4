#include "files/DisplayCallbacks.h"

namespace files {

namespace {

// No main window yet: labels are not shown anywhere.
class TNoSlotLabels final : public TSlotLabels {
 public:
  void SetFileLabel(int, const std::string&, const std::string&) override {}
  void SetFileNumberColour(int, platform::Color) override {}
};

// No main window yet: every call does nothing. FreeUnusedSpeciesSlots frees nothing and says so,
// and no slot lies under the pointer.
class TNoDisplay final : public TDisplayCallbacks {
 public:
  void TF_SetYheightForOneFile() override {}
  void TF_EnableVideoButtons() override {}
  void TF_ClearReportingLabels() override {}
  void TF_SetFileYaxisTypeToItsComboValue(int) override {}
  void TF_SetFullRange() override {}
  void TF_SetSkipFile() override {}
  void RegisterEncounterSpecies(int, int, const std::string&) override {}
  bool FreeUnusedSpeciesSlots() override { return false; }
  int GetFNofRightClickMousePosn() override { return 0; }
  void TF_RefreshBtnClick() override {}
  void TF_DisableVideoButtons() override {}
  bool TimeUnitShowsSingleClicks() override { return false; }
  void RefreshFileDetailsPage() override {}
  void UpdateRangeLabels() override {}
  void TF_ShowWarningsFromOpenFileBtnClick() override {}
};

TNoSlotLabels gNoSlotLabels;
TNoDisplay gNoDisplay;
TSlotLabels* gSlotLabels = &gNoSlotLabels;
TDisplayCallbacks* gDisplay = &gNoDisplay;

}  // namespace

TSlotLabels& SlotLabels() { return *gSlotLabels; }
void SetSlotLabels(TSlotLabels* labels) { gSlotLabels = labels ? labels : &gNoSlotLabels; }
TDisplayCallbacks& Display() { return *gDisplay; }
void SetDisplayCallbacks(TDisplayCallbacks* callbacks) { gDisplay = callbacks ? callbacks : &gNoDisplay; }

}  // namespace files
