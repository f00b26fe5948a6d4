#include "display/Navigation.h"

#include "display/ClickScreen.h"
#include "display/DisplayRange.h"
#include "display/FastForward.h"
#include "display/FilterTexts.h"
#include "display/Hooks.h"
#include "display/MenuPage.h"
#include "display/MinuteScreen.h"
#include "display/Placer.h"
#include "display/ScreenHistory.h"
#include "display/ScreenSeek.h"
#include "display/State.h"
#include "display/StatusLine.h"
#include "display/TimeUnits.h"
#include "display/ValuesNeeded.h"
#include "files/FileSets.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/Waiting.h"

#include <algorithm>
#include <optional>
#include <string>

namespace display {

using files::tRecTime;
using platform::Button;
using platform::Label;

namespace {

Button& StartBtn() { return Ctl<Button>("StartBtn"); }
Button& GoOnBtn() { return Ctl<Button>("GoOnBtn"); }

void RunHook(const std::function<void()>& hook) {
  if (hook) hook();
}

// The array viewer draws its own minutes while it runs.
void ShowArrayViewMinute() {
  RunHook(Hooks.DrawArrayViewLegend);
  RunHook(Hooks.ShowNextArrayMinute);
  RunHook(Hooks.ShowArrayViewColours);
}

void GoToTime(const tRecTime& t) { files::GoToTimeInAllFiles(t.Mn, t.FiveMuSec); }

// The next show ends Ctrl+Z's browsing and takes back the seek file of before.
void EndHistoryBrowsing() {
  if (!HistoryBrowsing) return;
  HistoryBrowsing = false;
  if (SavedSeekFN >= 1 && SavedSeekFN <= files::MaxFileSlots)
    Ctl<platform::CheckBox>("SkipOn" + std::to_string(SavedSeekFN)).SetChecked(true);
  files::SeekFN = SavedSeekFN;
}

void FlashNoSeekFile() {
  Label& hint = Ctl<Label>("MenuLbl");
  const std::string text = "  No seek file selected - see check boxes at top of screen.";
  hint.SetCaption(text);
  hint.SetFontColor(platform::clWhite);
  hint.SetCaption("");
  files::WaitMs(100);
  hint.SetCaption(text);
  files::WaitMs(100);
  hint.SetCaption("");
  files::WaitMs(100);
  hint.SetCaption(text);
  hint.SetFontColor(platform::clWindowText);
}

// What is on display before a show command, which stays when it draws nothing.
struct tBeforeShow {
  std::string Position;               // what DataPosnLbl said of the screen
  bool Graph = false;                 // the picture is a graph
  std::optional<tRecTime> ScreenEnd;  // when the show started again at the range's start, which
                                      // moved every slot there
};

// A search that ends without a screen leaves what is on display as it was.
void ShowNextScreenWithClicks(const tBeforeShow& before) {
  if (SeekNextScreenWithClicks()) {
    DrawClickScreen();
  } else {
    if (before.ScreenEnd) {
      files::ScreenEndTime = *before.ScreenEnd;
      SeekScreenStart();
    } else {
      SeekFileBackToScreenEnd();
    }
    Ctl<Label>("DataPosnLbl").SetCaption(before.Position);
    GraphShown = before.Graph;
    files::ShowTimedMessage(2000, "no more clicks in File " + std::to_string(files::SeekFN));
  }
  files::StopRequested = false;
}

// A screen that "Fit to screen" chose, or whose painting was stopped, is the next one drawn.
bool NextShowDrawsScreenOnShow() {
  return files::ScreenOnShow == files::tScreenOnShow::Fitted || files::ScreenOnShow == files::tScreenOnShow::Stopped;
}

void StartAtScreenOnShow() {
  if (!NextShowDrawsScreenOnShow()) return;
  files::ScreenEndTime = NextShowStart();
  files::ScreenOnShow = files::tScreenOnShow::Chosen;
}

bool SeekFileInPlay() {
  const int FN = files::SeekFN;
  return FN >= 1 && FN <= files::MaxFileSlots && files::Fs[FN].InPlay;
}

// Key C's run: screen after screen with clicks, until the click painter finds the paired files'
// counts differ, the seek file ends, "stop", or Esc.
void RunCompare() {
  while (files::CompareRunActive) {
    SeekNextScreenWithClicks();
    DrawClickScreen();
    platform::ProcessMessages();
    if (files::StopRequested || !SeekFileInPlay()) {
      files::CompareRunActive = false;
      break;
    }
    if (EscPressed) break;
  }
  files::StopRequested = false;
}

void FocusGoOn() {
  Button& goOn = GoOnBtn();
  if (goOn.Enabled() && goOn.Visible())
    goOn.SetFocus();
  else
    Ctl<Button>("MenuBtn").SetFocus();
}

}  // namespace

void TF_StartBtnClick(platform::Object* Sender) {
  if (GraphBeingDrawn || files::FileMappingInProgress || files::BatchRunning) return;
  if (files::SeekInProgress || files::MinuteScreenPainting) {
    files::StopRequested = true;
    return;
  }
  HideMenuPageIfShown();
  tBeforeShow before{.Position = Ctl<Label>("DataPosnLbl").Caption(), .Graph = GraphShown, .ScreenEnd = {}};
  GraphShown = false;
  if (!before.Position.empty()) Ctl<Label>("DataPosnLbl").SetCaption("");
  const bool fromStart = Sender == &StartBtn();
  const bool goOn = Sender == &GoOnBtn();
  if (files::ArrayViewActive) {
    files::ScreenDrawn = false;
    if (fromStart) RunHook(Hooks.ArrayViewRestart);
    ShowArrayViewMinute();
    return;
  }
  if (files::NofOpenFiles == 0) {
    files::TF_OpenFileSetBtnClick(F);
    return;
  }
  files::StopRequested = false;
  WarnFiltersExcludeAll();
  SetValsNeededForDisplayTypes();
  EndHistoryBrowsing();
  // Past the end of the range the display starts again at its beginning. The next screen is read
  // from where it starts, wherever the opening or another command (a graph, fit to screen, a zoom,
  // a stopped screen) left the slots.
  if (!fromStart) StartAtScreenOnShow();
  const bool pastRangeEnd = files::ScreenEndTime.Mn > files::RangeEndMin;
  if (pastRangeEnd && !fromStart && files::ScreenOnShow != files::tScreenOnShow::FilesOpened)
    before.ScreenEnd = files::ScreenEndTime;
  if (pastRangeEnd || fromStart)
    StartAtRangeStart();
  else
    GoToNextScreen();
  if (fromStart) {
    files::EndProgressBar("");
    files::ScreenDrawn = false;
    files::ClearPlotAreaRequest = true;
  }
  const bool clickUnit = IsClickUnit(DisplayTimeUnit);
  if (goOn && files::SeekFN == 0 && clickUnit) FlashNoSeekFile();
  if (!files::BatchRunning) UpdateFilterLabels();
  if (clickUnit) {
    if (goOn && files::CompareRunActive)
      RunCompare();
    else if (goOn)
      ShowNextScreenWithClicks(before);
    else
      DrawClickScreen();
  } else if (!files::MinuteScreenPainting) {
    DrawMinuteScreen(&StartBtn());
  }
  FocusGoOn();
}

void StartAtRangeStart() {
  files::ScreenEndTime = {files::RangeStartMin, 0};
  SeekScreenStart();
}

void GoToNextScreen() {
  StartAtScreenOnShow();
  if (files::ScreenOnShow == files::tScreenOnShow::FilesOpened)
    StartAtRangeStart();
  else
    SeekScreenStart();
}

void SeekScreenStart() {
  if (IsClickUnit(DisplayTimeUnit)) {
    // The same instant as a proper time, the ticks carried into the minute.
    GoToTime(files::RecTimeSub(files::ScreenEndTime, {0, 0}));
    return;
  }
  // A minute screen starts at the whole minute that begins its first column, whatever seconds a
  // click screen before it left in the time: every column it draws is read whole.
  files::ScreenEndTime.FiveMuSec = 0;
  GoToTime({MinuteScreenFirstMin(files::ScreenEndTime.Mn), 0});
}

tRecTime RangeEndScreenEnd() {
  // The end of the range's last minute: at a minute unit, of the column that holds it.
  if (IsClickUnit(DisplayTimeUnit)) return {files::RangeEndMin + 1, 0};
  return {MinuteScreenFirstMin(files::RangeEndMin) + std::max(1, BinMinutes), 0};
}

void ShowLastScreenOfRange() {
  ChooseScreenEndingAt(RangeEndScreenEnd());
  ShowScreenAt(DisplayLeft, 2);
}

void TakeFirstScreenAsShown() { files::ScreenEndTime = ShownScreenEnd(); }

void TakeScreenOnShowAsDrawn() {
  // A minute screen that was chosen and not drawn starts as it would be drawn.
  const tRecTime start = ShownScreenStart();
  TakeFirstScreenAsShown();
  if (!IsClickUnit(DisplayTimeUnit)) MinuteScreenStart = start;
  files::ScreenOnShow = files::tScreenOnShow::Drawn;
}

void ChooseScreenEndingAt(const tRecTime& end) {
  files::ScreenEndTime = end;
  files::ScreenOnShow = files::tScreenOnShow::Drawn;
}

tRecTime NextShowStart() {
  switch (files::ScreenOnShow) {
    case files::tScreenOnShow::FilesOpened: return {files::RangeStartMin, 0};
    case files::tScreenOnShow::Fitted: return files::RecTimeSub(files::ScreenEndTime, ScreenSpan);
    case files::tScreenOnShow::Stopped: return MinuteScreenStart;  // where its painting began
    default: return files::ScreenEndTime;
  }
}

void ShowScreenEndingAt(const tRecTime& end) {
  ChooseScreenEndingAt(end);
  TF_RefreshBtnClick(F);
}

void ShowScreenAt(int X, int Mode) {
  if (files::FileMappingInProgress || files::TrainFinderBusy || files::BatchRunning || files::NofOpenFiles == 0) return;
  GraphShown = false;
  HideMenuPageIfShown();
  const tRecTime t = Mode == 0 || Mode == 5 ? tRecTime{} : XposnToRecTime(X);
  tRecTime start = files::ScreenEndTime;
  switch (Mode) {
    case 0: start = files::RecTimeSub(StoredScreenTime, ScreenSpan); break;
    case 1: start = files::RecTimeSub(t, ScreenSpan); break;
    case 2: start = t; break;
    case 3:
      ZoomInOneUnit();
      start = files::RecTimeSub(t, HalfScreenSpan);
      break;
    case 4:
      ZoomOutOneUnit();
      start = files::RecTimeSub(t, HalfScreenSpan);
      break;
    default: break;
  }
  // One pixel's time later, which the click painter takes back from the ticks.
  files::ScreenEndTime = {start.Mn, start.FiveMuSec + TicksPerPixel};
  if (IsClickUnit(DisplayTimeUnit)) {
    HandOverClickScreenStart(files::ScreenEndTime);
    DrawClickScreen();
  } else if (!files::MinuteScreenPainting) {
    SeekScreenStart();
    DrawMinuteScreen(&GoOnBtn());
  }
}

void TF_RefreshBtnClick(platform::Object*) {
  // Ctrl+Z draws the screen once all the settings it puts back are in force.
  if (HistoryRestoring) return;
  HideMenuPageIfShown();
  if (files::SeekInProgress || files::MinuteScreenPainting) {
    files::StopRequested = true;
    return;
  }
  files::ScalesNeedRedraw = true;
  GraphShown = false;
  files::StopRequested = false;
  if (files::ArrayViewActive) {
    RunHook(Hooks.DrawArrayViewLegend);
    RunHook(Hooks.ArrayViewBackOneRecord);
    RunHook(Hooks.ShowNextArrayMinute);
    RunHook(Hooks.ShowArrayViewColours);
    return;
  }
  if (!files::BatchRunning) UpdateFilterLabels();
  WarnFiltersExcludeAll();
  TakeFirstScreenAsShown();
  ShowScreenAt(DisplayLeft, 2);
}

void TF_GoBackBtnClick(platform::Object*) {
  if (files::FileMappingInProgress || files::TrainFinderBusy) return;
  if (files::SeekInProgress || files::MinuteScreenPainting) {
    files::StopRequested = true;
    Ctl<Button>("StopShowBtn").SetHint("Click to remove stop");
    return;
  }
  HideMenuPageIfShown();
  if (files::ArrayViewActive) {
    RunHook(Hooks.ArrayViewStepBack);
    files::WaitMs(100);
    RunHook(Hooks.ShowNextArrayMinute);
    RunHook(Hooks.ShowArrayViewColours);
    return;
  }
  // Nothing lies before the first screen of files just opened: that screen is shown.
  if (files::ScreenOnShow == files::tScreenOnShow::FilesOpened) {
    TakeFirstScreenAsShown();
    ShowScreenAt(DisplayLeft, 2);
    return;
  }
  // From a screen past the end of the data, the last screen of the data: the one before it would
  // lie past the data too.
  if (ShownScreenStart().Mn > files::RangeEndMin) {
    ShowLastScreenOfRange();
    return;
  }
  ShowScreenAt(DisplayLeft, 1);
}

void AddNavigationControls(platform::Form& f) {
  f.Get<Button>("StartBtn").OnClick = TF_StartBtnClick;
  f.Get<Button>("GoOnBtn").OnClick = TF_StartBtnClick;
  f.Get<Button>("RefreshBtn").OnClick = TF_RefreshBtnClick;
  f.Get<Button>("GoBackBtn").OnClick = TF_GoBackBtnClick;
  Button& fastForward = f.Get<Button>("FastForwardButton");
  fastForward.OnClick = TF_FastForwardButtonClick;
  fastForward.SetTag(kFastForwardStartDelayMs);

  void (*const kSeekBoxClicks[])(platform::Object*) = {TF_SkipOn1Click, TF_SkipOn2Click, TF_SkipOn3Click,
                                                        TF_SkipOn4Click, TF_SkipOn5Click, TF_SkipOn6Click};
  for (int n = 1; n <= files::MaxFileSlots; ++n) {
    auto& box = f.Get<platform::CheckBox>("SkipOn" + std::to_string(n));
    box.OnClick = kSeekBoxClicks[n - 1];
    box.SetEnabled(false);  // the openers enable the box of each slot they fill
  }
  auto& threshold = f.Get<platform::Edit>("MinNToShowEdit");
  threshold.OnChange = TF_MinNToShowEditChange;
  auto& panel = *threshold.Parent();
  const int top = threshold.Top();
  const int left = threshold.Left() + threshold.Width() + 6;
  if (!f.Find<Button>("SkipUpBtn")) Put<Button>(panel, "SkipUpBtn", left, top, 50, threshold.Height())->SetCaption("up");
  if (!f.Find<Button>("SkipDownBtn"))
    Put<Button>(panel, "SkipDownBtn", left + 54, top, 58, threshold.Height())->SetCaption("down");
  f.Get<Button>("SkipUpBtn").OnClick = TF_SkipSpinBtnUpClick;
  f.Get<Button>("SkipDownBtn").OnClick = TF_SkipSpinBtnDownClick;
}

void AddFullFileNameBox(platform::Form& f) {
  if (!f.Find<platform::CheckBox>("FullFileName")) {
    const auto& site = f.Get<platform::CheckBox>("UseSiteCodeOnly");
    Put<platform::CheckBox>(*site.Parent(), "FullFileName", site.Left() + site.Width() + 10, site.Top(), 180, site.Height())
        ->SetCaption("full file name");
  }
}

}  // namespace display
