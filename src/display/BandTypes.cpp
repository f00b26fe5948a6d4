/*
 * Maps the fourteen items of each slot's display-option box to a band type and a hint, and applies
 * a box's choice to its slot. Every change sets ScalesNeedRedraw. The handlers apply one changed
 * box, copy File 1's choice to every other slot, or copy graph box 1 to boxes 2..6.
 */
#include "display/BandTypes.h"

#include "display/Navigation.h"
#include "display/State.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/SharedState.h"

#include <string>

namespace display {

using namespace files;

// The order must match the items in the boxes, because item index i selects entry i.
const tBandTypeItem kBandTypeItems[14] = {
    {"Frequency          F9", tyAvFreq,
     " shows click kHz.  In low resolution this is presented as a stacked bar chart of the distribution of the click "
     "frequencies"},
    {"Amplitude           F10", tyMaxPk, " shows amplitudes of loudest cycle in clicks"},
    {"Clicks/sec           F8", tyPRFs,
     " shows the click rate Red = high rate confidence (>4), Yelllow = 1..4, Grey = 0"},
    {"Train Q class            ", tyQClass,
     " shows Q class of the train as its colour code. For clicks the line height represents the amplitude"},
    {"Train Species class  ", tySpClass,
     " shows Species class of the train as its colour code.  For clicks the line height represents the number of "
     "cycles in the click"},
    {"NBHF index           F11", tyNBHFi,
     " shows the NBHF index = the resemblance of the click to a typical NBHF click"},
    {"N of cycles         ", tyNcyc, " shows the number of cycles in a click"},
    {"Inter-click-intervals  ", tyICIs, " shows the interval between the click shown and the next click"},
    {"Bandwidth", tyBW,
     " shows click bandwidth. These are on an arbitrary scale that does not correspond directly to 3dB width of the "
     "frequency spectrum "},
    {"Amplitude profile          ", tyAmpProfile,
     " shows the amplitudes of the wave peaks around the loudest cycle in the click"},
    {"Frequency profile ", tyFreqProfile,
     " shows the frequency in kHz of the cycle wavelengths around the loudest cycle in the click"},
    {"Cluster size  ", tyClstrN,
     " shows the number of clicks identified as being within the cluster of multipath replicates following a click"},
    {"Train WUTS risk", tyWUTSrisk, " shows an estimated risk that the click comes from a weak unknown train source"},
    {"Battery levels", tyBatteryVoltage, " shows a graph of the voltage of the battery stacks in low resolution"},
};

void TF_SetFileYaxisTypeToItsComboValue(int FN) {
  platform::ComboBox& combo = *DisplayOptionCombos[FN];
  const int i = combo.ItemIndex();
  // An index outside 0..13, such as -1 when nothing is selected, leaves the slot's type and hint
  // unchanged, though the scales are still marked for redraw. Example: slot 3 with item 1 gets the
  // hint " File3 shows amplitudes of loudest cycle in clicks".
  if (i >= 0 && i <= 13) {
    Fs[FN].FileYaxisType = kBandTypeItems[i].Type;
    combo.SetHint(" File" + std::to_string(FN) + kBandTypeItems[i].Hint);
  }
  ScalesNeedRedraw = true;
}

void TF_FileDisplayOptionsComboChange(platform::Object* Sender) {
  // The message is shown during mapping or train finding, but the change still goes ahead.
  if (FileMappingInProgress || TrainFinderBusy) ShowMsg("file mapping in progress");
  // The sender is matched against each slot's box. A sender that is no slot's box changes only the
  // focus and the redraw flag.
  for (int FN = 1; FN <= MaxFileSlots; ++FN)
    if (Sender == DisplayOptionCombos[FN]) TF_SetFileYaxisTypeToItsComboValue(FN);
  F->SetFocus();
  ScalesNeedRedraw = true;
}

void TF_SetAllToMatchFile1LblClick(platform::Object*) {
  for (int FN = 2; FN <= MaxFileSlots; ++FN) {
    // Each box takes File 1's index first, so the shared function then reads the copied choice.
    DisplayOptionCombos[FN]->SetItemIndex(DisplayOptionCombos[1]->ItemIndex());
    TF_SetFileYaxisTypeToItsComboValue(FN);
  }
  ScalesNeedRedraw = true;
  // Only a click time unit redraws at once, at the current left edge; otherwise the redraw waits
  // on ScalesNeedRedraw.
  if (IsClickUnit(DisplayTimeUnit)) ShowScreenAt(DisplayLeft, 2);
}

void TF_SetAllGraphTypesBtnClick(platform::Object*) {
  for (int n = 2; n <= 6; ++n) GraphCombos[n]->SetItemIndex(GraphCombos[1]->ItemIndex());
}

}  // namespace display
