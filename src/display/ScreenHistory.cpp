#include "display/ScreenHistory.h"

#include "display/BandTypes.h"
#include "display/FilterControls.h"
#include "display/Frame.h"
#include "display/Navigation.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"

namespace display {

using platform::CheckBox;
using platform::Edit;

namespace {

struct tScaleText {
  const char* Edit;
  std::string tScreenShown::*Text;
};

// In the order Ctrl+Z sets them.
constexpr tScaleText kScaleTexts[] = {
    {"CountYscaleMaxEdit", &tScreenShown::ClickCountYscalerText}, {"ICIYscaleMaxEdit", &tScreenShown::ICIYscalerText},
    {"KHZYscaleMaxEdit", &tScreenShown::KHZYscalerText},          {"NcycYscaleMaxEdit", &tScreenShown::NcycYscalerText},
    {"PRFYscaleMaxEdit", &tScreenShown::PRFYscalerText},          {"SPLYscaleMaxEdit", &tScreenShown::SPLYscalerText},
};

struct tFilterBox {
  const char* Box;
  bool tFilterSet::*Ticked;
};

constexpr tFilterBox kQualityBoxes[] = {
    {"qHiBox", &tFilterSet::qHiBox}, {"QLoBox", &tFilterSet::QLoBox}, {"SpQHiBox", &tFilterSet::SpQHiBox}};
constexpr tFilterBox kClassBoxes[] = {
    {"DoubtfulBox", &tFilterSet::DoubtfulBox}, {"VdoubtfulBox", &tFilterSet::VdoubtfulBox},
    {"AllQClass", &tFilterSet::Q3},            {"OtherCetBox", &tFilterSet::OtherCetBox},
    {"NBHFbox", &tFilterSet::NBHFbox},         {"SonarBox", &tFilterSet::SonarBox},
    {"UnclassedSpBox", &tFilterSet::UnclassedSpBox}};

void TickBoxes(const tFilterSet& s, const auto& boxes) {
  for (const tFilterBox& b : boxes) Ctl<CheckBox>(b.Box).SetChecked(s.*b.Ticked);
}

// Through the controls, so that each handler runs as on a user's change, in the order whose
// cascades the program was built with. The values go back as decimal texts: the edit gets back
// the value that was in force, also when it held no number then.
void RestoreFilters(const tFilterSet& s) {
  TickBoxes(s, kQualityBoxes);
  Ctl<Edit>("ClickRateGoodThresholdEdit").SetText(std::to_string(s.ClickRateGoodThreshold));
  TickBoxes(s, kClassBoxes);
  TF_SetMarkedTrainState(s.MarkFilterState);
  TF_SetSocialCallFilterState(s.SocialCallFilterState);
  files::Filters.EncSpInUse = s.EncSpInUse;
  Ctl<CheckBox>("IgnoreFilters").SetChecked(s.Ignore);
  SetFilterValueEdits(s);
}

// The refreshes the restored controls ask for wait for the one screen drawn at the end.
class tRestoringScope {
 public:
  tRestoringScope() { HistoryRestoring = true; }
  ~tRestoringScope() { HistoryRestoring = false; }
  tRestoringScope(const tRestoringScope&) = delete;
  tRestoringScope& operator=(const tRestoringScope&) = delete;
};

int RingBefore(int index) { return index <= 0 ? kScreenHistoryLength - 1 : index - 1; }

}  // namespace

void SaveScreenToHistory() {
  if (HistoryIndex < 0 || HistoryIndex >= kScreenHistoryLength) return;
  tScreenShown& e = ScreenHistory[HistoryIndex];
  e.TimeDisplayUnit = DisplayTimeUnit;
  for (const tScaleText& s : kScaleTexts) e.*s.Text = Ctl<Edit>(s.Edit).Text();
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
    e.FileComboIndexArr[FN] = DisplayOptionCombos[FN] ? DisplayOptionCombos[FN]->ItemIndex() : -1;
  // The values the readers use, not the edits' texts: an edit may hold a text that is no number.
  e.ScreenFilters = CurrentFilterSet();
  e.NextScreenStart = files::ScreenEndTime;
  e.Populated = true;
  HistoryIndex = HistoryIndex == kScreenHistoryLength - 1 ? 0 : HistoryIndex + 1;
}

void TF_GoBackToPrevHiResScreen(platform::Object*) {
  if (files::ArrayViewActive || files::NofOpenFiles == 0) return;
  const int index = RingBefore(HistoryBrowsing ? RestoreIndex : HistoryIndex);
  // Before the oldest screen kept there is nothing to go back to.
  if (!ScreenHistory[index].Populated) return;
  if (!HistoryBrowsing) {
    HistoryBrowsing = true;
    SavedSeekFN = files::SeekFN;
  }
  RestoreIndex = index;
  // A copy: drawing the screen writes into the ring.
  const tScreenShown e = ScreenHistory[index];
  {
    tRestoringScope restoring;
    DisplayTimeUnit = e.TimeDisplayUnit;
    for (const tScaleText& s : kScaleTexts) Ctl<Edit>(s.Edit).SetText(e.*s.Text);
    for (int FN = 1; FN <= files::MaxFileSlots; ++FN) {
      if (DisplayOptionCombos[FN]) DisplayOptionCombos[FN]->SetItemIndex(e.FileComboIndexArr[FN]);
      TF_SetFileYaxisTypeToItsComboValue(FN);
    }
    RestoreFilters(e.ScreenFilters);
  }
  ChooseScreenEndingAt(e.NextScreenStart);
  files::ScalesNeedRedraw = true;
  RedrawDisplayFrame();
  files::ScalesNeedRedraw = true;
  ShowScreenAt(DisplayLeft, 2);
}

}  // namespace display
