// The frame around the plot (ruler, scale column, titles, legends, separators), the slider, the
// pointer read-out with its overlay, and the screen grab.

#include "MainWindowFixture.h"

#include "display/BandTitle.h"
#include "display/Bands.h"
#include "display/Frame.h"
#include "display/MinuteScreen.h"
#include "display/PlotArea.h"
#include "display/PointerReadout.h"
#include "display/ScreenGrab.h"
#include "display/Slider.h"
#include "display/TimeUnits.h"
#include "display/YScales.h"
#include "files/TimeTexts.h"
#include "support/DrawnTextCheck.h"
#include "support/PngRead.h"

#include <algorithm>
#include <unistd.h>
#include <utility>

using namespace platform;
using namespace display;
using files::tRecTime;

namespace displaytest {
namespace {

struct tText {
  std::string Text;
  Point At;
  bool operator==(const tText&) const = default;
  friend void PrintTo(const tText& t, std::ostream* os) { *os << '"' << t.Text << "\" at " << t.At.X << "," << t.At.Y; }
};

class FrameTest : public DisplayWindowTest {
 protected:
  static std::vector<tText> Texts(const RecordingCanvas& rec, Primitive::Op op = Primitive::Op::Text) {
    std::vector<tText> texts;
    for (const Primitive& p : rec.Primitives())
      if (p.Kind == op) texts.push_back({p.Text, p.From});
    return texts;
  }

  // The pointer at client (X, Y), as the window's mouse handler gets it.
  void MoveTo(int X, int Y) {
    env.desktop.pointer = tf->ClientToScreen({X, Y});
    tf->MouseMove(ssNone, X, Y);
  }
  const std::string& Caption(const char* label) { return C<Label>(label).Caption(); }
  // The read-out's designed width, as start-up scaled it with the window.
  static int DesignedMifWidth() {
    const double factor = ScreenRescaled ? std::min(1.0, files::DisplayScaleFactor) : 1.0;
    return static_cast<int>(160 * factor + 0.5);
  }
};

// ---- Ruler

TEST_F(FrameTest, RulerTextsOfEachKindOfUnit) {
  struct Case {
    TDisplayTimeUnit unit;
    bool distances;
    std::vector<std::string> first;
    int spacing;  // pixels between the labels after the first
  } const cases[] = {
      {td1Ms, false, {"I 0.0s", "I 0.1s", "I 0.2s"}, 100},
      {td50Ms, false, {"I 0s", "I 5s", "I 10s"}, 100},
      {td1Min, false, {"I 0m", "I 30m", "I 60m"}, 90},
      {tdTides, false, {"I 0~", "I 4~", "I 8~"}, 48},
      {td10days, false, {"I 0d", "I 300d", "I 600d"}, 90},
      {td10us, false, {"I   0 msecs", "I   1ms", "I   2ms"}, 100},
      // "I   10m" would start on "I   0 metres": it is left out, and the labels go on at their places.
      {td100us, true, {"I   0 metres", "I   20m", "I   30m"}, 66},
  };
  for (const Case& c : cases) {
    C<RadioButton>(c.distances ? "AsDistances" : "AsTimes").SetChecked(true);
    RecordingCanvas& rec = Record();
    Unit(c.unit);
    DrawTimeRuler(SetTimeScale());
    const auto texts = Texts(rec, Primitive::Op::TextRect);
    ASSERT_GE(texts.size(), 3u) << c.unit;
    // Each label is cut where the next begins, so that a wide one cannot run into it.
    std::vector<Rect> clips;
    for (const Primitive& p : rec.Primitives())
      if (p.Kind == Primitive::Op::TextRect) clips.push_back(p.Box);
    for (size_t i = 0; i + 1 < texts.size(); ++i)
      EXPECT_EQ(clips[i], (Rect{texts[i].At.X, DisplayBottom, texts[i + 1].At.X, RulerBottom})) << texts[i].Text;
    EXPECT_EQ(clips.back().Right, tf->ClientWidth());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(texts[i].Text, c.first[i]) << c.unit;
    EXPECT_EQ(texts[0].At, (Point{DisplayLeft - 1, DisplayBottom})) << c.unit;
    EXPECT_NEAR(texts[2].At.X - texts[1].At.X, c.spacing, 1) << c.unit;
    // Every label stands under the display, none under the scale column.
    for (const tText& t : texts) EXPECT_LE(t.At.X, DisplayRight) << c.unit << " " << t.Text;
    EXPECT_GE(texts.back().At.X, DisplayRight - 2 * c.spacing) << c.unit;
    // The finest units' labels are whole: none starts on the text of the one before.
    if (c.unit <= td500us) {
      for (size_t i = 0; i + 1 < texts.size(); ++i)
        EXPECT_GE(texts[i + 1].At.X, texts[i].At.X + rec.TextWidth(texts[i].Text)) << texts[i + 1].Text;
    }
  }
}

TEST_F(FrameTest, TheCentreMarkIsLeftOutOfAScreenGrab) {
  auto centreMarks = [&](const RecordingCanvas& rec) {
    int n = 0;
    for (const Primitive& p : rec.Primitives())
      if (p.Kind == Primitive::Op::Line && p.Pen.Color == Rgb(0, 128, 0) && p.Pen.Width == 3) {
        EXPECT_EQ(p.From, (Point{(DisplayLeft + DisplayRight - 1) / 2, DisplayBottom + 2}));
        EXPECT_EQ(p.To, (Point{(DisplayLeft + DisplayRight - 1) / 2, DisplayBottom + 20}));
        ++n;
      }
    return n;
  };
  RecordingCanvas& rec = Record();
  RedrawDisplayFrame();
  EXPECT_EQ(centreMarks(rec), 1);
  ScreenGrabActive = true;
  RecordingCanvas& grab = Record();
  RedrawDisplayFrame();
  EXPECT_EQ(centreMarks(grab), 0);
}

// ---- Scale column

TEST(LabelStepTest, StepsByValueRange) {
  const std::pair<int64_t, int> cases[] = {{1, 1},     {9, 1},       {10, 2},       {49, 5},         {50, 10},
                                           {256, 10},  {257, 50},    {1000, 100},   {2001, 500},     {500000, 50000}};
  for (const auto& [n, step] : cases) EXPECT_EQ(LabelStepFor(n, 7), step) << n;
  EXPECT_EQ(LabelStepFor(0, 7), 7);  // out of range: the previous step stays
  EXPECT_EQ(LabelStepFor(500001, 7), 7);
}

TEST_F(FrameTest, ScaleLabelsAreTwentyPixelsApartAndClearOfTheBandTop) {
  Open(1, files::ftLK3, files::tyMaxPk);
  files::Fs[1].FileYbottom = 500;
  files::Fs[1].FileYTop = 400;
  BandHeight = 100;
  Unit(td1Ms);
  struct Case {
    const char* max;
    bool vorn;
    int ampType;
    std::vector<tText> labels;
  } const cases[] = {
      // 257 over 100 pixels: step 50, one label every 19.5 pixels, so every other one is left out.
      {"257", false, 0, {{"100SPL", {0, 500 - 39 - 5}}, {"200SPL", {0, 500 - 78 - 5}}}},
      {"257", true, 0, {{"200SPL", {0, 456}}, {"400SPL", {0, 417}}}},
      // 50: step 10 every 20 pixels, none within 12 pixels of the top.
      {"50", false, 1, {{"1 Pa", {0, 475}}, {"2 Pa", {0, 455}}, {"3 Pa", {0, 435}}, {"4 Pa", {0, 415}}}},
  };
  for (const Case& c : cases) {
    files::Fs[1].VORN = c.vorn;
    C<RadioGroup>("AmplitudeDisplayRadioGp").SetItemIndex(c.ampType);
    C<Edit>("SPLYscaleMaxEdit").SetText(c.max);
    RecordingCanvas& rec = Record();
    RedrawScales();
    std::vector<tText> labels;
    for (const tText& t : Texts(rec))
      if (t.At.X == DisplayRight + 6) labels.push_back({t.Text, {0, t.At.Y}});
    EXPECT_EQ(labels, c.labels) << c.max;
  }
}

// The column is sized for the design scales; a scale typed far beyond them must not lose the last
// digits of its numbers at the window's edge.
TEST_F(FrameTest, ScaleNumbersOfAnyScaleStayWholeInTheWindow) {
  Open(1, files::ftVN3, files::tyClstrN);
  Unit(td1Ms);
  struct Case {
    const char* max;
    bool smaller;
  } const cases[] = {{"32", false}, {"500000", true}};  // the widest numbers: "450000 in Clstr"
  Font frame;
  frame.SetHeight(18);
  for (const Case& c : cases) {
    C<Edit>("NcycYscaleMaxEdit").SetText(c.max);
    Canvas& canvas = tf->GetCanvas();  // the window's own, measuring in the installed face
    const std::vector<DrawnText> log = testsupport::TextsDrawnBy(canvas, [] { RedrawScales(); });
    int labels = 0;
    for (const DrawnText& t : log) {
      if (t.At.X != DisplayRight + 6) continue;
      ++labels;
      EXPECT_LE(t.Box.Right, tf->ClientWidth()) << c.max << ": \"" << t.Text << "\" is cut";
      EXPECT_EQ(t.Font.PixelSize < frame.PixelSize, c.smaller) << c.max << ": \"" << t.Text << "\"";
    }
    EXPECT_GT(labels, 3) << c.max;
  }
}

TEST_F(FrameTest, BatteryBandsHaveNoNumbersAtClickUnits) {
  Open(1, files::ftVN1, files::tyBatteryVoltage);
  Unit(td1Ms);
  RecordingCanvas& rec = Record();
  RedrawScales();
  for (const tText& t : Texts(rec)) EXPECT_NE(t.At.X, DisplayRight + 6) << t.Text;
  EXPECT_TRUE(Texts(rec, Primitive::Op::RotatedText).empty());
}

// ---- Titles, legends and separators

TEST_F(FrameTest, AxisTitlesByBandAndFileType) {
  struct Case {
    files::TFileType file;
    files::TYaxisType band;
    TDisplayTimeUnit unit;
    std::string title;
  } const cases[] = {
      {files::ftVN3, files::tyICIs, td1Ms, "Inter-click interval"},
      {files::ftVN1, files::tyICIs, td1Ms, "ICI n/a"},
      {files::ftVN3, files::tyAvFreq, td30Mins, "Frequency - kHz  in 30Min bins"},
      {files::ftLK3, files::tySpClass, tdTides, "SpClass / Ncycles / Pk posn  in 1/4 tide bins"},
      {files::ftVN1, files::tyMaxPk, td6h, "Amplitude full scale  in 6hr bins"},
      {files::ftVN1, files::tyNcyc, td10days, "Duration (Ncycles)"},
  };
  for (const Case& c : cases) {
    Open(2, c.file, c.band);
    Unit(c.unit);
    RecordingCanvas& rec = Record();
    DrawYAxisTitles();
    const auto titles = Texts(rec, Primitive::Op::RotatedText);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], (tText{c.title, {DisplayLeft - 24, files::Fs[2].FileYbottom - 2}}));
    EXPECT_DOUBLE_EQ(rec.Primitives().back().Degrees, 90);
    files::ResetFileSlot(2);
    files::NofOpenFiles = 0;
  }
}

// A title reads whole at a legible size: one too long for its band takes its bin text to a second
// line, then leaves the bin text out (the ruler names the unit), on one line or on two; only a band
// too low for that cuts the title at its top. No title is drawn below 9 pixels.
TEST_F(FrameTest, ALongTitleTakesASecondLineOrLeavesOutItsBinText) {
  Open(1, files::ftVN3, files::tySpClass);
  Unit(tdTides);
  struct Case {
    int bandHeight;
    std::vector<std::string> lines;
    bool cut;
  } const cases[] = {
      {800, {"SpClass / Ncycles / Pk posn  in 1/4 tide bins"}, false},
      {230, {"SpClass / Ncycles / Pk posn", "in 1/4 tide bins"}, false},
      {120, {"SpClass /", "Ncycles / Pk posn"}, false},
      {60, {"SpClass / Ncycles / Pk posn"}, true},
  };
  for (const Case& c : cases) {
    files::TFileRec& f = files::Fs[1];
    f.FileYbottom = DisplayBottom - 2;
    f.FileYTop = f.FileYbottom - c.bandHeight;
    RecordingCanvas& rec = Record();
    DrawYAxisTitles();
    std::vector<Primitive> drawn;
    for (const Primitive& p : rec.Primitives())
      if (p.Kind == Primitive::Op::RotatedText) drawn.push_back(p);
    ASSERT_EQ(drawn.size(), c.lines.size()) << c.bandHeight;
    RecordingCanvas measure;
    measure.Font = drawn[0].Font;
    const int step = measure.TextHeight("Ag"), n = static_cast<int>(drawn.size());
    bool cut = false;
    for (int k = 0; k < n; ++k) {
      const Primitive& p = drawn[static_cast<size_t>(k)];
      EXPECT_EQ(p.Text, c.lines[static_cast<size_t>(k)]) << c.bandHeight;
      // Read upwards from the band's bottom, the first line leftmost, the last where one line stands.
      EXPECT_EQ(p.From, (Point{DisplayLeft - 24 - (n - 1 - k) * step, f.FileYbottom - 2})) << c.bandHeight;
      EXPECT_EQ(p.Box, (Rect{DisplayLeft - 36, f.FileYTop, DisplayLeft, f.FileYbottom})) << c.bandHeight;
      EXPECT_GE(p.Font.PixelSize, 9) << c.bandHeight;
      EXPECT_GE(p.From.X, DisplayLeft - 36) << c.bandHeight;
      cut = cut || measure.TextWidth(p.Text) > f.FileYbottom - 2 - f.FileYTop;
    }
    EXPECT_EQ(cut, c.cut) << c.bandHeight;
  }
}

TEST_F(FrameTest, BandLegendRules) {
  struct Case {
    files::TFileType file;
    files::TYaxisType band;
    TDisplayTimeUnit unit;
    std::string text;
    bool repeated;
  } const cases[] = {
      {files::ftLK1, files::tyWUTSrisk, td1Ms, "(f1) N/A from Lisk", true},
      {files::ftLK1, files::tyClstrN, td1Ms, "(f1) (VN3 or LK3 only)", true},
      {files::ftVN1, files::tyQClass, td1Ms, "(f1) (VN3 or LK3 only)", true},
      {files::ftVN2, files::tyWUTSrisk, td1Ms, "(f1) VN3 files only", true},
      {files::ftVN3, files::tyNcyc, td30Mins, "(f1) Duration as Ncycles", false},
      {files::ftVN3, files::tyAvFreq, tdHours, "(f1) Frequency - kHz  in 1hr bins", false},
      {files::ftVN3, files::tyClstrN, td1Ms, "(f1) N in multipath cluster", false},
      {files::ftVN3, files::tyBatteryVoltage, td30Mins, "", false},
  };
  for (const Case& c : cases) {
    Open(1, c.file, c.band);
    Unit(c.unit);
    RecordingCanvas& rec = Record();
    DrawBandLegends();
    const auto texts = Texts(rec);
    const int top = files::Fs[1].FileYTop;
    if (c.text.empty()) {
      EXPECT_TRUE(texts.empty());
    } else if (!c.repeated) {
      EXPECT_EQ(texts, (std::vector<tText>{{c.text, {DisplayLeft + 30, top + 40}}}));
    } else {
      ASSERT_EQ(static_cast<int>(texts.size()), (DisplayWidth - 231) / 200 + 1) << c.text;
      for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], (tText{c.text, {DisplayLeft + 30 + 200 * static_cast<int>(i), top + 20}}));
      EXPECT_LT(texts.back().At.X + 200, DisplayRight);
    }
    files::ResetFileSlot(1);
    files::NofOpenFiles = 0;
  }
}

TEST_F(FrameTest, SeparatorsBetweenBandsAndTheWhiteScreenFrame) {
  Open(1, files::ftVN1, files::tyAvFreq);
  Open(3, files::ftVN3, files::tyBatteryVoltage);
  RecordingCanvas& rec = Record();
  DrawBandSeparators();
  std::vector<std::string> lines;
  for (const Primitive& p : rec.Primitives())
    if (p.Kind == Primitive::Op::Line) lines.push_back(p.Describe());
  const int y = files::Fs[3].FileYbottom;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(rec.Primitives()[0].From, (Point{DisplayLeft, y}));
  EXPECT_EQ(rec.Primitives()[0].To, (Point{DisplayRight + 1, y}));
  EXPECT_EQ(rec.Primitives()[0].Pen.Color, clSilver);
  EXPECT_EQ(Texts(rec), (std::vector<tText>{{"Battery stack 1", {DisplayLeft + 20, y - 40}},
                                            {"Battery stack 2", {DisplayLeft + 20, y - 20}}}));

  C<CheckBox>("WhiteScreen").SetChecked(true);
  RecordingCanvas& white = Record();
  DrawBandSeparators();
  int black = 0;
  for (const Primitive& p : white.Primitives()) black += p.Kind == Primitive::Op::Line && p.Pen.Color == clBlack;
  EXPECT_EQ(black, 5);  // the separator and the four sides of the frame
}

// ---- Slider

TEST_F(FrameTest, TheFrontBarInItsThreeRegimes) {
  Panel& bar = C<Panel>("FrontBar");
  const int W = DisplayWidth;
  Unit(td30Mins);
  const int span30 = ScreenSpan.Mn;
  Unit(td100Ms);
  const tRecTime span100 = ScreenSpan;
  const int secondsPerScreen = 20000 * W / 200'000;
  struct Case {
    const char* what;
    TDisplayTimeUnit unit;
    int rangeStart, rangeEnd;
    tRecTime end;
    int left, width;
  } const cases[] = {
      // The whole range (1000 minutes) is shorter than one screen.
      {"screen ends inside the range", td30Mins, 100'000, 100'999, {100'499, 0}, DisplayLeft, W / 2},
      {"screen starts inside the range", td30Mins, 100'000, 100'999, {100'500 + span30, 0}, DisplayRight - W / 2, W / 2},
      {"screen holds the range", td30Mins, 100'000, 100'999, {101'500, 0}, DisplayLeft, W},
      // A long range at a minute unit: placed by minutes, as wide as the screen's share.
      {"long range", td1Min, 0, 10 * ColumnCount - 1, {5 * ColumnCount, 0}, DisplayLeft + W * 4 / 10, W / 10},
      {"long range at its end", td1Min, 0, 10 * ColumnCount - 1, {10 * ColumnCount, 0}, DisplayLeft + W * 9 / 10,
       W - W * 9 / 10},
      // A short range at a click unit: placed by seconds (the screen starts 9 minutes in).
      {"seconds", td100Ms, 1000, 1099, files::RecTimeAdd({1009, 0}, span100), DisplayLeft + W * 540 / 6000,
       W * secondsPerScreen / 6000},
  };
  for (const Case& c : cases) {
    Unit(c.unit);
    files::RangeStartMin = c.rangeStart;
    files::RangeEndMin = c.rangeEnd;
    files::RangeLengthMins = c.rangeEnd - c.rangeStart + 1;
    files::ScreenEndTime = c.end;
    PositionFrontBar();
    EXPECT_NEAR(bar.Left(), c.left, 1) << c.what;
    EXPECT_NEAR(bar.Width(), c.width, 1) << c.what;
  }
  // A range of a hundred years at the finest minute unit stays in 64 bits.
  Unit(td1Min);
  files::RangeStartMin = 0;
  files::RangeEndMin = 60'000'000;
  files::RangeLengthMins = 60'000'001;
  files::ScreenEndTime = {30'000'000, 0};
  PositionFrontBar();
  EXPECT_EQ(bar.Width(), 8);
  EXPECT_NEAR(bar.Left(), DisplayLeft + W / 2, 1);
}

TEST_F(FrameTest, ReleasingTheBarShowsTheScreenAtItsMinute) {
  Unit(td1Min);
  files::RangeStartMin = 1000;
  files::RangeEndMin = 1000 + 2 * DisplayWidth - 1;
  files::RangeLengthMins = 2 * DisplayWidth;
  Panel& bar = C<Panel>("FrontBar");
  struct Case {
    int left;
    int minute;
  } const cases[] = {
      // Within 10 pixels of the right edge: the last screen, which holds the range's last minute.
      {DisplayRight - 9, files::RangeEndMin + 1 - ScreenSpan.Mn},
      {DisplayLeft - 5, 1000},
      {DisplayLeft + 100, 1200},
  };
  for (const Case& c : cases) {
    bar.MouseDown(MouseButton::Left, ssNone, 3, 2);
    EXPECT_TRUE(FrontBarDragging);
    EXPECT_EQ(bar.Width(), 160);
    bar.SetLeft(c.left);
    bar.MouseUp(MouseButton::Left, ssNone, 3, 2);
    EXPECT_FALSE(FrontBarDragging);
    EXPECT_EQ(bar.Caption(), "");
    // The minute screen painted from there ends one screen span later.
    EXPECT_EQ(MinuteScreenStart, (tRecTime{c.minute, 0})) << c.left;
    EXPECT_EQ(files::ScreenEndTime, (tRecTime{c.minute + ScreenSpan.Mn, 0})) << c.left;
  }
  // At a click unit the click screen is drawn: it writes the times of the screen it took.
  Unit(td1Ms);
  C<Label>("ScreenStartTimeLbl").SetCaption("");
  bar.MouseUp(MouseButton::Left, ssNone, 3, 2);
  EXPECT_NE(Caption("ScreenStartTimeLbl"), "");

  // Dragging beside the bar moves it to the pointer and names the minute there.
  FrontBarDragging = true;
  files::ScreenEndTime = {50'000, 0};
  MoveTo(DisplayLeft + 10, 300);
  EXPECT_EQ(bar.Left(), DisplayLeft + 10);
  EXPECT_EQ(bar.Caption(), files::MinuteToDateTimeText(XposnToRecTime(DisplayLeft + 10).Mn));
  FrontBarDragging = false;
}

TEST_F(FrameTest, AReleaseOnTheTrackCountsFromTheTracksEdge) {
  OpenVn1(1);
  Unit(td30Mins);
  files::ScreenEndTime = {60'000, 0};
  Shape& track = C<Shape>("BackBar");
  Panel& bar = C<Panel>("FrontBar");
  bar.SetLeft(DisplayLeft + 500);
  // Left of the bar: the screen that ends at the release; right of it: the one that starts there.
  const tRecTime left = XposnToRecTime(track.Left() + 100);
  track.MouseUp(MouseButton::Left, ssNone, 100, 4);
  EXPECT_EQ(MinuteScreenStart, files::RecTimeSub(left, ScreenSpan));
  const tRecTime right = XposnToRecTime(track.Left() + 700);
  track.MouseUp(MouseButton::Left, ssNone, 700, 4);
  EXPECT_EQ(MinuteScreenStart, right);
  track.MouseUp(MouseButton::Left, ssNone, bar.Left() - track.Left(), 4);
  EXPECT_EQ(MinuteScreenStart, right);
}

// ---- Pointer read-out

TEST_F(FrameTest, ReadOutTextsAtClickUnits) {
  Open(1, files::ftVN3, files::tyAvFreq, true);
  files::Fs[1].TDAversionStr = "2.1";
  Unit(td1Ms);
  C<Edit>("KHZYscaleMaxEdit").SetText(std::to_string(BandHeight));  // one pixel per kHz
  files::ScreenEndTime = {60'000'000, 6'000'000};
  const int bottom = files::Fs[1].FileYbottom;
  const int centre = (DisplayLeft + DisplayRight) / 2;
  MoveTo(centre, bottom - 130);
  EXPECT_TRUE(C<Panel>("MIF").Visible());
  EXPECT_EQ(Caption("MobileParamValLbl"), " 130 kHz ");
  const std::string time = files::RecTimeToFullText(XposnToRecTime(centre), true);
  EXPECT_EQ(Caption("MobileTimeLbl"), " " + time + " *|* ");
  EXPECT_EQ(tf->Caption(), "file1  (under pointer)");
  EXPECT_EQ(Caption("BigLbl"), "kHz  file1");
  EXPECT_EQ(PointerSlot, 1);

  MoveTo(centre + 1, bottom - 130);
  EXPECT_EQ(Caption("MobileTimeLbl"), " " + files::RecTimeToFullText(XposnToRecTime(centre + 1), true) + " ");

  // The tilt of the screen minute that the pointer lies in.
  ScreenMinuteX[0] = DisplayLeft + 50;
  ScreenMinuteX[1] = DisplayLeft + 400;
  ScreenMinuteTilt[0] = -2;
  ScreenMinuteTilt[1] = 17;
  ScreenMinuteThreshold[1] = 3;
  MoveTo(DisplayLeft + 100, bottom - 10);
  EXPECT_EQ(Caption("MobileAngleLbl"), " angle: 17    thresholdN: 3");
  EXPECT_TRUE(C<Label>("MobileAngleLbl").Visible());
  // Before the first line File 1 gave no tilt: none, rather than the next minute's.
  MoveTo(DisplayLeft + 10, bottom - 10);
  EXPECT_FALSE(C<Label>("MobileAngleLbl").Visible());
  ScreenMinuteX = {};
  ScreenMinuteTilt = NoScreenMinutes();

  struct Case {
    files::TYaxisType band;
    const char* edit;
    int height;
    std::string value;
  } const cases[] = {
      {files::tyNcyc, "NcycYscaleMaxEdit", 40, " 40 cyc "},
      {files::tyNBHFi, "NcycYscaleMaxEdit", 40, " 20 NBHF index "},
      {files::tyICIs, "ICIYscaleMaxEdit", 40, " 40 ms "},
      {files::tyPRFs, "PRFYscaleMaxEdit", 40, " 40 clx/s "},
      {files::tyMaxPk, "SPLYscaleMaxEdit", 40, " 80 SPL "},  // doubled for Vorn files
  };
  for (const Case& c : cases) {
    files::Fs[1].FileYaxisType = c.band;
    C<Edit>(c.edit).SetText(std::to_string(BandHeight));
    MoveTo(DisplayLeft + 10, bottom - c.height);
    EXPECT_EQ(Caption("MobileParamValLbl"), c.value) << c.band;
  }
}

TEST_F(FrameTest, ReadOutTextsAtMinuteUnitsAndInOneLine) {
  Open(2, files::ftLK1, files::tyBatteryVoltage);
  Unit(td30Mins);
  files::ScreenEndTime = {60'000'000, 0};
  const int bottom = files::Fs[2].FileYbottom;
  MoveTo(DisplayLeft + 30, bottom - 125);
  EXPECT_EQ(Caption("MobileParamValLbl"), " 12.5volts ");
  EXPECT_EQ(Caption("MobileTimeLbl"), " " + files::MinuteToDateTimeText(XposnToRecTime(DisplayLeft + 30).Mn) + " ");

  files::Fs[2].FileYaxisType = files::tyQClass;
  C<CheckBox>("HidePointerTxtChk").SetChecked(true);
  MoveTo(DisplayLeft + 30, bottom - 2 * static_cast<int>(CountScale * 10));
  EXPECT_FALSE(C<Panel>("MIF").Visible());
  EXPECT_EQ(Caption("CurrentActivityLbl"),
            " " + files::MinuteToDateTimeText(XposnToRecTime(DisplayLeft + 30).Mn) + "     20    ");
}

TEST_F(FrameTest, TheOverlayFollowsThePointerAndHidesFourSecondsAfterItLastShowed) {
  Open(1, files::ftVN1, files::tyAvFreq);
  Panel& mif = C<Panel>("MIF");
  EXPECT_TRUE(mif.MouseTransparent());
  MoveTo(DisplayLeft + 100, DisplayTop + 100);
  EXPECT_EQ(mif.Left(), DisplayLeft + 140);
  EXPECT_EQ(mif.Top(), DisplayTop + 150);
  // Near the right and bottom edges: left of and above it, further left by what the window grew to
  // hold its longest time.
  const int growth = mif.Width() - DesignedMifWidth();
  MoveTo(DisplayRight - 100, DisplayBottom - 30);
  EXPECT_EQ(mif.Left(), DisplayRight - 250 - growth);
  EXPECT_EQ(mif.Top(), DisplayBottom - 70);

  WaitMs(3000);
  MoveTo(DisplayLeft + 100, DisplayTop + 100);
  WaitMs(3999);
  EXPECT_TRUE(mif.Visible());
  WaitMs(2);
  EXPECT_FALSE(mif.Visible());

  // Outside the display, and with the menu shown, there is no read-out.
  MoveTo(DisplayLeft + 100, DisplayTop + 100);
  MoveTo(DisplayLeft + 100, DisplayBottom + 5);
  EXPECT_FALSE(mif.Visible());
}

// A cut time reads as another time: the read-out holds the longest one whole, the centre mark's
// " *|* " included, keeps its rows, and so moves further left of the pointer near the right edge.
// Each row is as wide as its text and no wider, so that the picture shows around it.
TEST_F(FrameTest, TheReadOutHoldsItsLongestTimeWhole) {
  tf.reset();  // a window of the designed height, which start-up does not scale
  ResetMainWindowRegistry();
  files::ResetSharedState();
  Create(1920, 1110);
  ASSERT_FALSE(ScreenRescaled);
  Open(1, files::ftVN1, files::tyAvFreq);
  Unit(td10us);
  Panel& mif = C<Panel>("MIF");
  Canvas& canvas = tf->GetCanvas();
  canvas.Font = C<Label>("MobileTimeLbl").GetFont();
  const int longest = canvas.TextWidth(" 28/12/2024 23:59:59.999995 *|* ");
  EXPECT_GE(mif.Width(), longest);
  EXPECT_EQ(mif.Height(), 42);
  for (const char* name : {"MobileParamValLbl", "MobileTimeLbl", "MobileAngleLbl"}) {
    EXPECT_EQ(C<Label>(name).Height(), 13) << name;
    EXPECT_FALSE(C<Label>(name).Transparent()) << name;
  }
  const int centre = (DisplayLeft + DisplayRight) / 2;
  files::ScreenEndTime = {60'000'000, 11'999'999};
  MoveTo(centre, DisplayTop + 100);
  EXPECT_LE(canvas.TextWidth(Caption("MobileTimeLbl")), mif.Width()) << Caption("MobileTimeLbl");
  for (const char* name : {"MobileParamValLbl", "MobileTimeLbl", "MobileAngleLbl"})  // no tilt: no angle, no row
    EXPECT_EQ(C<Label>(name).Width(), canvas.TextWidth(Caption(name))) << name << ": " << Caption(name);

  const int growth = mif.Width() - 160;
  ASSERT_GT(growth, 0) << "the designed 160 pixels hold it already";
  MoveTo(DisplayRight - 170 - growth, DisplayTop + 100);  // right of the pointer it would leave the display
  EXPECT_EQ(mif.Left(), DisplayRight - 170 - growth - 150 - growth);
  MoveTo(DisplayRight - 171 - growth, DisplayTop + 100);
  EXPECT_EQ(mif.Left(), DisplayRight - 171 - growth + 40);
}

// On a window scaled down to a small screen each row of the read-out is still a line of its font
// high, and the rows stay inside the read-out.
TEST_F(FrameTest, TheReadOutRowsHoldTheirTextOnAScaledWindow) {
  tf.reset();
  ResetMainWindowRegistry();
  files::ResetSharedState();
  Create(1280, 720);
  ASSERT_TRUE(ScreenRescaled);
  const Panel& mif = C<Panel>("MIF");
  Canvas& canvas = tf->GetCanvas();
  int bottom = 0;
  for (const char* name : {"MobileParamValLbl", "MobileTimeLbl", "MobileAngleLbl"}) {
    const Label& row = C<Label>(name);
    canvas.Font = row.GetFont();
    EXPECT_GE(row.Height(), canvas.TextHeight("0")) << name;
    EXPECT_GE(row.Top(), bottom) << name;
    bottom = row.Top() + row.Height();
  }
  EXPECT_LE(bottom, mif.Height());
}

TEST_F(FrameTest, TheTopEdgeTogglesTheMenuOncePerVisit) {
  auto& pp = C<PageControl>("pp");
  MoveTo(400, 10);
  MoveTo(400, 5);
  EXPECT_TRUE(pp.Visible());
  MoveTo(400, 200);
  MoveTo(400, 3);
  EXPECT_FALSE(pp.Visible());
}

TEST_F(FrameTest, TheGraphReadOutAsksTheGraphsForItsText) {
  Open(1, files::ftVN1, files::tyAvFreq);
  GraphShown = true;
  Hooks.GraphPointerText = [](int FN, int dx) { return "f" + std::to_string(FN) + " at " + std::to_string(dx); };
  MoveTo(DisplayLeft + 48, files::Fs[1].FileYbottom - 5);
  EXPECT_EQ(Caption("MobileParamValLbl"), "f1 at 48");
  EXPECT_FALSE(C<Label>("MobileTimeLbl").Visible());
  GraphShown = false;
}

TEST_F(FrameTest, TheMinuteNumberTranslator) {
  C<Label>("ShowTimeLbl").Click();
  EXPECT_EQ(C<Edit>("DropTimeTextEdit").Text(), files::MinuteToDateTimeTextYMD(57'857'760));
  C<Edit>("MinuteNumberTranslatorEdit").SetText("1x");
  C<Label>("ShowTimeLbl").Click();
  EXPECT_EQ(C<Edit>("DropTimeTextEdit").Text(), "");
}

// ---- Plot area

TEST_F(FrameTest, ClearingAndTheReadErrorListing) {
  RecordingCanvas& rec = Record();
  ClearPlotArea(Rgb(0, 30, 30));
  C<CheckBox>("WhiteScreen").SetChecked(true);
  ClearDisplayArea(clBlack);
  ASSERT_EQ(rec.Primitives().size(), 2u);
  EXPECT_EQ(rec.Primitives()[0].Box, (Rect{DisplayLeft, DisplayTop - 3, DisplayRight, DisplayBottom}));
  EXPECT_EQ(rec.Primitives()[0].Brush.Color, Rgb(0, 30, 30));
  EXPECT_EQ(rec.Primitives()[1].Box,
            (Rect{DisplayAreaLeft, DisplayTop - 3, DisplayRight + std::max(55, ScaleColumnWidth()), RulerBottom}));
  EXPECT_EQ(rec.Primitives()[1].Brush.Color, clWhite);

  Open(2, files::ftVN1, files::tyAvFreq, true);
  Open(3, files::ftLK1, files::tyAvFreq, false);
  files::ReadErrorReports[2] = {"f2", 4, 3, 100, 2, 1, 0};
  ListReadErrors();
  EXPECT_EQ(C<Memo>("ErrorsMemo").Lines().Text(),
            "time\tNcyc=0\tDur=0\tAmps all=0\tPk-1=0\trectype\tfile\r\n4\t3\t2\t100\t1\t0\tf2\r\n");
  EXPECT_TRUE(env.dialogs.Messages().empty());  // 10 errors: no message
  files::ReadErrorReports[2].OORrectype = 1;
  ListReadErrors();
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"11 errors listed"});
}

// A scale column wider than the design's reach (the kHz numbers at the window's own font) is
// cleared whole: nothing of the last screen's numbers stays beside the next picture.
TEST_F(FrameTest, ClearingTheDisplayTakesTheWholeScaleColumn) {
  Open(1, files::ftVN1, files::tyAvFreq);
  Unit(td1Ms);
  Canvas& canvas = tf->GetCanvas();
  const std::vector<DrawnText> log = testsupport::TextsDrawnBy(canvas, [] { RedrawScales(); });
  ClearDisplayArea(clBlack);
  int labels = 0;
  for (const DrawnText& t : log) {
    if (t.At.X != DisplayRight + 6) continue;
    ++labels;
    int lit = 0;
    for (int x = t.Box.Left; x < t.Box.Right; ++x)
      for (int y = t.Box.Top; y < t.Box.Bottom; ++y) lit += canvas.Pixel(x, y) != clBlack;
    EXPECT_EQ(lit, 0) << "\"" << t.Text << "\" is left beside the cleared display";
  }
  EXPECT_GT(labels, 3);
}

// A clear of the whole display area reaches past what the screens paint: left of the Y-axis titles
// (under the control panel and below it, where that panel ends above the status panel) and the two
// rows beside the plot's top. The next minute screen leaves nothing of it, also after frames
// refused while a graph was drawn or a batch ran: its frame gives the window its colour back there,
// and it clears its plot first. The frames after that fill nothing in the window's colour.
TEST_F(FrameTest, NothingOfAWholeAreaClearOutlastsTheNextMinuteScreen) {
  const Color cleared = Rgb(1, 2, 3);
  const std::pair<int, int> screens[] = {{1280, 720}, {1920, 1080}};
  for (const auto& [width, height] : screens) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    files::CloseAllFileSlots();
    tf.reset();
    ResetMainWindowRegistry();
    files::ResetSharedState();
    Create(width, height);
    OpenVn1(1);
    Unit(td1Min);
    const auto show = [this] {
      files::GoToTimeInAllFiles(testsupport::kDefaultStart, 0);
      files::ScreenEndTime = {testsupport::kDefaultStart, 0};
      DrawMinuteScreen(&C<Button>("GoOnBtn"));
    };
    show();
    const Rect area = WholeDisplayArea();
    ASSERT_LT(area.Left, DisplayLeft - kTitleStrip) << "the clear reaches left of the titles";

    ClearDisplayArea(cleared);
    Canvas& canvas = tf->GetCanvas();
    for (bool* busy : {&GraphBeingDrawn, &files::BatchRunning}) {
      *busy = true;
      RedrawDisplayFrame();
      *busy = false;
    }
    int kept = 0;  // what the graph or batch draws over the clear stays
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x) kept += canvas.Pixel(x, y) == cleared;
    EXPECT_EQ(kept, area.Width() * area.Height());

    show();
    int left = 0, notGivenBack = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x) {
        left += canvas.Pixel(x, y) == cleared;
        const bool painted = x >= DisplayLeft - kTitleStrip && (y >= DisplayTop - 1 || (x >= DisplayLeft && x < DisplayRight));
        notGivenBack += !painted && canvas.Pixel(x, y) != tf->GetColor();
      }
    EXPECT_EQ(left, 0) << "pixels of the clear left";
    EXPECT_EQ(notGivenBack, 0) << "pixels that no screen paints, not in the window's colour";

    RecordingCanvas& rec = Record();
    RedrawScales();
    for (const Primitive& p : rec.Primitives())
      EXPECT_FALSE(p.Kind == Primitive::Op::FillRect && p.Brush.Color == tf->GetColor()) << p.Describe();
  }
}

// ---- Screen grab

TEST_F(FrameTest, TheGrabIsThePictureOfTheDisplayRectangle) {
  Canvas& canvas = tf->GetCanvas();
  canvas.Brush.Color = Rgb(10, 200, 30);
  canvas.FillRect({0, 0, tf->ClientWidth(), tf->ClientHeight()});
  canvas.Brush.Color = Rgb(200, 20, 90);
  canvas.FillRect({DisplayRect.Left, DisplayRect.Top, DisplayRect.Left + 40, DisplayRect.Top + 30});
  canvas.SetPixel(DisplayRect.Right - 1, DisplayRect.Bottom - 1, Rgb(1, 2, 3));
  StartScreenGrab();  // at a minute unit: no redraw
  EXPECT_FALSE(ScreenGrabActive);
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"Screengrab is on clipboard"});
  ASSERT_NE(env.clipboard.Bitmap(), nullptr);

  const auto path = std::filesystem::temp_directory_path() / ("vorn-grab-" + std::to_string(::getpid()) + ".png");
  env.clipboard.Bitmap()->SaveToPng(path.string());
  unsigned w = 0, h = 0;
  const auto rgb = testsupport::ReadPngRgb(path.string(), w, h);
  std::filesystem::remove(path);
  ASSERT_EQ(static_cast<int>(w), DisplayRect.Width());
  ASSERT_EQ(static_cast<int>(h), DisplayRect.Height());
  const auto at = [&](unsigned x, unsigned y) {
    const size_t i = (y * w + x) * 3;
    return Rgb(rgb[i], rgb[i + 1], rgb[i + 2]);
  };
  EXPECT_EQ(at(0, 0), Rgb(200, 20, 90));
  EXPECT_EQ(at(40, 0), Rgb(10, 200, 30));
  EXPECT_EQ(at(w - 1, h - 1), Rgb(1, 2, 3));
}

TEST_F(FrameTest, AClickUnitGrabIsDrawnWhiteAndThenAsItWas) {
  OpenVn1(1);
  Unit(td1Ms);
  files::ScreenEndTime = {files::Fs[1].FirstLoggedMin, 6'000'000};
  env.dialogs.Answer(mrYes);
  StartScreenGrab();
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"Use black lines?"});
  // The screen is drawn for the grab and again after it.
  EXPECT_EQ(ClickScreensDrawn(), 2);
  EXPECT_FALSE(C<CheckBox>("WhiteScreen").Checked());
  EXPECT_FALSE(C<CheckBox>("BlackLines").Checked());
  EXPECT_FALSE(ScreenGrabActive);
  const RasterCanvas* grab = env.clipboard.Bitmap();
  ASSERT_NE(grab, nullptr);
  const Point inPlot{DisplayLeft + 3, DisplayTop + 3};
  EXPECT_EQ(grab->Pixel(inPlot.X - DisplayRect.Left, inPlot.Y - DisplayRect.Top), clWhite);
  EXPECT_EQ(tf->GetCanvas().Pixel(inPlot.X, inPlot.Y), clBlack);
}

}  // namespace
}  // namespace displaytest
