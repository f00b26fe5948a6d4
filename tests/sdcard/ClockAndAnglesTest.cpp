// The clock-set file V_TIME.txt and the switch-angle edits with their diagram.

#include "SetupPageFixture.h"
#include "files/LookupTables.h"
#include "sdcard/AngleDiagram.h"

namespace setuptest {
namespace {

using platform::Button;
using platform::Label;

// Every V_TIME.txt the tests expect is the time line followed by these three CRLF-ended lines.
constexpr const char* kInstructions =
    "Put this card in to a powered Vorn.  The LED will flash repeatedly.\r\n"
    "Hold down the button on the Vorn and release it exactly at\r\n"
    "the TIME ABOVE.\r\n";

// Fields are kept as typed strings, so empty, padded and out-of-range input can reach the edits
// unchanged.
struct tClock {
  const char *Year, *Month, *Day, *Hour, *Minute;
};

// There is no seconds edit; every expected time line ends in ":00".
void SetClock(SetupPageTest& t, const tClock& c) {
  t.E("FyearEditFS").SetText(c.Year);
  t.E("FmonthEditFS").SetText(c.Month);
  t.E("FdayEditFS").SetText(c.Day);
  t.E("FhourEditFS").SetText(c.Hour);
  t.E("FminEditFS").SetText(c.Minute);
}

// 2025/3/7/9/5 becomes "25:03:07:09:05:00": the year is cut to two digits and each field is padded
// to two. The month edit is rewritten as "03" afterwards, and the first dialog record is the save
// dialog's title.
TEST_F(SetupPageTest, TheClockFileHoldsTheTimeLineAndThreeLinesOfInstructions) {
  Start();
  SetClock(*this, {"2025", "3", "7", "9", "5"});
  EXPECT_EQ(WriteClock(), std::string("25:03:07:09:05:00\r\n") + kInstructions);
  EXPECT_EQ(E("FmonthEditFS").Text(), "03");
  EXPECT_EQ(env.dialogs.Records().front().Text, "Save a file to set the Vorn clock");
  EXPECT_EQ(C<platform::SaveDialog>("SettingsSaveDialog").FilterIndex, 2);
  EXPECT_TRUE(env.dialogs.Messages().empty());
  // The button reports its progress, then waits five seconds with the window alive.
  EXPECT_EQ(C<Button>("CreateClockSetSDBtn").Caption(), "Create an V_TIME.txt file");
  // NowMs has reached at least 5000 after the write, which accounts for the five-second wait.
  EXPECT_GE(platform::NowMs(), 5000);
}

// Minute 60 carries into the next hour: 23:60 on 7 March gives 8 March 00:00, and 22:60 stays on
// the same day. 31 March rolls into April, 31 December 2024 into 2025, and 28 February 2024 into
// the leap day 29 February. The last case shows leading zeros ignored, with "012" read as 12.
TEST_F(SetupPageTest, AMinuteOf60CarriesThroughTheCalendar) {
  const struct {
    tClock Typed;
    const char* Line;
  } cases[] = {
      {{"2025", "3", "7", "23", "60"}, "25:03:08:00:00:00"},
      {{"2025", "3", "7", "22", "60"}, "25:03:07:23:00:00"},
      {{"2025", "3", "31", "23", "60"}, "25:04:01:00:00:00"},
      {{"2024", "12", "31", "23", "60"}, "25:01:01:00:00:00"},
      {{"2024", "2", "28", "23", "60"}, "24:02:29:00:00:00"},
      {{"2025", "012", "05", "07", "08"}, "25:12:05:07:08:00"},
  };
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    SetClock(*this, c.Typed);
    EXPECT_EQ(WriteClock(), c.Line + std::string("\r\n") + kInstructions);
  }
}

// 29 February 2025 fails because 2025 is not a leap year. 2099-12-31 23:60 would carry into 2100,
// so it is refused as a year outside 2000 to 2099 even though 2099 was typed.
TEST_F(SetupPageTest, ATimeThatIsNoRealDateAndTimeIsRefused) {
  const struct {
    tClock Typed;
    const char* Message;
  } cases[] = {
      {{"2025", "3", "7", "9", "61"}, "Not a real date and time: minute '61'. No file created"},
      {{"2025", "3", "7", "25", "5"}, "Not a real date and time: hour '25'. No file created"},
      {{"2025", "13", "7", "9", "5"}, "Not a real date and time: month '13'. No file created"},
      {{"2025", "", "7", "9", "5"}, "Not a real date and time: month ''. No file created"},
      {{"2025", "2", "29", "9", "5"}, "Not a real date and time: day '29'. No file created"},
      {{"2025", "4", "", "9", "5"}, "Not a real date and time: day ''. No file created"},
      {{"5", "3", "7", "9", "5"},
       "Not a real date and time: year '5' (the logger takes the years 2000 to 2099). No file created"},
      {{"2099", "12", "31", "23", "60"},
       "Not a real date and time: year '2099' (the logger takes the years 2000 to 2099). No file created"},
  };
  Start();
  const fs::path file = card / "V_TIME.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    env.dialogs.ClearRecords();
    SetClock(*this, c.Typed);
    C<Button>("CreateClockSetSDBtn").Click();
    EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{c.Message});
    // With exactly one dialog record per refused case, no save dialog has opened.
    EXPECT_TRUE(env.dialogs.Records().size() == 1) << "no save dialog";
    EXPECT_FALSE(fs::exists(file));
  }
}

// The first click has no scripted file choice, so the save is treated as cancelled. The second
// points into a folder "gone" that does not exist: Click returns no contents, the caption goes
// back to its idle text, and the card stays empty.
TEST_F(SetupPageTest, AClockFileNotMadeSaysSo) {
  Start();
  C<Button>("CreateClockSetSDBtn").Click();  // the dialog cancelled
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"No file created"});
  env.dialogs.ClearRecords();
  EXPECT_EQ(Click("CreateClockSetSDBtn", card / "gone" / "V_TIME.txt"), "");
  const auto messages = env.dialogs.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("V_TIME.txt not opened: ", 0), 0u) << messages[0];
  EXPECT_EQ(C<Button>("CreateClockSetSDBtn").Caption(), "Create V-TIME.txt file on SD card");
  EXPECT_TRUE(fs::is_empty(card));
}

// 23:59:40 on 31 December plus two minutes is 00:01:40 on 1 January 2026. The seconds are dropped,
// and the edits hold unpadded numbers, unlike the padded month after a write.
TEST_F(SetupPageTest, ShowNowPlusTwoMinutesCarriesIntoTheNextYear) {
  Start();
  now = {2025, 12, 31, 23, 59, 40};
  C<Button>("SetNowBtn").Click();
  EXPECT_EQ(E("FyearEditFS").Text(), "2026");
  EXPECT_EQ(E("FmonthEditFS").Text(), "1");
  EXPECT_EQ(E("FdayEditFS").Text(), "1");
  EXPECT_EQ(E("FhourEditFS").Text(), "0");
  EXPECT_EQ(E("FminEditFS").Text(), "1");
}

// ---- Switch angles

struct tSpokes {
  // AllBlueFromTheCentre stays true only while every blue line starts at (30,30).
  int Red = 0, Blue = 0;
  bool AllBlueFromTheCentre = true;
};

// Only line primitives are examined, and each must have a pen width of 2. Red lines must start at
// (30,40); lines of any other colour are not counted.
tSpokes CountSpokes(const platform::RecordingCanvas& c) {
  tSpokes s;
  for (const auto& p : c.Primitives()) {
    if (p.Kind != platform::Primitive::Op::Line) continue;
    EXPECT_EQ(p.Pen.Width, 2);
    if (p.Pen.Color == platform::clRed) {
      ++s.Red;
      EXPECT_EQ(p.From, (platform::Point{30, 40}));
    } else if (p.Pen.Color == platform::clBlue) {
      ++s.Blue;
      s.AllBlueFromTheCentre = s.AllBlueFromTheCentre && p.From == platform::Point{30, 30};
    }
  }
  return s;
}

// The range 0 to 180 covers 181 whole degrees, with two lines of each colour per degree, so 362
// red and 362 blue. A from angle of 90 above a to angle of 61 gives no blue at all. Exactly three
// texts are drawn, "lid" being the one in white, and the last primitive uses a red brush.
TEST(AngleDiagramTest, TheDiscIsRedAndTheOnSectorBlue) {
  platform::RecordingCanvas all;
  sdcard::PaintAngleSwitchDiagram(all, 0, 180);
  const tSpokes s = CountSpokes(all);
  EXPECT_EQ(s.Red, 2 * 181);
  EXPECT_EQ(s.Blue, 2 * 181) << "from 0 to 180 degrees the whole disc is ON";
  EXPECT_TRUE(s.AllBlueFromTheCentre);

  platform::RecordingCanvas none;
  sdcard::PaintAngleSwitchDiagram(none, 90, 61);
  EXPECT_EQ(CountSpokes(none).Blue, 0) << "a from angle above the to angle is never ON";

  std::vector<std::string> texts;
  for (const auto& p : all.Primitives())
    if (p.Kind == platform::Primitive::Op::Text) texts.push_back(p.Describe());
  EXPECT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[0].find("20,21 \" lid \""), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("#FFFFFF"), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find("1,65 \" ON \""), std::string::npos) << texts[1];
  EXPECT_NE(texts[2].find("38,65 \" OFF \""), std::string::npos) << texts[2];
  EXPECT_EQ(all.Primitives().back().Brush.Color, platform::clRed);
}

// Rim points lie on a circle of radius 30 about (30,30): tilt 0 is at the bottom, 90 at the right
// and 180 at the top.
TEST(AngleDiagramTest, RimPointsLieOnTheCircleWithTiltZeroAtTheBottom) {
  EXPECT_EQ(sdcard::AngleRimPoint(0), (platform::Point{30, 60}));
  EXPECT_EQ(sdcard::AngleRimPoint(180), (platform::Point{30, 0}));
  EXPECT_EQ(sdcard::AngleRimPoint(90), (platform::Point{60, 30}));
  // 57.3 degrees to the radian: 30 sin(57 / 57.3) = 25.16, 30 cos(57 / 57.3) = 16.34;
  // 30 sin(30 / 57.3) = 14.999, 30 cos(30 / 57.3) = 25.98.
  EXPECT_EQ(sdcard::AngleRimPoint(57), (platform::Point{55, 46}));
  // Coordinates are rounded to the nearest pixel: 14.999 gives 45 where truncation would give 44,
  // and 16.34 gives 46.
  EXPECT_EQ(sdcard::AngleRimPoint(30), (platform::Point{45, 56}));
}

// The edits take raw values from 0 to 255, and the labels show degrees with two trailing spaces.
// Here 255 shows 180deg, 128 shows 90deg and 64 shows 61deg. The case with 128 over 64 has a from
// angle above the to angle, so neither sample pixel is blue.
TEST_F(SetupPageTest, TheAngleEditsDrawTheDiagramAndTheirDegrees) {
  Start();
  Label& from = C<Label>("FromAngleLbl");
  Label& to = C<Label>("ToAngleLbl");
  const auto& picture = C<platform::Image>("AnglePaintBox").Picture();
  const struct {
    const char *From, *To;
    const char *FromLabel, *ToLabel;
    bool TopBlue, BottomBlue;
  } cases[] = {
      {"0", "255", "0deg  ", "180deg  ", true, true},
      {"128", "64", "90deg  ", "61deg  ", false, false},
      {"0", "128", "0deg  ", "90deg  ", true, false},
      {"0", "300", "0deg  ", "180deg  ", true, true},  // above the sensor's range: drawn as 255
      {"x", "", "0deg  ", "180deg  ", true, true},     // no numbers: the defaults
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.From) + "/" + c.To);
    env.dialogs.ClearRecords();
    E("SwitchFromEdit").SetText(c.From);
    E("SwitchToEdit").SetText(c.To);
    EXPECT_EQ(from.Caption(), c.FromLabel);
    EXPECT_EQ(to.Caption(), c.ToLabel);
    EXPECT_TRUE(env.dialogs.Messages().empty());
    // Near the top of the disc a tilt of a few degrees, near the bottom one of about 160.
    EXPECT_EQ(picture.Pixel(30, 4), c.TopBlue ? platform::clBlue : platform::clRed);
    EXPECT_EQ(picture.Pixel(30, 56), c.BottomBlue ? platform::clBlue : platform::clRed);
  }

  // The picture as a PNG file, as a user would save it, holds the same colours.
  E("SwitchFromEdit").SetText("0");
  E("SwitchToEdit").SetText("128");
  const fs::path png = card / "diagram.png";
  // Saving and reloading through RasterCanvas must give back the same colours. (150,150) lies
  // beyond the 60-pixel disc, so the picture is larger than the diagram and shows the panel's
  // colour there.
  picture.SaveToPng(png.string());
  platform::RasterCanvas read;
  read.LoadFromFile(png.string());
  EXPECT_EQ(read.Pixel(30, 4), platform::clBlue);
  EXPECT_EQ(read.Pixel(4, 30), platform::clBlue) << "the left rim at 90 degrees is ON";
  EXPECT_EQ(read.Pixel(30, 56), platform::clRed);
  EXPECT_EQ(read.Pixel(150, 150), C<platform::Panel>("AnglePanel").GetColor()) << "outside the diagram";
}

TEST_F(SetupPageTest, TheArrowsCopyTheirOwnPositionIntoTheirEdits) {
  Start();
  auto& up1 = C<platform::UpDown>("UpDown1");
  auto& up2 = C<platform::UpDown>("UpDown2");
  // UpDown1 keeps its own position: Up gives 5 rather than a step from the typed 100. FromAngleLbl
  // follows TiltAngleTable[5].
  E("SwitchFromEdit").SetText("100");  // the arrows are not bound to the edits
  up1.UserClick(platform::UpDown::Btn::Up);
  EXPECT_EQ(E("SwitchFromEdit").Text(), "5");
  EXPECT_EQ(C<Label>("FromAngleLbl").Caption(), std::to_string(files::TiltAngleTable[5]) + "deg  ");
  up2.UserClick(platform::UpDown::Btn::Up);
  // UpDown2 shows 255 after Up, and Down then gives 250, a step of 5.
  EXPECT_EQ(E("SwitchToEdit").Text(), "255");
  up2.UserClick(platform::UpDown::Btn::Down);
  EXPECT_EQ(E("SwitchToEdit").Text(), "250");
}

}  // namespace
}  // namespace setuptest
