#pragma once
// What the data-file layer calls in the main window. The main window (built on top of this
// layer) implements these interfaces and installs them at start-up; until it does, the
// defaults below do nothing, so the file layer runs and tests headless.

#include <string>

#include "platform/Core.h"

namespace files {

// The two labels of each slot on the main window: the file-name label and the number label.
class TSlotLabels {
 public:
  virtual ~TSlotLabels() = default;
  virtual void SetFileLabel(int FN, const std::string& caption, const std::string& hint) = 0;
  virtual void SetFileNumberColour(int FN, platform::Color colour) = 0;
};

// The main window's parts that the openers and closers call back into.
class TDisplayCallbacks {
 public:
  virtual ~TDisplayCallbacks() = default;
  virtual void TF_SetYheightForOneFile() = 0;                    // the display bands of the open slots
  virtual void TF_EnableVideoButtons() = 0;
  virtual void TF_ClearReportingLabels() = 0;
  virtual void TF_SetFileYaxisTypeToItsComboValue(int FN) = 0;  // the slot's Y-axis type
  virtual void TF_SetFullRange() = 0;                            // the display range
  virtual void TF_SetSkipFile() = 0;                             // the seek file
  virtual void RegisterEncounterSpecies(int FN, int code, const std::string& name) = 0;
  virtual bool FreeUnusedSpeciesSlots() = 0;     // true when a species slot was freed
  virtual int GetFNofRightClickMousePosn() = 0;  // slot under the last right click, 0 for none
  virtual void TF_RefreshBtnClick() = 0;         // redraw the screen on display
  virtual void TF_DisableVideoButtons() = 0;     // navigation off while a long job runs
  virtual bool TimeUnitShowsSingleClicks() = 0;  // the time unit is td100Ms or shorter
  // The Files page and the warnings of the open train file.
  virtual void RefreshFileDetailsPage() = 0;
  virtual void UpdateRangeLabels() = 0;
  virtual void TF_ShowWarningsFromOpenFileBtnClick() = 0;
};

// The installed implementations; the main window passes its own, nullptr restores the defaults.
TSlotLabels& SlotLabels();
void SetSlotLabels(TSlotLabels* labels);
TDisplayCallbacks& Display();
void SetDisplayCallbacks(TDisplayCallbacks* callbacks);

}  // namespace files
