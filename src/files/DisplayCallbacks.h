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

// The main window's parts that the openers and closers call back into. Each does nothing until
// the main window overrides it: no species slot is freed, no slot lies under the pointer and the
// time unit shows minutes.
class TDisplayCallbacks {
 public:
  virtual ~TDisplayCallbacks() = default;
  virtual void TF_SetYheightForOneFile() {}                      // the display bands of the open slots
  virtual void TF_EnableVideoButtons() {}
  virtual void TF_ClearReportingLabels() {}
  virtual void TF_SetFileYaxisTypeToItsComboValue(int /*FN*/) {}  // the slot's Y-axis type
  virtual void TF_SetFullRange() {}                              // the display range
  virtual void TF_SetSkipFile() {}                               // the seek file
  virtual void RegisterEncounterSpecies(int /*FN*/, int /*code*/, const std::string& /*name*/) {}
  virtual bool FreeUnusedSpeciesSlots() { return false; }     // true when a species slot was freed
  virtual int GetFNofRightClickMousePosn() { return 0; }      // slot under the last right click, 0 for none
  virtual void TF_RefreshBtnClick() {}                        // redraw the screen on display
  virtual void TF_DisableVideoButtons() {}                    // navigation off while a long job runs
  virtual bool TimeUnitShowsSingleClicks() { return false; }  // the time unit is td100Ms or shorter
  // The Files page and the warnings of the open train file.
  virtual void RefreshFileDetailsPage() {}
  virtual void UpdateRangeLabels() {}
  virtual void TF_ShowWarningsFromOpenFileBtnClick() {}
  // The display area of the window, where long jobs draw their progress; empty without one.
  virtual platform::Rect DisplayArea() { return {}; }
};

// The installed implementations; the main window passes its own, nullptr restores the defaults.
TSlotLabels& SlotLabels();
void SetSlotLabels(TSlotLabels* labels);
TDisplayCallbacks& Display();
void SetDisplayCallbacks(TDisplayCallbacks* callbacks);

}  // namespace files
