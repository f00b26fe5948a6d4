/*
 * Moves the filter settings between the controls, the shared filter state and the one saved
 * snapshot. CurrentFilterSet reads the quality, species and ignore selections from their check
 * boxes, but every value from files::Filters, so an edit's text counts only once its handler has
 * stored it there. RestoreFilterSet works the other way, through the controls: it ticks boxes,
 * calls the mark and social setters and writes edit texts, and leaves the handlers of those
 * controls to update the shared state.
 */
#include "display/FilterSnapshot.h"

#include "display/FilterControls.h"
#include "display/State.h"
#include "files/SharedState.h"

#include <string>

namespace display {

using platform::CheckBox;
using platform::Edit;

namespace {

// Each helper looks its control up by name; SetNumber writes a plain decimal, so -5 becomes "-5".
bool Ticked(const char* box) { return Ctl<CheckBox>(box).Checked(); }
void Tick(const char* box, bool on) { Ctl<CheckBox>(box).SetChecked(on); }
void SetNumber(const char* edit, int32_t value) { Ctl<Edit>(edit).SetText(std::to_string(value)); }

// One row pairs an edit's name with a pointer to the tFilterSet member it shows, so that a single
// loop covers all twenty edits.
struct tSnapshotEdit {
  const char* Edit;
  int32_t tFilterSet::*Field;
};

// The value edits in the order the restore sets them.
constexpr tSnapshotEdit kSnapshotEdits[] = {
    {"MinKHzEdit", &tFilterSet::MinKHz},
    {"MaxKHzEdit", &tFilterSet::MaxKHz},
    {"KHZbandFromEdit", &tFilterSet::KhzBandFrom},
    {"KHZbandToEdit", &tFilterSet::KhzBandTo},
    {"MinNcycEdit", &tFilterSet::MinNcyc},
    {"MaxNcycEdit", &tFilterSet::MaxNcyc},
    {"MinAmplitudeEdit", &tFilterSet::MinAmplitude},
    {"MaxAmplitudeEdit", &tFilterSet::MaxAmplitude},
    {"MinTrainKHZedit", &tFilterSet::MinTrainKHZ},
    {"MaxTrainKHZedit", &tFilterSet::MaxTrainKHZ},
    {"MinTrainAvNcycEdit", &tFilterSet::MinTrainAvNcyc},
    {"MaxTrainAvNcycEdit", &tFilterSet::MaxTrainAvNcyc},
    {"MinNinEdit", &tFilterSet::MinNin},
    {"MaxNinEdit", &tFilterSet::MaxNin},
    {"MinPRFedit", &tFilterSet::MinPRF},
    {"MaxPRFedit", &tFilterSet::MaxPRF},
    {"tAvSPLMinEdit", &tFilterSet::tAvSPLMin},
    {"tAvSPLMaxEdit", &tFilterSet::tAvSPLMax},
    {"MinWUTSriskEdit", &tFilterSet::MinWUTSrisk},
    {"MaxWUTSriskEdit", &tFilterSet::MaxWUTSrisk},
};

}  // namespace

// Unlike the restore, this never reads an edit's text: the values, the click-rate pair included,
// come from the shared state as last stored.
tFilterSet CurrentFilterSet() {
  const files::tFilterState& f = files::Filters;
  tFilterSet s;
  s.qHiBox = Ticked("qHiBox");
  s.QLoBox = Ticked("QLoBox");
  s.SpQHiBox = Ticked("SpQHiBox");
  s.NBHFbox = Ticked("NBHFbox");
  s.DoubtfulBox = Ticked("DoubtfulBox");
  s.VdoubtfulBox = Ticked("VdoubtfulBox");
  s.OtherCetBox = Ticked("OtherCetBox");
  s.UnclassedSpBox = Ticked("UnclassedSpBox");
  s.SonarBox = Ticked("SonarBox");
  s.Ignore = Ticked("IgnoreFilters");
  s.Q3 = Ticked("AllQClass");
  s.ClickRateGoodThreshold = f.ClickRateGoodThreshold;
  s.ClickRateConfidenceMax = f.ClickRateConfidenceMax;
  s.MarkFilterState = f.MarkFilterState;
  s.SocialCallFilterState = f.SocialCallFilterState;
  s.EncSpInUse = f.EncSpInUse;
  s.MinKHz = f.MinKHz;
  s.MaxKHz = f.MaxKHz;
  s.MinNcyc = f.MinNcyc;
  s.KhzBandFrom = f.KhzBandFrom;
  s.KhzBandTo = f.KhzBandTo;
  s.MaxNcyc = f.MaxNcyc;
  // Comes from the display-side global, not files::Filters, and RestoreFilterSet never writes it
  // back.
  s.MinClxInEnc = MinClxInEnc;
  s.MinAmplitude = f.MinAmplitude;
  s.MaxAmplitude = f.MaxAmplitude;
  s.MinTrainKHZ = f.MinTrainKHZ;
  s.MaxTrainKHZ = f.MaxTrainKHZ;
  s.MinTrainAvNcyc = f.MinTrainAvNcyc;
  s.MaxTrainAvNcyc = f.MaxTrainAvNcyc;
  s.MinNin = f.MinNin;
  s.MaxNin = f.MaxNin;
  s.MinPRF = f.MinPRF;
  s.MaxPRF = f.MaxPRF;
  s.MinWUTSrisk = f.MinWUTSrisk;
  s.MaxWUTSrisk = f.MaxWUTSrisk;
  s.tAvSPLMin = f.tAvSPLMin;
  s.tAvSPLMax = f.tAvSPLMax;
  s.AmpDisplayType = files::AmpDisplayType;
  return s;
}

// The only copy: any earlier snapshot is lost.
void SaveFilterSet() { SavedFilterSet = CurrentFilterSet(); }

void SetFilterValueEdits(const tFilterSet& s) {
  for (const tSnapshotEdit& e : kSnapshotEdits) SetNumber(e.Edit, s.*e.Field);
}

void RestoreFilterSet() {
  const tFilterSet s = SavedFilterSet;  // the cascades below must not read a changing snapshot
  Tick("qHiBox", s.qHiBox);
  Tick("QLoBox", s.QLoBox);
  Tick("SpQHiBox", s.SpQHiBox);
  // The two click-rate edits are set on their own here because they are not in the table.
  SetNumber("ClickRateGoodThresholdEdit", s.ClickRateGoodThreshold);
  SetNumber("ClickRateConfidenceMaxEdit", s.ClickRateConfidenceMax);
  Tick("NBHFbox", s.NBHFbox);
  // Mark and social states are integers kept behind labels, not boxes, so they go back through
  // their setters.
  TF_SetMarkedTrainState(s.MarkFilterState);
  TF_SetSocialCallFilterState(s.SocialCallFilterState);
  Tick("DoubtfulBox", s.DoubtfulBox);
  Tick("VdoubtfulBox", s.VdoubtfulBox);
  Tick("OtherCetBox", s.OtherCetBox);
  // No control carries this flag, so it goes straight into the shared state.
  files::Filters.EncSpInUse = s.EncSpInUse;
  Tick("UnclassedSpBox", s.UnclassedSpBox);
  Tick("SonarBox", s.SonarBox);
  Tick("IgnoreFilters", s.Ignore);
  Tick("AllQClass", s.Q3);
  // The value edits come after every selection, in the table's order.
  SetFilterValueEdits(s);
  // The enum's integer value picks the radio item.
  Ctl<platform::RadioGroup>("AmplitudeDisplayRadioGp").SetItemIndex(static_cast<int>(s.AmpDisplayType));
}

}  // namespace display
