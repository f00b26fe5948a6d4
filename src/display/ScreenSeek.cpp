#include "display/ScreenSeek.h"

#include "display/ClickScreen.h"
#include "display/FilterTexts.h"
#include "display/Slider.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

#include <algorithm>
#include <string>

namespace display {

using files::Fs;
using files::tRecTime;
using platform::CheckBox;

namespace {

CheckBox& SeekBox(int FN) { return Ctl<CheckBox>("SkipOn" + std::to_string(FN)); }

bool HoldsTrains(const files::TFileRec& f) { return f.Open && f.FileType > files::ftLK2; }

// SeekInProgress for the length of one seek, also when a reader's error ends it.
class tSeekScope {
 public:
  tSeekScope() { files::SeekInProgress = true; }
  ~tSeekScope() { files::SeekInProgress = false; }
  tSeekScope(const tSeekScope&) = delete;
  tSeekScope& operator=(const tSeekScope&) = delete;
};

// The clicks of the seek file from the record in hand up to (not including) the first record at
// or after `end`, which stays in hand: it belongs to the next span.
struct tSpanCount {
  int32_t N = 0;
  tRecTime First;
};

tSpanCount CountSpan(int FN, const tRecTime& end) {
  files::TFileRec& f = Fs[FN];
  tSpanCount span;
  while (f.InPlay && files::RecTimeLess(f.NrTime, end)) {
    if (f.NRtypeN < 184 && span.N++ == 0) span.First = f.NrTime;
    files::ReadNextRecord(FN);
  }
  return span;
}

void SeekBoxClick(int N) {
  if (!SeekBox(N).Checked()) {
    files::SeekFN = 0;
    return;
  }
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
    if (FN != N) SeekBox(FN).SetChecked(false);
  files::SeekFN = N;
}

}  // namespace

void ReportNoMoreClicks() {
  files::CompareRunActive = false;
  files::FastForwardOn = false;
  files::StopRequested = false;
  files::ShowTimedMessage(3000, "no more clicks in File " + std::to_string(files::SeekFN));
}

bool SeekNextScreenWithClicks() {
  if (files::SeekFN == 0) TF_SetSkipFile();
  const int FN = files::SeekFN;
  // From the end of the screen on display, wherever the slot was left: a file just opened has not
  // been read yet.
  const tRecTime shown = files::ScreenEndTime;
  const tRecTime end = files::RecTimeSub(shown, {0, 0});
  if (FN >= 1 && FN <= files::MaxFileSlots) files::GoToTimeInFile(FN, end.Mn, end.FiveMuSec);
  if (FN < 1 || FN > files::MaxFileSlots || !Fs[FN].InPlay) {
    ReportNoMoreClicks();
    return false;
  }
  files::TFileRec& f = Fs[FN];
  tSeekScope seeking;
  bool found = false;
  // A screen of no width still moves the search on.
  const tRecTime span = ScreenSpan == tRecTime{0, 0} ? tRecTime{0, 1} : ScreenSpan;
  // The slider follows the search about 512 times over the range.
  const int32_t step = std::max(1, files::RangeLengthMins / 512);
  tRecTime target = files::RecTimeAdd(end, span);
  int64_t nextReport = static_cast<int64_t>(target.Mn) + step;
  do {
    const tSpanCount count = CountSpan(FN, target);
    if (!f.InPlay) ReportNoMoreClicks();
    if (count.N > MinNToShow) {
      found = true;
      HandOverClickScreenStart(files::RecTimeSub(count.First, EighthScreenSpan));
      break;
    }
    // The next span starts at the record that ended this one.
    target = files::RecTimeAdd(f.NrTime, span);
    if (target.Mn > nextReport) {
      files::ScreenEndTime.Mn = f.NrTime.Mn;
      nextReport = static_cast<int64_t>(f.NrTime.Mn) + step;
      PositionFrontBar();
      platform::ProcessMessages();
      if (files::StopRequested) {
        files::StopRequested = false;
        break;
      }
    }
  } while (f.InPlay);
  if (!found || !f.InPlay) {
    files::FastForwardOn = false;
    files::CompareRunActive = false;
  }
  // The slider followed the search. Without a screen found, the one on display stays the screen
  // that every command acts on, and the slider goes back to it.
  if (!found) {
    files::ScreenEndTime = shown;
    PositionFrontBar();
  }
  return found;
}

void SeekFileBackToScreenEnd() {
  const int FN = files::SeekFN;
  if (FN < 1 || FN > files::MaxFileSlots) return;
  const tRecTime end = files::RecTimeSub(files::ScreenEndTime, {0, 0});
  files::GoToTimeInFile(FN, end.Mn, end.FiveMuSec);
}

void TF_SetSkipFile() {
  const int k = files::SeekFN;
  if (k >= 1 && k <= files::MaxFileSlots && SeekBox(k).Checked() && HoldsTrains(Fs[k])) return;
  int choice = 0;
  for (int FN = 1; FN <= files::MaxFileSlots && choice == 0; ++FN)
    if (HoldsTrains(Fs[FN])) choice = FN;
  for (int FN = 1; FN <= files::MaxFileSlots && choice == 0; ++FN)
    if (Fs[FN].Open) choice = FN;
  files::SeekFN = choice;
  if (choice != 0) SeekBox(choice).SetChecked(true);
}

void TF_SkipOn1Click(platform::Object*) { SeekBoxClick(1); }
void TF_SkipOn2Click(platform::Object*) { SeekBoxClick(2); }
void TF_SkipOn3Click(platform::Object*) { SeekBoxClick(3); }
void TF_SkipOn4Click(platform::Object*) { SeekBoxClick(4); }
void TF_SkipOn5Click(platform::Object*) { SeekBoxClick(5); }
void TF_SkipOn6Click(platform::Object*) { SeekBoxClick(6); }

void TF_MinNToShowEditChange(platform::Object*) {
  MinNToShow = std::max(1, files::StrToIntDef(Ctl<platform::Edit>("MinNToShowEdit").Text(), 1));
  TF_SetFilterStrings(F);
}

void TF_SkipSpinBtnUpClick(platform::Object*) {
  const int64_t doubled = std::min<int64_t>(kMaxMinNToShow, int64_t{MinNToShow} * 2);
  Ctl<platform::Edit>("MinNToShowEdit").SetText(std::to_string(doubled));
}

void TF_SkipSpinBtnDownClick(platform::Object*) {
  Ctl<platform::Edit>("MinNToShowEdit").SetText(std::to_string(std::max(1, MinNToShow / 2)));
}

}  // namespace display
