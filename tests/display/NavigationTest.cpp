// The show commands over small built train files: the seek through the seek file, its threshold
// and boxes, the go-to-screen driver, refresh and move back, the busy flags, fast forward on the
// fake clock and the compare run.

#include "NavigationFixture.h"

#include "display/DisplayOptions.h"
#include "display/DisplayRange.h"
#include "display/FastForward.h"
#include "display/LongJob.h"
#include "display/MinuteScreen.h"
#include "display/Navigation.h"
#include "display/ScreenHistory.h"
#include "display/ScreenSeek.h"
#include "files/FileSlot.h"
#include "files/TimeTexts.h"

#include <algorithm>
#include <functional>
#include <ostream>

using namespace platform;
using namespace display;
using files::tRecTime;
namespace ts = testsupport;

namespace displaytest::navigation_test {
namespace {

constexpr int32_t S = kFirstMinute;

// Minute 1 holds a lone click, minute 3 two clicks 0.5 s apart.
const std::vector<std::vector<int32_t>> kLoneThenPair = {{}, {3'000'000}, {}, {6'000'000, 6'100'000}, {}};

TEST_F(NavigationTest, TheSeekPassesOverASpanOfOneClickAndShowsOneOfTwoAnEighthFromTheLeft) {
  OpenFile(1, TrainFile(kLoneThenPair));
  EXPECT_EQ(files::SeekFN, 1);
  Unit(td1Ms);
  Btn("StartBtn").Click();
  EXPECT_EQ(files::ScreenStartTime, (tRecTime{S, 0}));
  EXPECT_EQ(files::Fs[1].ClicksInThisScreen, 0);
  Btn("GoOnBtn").Click();
  EXPECT_EQ(files::ScreenStartTime, SeekScreenStart({S + 3, 6'000'000}));
  EXPECT_EQ(files::Fs[1].ClicksInThisScreen, 2);
  EXPECT_EQ(Caption("ClickCountLbl"), "Clicks shown:   f1: 2");
  EXPECT_FALSE(files::SeekInProgress);
  EXPECT_TRUE(TimedMessages().empty());
}

TEST_F(NavigationTest, AtTheEndOfTheSeekFileTwoMessagesAndPastTheRangeEndTheDisplayStartsAgain) {
  OpenFile(1, TrainFile(kLoneThenPair));
  Unit(td1Ms);
  Btn("StartBtn").Click();
  Btn("GoOnBtn").Click();
  const tRecTime pair = files::ScreenStartTime;
  Btn("GoOnBtn").Click();
  EXPECT_EQ(TimedMessages(), (std::vector<std::pair<int, std::string>>{{3000, "no more clicks in File 1"},
                                                                       {2000, "no more clicks in File 1"}}));
  // The seek moved on through the file and found nothing: the screen on display stays the one that
  // refresh draws.
  Btn("RefreshBtn").Click();
  EXPECT_EQ(files::ScreenStartTime, pair);
  EXPECT_EQ(files::Fs[1].ClicksInThisScreen, 2);
  // The screen on display now lies past the end of the range: the next one is sought from its start.
  files::ScreenEndTime = {files::RangeEndMin + 1, 0};
  Btn("GoOnBtn").Click();
  EXPECT_EQ(files::ScreenStartTime, pair);
  EXPECT_EQ(files::Fs[1].ClicksInThisScreen, 2);
}

TEST_F(NavigationTest, AStopDuringTheSeekEndsItAndFastForwardAndTheCompareRun) {
  std::vector<std::vector<int32_t>> minutes(30);
  minutes.push_back({1'000'000, 1'100'000});
  OpenFile(1, TrainFile(minutes));
  Unit(td1Ms);
  Btn("StartBtn").Click();
  const tRecTime shownEnd = files::ScreenEndTime;
  const int barLeft = C<Panel>("FrontBar").Left();
  files::FastForwardOn = files::CompareRunActive = true;
  Post([] { TF_StopShowBtnClick(F); });  // at the seek's first pump
  EXPECT_FALSE(SeekNextScreenWithClicks());
  EXPECT_FALSE(files::FastForwardOn);
  EXPECT_FALSE(files::CompareRunActive);
  EXPECT_FALSE(files::StopRequested);
  EXPECT_FALSE(files::SeekInProgress);
  EXPECT_TRUE(files::Fs[1].InPlay);
  // The slider followed the seek into the file and goes back: the screen on display stays the one
  // the commands act on.
  EXPECT_EQ(files::ScreenEndTime, shownEnd);
  EXPECT_EQ(C<Panel>("FrontBar").Left(), barLeft);

  // "show next screen" says so when its seek is stopped.
  Post([] { TF_StopShowBtnClick(F); });
  Btn("GoOnBtn").Click();
  EXPECT_EQ(TimedMessages(), (std::vector<std::pair<int, std::string>>{{2000, "no more clicks in File 1"}}));
  // Unstopped, it seeks from the screen on display.
  Btn("GoOnBtn").Click();
  EXPECT_EQ(files::ScreenStartTime, SeekScreenStart({S + 30, 1'000'000}));
}

TEST_F(NavigationTest, WithTheSeekBoxUntickedShowNextFlashesTheHintAndTakesTheFirstTrainFile) {
  OpenFile(1, TrainFile(kLoneThenPair, ts::VnType::VN1));
  OpenFile(2, TrainFile(kLoneThenPair));
  EXPECT_EQ(files::SeekFN, 2);
  EXPECT_FALSE(C<CheckBox>("SkipOn1").Checked());
  C<CheckBox>("SkipOn2").SetChecked(false);
  EXPECT_EQ(files::SeekFN, 0);
  Unit(td1Ms);
  Btn("StartBtn").Click();
  EXPECT_EQ(Caption("ClickCountLbl"), "Clicks shown:   f1: 0;  f2: 0    No Seek File selected.");
  EXPECT_EQ(Caption("MenuLbl").substr(0, 22), " No SEEK File selected");
  const int64_t before = NowMs();
  Btn("GoOnBtn").Click();
  EXPECT_GE(NowMs() - before, 300);  // three flashes of 100 ms
  EXPECT_EQ(Caption("MenuLbl"), "  No seek file selected - see check boxes at top of screen.");
  EXPECT_EQ(C<Label>("MenuLbl").GetFont().Color, clWindowText);
  EXPECT_EQ(files::SeekFN, 2);
  EXPECT_TRUE(C<CheckBox>("SkipOn2").Checked());
  EXPECT_EQ(files::ScreenStartTime, SeekScreenStart({S + 3, 6'000'000}));
}

TEST_F(NavigationTest, TheSeekFileIsKeptWhileItsBoxIsTickedAndItHoldsTrains) {
  using files::TFileType;
  struct Case {
    const char* what;
    std::vector<std::pair<int, TFileType>> open;
    int seek;  // the seek file before
    int chosen;
  } const cases[] = {
      {"a ticked train file stays", {{2, files::ftVN3}, {3, files::ftLK3}}, 3, 3},
      {"a click file gives way to the first train file", {{2, files::ftVN1}, {5, files::ftVN2}, {6, files::ftLK3}}, 2, 5},
      {"LK2 files hold no trains", {{2, files::ftLK2}, {4, files::ftLK1}}, 0, 2},
      {"a closed seek file", {{3, files::ftVN3}}, 1, 3},
      {"nothing open", {}, 4, 0},
  };
  for (const Case& c : cases) {
    for (int FN = 1; FN <= 6; ++FN) files::ResetFileSlot(FN);
    for (const auto& [FN, type] : c.open) {
      files::Fs[FN].Open = true;
      files::Fs[FN].FileType = type;
    }
    for (int FN = 1; FN <= 6; ++FN) C<CheckBox>("SkipOn" + std::to_string(FN)).SetChecked(FN == c.seek);
    files::SeekFN = c.seek;
    TF_SetSkipFile();
    EXPECT_EQ(files::SeekFN, c.chosen) << c.what;
    for (int FN = 1; FN <= 6; ++FN)
      EXPECT_EQ(C<CheckBox>("SkipOn" + std::to_string(FN)).Checked(), FN == c.chosen || (c.chosen == 0 && FN == c.seek))
          << c.what << " box " << FN;
  }
}

TEST_F(NavigationTest, TheSeekThresholdTakesAWholeNumberOfAtLeastOneAndStaysInItsEightDigits) {
  Edit& edit = C<Edit>("MinNToShowEdit");
  struct Case {
    const char* text;  // nullptr: the button
    const char* button;
    const char* after;
    int32_t value;
  } const cases[] = {
      {"7", nullptr, "7", 7},           {nullptr, "SkipUpBtn", "14", 14},      {nullptr, "SkipDownBtn", "7", 7},
      {"abc", nullptr, "abc", 1},       {"0", nullptr, "0", 1},                {nullptr, "SkipDownBtn", "1", 1},
      {"60000000", nullptr, "60000000", 60'000'000},
      {nullptr, "SkipUpBtn", "99999999", 99'999'999},
      {nullptr, "SkipUpBtn", "99999999", 99'999'999},
      {nullptr, "SkipDownBtn", "49999999", 49'999'999},
  };
  for (const Case& c : cases) {
    if (c.text)
      edit.SetText(c.text);
    else
      Btn(c.button).Click();
    EXPECT_EQ(edit.Text(), c.after) << (c.text ? c.text : c.button);
    EXPECT_EQ(MinNToShow, c.value) << (c.text ? c.text : c.button);
  }
  EXPECT_EQ(Btn("SkipUpBtn").Caption(), "up");
  EXPECT_EQ(Btn("SkipDownBtn").Caption(), "down");
}

TEST_F(NavigationTest, TheGoToScreenDriverByMode) {
  OpenFile(1, TrainFile(kLoneThenPair));
  Unit(td1Ms);
  const tRecTime onDisplay{S + 2, 3'000'000};  // the start of the screen on display
  const int x = DisplayLeft + 300;
  StoredScreenTime = {S + 4, 1'000'000};
  struct Case {
    int mode;
    std::function<tRecTime()> start;  // worked out on the screen on display
    TDisplayTimeUnit unit;
  } const cases[] = {
      {0, [] { return files::RecTimeSub(StoredScreenTime, ScreenSpan); }, td1Ms},
      {1, [x] { return files::RecTimeSub(XposnToRecTime(x), ScreenSpan); }, td1Ms},
      {2, [x] { return XposnToRecTime(x); }, td1Ms},
      {3, [x] { return XposnToRecTime(x); }, td500us},  // centred: worked out below
      {4, [x] { return XposnToRecTime(x); }, td2Ms},
      {5, [] { return tRecTime{S + 1, 5'000'000}; }, td1Ms},
  };
  for (const Case& c : cases) {
    Unit(td1Ms);
    PendingScreenStart = onDisplay;
    DrawClickScreen();
    tRecTime expected = c.start();
    if (c.mode == 5) files::ScreenEndTime = expected;
    ShowScreenAt(x, c.mode);
    EXPECT_EQ(DisplayTimeUnit, c.unit) << c.mode;
    if (c.mode == 3 || c.mode == 4) expected = files::RecTimeSub(expected, HalfScreenSpan);
    EXPECT_EQ(files::ScreenStartTime, expected) << c.mode;
    EXPECT_EQ(files::ScreenEndTime, files::RecTimeAdd(expected, ScreenSpan)) << c.mode;
  }
  // A start less than a pixel before a whole minute: the screen starts there all the same.
  files::ScreenEndTime = {S + 3, files::TicksPerMinute - 50};
  ShowScreenAt(x, 5);
  EXPECT_EQ(files::ScreenStartTime, (tRecTime{S + 3, files::TicksPerMinute - 50}));

  // At a minute unit the ticks are dropped.
  Unit(td1Min);
  files::ScreenEndTime = {S + 1, 0};
  ShowScreenAt(DisplayLeft, 2);
  EXPECT_EQ(MinuteScreenStart, files::RecTimeSub({S + 1, 0}, ScreenSpan));
}

TEST_F(NavigationTest, TheDriverReadsTheClicksOfTheScreensFirstPixelWhereverItStarts) {
  // A click 150 ticks after each start, in the screen's first pixel (200 ticks), and one 10,000 ticks
  // after it; the second start lies just before a whole minute.
  OpenFile(1, TrainFile({{}, {5'000'100, 5'010'000}, {}, {}, {100, 9'950}, {}}, ts::VnType::VN1));
  Unit(td1Ms);
  for (const tRecTime start : {tRecTime{S + 1, 4'999'950}, tRecTime{S + 3, files::TicksPerMinute - 50}}) {
    files::ScreenEndTime = start;
    ShowScreenAt(DisplayLeft, 5);
    EXPECT_EQ(files::ScreenStartTime, start);
    EXPECT_EQ(files::Fs[1].ClicksInThisScreen, 2) << start.Mn - S;
  }
}

// Each command draws and counts every click between its screen's two times, those of the first
// pixel too, and refresh right after it draws the same screen with the same counts.
TEST_F(NavigationTest, EveryCommandCountsTheClicksBetweenItsScreensTimesAndRefreshDrawsTheSame) {
  // A VN1 with a click every 150 ticks (each pixel of 1 ms holds one) over the first 15 s of the
  // range, the first in the first pixel of the range's first screen; its VN3, the seek file, holds
  // a train of two clicks at 7.5 s, which "show next screen" finds.
  std::vector<int32_t> dense;
  for (int32_t t = 100; t < 3'000'000; t += 150) dense.push_back(t);
  OpenFile(1, TrainFile({{1'500'000, 1'520'000}, {}}), "set");
  OpenFile(2, TrainFile({dense, {}}, ts::VnType::VN1), "set");
  ASSERT_EQ(files::SeekFN, 1);
  Unit(td1Ms);
  const auto clicksIn = [&dense](const tRecTime& from, const tRecTime& to) {
    const auto at = [](const tRecTime& t) { return int64_t{t.Mn - S} * files::TicksPerMinute + t.FiveMuSec; };
    return std::count_if(dense.begin(), dense.end(), [&](int32_t t) { return t >= at(from) && t < at(to); });
  };
  const int right = DisplayRight, left = DisplayLeft, inside = DisplayLeft + 333;
  const struct {
    const char* command;
    std::function<void()> run;
  } steps[] = {
      {"show from start", [this] { Btn("StartBtn").Click(); }},
      {"show next screen", [this] { Btn("GoOnBtn").Click(); }},
      {"Right at the right edge", [right] { ShowScreenAt(right, 2); }},
      {"Right at the right edge again", [right] { ShowScreenAt(right, 2); }},
      {"Left at the left edge", [left] { ShowScreenAt(left, 1); }},
      {"move back", [this] { Btn("GoBackBtn").Click(); }},
      {"Right inside", [inside] { ShowScreenAt(inside, 2); }},
      {"Down inside", [inside] { ShowScreenAt(inside, 3); }},
      {"Up inside", [inside] { ShowScreenAt(inside, 4); }},
      {"Ctrl+Z", [] { TF_GoBackToPrevHiResScreen(F); }},
  };
  for (const auto& step : steps) {
    step.run();
    const tRecTime start = files::ScreenStartTime;
    const int32_t count = files::Fs[2].ClicksInThisScreen;
    EXPECT_EQ(count, clicksIn(start, files::ScreenEndTime)) << step.command;
    EXPECT_GT(count, 0) << step.command;
    Btn("RefreshBtn").Click();
    EXPECT_EQ(files::ScreenStartTime, start) << step.command;
    EXPECT_EQ(files::Fs[2].ClicksInThisScreen, count) << step.command;
  }
}

TEST_F(NavigationTest, RefreshRedrawsTheScreenOnDisplayAndMoveBackShowsTheOneBefore) {
  OpenFile(1, TrainFile(kLoneThenPair));
  Unit(td1Ms);
  PendingScreenStart = {S + 3, 5'000'000};
  DrawClickScreen();
  const tRecTime shown = files::ScreenStartTime;
  Btn("RefreshBtn").Click();
  EXPECT_EQ(files::ScreenStartTime, shown);
  Btn("GoBackBtn").Click();
  EXPECT_EQ(files::ScreenStartTime, files::RecTimeSub(shown, ScreenSpan));
}

TEST_F(NavigationTest, BusyFlagsRefuseOrTurnTheCommandIntoAStopRequest) {
  OpenFile(1, TrainFile(kLoneThenPair));
  Unit(td1Ms);
  bool* const graph = &GraphBeingDrawn;
  enum Outcome { Refused, Stopped };
  struct Case {
    const char* button;
    bool* flag;
    Outcome outcome;
  } const cases[] = {
      {"StartBtn", graph, Refused},
      {"StartBtn", &files::FileMappingInProgress, Refused},
      {"StartBtn", &files::BatchRunning, Refused},
      {"StartBtn", &files::SeekInProgress, Stopped},
      {"StartBtn", &files::MinuteScreenPainting, Stopped},
      {"RefreshBtn", &files::FileMappingInProgress, Refused},
      {"RefreshBtn", &files::TrainFinderBusy, Refused},
      {"RefreshBtn", &files::BatchRunning, Refused},
      {"RefreshBtn", &files::SeekInProgress, Stopped},
      {"RefreshBtn", &files::MinuteScreenPainting, Stopped},
      {"GoBackBtn", &files::FileMappingInProgress, Refused},
      {"GoBackBtn", &files::TrainFinderBusy, Refused},
      {"GoBackBtn", &files::BatchRunning, Refused},
      {"GoBackBtn", &files::SeekInProgress, Stopped},
      {"GoBackBtn", &files::MinuteScreenPainting, Stopped},
  };
  for (const Case& c : cases) {
    const int drawn = ClickScreensDrawn();
    files::StopRequested = false;
    C<Button>("StopShowBtn").SetHint("");
    *c.flag = true;
    Btn(c.button).Click();
    *c.flag = false;
    EXPECT_EQ(ClickScreensDrawn(), drawn) << c.button;
    EXPECT_EQ(files::StopRequested, c.outcome == Stopped) << c.button;
    const bool hinted = c.outcome == Stopped && std::string(c.button) == "GoBackBtn";
    EXPECT_EQ(C<Button>("StopShowBtn").Hint(), hinted ? "Click to remove stop" : "") << c.button;
  }
  EXPECT_TRUE(env.dialogs.Records().empty());
}

// ---- Fast forward and the compare run

// Pairs of clicks every minute: every span the seek ends holds a screen to show.
// Two clicks in each minute, at 5 s and 5.25 s.
constexpr int32_t kPairTicks[] = {1'000'000, 1'050'000};

std::vector<std::vector<int32_t>> PairsEveryMinute(int minutes) {
  return std::vector<std::vector<int32_t>>(minutes, std::vector<int32_t>(std::begin(kPairTicks), std::end(kPairTicks)));
}

// What the display shows of the screen on display: its times, and what the status line says.
struct tOnDisplay {
  tRecTime Start, End;
  std::string Counts, Position;
  bool operator==(const tOnDisplay&) const = default;
};

std::ostream& operator<<(std::ostream& os, const tOnDisplay& d) {
  return os << files::RecTimeToFullText(d.Start, false) << " .. " << files::RecTimeToFullText(d.End, false) << " [" << d.Counts
            << "] [" << d.Position << "]";
}

// The clicks of such a file of `minutes` minutes from S that lie in [start, end).
int64_t PairsBetween(const tRecTime& start, const tRecTime& end, int minutes) {
  int64_t n = 0;
  for (int32_t m = std::max(S, start.Mn); m < S + minutes && m <= end.Mn; ++m)
    for (const int32_t tick : kPairTicks) {
      const tRecTime t{m, tick};
      n += !files::RecTimeLess(t, start) && files::RecTimeLess(t, end);
    }
  return n;
}

class ScreenRoadsTest : public NavigationTest {
 protected:
  // Opens a VN1 of pairs in `minutes` minutes, at the unit given.
  void OpenPairs(int minutes, TDisplayTimeUnit unit) {
    minutes_ = minutes;
    OpenFile(1, TrainFile(PairsEveryMinute(minutes), ts::VnType::VN1));
    Unit(unit);
  }
  tOnDisplay OnDisplay() {
    const tRecTime start = IsClickUnit(DisplayTimeUnit) ? files::ScreenStartTime : MinuteScreenStart;
    const auto proper = [](const tRecTime& t) { return files::RecTimeSub(t, {0, 0}); };
    return {proper(start), proper(files::ScreenEndTime), Caption("ClickCountLbl"), Caption("DataPosnLbl")};
  }
  // The screen on display holds the clicks between its times, and a refresh right after it, and
  // a second one, draw it again.
  tOnDisplay ExpectWhole(const std::string& what) {
    const tOnDisplay shown = OnDisplay();
    EXPECT_EQ(files::Fs[1].ClicksInThisScreen, PairsBetween(shown.Start, shown.End, minutes_)) << what << ": " << shown;
    for (const char* refresh : {"refresh", "refresh again"}) {
      Btn("RefreshBtn").Click();
      EXPECT_EQ(OnDisplay(), shown) << what << ", " << refresh;
    }
    return shown;
  }
  void Key(int key, int x, ShiftState shift = ssNone) {
    env.desktop.pointer = tf->ClientToScreen({x, DisplayTop + 20});
    ASSERT_TRUE(tf->KeyUp(key, shift));
  }
  void UnitLabel(const char* name) { C<Label>(name).Click(); }

  int minutes_ = 0;
};

// End shows the last screen of the range: at a minute unit the one whose last column holds the
// range's last minute, also when that column is cut short by the data's end; at a click unit the
// one that ends with the last minute.
TEST_F(ScreenRoadsTest, EndShowsTheLastScreenWithTheRangesLastMinute) {
  // 12:00 to 22:59 of one day: at the day unit the whole file lies in the last column.
  OpenPairs(660, td1Min);
  const struct {
    TDisplayTimeUnit Unit;
    int32_t ColumnStart;  // of the column that holds the last minute
    int32_t Bin;
  } cases[] = {{td1Min, S + 659, 1}, {td5mins, S + 655, 5}, {td30Mins, S + 630, 30}, {tdHours, S + 600, 60},
               {tdDays, S - 720, 1440}, {td1Ms, S + 659, 1}, {td100Ms, S + 659, 1}};
  for (const auto& c : cases) {
    Unit(c.Unit);
    Key(vkEnd, DisplayLeft + 100);
    const tOnDisplay shown = ExpectWhole(UnitRow(c.Unit).Caption);
    EXPECT_EQ(shown.End, (tRecTime{c.ColumnStart + c.Bin, 0})) << UnitRow(c.Unit).Caption;
    EXPECT_EQ(shown.Position, "END OF DATA  ") << UnitRow(c.Unit).Caption;
    if (!IsClickUnit(c.Unit)) {
      EXPECT_GT(files::Fs[1].ClicksInThisScreen, 0) << UnitRow(c.Unit).Caption;
    }
  }
}

// Move back shows the screen that ends where the screen on display starts; from a screen that
// starts past the end of the data, the last screen of the data, as End shows it. A click screen
// past the data is drawn empty.
TEST_F(ScreenRoadsTest, MoveBackFromPastTheDataShowsTheLastScreenOfTheData) {
  OpenPairs(1'200, td1Min);
  for (const TDisplayTimeUnit unit : {td1Min, td5mins, td30Mins, td1Ms, td100Ms}) {
    const std::string what = UnitRow(unit).Caption;
    Unit(unit);
    Key(vkEnd, DisplayLeft + 100);
    const tOnDisplay last = OnDisplay();
    // The Right arrow at the display's right edge: the screen after it, past the data.
    Key(vkRight, DisplayRight);
    const tOnDisplay past = ExpectWhole(what + ", past the data");
    ASSERT_GT(past.Start.Mn, files::RangeEndMin) << what;
    EXPECT_EQ(past.Counts, "Clicks shown:   f1: 0") << what;
    EXPECT_EQ(past.Position, "END OF DATA  ") << what;
    Btn("GoBackBtn").Click();
    EXPECT_EQ(OnDisplay(), last) << what << ", move back";

    // A screen that holds the end of the data and more: the screen before it.
    ShowScreenEndingAt(files::RecTimeAdd(last.End, HalfScreenSpan));
    const tOnDisplay straddling = ExpectWhole(what + ", over the end");
    ASSERT_LE(straddling.Start.Mn, files::RangeEndMin) << what;
    Btn("GoBackBtn").Click();
    EXPECT_EQ(OnDisplay().End, straddling.Start) << what << ", move back over the end";
    ExpectWhole(what + ", move back over the end");
  }
}

// A search of "show next screen" that finds nothing leaves what is on display as it was, also when
// it started again at the range's start from a screen past the data: the screen's times, its status
// ("END OF DATA" too) and what refresh draws; a graph drawn over the screen stays a graph, over
// which the read-out shows no time.
TEST_F(ScreenRoadsTest, ASearchThatFindsNothingLeavesWhatIsOnDisplayAsItWas) {
  OpenPairs(60, td1Ms);
  const struct {
    const char* What;
    std::function<void()> Show;
    bool Graph;
  } screens[] = {
      {"the last screen", [&] { Key(vkEnd, DisplayLeft + 100); }, false},
      {"a screen past the data",
       [&] {
         Key(vkEnd, DisplayLeft + 100);
         Key(vkRight, DisplayRight);
       },
       false},
      {"a graph of the last screen", [&] { Key(vkEnd, DisplayLeft + 100); }, true},
  };
  for (const auto& screen : screens) {
    C<Edit>("MinNToShowEdit").SetText("1");
    screen.Show();
    GraphShown = screen.Graph;  // as the graph leaves it
    const tOnDisplay shown = OnDisplay();
    ASSERT_EQ(shown.Position, "END OF DATA  ") << screen.What;
    C<Edit>("MinNToShowEdit").SetText("99999999");
    Btn("GoOnBtn").Click();
    EXPECT_EQ(TimedMessages().back(), (std::pair<int, std::string>{2000, "no more clicks in File 1"})) << screen.What;
    EXPECT_EQ(OnDisplay(), shown) << screen.What;
    EXPECT_EQ(GraphShown, screen.Graph) << screen.What;
    Btn("RefreshBtn").Click();
    EXPECT_EQ(OnDisplay(), shown) << screen.What << ", refresh";
  }
}

// Every minute screen reads each column it draws whole, whichever command chose a start inside a
// column: the count is that of the clicks between its times, and a refresh draws the same.
TEST_F(ScreenRoadsTest, AMinuteScreenThatStartsInsideAColumnReadsItWhole) {
  OpenPairs(4'000, td30Mins);
  const int inside = DisplayLeft + 3 * 7 + 1;  // a column's second pixel
  const struct {
    const char* What;
    std::function<void()> Run;
  } roads[] = {
      {"End at 5 minutes", [&] { UnitLabel("Lbl5min"); Key(vkEnd, inside); }},
      {"Down at the display's right, move back",
       [&] {
         Key(vkDown, DisplayRight - 1);
         Btn("GoBackBtn").Click();
       }},
      {"Right at the display's left at 1 minute, the 5 minute label",
       [&] {
         UnitLabel("Lbl1min");
         Btn("StartBtn").Click();
         Btn("GoOnBtn").Click();
         Key(vkRight, DisplayLeft + 1);
         UnitLabel("Lbl5min");
       }},
      {"Left inside a column", [&] { UnitLabel("Lbl5min"); Key(vkLeft, DisplayLeft + 400); }},
      {"Right inside a column", [&] { UnitLabel("Lbl5min"); Key(vkRight, inside); }},
      {"Up inside a column", [&] { UnitLabel("Lbl1min"); Key(vkUp, inside + 30); }},
      {"the slider", [&] {
         UnitLabel("Lbl5min");
         auto& bar = C<Panel>("FrontBar");
         bar.MouseDown(MouseButton::Left, ssNone, 1, 1);
         bar.SetLeft(DisplayLeft + 201);
         bar.MouseUp(MouseButton::Left, ssNone, 1, 1);
       }},
      {"the slider's right end", [&] {
         UnitLabel("Lbl5min");
         auto& bar = C<Panel>("FrontBar");
         bar.MouseDown(MouseButton::Left, ssNone, 1, 1);
         bar.SetLeft(DisplayRight - 5);
         bar.MouseUp(MouseButton::Left, ssNone, 1, 1);
       }},
  };
  for (const auto& road : roads) {
    UnitLabel("Lbl30min");
    Btn("StartBtn").Click();
    road.Run();
    ASSERT_FALSE(IsClickUnit(DisplayTimeUnit)) << road.What;
    // A unit label chooses the screen; refresh draws it.
    if (files::ScreenOnShow != files::tScreenOnShow::Drawn) Btn("RefreshBtn").Click();
    EXPECT_EQ(MinuteScreenStart.Mn % BinMinutes, 0) << road.What;
    ExpectWhole(road.What);
  }
}


TEST_F(NavigationTest, FastForwardWaitsItsDelayAfterEachScreenUntilTheSeekFileEnds) {
  OpenFile(1, TrainFile(PairsEveryMinute(3)));
  Unit(td1Ms);
  const int64_t before = NowMs();
  Btn("FastForwardButton").Click();
  EXPECT_FALSE(files::FastForwardOn);
  EXPECT_EQ(ClickScreensDrawn(), 3);
  EXPECT_EQ(files::ScreenStartTime, SeekScreenStart({S + 2, 1'000'000}));
  EXPECT_EQ(TimedMessages(), (std::vector<std::pair<int, std::string>>{{3000, "no more clicks in File 1"}}));
  // The last seek met the end of the file after the last pair: its screen ends the run. Each screen
  // is followed by the delay.
  EXPECT_EQ(NowMs() - before, 3 * kFastForwardStartDelayMs + 3000);
}

// Presses that come while a fast-forward loop waits after its screen: press k is due 1 ms after
// press k - 1 (a timer never runs inside its own handler, so each press has its own).
class tPresses {
 public:
  tPresses(platform::Form& form, int count, std::function<void(int k)> press) {
    static int made = 0;
    for (int k = 0; k < count; ++k) {
      Timer* t = form.Add<Timer>("Press" + std::to_string(++made));
      t->SetInterval(1);
      t->SetEnabled(k == 0);
      t->OnTimer = [this, k, press](Object*) {
        timers_[k]->SetEnabled(false);
        if (k + 1 < static_cast<int>(timers_.size())) timers_[k + 1]->SetEnabled(true);
        press(k);
      };
      timers_.push_back(t);
    }
  }

 private:
  std::vector<Timer*> timers_;
};

TEST_F(NavigationTest, FastForwardPressesHalveTheDelayInNestedLoopsThatEndTogetherOnEsc) {
  OpenFile(1, TrainFile(PairsEveryMinute(40)));
  Unit(td1Ms);
  Button& button = Btn("FastForwardButton");
  std::vector<int> delays;
  tPresses presses(*tf, 13, [&](int k) {
    delays.push_back(button.Tag());
    if (k == 12)
      env.desktop.keysDown.insert(vkEscape);
    else
      button.Click();  // a second loop inside the first
  });
  button.Click();
  EXPECT_FALSE(files::FastForwardOn);
  EXPECT_EQ(delays, (std::vector<int>{2048, 1024, 512, 256, 128, 64, 32, 16, 8, 4, 2, 1, 1}));
  EXPECT_EQ(Caption("CurrentActivityLbl"), "Fast Forward. Delay: 1ms.   Hold ESC to stop");
  // Each loop showed a screen of clicks before the next press, and the innermost one a last screen
  // before it saw Esc.
  EXPECT_EQ(ClickScreensDrawn(), 14);
  EXPECT_EQ(files::Fs[1].ClicksInThisScreen, 2);
}

TEST_F(NavigationTest, OtherSendersDoubleTheDelayUpToItsLimitAndStopEndsFastForward) {
  OpenFile(1, TrainFile(PairsEveryMinute(20)));
  Unit(td1Ms);
  Button& button = Btn("FastForwardButton");
  std::vector<int> delays;
  tPresses presses(*tf, 4, [&](int k) {
    delays.push_back(button.Tag());
    if (k == 3)
      C<Button>("StopShowBtn").Click();
    else
      TF_FastForwardButtonClick(F);  // as the numpad "-" key
  });
  button.Click();
  EXPECT_EQ(delays, (std::vector<int>{2048, 4096, 8192, 8192}));
  EXPECT_FALSE(files::FastForwardOn);
  EXPECT_EQ(button.Tag(), kFastForwardMaxDelayMs);
  // The next run starts at the first delay again.
  tPresses esc(*tf, 1, [&](int) {
    delays.push_back(button.Tag());
    env.desktop.keysDown.insert(vkEscape);
  });
  button.Click();
  EXPECT_EQ(delays.back(), kFastForwardStartDelayMs);
  EXPECT_FALSE(files::FastForwardOn);
}

TEST_F(NavigationTest, FastForwardEndsAtTheEndOfTheSeekFileAndNeedsASeekFile) {
  OpenFile(1, TrainFile(PairsEveryMinute(3)));
  Unit(td1Ms);
  Btn("FastForwardButton").Click();
  EXPECT_FALSE(files::FastForwardOn);
  EXPECT_EQ(files::ScreenStartTime, SeekScreenStart({S + 2, 1'000'000}));
  EXPECT_EQ(TimedMessages(), (std::vector<std::pair<int, std::string>>{{3000, "no more clicks in File 1"}}));

  C<CheckBox>("SkipOn1").SetChecked(false);
  env.dialogs.ClearRecords();
  Btn("FastForwardButton").Click();
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"Fast forward requires one open file\r\nto be set as the seek file"});
  EXPECT_FALSE(files::FastForwardOn);
}

// The start of every screen painted, as its label gives it.
struct tScreenStarts : Observer {
  void PropertyChanged(Component& c, Prop p) override {
    if (p == Prop::Caption) Starts.push_back(static_cast<Label&>(c).Caption());
  }
  std::vector<std::string> Starts;
};

// At a minute unit fast forward steps minute screens, each followed by its delay, until the seek
// file ends; the screen of another command, given while it waits, ends it there.
TEST_F(NavigationTest, FastForwardStepsMinuteScreensUntilTheSeekFileEnds) {
  Unit(td1Min);
  const int32_t columns = ColumnCount;
  ASSERT_GT(columns, 10);
  OpenFile(1, TrainFile(PairsEveryMinute(3 * columns + 10)));
  Unit(td1Min);
  Btn("StartBtn").Click();
  tScreenStarts screens;
  C<Label>("ScreenStartTimeLbl").AddObserver(&screens);
  const int64_t before = NowMs();
  Btn("FastForwardButton").Click();
  EXPECT_FALSE(files::FastForwardOn);
  // The screens after the first one, the last holding the file's end.
  const std::vector<std::string> starts = {" " + files::MinuteToYMDHMText(S + columns) + " ",
                                           " " + files::MinuteToYMDHMText(S + 2 * columns) + " ",
                                           " " + files::MinuteToYMDHMText(S + 3 * columns) + " "};
  EXPECT_EQ(screens.Starts, starts);
  EXPECT_FALSE(files::Fs[1].InPlay);
  EXPECT_EQ(NowMs() - before, 3 * kFastForwardStartDelayMs);

  Btn("StartBtn").Click();
  screens.Starts.clear();
  // One screen back, as the key for it does.
  tPresses back(*tf, 1, [&](int) { ShowScreenAt(DisplayLeft, 1); });
  Btn("FastForwardButton").Click();
  EXPECT_FALSE(files::FastForwardOn);
  EXPECT_EQ(screens.Starts, (std::vector<std::string>{starts[0], " " + files::MinuteToYMDHMText(S) + " "}));
  C<Label>("ScreenStartTimeLbl").RemoveObserver(&screens);
}

// A VN1 file whose band is not redrawn at minute units is not read, so it never ends: the end of
// the display range ends fast forward instead.
TEST_F(NavigationTest, FastForwardAtMinuteUnitsEndsAtTheRangeEnd) {
  Unit(td1Min);
  const int32_t columns = ColumnCount;
  OpenFile(1, TrainFile(PairsEveryMinute(2 * columns + 10), ts::VnType::VN1));
  Unit(td1Min);
  SkipRawFileRedraw = true;
  Btn("StartBtn").Click();
  // Were the range end no end, Esc held later would end the run.
  Timer* giveUp = tf->Add<Timer>("GiveUp");
  giveUp->SetInterval(20'000);
  giveUp->OnTimer = [&](Object*) {
    giveUp->SetEnabled(false);
    env.desktop.keysDown.insert(vkEscape);
  };
  giveUp->SetEnabled(true);
  const int64_t before = NowMs();
  Btn("FastForwardButton").Click();
  giveUp->SetEnabled(false);
  env.desktop.keysDown.erase(vkEscape);
  SkipRawFileRedraw = false;
  EXPECT_FALSE(files::FastForwardOn);
  EXPECT_EQ(files::ScreenEndTime.Mn, S + 3 * columns);
  EXPECT_EQ(NowMs() - before, 2 * kFastForwardStartDelayMs);
}

// Esc released while fast forward paints a minute screen (when every other key is refused) ends
// it after that screen.
TEST_F(NavigationTest, EscDuringAFastForwardMinuteScreenEndsItAfterThatScreen) {
  Unit(td1Min);
  const int32_t columns = ColumnCount;
  OpenFile(1, TrainFile(PairsEveryMinute(3 * columns + 10)));
  Unit(td1Min);
  Btn("StartBtn").Click();
  tScreenStarts screens;
  C<Label>("ScreenStartTimeLbl").AddObserver(&screens);
  bool painting = false;
  Post([&] {
    painting = files::MinuteScreenPainting;
    EXPECT_TRUE(tf->KeyUp(vkEscape, ssNone));
  });
  Btn("FastForwardButton").Click();
  C<Label>("ScreenStartTimeLbl").RemoveObserver(&screens);
  EXPECT_TRUE(painting);
  EXPECT_FALSE(files::FastForwardOn);
  EXPECT_EQ(screens.Starts, std::vector<std::string>{" " + files::MinuteToYMDHMText(S + columns) + " "});
  EXPECT_TRUE(files::Fs[1].InPlay) << "the file goes on";
}

// The minute painter leaves fast forward running for the screens it steps, ends it for a screen of
// any other command, and for its own screen when a command asks that screen to stop.
TEST_F(NavigationTest, OnlyFastForwardsOwnMinuteScreensLeaveItRunning) {
  OpenFile(1, TrainFile(PairsEveryMinute(30)));
  Unit(td1Min);
  struct Case {
    const char* Sender;
    bool StopAsked;
    bool Running;
  } const cases[] = {{"FastForwardButton", false, true},
                     {"FastForwardButton", true, false},
                     {"GoOnBtn", false, false},
                     {"StartBtn", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Sender) + (c.StopAsked ? ", asked to stop" : ""));
    files::FastForwardOn = true;
    // "show next screen" while the screen is painted asks it to stop.
    if (c.StopAsked) Post([this] { Btn("GoOnBtn").Click(); });
    DrawMinuteScreen(&Btn(c.Sender));
    EXPECT_EQ(files::FastForwardOn, c.Running);
    EXPECT_FALSE(files::StopRequested);
  }
  files::FastForwardOn = false;
}

TEST_F(NavigationTest, TheCompareRunStopsOnTheFirstScreenWhosePairedCountsDiffer) {
  // Both files hold a pair each minute; the second lacks a click in minute 5.
  std::vector<std::vector<int32_t>> first(9, {1'000'000, 1'050'000, 1'100'000});
  std::vector<std::vector<int32_t>> second = first;
  second[5] = {1'000'000, 1'050'000};
  OpenFile(1, TrainFile(first));
  OpenFile(2, TrainFile(second), "g2");
  Unit(td1Ms);
  Btn("StartBtn").Click();
  files::CompareRunActive = true;
  EscPressed = false;
  TF_StartBtnClick(&Btn("GoOnBtn"));
  EXPECT_FALSE(files::CompareRunActive);
  EXPECT_EQ(files::ScreenStartTime, SeekScreenStart({S + 5, 1'000'000}));
  EXPECT_EQ(files::Fs[1].ClicksInThisScreen, 3);
  EXPECT_EQ(files::Fs[2].ClicksInThisScreen, 2);

  // Esc ends the run at its next screen and leaves it set; alike files run to the end of the seek file.
  files::CloseAllFileSlots();
  OpenFile(1, TrainFile(first));
  OpenFile(2, TrainFile(first), "g2");
  Unit(td1Ms);
  Btn("StartBtn").Click();
  files::CompareRunActive = true;
  EscPressed = true;
  TF_StartBtnClick(&Btn("GoOnBtn"));
  EXPECT_TRUE(files::CompareRunActive);
  EXPECT_EQ(files::ScreenStartTime, SeekScreenStart({S, 1'000'000}));
  EscPressed = false;
  TF_StartBtnClick(&Btn("GoOnBtn"));
  EXPECT_FALSE(files::CompareRunActive);
  EXPECT_FALSE(files::Fs[1].InPlay);
}

}  // namespace
}  // namespace displaytest::navigation_test
