// The first show command after an open, on the real widgets at 1280x720: the user opens files from
// the Files page and presses one show button. Whatever the opening did to the slots (mapping, the
// pass that completes the minute records, or nothing), the command shows the range's first screen,
// as "show from start" shows it, and nothing says that a write failed. The same holds for a screen
// that a command chose without drawing it: the commands over the display act on it.

#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "support/ClickTrains.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"
#include "QtDisplayTest.h"

#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;
namespace ts = testsupport;
using ts::tShown;

namespace {

constexpr int32_t S = ts::kDefaultStart;
constexpr int kClicksPerMinute = 10;
constexpr int32_t kFirstTick = 1'000'000;
constexpr int32_t kTickStep = 20'000;

// Minutes 2 to 11 each hold a burst of clicks 100 ms apart; minutes 0 and 1 none.
template <class Minute, class MakeClick>
std::vector<Minute> Minutes(MakeClick click) {
  std::vector<Minute> minutes(12);
  for (size_t m = 2; m < minutes.size(); ++m)
    for (int i = 0; i < kClicksPerMinute; ++i) minutes[m].Items.push_back(click(kFirstTick + kTickStep * i));
  return minutes;
}

// A logger's VN1 with its VN3, written anew: its first open maps it and completes its minute records.
std::string WriteVnSet(const fs::path& dir) {
  ts::VnFile vn1;
  vn1.Minutes = Minutes<ts::VnMinute>([](int32_t t) -> ts::VnItem { return ts::ClickAt(t, 130, 12, 200); });
  ts::VnFile vn3{.Type = ts::VnType::VN3};
  vn3.Minutes = Minutes<ts::VnMinute>([](int32_t t) -> ts::VnItem {
    return ts::VnTrainClick{.Smoothed = ts::VnSmoothedIci{.IciCode = 20'000}, .Click = ts::ClickAt(t, 130, 12, 200)};
  });
  ts::WriteVnFile(dir / "bay.VN1", vn1);
  return ts::WriteVnFile(dir / "bay.VN3", vn3).DataPath.string();
}

std::string WriteLkSet(const fs::path& dir) {
  ts::LkFile lk1;
  lk1.Minutes = Minutes<ts::LkMinute>([](int32_t t) -> ts::LkItem { return ts::LkClick{.Tick = t}; });
  ts::LkFile lk3{.Type = ts::LkType::LK3, .Header = {.LK3version = 2}};
  lk3.Minutes = Minutes<ts::LkMinute>(
      [](int32_t t) -> ts::LkItem { return ts::LkClick{.Tick = t, .TrnIDn = 5, .V2 = ts::LkTrainV2{.ClassByte = 3}}; });
  ts::WriteLkFile(dir / "harbour.LK1", lk1);
  return ts::WriteLkFile(dir / "harbour.LK3", lk3).DataPath.string();
}

// Every minute holds clicks spread over it, from 2 to 6 of them as the hours pass; minute 1 also a
// burst at 30 s.
std::string WriteDaysVnSet(const fs::path& dir, int minutes, int32_t start = S) {
  ts::VnFile vn1{.Start = start}, vn3{.Type = ts::VnType::VN3, .Start = start};
  for (int m = 0; m < minutes; ++m) {
    std::vector<int32_t> ticks;
    const int n = 2 + m / 150 % 5;
    for (int i = 0; i < n; ++i) ticks.push_back(1'000'000 + i * 10'000'000 / n);
    if (m == 1)
      for (int i = 0; i < 5; ++i) ticks.push_back(6'000'000 + 4'000 * i);
    std::sort(ticks.begin(), ticks.end());
    ts::VnMinute one, train;
    for (const int32_t t : ticks) {
      one.Items.push_back(ts::ClickAt(t, 130, 12, 200));
      train.Items.push_back(ts::VnTrainClick{.Smoothed = ts::VnSmoothedIci{.IciCode = 20'000}, .Click = ts::ClickAt(t, 130, 12, 200)});
    }
    vn1.Minutes.push_back(std::move(one));
    vn3.Minutes.push_back(std::move(train));
  }
  ts::WriteVnFile(dir / "days.VN1", vn1);
  return ts::WriteVnFile(dir / "days.VN3", vn3).DataPath.string();
}

// Six files, one after another over `minutes` minutes, each with clicks in every minute.
std::vector<std::string> WriteSixFiles(const fs::path& dir, int minutes) {
  std::vector<std::string> paths;
  const int each = minutes / 6;
  for (int k = 0; k < 6; ++k) {
    ts::VnFile f{.Start = S + k * each};
    for (int m = 0; m < each; ++m)
      f.Minutes.push_back({.Items = ts::Items(std::vector{ts::ClickAt(1'000'000, 130, 12, 200),
                                                           ts::ClickAt(1'000'000 + 1000 * (m % 7 + 1), 130, 12, 200)})});
    paths.push_back(ts::WriteVnFile(dir / ("six" + std::to_string(k + 1) + ".VN1"), f).DataPath.string());
  }
  return paths;
}

class QtFirstShowTest : public ts::tQtDisplayTest {
 protected:
  // The VN1 of WriteDaysVnSet, alone or with its VN3, opened as a file set with the display in view.
  void OpenDays(int minutes, bool withVn3 = false) {
    F().Get<Edit>("NofVN3InSetEdit").SetText(withVn3 ? "1" : "0");
    const std::string vn3 = WriteDaysVnSet(dir.Path(), minutes);
    Open("OpenFileSetBtn", withVn3 ? vn3 : (dir / "days.VN1").string());
    Click(F().Get<Button>("MenuBtn"));  // the Files page goes, the display is in view
  }
};

struct tOpening {
  const char* Name;
  const char* Button;  // of the Files page
  std::function<std::string(const fs::path&)> Write;  // writes the files, gives the one to choose
};

const tOpening kOpenings[] = {
    {"VN set", "OpenFileSetBtn", WriteVnSet},
    {"LK set", "OpenFileSetBtn", WriteLkSet},
    {"VN3 alone", "OpenUnrelatedFilesBtn", WriteVnSet},
};

// At the minute unit the window starts with: "show next screen", fast forward, refresh and move back
// show the screen of "show from start", the graph graphs it; after the first open of the files and
// after a later one.
TEST_F(QtFirstShowTest, EachShowCommandAfterAnOpenShowsTheRangesFirstScreen) {
  ASSERT_EQ(display::DisplayTimeUnit, display::td30Mins);
  for (const tOpening& o : kOpenings) {
    const std::string chosen = o.Write(dir.Path());
    Open(o.Button, chosen);
    Press("StartBtn");
    const tShown fromStart = Shown();
    ASSERT_NE(fromStart.Counts.find(files::IntToStrThousands(10 * kClicksPerMinute)), std::string::npos)
        << o.Name << ": " << fromStart.Counts;
    ASSERT_EQ(fromStart.Position, "END OF DATA  ") << o.Name;
    Press("GraphCurrentWindowBtn");
    const QImage graphed = Shown().Display;
    NoWriteFailed(o.Name);

    for (const char* button : {"GoOnBtn", "FastForwardButton", "RefreshBtn", "GoBackBtn", "GraphCurrentWindowBtn"}) {
      for (const bool first : {true, false}) {
        const std::string what = std::string(o.Name) + ", " + button + (first ? ", first open" : ", later open");
        if (first) o.Write(dir.Path());
        Open(o.Button, chosen);
        Press(button);
        const tShown shown = Shown();
        if (std::string(button) == "GraphCurrentWindowBtn") {
          EXPECT_TRUE(shown.Display == graphed) << what;
        } else {
          EXPECT_EQ(shown.Counts, fromStart.Counts) << what;
          EXPECT_EQ(shown.Position, fromStart.Position) << what;
          EXPECT_EQ(shown.Start, fromStart.Start) << what;
          EXPECT_TRUE(shown.Display == fromStart.Display) << what;
        }
        NoWriteFailed(what);
      }
    }
  }
}

// At a click unit, "show next screen" seeks from the range's start: the first burst of clicks, its
// first click an eighth of a screen from the left edge, with the clicks the screen holds counted.
TEST_F(QtFirstShowTest, ShowNextAtAClickUnitAfterAnOpenFindsTheFirstClicks) {
  Click(F().Get<Label>("Lbl1Ms"));
  ASSERT_EQ(display::DisplayTimeUnit, display::td1Ms);
  for (const tOpening& o : kOpenings) {
    Open(o.Button, o.Write(dir.Path()));
    Press("GoOnBtn");
    const files::tRecTime start = files::ScreenStartTime;
    const int32_t burst = files::RangeStartMin + 2;
    EXPECT_EQ(start.Mn, burst) << o.Name;
    EXPECT_EQ((kFirstTick - start.FiveMuSec) / display::TicksPerPixel, display::DisplayWidth / 8 + 1) << o.Name;
    int inScreen = 0;
    for (int i = 0; i < kClicksPerMinute; ++i) {
      const files::tRecTime t{burst, kFirstTick + kTickStep * i};
      inScreen += !files::RecTimeLess(t, start) && files::RecTimeLess(t, files::ScreenEndTime);
    }
    ASSERT_GT(inScreen, 0) << o.Name;
    const int FN = files::SeekFN;
    ASSERT_GE(FN, 1) << o.Name;
    EXPECT_EQ(files::Fs[FN].ClicksInThisScreen, inScreen) << o.Name;
    NoWriteFailed(o.Name);
  }
}

// A minute of a large file's first open: its minute records are completed in a pass that lets
// the window work; the navigation buttons, which refuse meanwhile, look so, as during the mapping.
TEST_F(QtFirstShowTest, TheNavigationIsOffWhileTheFirstOpenCompletesTheMinuteRecords) {
  ts::VnFile big;
  for (int m = 0; m < 220; ++m) {
    std::vector<ts::VnClick> clicks;
    for (int i = 0; i < 600; ++i) clicks.push_back(ts::ClickAt(1000 + 19'000 * i, 130, 12, 200));
    big.Minutes.push_back({.Items = ts::Items(clicks)});
  }
  const fs::path path = ts::WriteVnFile(dir / "big.VN1", big).DataPath;
  ASSERT_GT(fs::file_size(path), 2'000'000u);
  const char* const navigation[] = {"FitToScreenBtn", "StartBtn", "GoOnBtn", "FastForwardButton", "RefreshBtn",
                                    "GoBackBtn", "GraphCurrentWindowBtn"};
  int seen = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (F().Get<Label>("BigLbl").Caption() != "Updating timestamps in big.VN1") return;
    ++seen;
    for (const char* name : navigation) {
      EXPECT_FALSE(F().Get<Button>(name).Enabled()) << name;
      EXPECT_FALSE(backend->WidgetOf(F().Get<Button>(name))->isEnabled()) << name;
    }
  });
  probe.start(0);
  F().Get<Edit>("NofVN3InSetEdit").SetText("0");
  Open("OpenFileSetBtn", path.string());
  probe.stop();
  EXPECT_GT(seen, 10);
  ASSERT_TRUE(files::Fs[1].FollowingMinValsSet);
  for (const char* name : navigation) EXPECT_TRUE(backend->WidgetOf(F().Get<Button>(name))->isEnabled()) << name;
}

// "Show next screen" shows the screen after the one on display, also when the command before it
// left the slots elsewhere: a graph leaves them at the screen's start, "fit to screen" and a zoom at
// a minute unit move the screen without reading.
TEST_F(QtFirstShowTest, ShowNextAfterAGraphOrFitToScreenShowsTheNextScreen) {
  ts::VnFile file;
  for (int m = 0; m < 800; ++m)
    file.Minutes.push_back({.Items = ts::Items(std::vector{ts::ClickAt(1'000'000, 130, 12, 200),
                                                           ts::ClickAt(1'000'000 + 1000 * (m % 7), 130, 12, 200)})});
  F().Get<Edit>("NofVN1InSetEdit").SetText("1");
  F().Get<Edit>("NofVN3InSetEdit").SetText("0");
  Open("OpenFileSetBtn", ts::WriteVnFile(dir / "long.VN1", file).DataPath.string());
  Click(F().Get<Label>("Lbl1min"));
  Press("StartBtn");
  Press("GoOnBtn");
  const tShown second = Shown();
  ASSERT_EQ(second.Counts, "Clicks shown:   f1: " + std::to_string(2 * display::ColumnCount)) << "a full second screen";

  Press("StartBtn");
  Press("GraphCurrentWindowBtn");
  Press("GoOnBtn");
  EXPECT_EQ(Shown().Counts, second.Counts) << "after a graph";
  // Nothing of the graph stays, its axis under the last band neither: the screen clears its plot first.
  EXPECT_TRUE(Shown().Display == second.Display) << "after a graph";

  Press("FitToScreenBtn");
  Press("StartBtn");
  const tShown fitted = Shown();
  Press("GoOnBtn");
  Press("FitToScreenBtn");
  Press("GoOnBtn");
  EXPECT_EQ(Shown().Counts, fitted.Counts) << "after fit to screen";
  EXPECT_TRUE(Shown().Display == fitted.Display) << "after fit to screen";
  NoWriteFailed("graph and fit to screen");
}

// A click screen leaves seconds in the screen's time, whichever road drew it: the seek of "show next
// screen", a zoom to a click unit, or "Move to:". The minute screens that "show next screen" or fast
// forward draw after it start at a whole minute, and each is the screen that "move back" draws:
// the same picture, counts and times.
TEST_F(QtFirstShowTest, MinuteScreensAfterAClickScreenAreTheScreensThatMoveBackDraws) {
  F().Get<Edit>("NofVN3InSetEdit").SetText("1");
  Open("OpenFileSetBtn", WriteDaysVnSet(dir.Path(), 4'400));
  const struct {
    const char* Name;
    std::function<void()> ToClickScreen;
  } roads[] = {
      {"a seek", [&] { Click(F().Get<Label>("Lbl100Ms")); Press("GoOnBtn"); }},
      {"a zoom", [&] { Click(F().Get<Label>("Lbl100Ms")); }},
      {"a go-to", [&] { Click(F().Get<Label>("Lbl100Ms")); MoveTo(S + 7); }},
  };
  for (const auto& road : roads)
    for (const char* unit : {"Lbl1min", "Lbl5min"})
      for (const char* first : {"GoOnBtn", "FastForwardButton"}) {
        // Fast forward starts its screens where "show next screen" does: once is enough.
        if (std::string(first) == "FastForwardButton" && &road != &roads[0]) continue;
        const std::string what = std::string(road.Name) + ", " + unit + ", " + first;
        Click(F().Get<Label>("Lbl1min"));
        Press("StartBtn");
        road.ToClickScreen();
        ASSERT_TRUE(display::IsClickUnit(display::DisplayTimeUnit)) << what;
        ASSERT_NE(files::ScreenEndTime.FiveMuSec % files::TicksPerMinute, 0) << what << ": no seconds left";
        Click(F().Get<Label>(unit));
        Press(first);
        const tShown a = Shown();
        Press("GoOnBtn");
        const tShown b = Shown();
        ASSERT_NE(a.Counts, b.Counts) << what << ": two screens of other clicks";
        Press("GoBackBtn");
        ExpectSame(Shown(), a, what + ", first screen");
        Press("GoOnBtn");
        ExpectSame(Shown(), b, what + ", second screen");
        NoWriteFailed(what);
      }
}

// Right after an open no screen is on display. The arrow keys and the graph take the range's first
// screen as the one on display, as "show from start" draws it from the start of the column that holds
// the first minute; the pointer's time commands act on no time.
TEST_F(QtFirstShowTest, CommandsOverTheDisplayRightAfterAnOpen) {
  F().Get<Edit>("NofVN3InSetEdit").SetText("1");
  const std::string chosen = WriteDaysVnSet(dir.Path(), 2'000, S + 7);
  const auto openAndShow = [&](bool show) {
    Click(F().Get<Label>("Lbl5min"));
    Open("OpenFileSetBtn", chosen);
    Click(F().Get<Button>("MenuBtn"));  // the Files page goes, the display is in view
    ASSERT_FALSE(F().Get<PageControl>("pp").Visible());
    if (show) Press("StartBtn");
  };
  // 5 minutes a column: x and x2 lie over the data; the data run past the first screen.
  const int x = display::DisplayLeft + 120, x2 = display::DisplayLeft + 180;
  const struct {
    const char* Name;
    std::function<void()> Run;
  } commands[] = {{"left", [&] { Key(Qt::Key_Left, At(x)); }},
                  {"right", [&] { Key(Qt::Key_Right, At(x)); }},
                  {"down", [&] { Key(Qt::Key_Down, At(x)); }},
                  {"up", [&] { Key(Qt::Key_Up, At(x)); }},
                  {"graph", [&] { Press("GraphCurrentWindowBtn"); }}};
  // The screens without the pointer's read-out, which shows over a screen drawn since the open.
  for (const auto& command : commands) {
    openAndShow(true);
    command.Run();
    const tShown expected = Screen();
    openAndShow(false);
    command.Run();
    ExpectSame(Screen(), expected, command.Name);
  }

  // What each pointer command stores or shows; after "show from start" it is the time at x.
  const auto header = [&] { return ts::ReadBytes(files::Fs[1].Name); };
  const auto range = [] { return std::pair{files::RangeStartMin, files::RangeEndMin}; };
  const auto memo = [&] { return F().Get<Memo>("DataMemo").Lines().Text(); };
  QWidget* overlay = backend->WidgetOf(F().Get<Panel>("MIF"));
  const auto move = [&] {
    PointAt(At(x + 1));
    PointAt(At(x));
  };
  for (const bool show : {false, true}) {
    const std::string what = show ? "after show from start" : "right after an open";
    openAndShow(show);
    move();
    EXPECT_EQ(overlay->isVisible(), show) << what;
    const files::tRecTime t = display::XposnToRecTime(x);
    const auto bytes = header();
    PopUpItem("Savetimepointtofile1", At(x));
    EXPECT_EQ(header() != bytes, show) << what;
    EXPECT_EQ(files::Fs[1].GoToMin == t.Mn, show) << what;
    const auto before = range();
    PopUpItem("SetSelectionStart", At(x));
    PopUpItem("SetSelectionEnd", At(x2));
    EXPECT_EQ(range() != before, show) << what;
    if (show) {
      EXPECT_EQ(files::RangeStartMin, t.Mn) << what;
    }
    const std::string lines = memo();
    PopUpItem("PutTimeIntoResultsMemo", At(x));
    Key(Qt::Key_T, At(x), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(memo() != lines, show) << what;
    for (const char* item : {"Savetimepointtofile1", "SetSelectionStart", "PutTimeIntoResultsMemo", "MarkTrain"})
      EXPECT_EQ(F().Get<MenuItem>(item).Enabled, show) << what << ", " << item;
    NoWriteFailed(what);
  }
}

// The commands over the display when the screen they act on is not the picture: one that a command
// chose without drawing it, or one whose search or painting was stopped. A suite of its own, so that
// it runs beside the one above.
class QtChosenScreenTest : public QtFirstShowTest {};

// "Fit to screen" chooses the finest minute unit that shows the whole range and the screen that the
// next show command draws, and draws nothing. Until a screen is drawn, every command over the
// display takes that screen as the one on display and gives what it gives after "show next screen"
// drew it, whether the unit stays or changes, for one file, a file set and six files; the read-out
// and the pop-up's time items show no time over the picture, which is not of that screen.
TEST_F(QtChosenScreenTest, CommandsRightAfterFitToScreenActOnTheFittedScreen) {
  const int C = display::ColumnCount;
  const int x = display::DisplayLeft + 300;
  const struct {
    const char* Name;
    std::function<void()> Run;
  } commands[] = {{"refresh", [&] { Press("RefreshBtn"); }},
                  {"move back", [&] { Press("GoBackBtn"); }},
                  {"right", [&] { Key(Qt::Key_Right, At(x)); }},
                  {"down", [&] { Key(Qt::Key_Down, At(x)); }},
                  {"graph", [&] { Press("GraphCurrentWindowBtn"); }}};
  // Two screens of 1 minute a column: "Fit to screen" takes 5 minutes a column.
  const int minutes = 2 * C;
  const struct {
    const char* Name;
    const char* Before;  // the unit label before "Fit to screen"
    int FilesInSet;      // 0: six files, one after another
    size_t Commands;     // the first ones of the list above
  } openings[] = {{"one file, the unit stays", "Lbl5min", 1, 3},
                  {"one file, the unit changes", "Lbl1min", 1, 5},
                  {"a file set", "Lbl1min", 2, 2},
                  {"six files", "Lbl1min", 0, 3}};
  for (const auto& o : openings) {
    // Whatever screen the command before left, the fitted screen, drawn or not.
    const auto fit = [&](bool draw) {
      Click(F().Get<Label>(o.Before));
      Press("FitToScreenBtn");
      if (draw) Press("GoOnBtn");
    };
    if (o.FilesInSet == 0) {
      Open("OpenUnrelatedFilesBtn", WriteSixFiles(dir.Path(), minutes));
      Click(F().Get<Button>("MenuBtn"));
    } else {
      OpenDays(minutes, o.FilesInSet == 2);
    }
    Click(F().Get<Label>(o.Before));
    Press("StartBtn");
    fit(false);
    EXPECT_EQ(display::DisplayTimeUnit, display::td5mins) << o.Name;
    EXPECT_EQ(ReadOut(At(x)), "") << o.Name;
    EXPECT_EQ(TimeItemsOffered(At(x)), std::vector<bool>(4, false)) << o.Name;
    fit(true);
    EXPECT_NE(ReadOut(At(x)), "") << o.Name;
    EXPECT_EQ(TimeItemsOffered(At(x)), std::vector<bool>(4, true)) << o.Name;
    for (const auto& command : std::span(commands).first(o.Commands)) {
      fit(true);
      command.Run();
      const tShown expected = Screen();
      fit(false);
      command.Run();
      ExpectSame(Screen(), expected, std::string(o.Name) + ", " + command.Name);
    }
    NoWriteFailed(o.Name);
  }
}

// A "show next screen" search that finds nothing, or that the user stops, draws nothing: the screen
// on display stays the one every command acts on. The slider goes back to it, the read-out reads
// it, refresh draws it again and move back shows the screen before it.
TEST_F(QtChosenScreenTest, ASearchThatEndsWithoutAScreenLeavesTheScreenOnDisplay) {
  const int x = display::DisplayLeft + 300;
  OpenDays(2 * display::ColumnCount);
  Click(F().Get<Label>("Lbl100Ms"));
  Edit& threshold = F().Get<Edit>("MinNToShowEdit");
  // A screen inside the file, found by a search.
  const auto showSecond = [&] {
    threshold.SetText("1");
    Press("StartBtn");
    Press("GoOnBtn");
  };
  showSecond();
  Press("GoBackBtn");
  const tShown before = Screen();
  showSecond();
  const tShown onDisplay = Screen();
  const std::string time = ReadOut(At(x));
  const int bar = F().Get<Panel>("FrontBar").Left();
  ASSERT_NE(time, "");
  const std::string none = "no more clicks in File 1";
  for (const bool stop : {false, true}) {
    const std::string what = stop ? "a search stopped" : "a search that found nothing";
    for (const char* then : {"RefreshBtn", "GoBackBtn"}) {
      showSecond();
      threshold.SetText("99999999");
      dialogs->Timed.clear();
      if (stop) QTimer::singleShot(0, [&] { Click(F().Get<Button>("StopShowBtn")); });
      Press("GoOnBtn");
      const std::vector<std::string> messages = stop ? std::vector{none} : std::vector{none, none};
      EXPECT_EQ(dialogs->Timed, messages) << what;
      EXPECT_EQ(F().Get<Panel>("FrontBar").Left(), bar) << what;
      EXPECT_EQ(ReadOut(At(x)), time) << what;
      Press(then);
      ExpectSame(Screen(), std::string(then) == "RefreshBtn" ? onDisplay : before, what + ", " + then);
    }
  }
  NoWriteFailed("searches");
}

// A unit label at a minute unit chooses the screen centred where the one on display was, and draws
// nothing: the read-out and the pop-up's time items show no time over the old picture until a
// screen is drawn.
TEST_F(QtChosenScreenTest, AUnitLabelsScreenShowsNoTimeUntilItIsDrawn) {
  const int x = display::DisplayLeft + 300;
  OpenDays(2 * display::ColumnCount);
  Click(F().Get<Label>("Lbl1min"));
  Press("StartBtn");
  Press("GoOnBtn");
  ASSERT_NE(ReadOut(At(x)), "");
  Click(F().Get<Label>("Lbl5min"));
  EXPECT_EQ(ReadOut(At(x)), "");
  EXPECT_EQ(TimeItemsOffered(At(x)), std::vector<bool>(4, false));
  Press("RefreshBtn");
  EXPECT_EQ(ReadOut(At(x)), " " + files::MinuteToDateTimeText(display::XposnToRecTime(x).Mn) + " ");
  EXPECT_EQ(TimeItemsOffered(At(x)), std::vector<bool>(4, true));
}

// A minute screen whose painting the user stops stays the screen on display: the read-out reads its
// times, and refresh, "show next screen" and move back give what they give after the whole screen
// (the next show command paints the stopped screen again).
TEST_F(QtChosenScreenTest, AStoppedMinuteScreenStaysTheScreenOnDisplay) {
  const int x = display::DisplayLeft + 300;
  OpenDays(2 * display::ColumnCount);
  Click(F().Get<Label>("Lbl1min"));
  const auto showSecond = [&] {
    Press("StartBtn");
    Press("GoOnBtn");
  };
  showSecond();
  const tShown whole = Screen();
  const std::string time = ReadOut(At(x));
  Press("GoBackBtn");
  const tShown before = Screen();
  for (const char* then : {"RefreshBtn", "GoOnBtn", "GoBackBtn"}) {
    showSecond();
    QTimer::singleShot(0, [&] { Click(F().Get<Button>("StopShowBtn")); });
    Press("RefreshBtn");
    ASSERT_NE(Screen().Counts, whole.Counts) << "the painting stopped";
    EXPECT_EQ(ReadOut(At(x)), time) << then;
    Press(then);
    ExpectSame(Screen(), std::string(then) == "GoBackBtn" ? before : whole, then);
  }
}

}  // namespace
