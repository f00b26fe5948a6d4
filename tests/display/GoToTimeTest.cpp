// Going to a typed time and setting the time selection: the two readings of DropTimeTextEdit,
// "Move to:", the selection labels and pop-up items, and the duration labels of the Files page.

#include "NavigationFixture.h"

#include <array>
#include <functional>

#include "display/GoToTime.h"
#include "display/MenuPage.h"
#include "display/Navigation.h"
#include "display/TimeSelection.h"

using namespace platform;
using namespace display;
using files::Fs;
using files::tRecTime;
namespace ts = testsupport;

namespace displaytest::go_to_time_test {
namespace {

constexpr int32_t S = kFirstMinute;  // 1/5/2024 12:00
constexpr int32_t kFeb1At1030 = 65'265'750;

class GoToTimeTest : public NavigationTest {
 protected:
  // Slot 1 logs minutes S .. S+5, slot 3 from S+2 on; slot 2 stays vacant.
  void OpenTwoFiles() {
    OpenFile(1, TrainFile({{1'000'000}, {}, {}, {}, {}, {}}, ts::VnType::VN1));
    ts::VnFile later = TrainFile({{1'000'000}, {}, {}, {}, {}, {}}, ts::VnType::VN1);
    later.Start = S + 2;
    OpenFile(3, later);
    env.dialogs.ClearRecords();
  }
  void Type(const std::string& text) { C<Edit>("DropTimeTextEdit").SetText(text); }
  std::string Translator() { return C<Edit>("MinuteNumberTranslatorEdit").Text(); }
  std::vector<std::string> Messages() const { return env.dialogs.Messages(); }
  struct tRange {
    int32_t Start, End;
    bool operator==(const tRange&) const = default;
  };
  static tRange Range() { return {files::RangeStartMin, files::RangeEndMin}; }
};

TEST(DropTimeTexts, TheTwoReadingsOfATypedDateAndTime) {
  struct Case {
    const char* text;
    int32_t moveTo;  // -1: cannot be read
    int32_t selection;
  } const cases[] = {
      {"1/2/2024 10:30", kFeb1At1030, kFeb1At1030},
      {"01/02/2024    10:30", kFeb1At1030, kFeb1At1030},  // blanks before the hour
      {"  1/2/2024 10:30", kFeb1At1030, kFeb1At1030},     // leading blanks
      {"1/2/2024 10:30:59", kFeb1At1030, kFeb1At1030},    // seconds are not read
      {"1/2/2024 10:30x", kFeb1At1030, -1},               // the minute's digits, or all up to a ":"
      {"1/2/2024 10:3 0", kFeb1At1030 - 27, -1},
      {"1/2/2024 0:00", kFeb1At1030 - 630, kFeb1At1030 - 630},
      {"31/2/2024 10:30", -1, -1},
      {"1/13/2024 10:30", -1, -1},
      {"1/2/2024 24:00", -1, -1},
      {"1/2/2024", -1, -1},
      {"1/2/2024 10:", -1, -1},
      {"1-2-2024 10:30", -1, -1},
      {"a/2/2024 10:30", -1, -1},
  };
  for (const Case& c : cases) {
    int32_t m = 0;
    EXPECT_EQ(ReadMoveToText(c.text, m) ? m : -1, c.moveTo) << c.text;
    EXPECT_EQ(ReadDropTimeText(c.text, m) ? m : -1, c.selection) << c.text;
  }
}

TEST_F(GoToTimeTest, MoveToShowsTheScreenThatStartsAtATypedMinuteInsideTheRange) {
  OpenTwoFiles();
  Unit(td1Ms);
  files::ScreenEndTime = {S + 1, 0};
  ShowScreenAt(DisplayLeft, 5);

  Type("1/5/2024 12:04");
  Btn("GoToTimeBtn").Click();
  EXPECT_EQ(Translator(), std::to_string(S + 4));
  EXPECT_EQ(files::ScreenStartTime, (tRecTime{S + 4, 0}));

  // Outside the range: only the minute number; a double click is "Move to:".
  Type("1/5/2024 13:00");
  C<Edit>("DropTimeTextEdit").DblClick();
  EXPECT_EQ(Translator(), std::to_string(S + 60));
  EXPECT_EQ(files::ScreenStartTime, (tRecTime{S + 4, 0}));

  // A date that cannot be read: the message, nothing else.
  Type("31/2/2024 12:00");
  Btn("GoToTimeBtn").Click();
  EXPECT_EQ(Translator(), std::to_string(S + 60));
  ASSERT_EQ(TimedMessages().size(), 1u);
  EXPECT_EQ(TimedMessages()[0],
            std::make_pair(10000, std::string("Format error. \r\nTry dragging the slider on the bar above the display, and then zooming in")));
  // Nothing typed: nothing at all.
  Type("");
  Btn("GoToTimeBtn").Click();
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(GoToTimeTest, WhileTheArrayViewerRunsMoveToHandsItTheTypedMinute) {
  OpenTwoFiles();
  std::vector<std::string> calls;
  Hooks.DrawArrayViewLegend = [&] { calls.push_back("legend"); };
  Hooks.ArrayViewGoToMinute = [&](int m) { calls.push_back("minute " + std::to_string(m - S)); };
  files::ArrayViewActive = true;
  TF_MenuBtnClick(tf.get());
  Type("1/5/2024 13:00");  // outside the range of the open files
  Btn("GoToTimeBtn").Click();
  files::ArrayViewActive = false;
  EXPECT_EQ(calls, (std::vector<std::string>{"legend", "minute 60"}));
  EXPECT_FALSE(C<PageControl>("pp").Visible());
}

TEST_F(GoToTimeTest, TheSelectionLabelsTakeTheTypedTimeForEverySlotVacantOnesIncluded) {
  OpenTwoFiles();
  auto& startLbl = C<Label>("SetStartAsSelecStartLbl");
  auto& endLbl = C<Label>("SetStartAsSelecEndLbl");
  const tRange full = Range();

  startLbl.Click();
  endLbl.Click();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Enter the start time in the box below", "Enter the end time in the box below"}));
  EXPECT_EQ(Range(), full);

  // The end, applied past the vacant slot 2 to slot 3 as well.
  env.dialogs.ClearRecords();
  Type("1/5/2024 12:04");
  endLbl.Click();
  EXPECT_EQ(Range(), (tRange{full.Start, S + 4}));
  EXPECT_TRUE(files::SelectionActive);
  EXPECT_EQ(Fs[1].LastProcessMin, S + 4);
  EXPECT_EQ(Fs[3].LastProcessMin, S + 4);
  EXPECT_EQ(Messages().back(), "Selection start 1/5/2024 12:00\r\nSelection end  1/5/2024 12:04\r\nRange  5m");

  // A start after that end: the end moves five years of 365 days on.
  Type("1/5/2024 12:05");
  startLbl.Click();
  EXPECT_EQ(Range(), (tRange{S + 5, S + 5 + 2'628'000}));
  EXPECT_EQ(files::RangeLengthMins, 2'628'001);
  EXPECT_EQ(Fs[1].FirstProcessMin, S + 5);
  EXPECT_EQ(Fs[3].FirstProcessMin, S + 5);
  EXPECT_EQ(Fs[2].FirstProcessMin, 77'777'777);  // a vacant slot takes part with its logged span
  EXPECT_EQ(Messages().back(), "Selection start 1/5/2024 12:05\r\nSelection end  30/4/2029 12:05\r\nRange  5yr 1m");

  // A start before the end keeps the end.
  Type("1/5/2024 12:01");
  startLbl.Click();
  EXPECT_EQ(Range(), (tRange{S + 1, S + 5 + 2'628'000}));

  // A time that cannot be read leaves the selection as it was.
  const tRange before = Range();
  env.dialogs.ClearRecords();
  Type("1/5/2024 1x:00");
  startLbl.Click();
  endLbl.Click();
  EXPECT_EQ(Range(), before);
  EXPECT_EQ(Fs[1].FirstProcessMin, S + 1);
  EXPECT_EQ(TimedMessages().size(), 2u);
  EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(GoToTimeTest, ThePopUpItemsSelectFromTheRightClickAndNeitherRedraws) {
  OpenTwoFiles();
  Unit(td1Min);
  ChooseScreenEndingAt(files::RecTimeAdd({S, 0}, ScreenSpan));  // the screen on display starts at S
  const tRecTime shownEnd = files::ScreenEndTime;
  RightClickX = DisplayLeft + 3 * 4;  // the column of minute S+4
  TF_SetSelecEnd(nullptr);
  RightClickX = DisplayLeft + 3 * 3;
  TF_SetSelecStart(nullptr);
  EXPECT_EQ(Range(), (tRange{S + 3, S + 4}));
  EXPECT_EQ(files::RangeLengthMins, 2);
  EXPECT_EQ(Fs[1].FirstProcessMin, S + 3);
  EXPECT_EQ(Fs[3].FirstProcessMin, S + 3);
  EXPECT_EQ(Fs[3].LastProcessMin, S + 4);
  EXPECT_EQ(files::ScreenEndTime, shownEnd);
  // The minute in the middle of the display: 3 px a minute.
  C<Label>("ShowMidScreenMinN").Click();
  EXPECT_EQ(C<Edit>("ScreenTimeMinNumberEdit").Text(), std::to_string(S + (DisplayRight - DisplayLeft) / 2 / 3));

  C<Label>("ClearSelectionLbl").Click();
  EXPECT_FALSE(files::SelectionActive);
  EXPECT_EQ(Range(), (tRange{S, Fs[3].LastLoggedMin}));
}

// No selection command leaves the end before the start: the typed end, the pop-up's start and end
// and a duration label whose file holds a reversed selection are refused with a message naming
// both times, and the selection, the slots' process spans and whether a selection exists stay.
TEST_F(GoToTimeTest, NoSelectionCommandLeavesTheEndBeforeTheStart) {
  OpenTwoFiles();
  Unit(td1Min);
  ChooseScreenEndingAt(files::RecTimeAdd({S, 0}, ScreenSpan));  // the screen on display starts at S
  auto column = [](int32_t minute) { return DisplayLeft + 3 * (minute - S); };
  struct Case {
    const char* Name;
    bool Selected;  // S+2 .. S+4 selected first; otherwise the range of the files, S .. S+7
    std::function<void()> Command;
    const char *Start, *End;  // the times the message names
  };
  const Case cases[] = {
      {"typed end", true, [&] { Type("1/5/2024 12:01"); C<Label>("SetStartAsSelecEndLbl").Click(); },
       "1/5/2024 12:02", "1/5/2024 12:01"},
      {"pop-up end", true, [&] { RightClickX = column(S + 1); TF_SetSelecEnd(nullptr); }, "1/5/2024 12:02",
       "1/5/2024 12:01"},
      {"pop-up start", true, [&] { RightClickX = column(S + 5); TF_SetSelecStart(nullptr); }, "1/5/2024 12:05",
       "1/5/2024 12:04"},
      {"pop-up start after the files", false, [&] { RightClickX = column(S + 9); TF_SetSelecStart(nullptr); },
       "1/5/2024 12:09", "1/5/2024 12:07"},
      {"duration label",
       true,
       [&] {
         Fs[3].StoredFirstProcessMin = S + 6;
         Fs[3].StoredLastProcessMin = S + 3;
         C<Label>("Duration3Lbl").Click();
       },
       "1/5/2024 12:06", "1/5/2024 12:03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    C<Label>("ClearSelectionLbl").Click();
    if (c.Selected) {
      Type("1/5/2024 12:04");
      C<Label>("SetStartAsSelecEndLbl").Click();
      Type("1/5/2024 12:02");
      C<Label>("SetStartAsSelecStartLbl").Click();
    }
    const tRange before = Range();
    const int32_t length = files::RangeLengthMins;
    const std::array<std::pair<int32_t, int32_t>, 4> spans{
        {{Fs[1].FirstProcessMin, Fs[1].LastProcessMin}, {Fs[2].FirstProcessMin, Fs[2].LastProcessMin},
         {Fs[3].FirstProcessMin, Fs[3].LastProcessMin}, {Fs[4].FirstProcessMin, Fs[4].LastProcessMin}}};
    env.dialogs.ClearRecords();

    c.Command();

    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Selection end ") + c.End +
                                                   " would be before selection start " + c.Start +
                                                   "\r\nSelection not changed"});
    EXPECT_EQ(Range(), before);
    EXPECT_EQ(files::RangeLengthMins, length);
    EXPECT_EQ(files::SelectionActive, c.Selected);
    for (int FN = 1; FN <= 4; ++FN) {
      EXPECT_EQ(Fs[FN].FirstProcessMin, spans[FN - 1].first) << FN;
      EXPECT_EQ(Fs[FN].LastProcessMin, spans[FN - 1].second) << FN;
    }
  }
}

TEST_F(GoToTimeTest, ADurationLabelTakesTheSelectionStoredInItsSlotsFile) {
  OpenTwoFiles();
  const tRange full = Range();
  Fs[3].StoredFirstProcessMin = S + 3;
  Fs[3].StoredLastProcessMin = S + 4;
  C<Label>("Duration2Lbl").Click();  // a vacant slot: nothing
  EXPECT_EQ(Range(), full);
  EXPECT_FALSE(files::SelectionActive);
  C<Label>("Duration3Lbl").Click();
  EXPECT_EQ(Range(), (tRange{S + 3, S + 4}));
  EXPECT_TRUE(files::SelectionActive);
  for (int FN : {1, 3}) {
    EXPECT_EQ(Fs[FN].FirstProcessMin, S + 3) << FN;
    EXPECT_EQ(Fs[FN].LastProcessMin, S + 4) << FN;
  }
}

}  // namespace
}  // namespace displaytest::go_to_time_test
