// The click screen painter over small built files, drawn on the recording canvas: where clicks
// fall, the minute lines and what the pointer read-out keeps of them, suppressed time errors, the
// closest pair, the compare run, the mean-amplitude read-out, waveforms, train lines across a
// minute and the click-rate listing.

#include "MainWindowFixture.h"

#include "display/ClickPlotters.h"
#include "display/ClickScreen.h"
#include "display/LongJob.h"
#include "display/PlotArea.h"
#include "display/PointerReadout.h"
#include "display/TimeUnits.h"
#include "files/LookupTables.h"
#include "files/RecordStream.h"
#include "files/SpeciesTable.h"
#include "files/TimeTexts.h"
#include "support/ClickTrains.h"

#include <algorithm>
#include <functional>
#include <set>

using namespace platform;
using namespace display;
using namespace files;
namespace ts = testsupport;

namespace displaytest {
namespace {

constexpr int32_t S = ts::kDefaultStart;  // the first minute of every file here

class ClickScreenTest : public DisplayWindowTest {
 protected:
  void SetUp() override {
    DisplayWindowTest::SetUp();
    rec = &Record();
  }
  void TearDown() override {
    CloseAllFileSlots();
    PendingScreenStart = {};
    DisplayWindowTest::TearDown();
  }

  // Three minutes (or more) whose first minute holds `first`.
  static ts::VnFile Vn(ts::VnType type, std::vector<ts::VnItem> first, std::vector<ts::VnItem> second = {}) {
    ts::VnFile file;
    file.Type = type;
    file.Minutes = {{.Items = std::move(first)}, {.Items = std::move(second)}, {}};
    return file;
  }
  void Open(int FN, const ts::VnFile& file, TYaxisType band = tyMaxPk) {
    const char* ext = file.Type == ts::VnType::VN3 ? ".VN3" : ".VN1";
    const auto path = ts::WriteVnFile(Folder() / ("f" + std::to_string(FN) + ext), file).DataPath;
    ASSERT_TRUE(OpenFileInSlot(path.string(), FN, false));
    Fs[FN].FileYaxisType = band;
    Filters.IgnoreFilters = true;
  }
  void OpenLk(int FN, const ts::LkFile& file, TYaxisType band = tyMaxPk) {
    const char* ext = file.Type == ts::LkType::LK3 ? ".LK3" : ".LK1";
    const auto path = ts::WriteLkFile(Folder() / ("f" + std::to_string(FN) + ext), file).DataPath;
    ASSERT_TRUE(OpenFileInSlot(path.string(), FN, false));
    Fs[FN].FileYaxisType = band;
    Filters.IgnoreFilters = true;
  }
  void Unit(TDisplayTimeUnit u) {
    DisplayTimeUnit = u;
    SetTimeScale();
  }
  // The slots placed at the start of the first minute, and a screen from `start`.
  void Show(tRecTime start, TDisplayTimeUnit u = td1Ms) {
    Unit(u);
    rec->Clear();
    GoToTimeInAllFiles(S, 0);
    PendingScreenStart = start;
    DrawClickScreen();
  }
  // x of the amplitude bars drawn in slot FN's band.
  std::vector<int> Bars(int FN) const {
    std::vector<int> xs;
    for (const Primitive& p : rec->Primitives())
      if (p.Kind == Primitive::Op::FillRect && p.Box.Bottom == Fs[FN].FileYbottom) xs.push_back(p.Box.Left);
    return xs;
  }
  std::vector<const Primitive*> Lines(PenStyle style, Color colour) const {
    std::vector<const Primitive*> lines;
    for (const Primitive& p : rec->Primitives())
      if (p.Kind == Primitive::Op::Line && p.Pen.Style == style && p.Pen.Color == colour) lines.push_back(&p);
    return lines;
  }
  static std::vector<ts::VnTrainClick> TrainAt(std::vector<int32_t> ticks, uint8_t number, uint8_t q = 3,
                                               bool wave = false) {
    std::vector<ts::VnClick> clicks;
    for (int32_t t : ticks) {
      clicks.push_back(ts::ClickAt(t, 130, 12, 60));
      if (wave) clicks.back().Wave = ts::WaveOf(clicks.back());
    }
    ts::VnTrainRecord train = ts::TrainRecordFor(clicks, number, 0);
    train.Qn = q;
    return ts::AsTrain(clicks, train);
  }

  RecordingCanvas* rec = nullptr;
};

TEST_F(ClickScreenTest, AClickLiesAtItsTickFromTheStartBackedOffOnePixelOrIsLeftOut) {
  Unit(td1Ms);  // 200 ticks a pixel
  const int32_t end = 800 + DisplayWidth * 200;  // the start (S + 1, 1000) backs off to 800
  struct Case {
    const char* what;
    int32_t minute, tick;
    int x;  // -1: not drawn
  } const cases[] = {
      {"a minute before the start", S, 6'000'000, DisplayLeft},
      {"less than a pixel before the start", S + 1, 700, DisplayLeft},
      {"a pixel before the start", S + 1, 600, -1},
      {"at the start", S + 1, 800, DisplayLeft},
      {"ten pixels on", S + 1, 2800, DisplayLeft + 10},
      {"the last tick of the screen", S + 1, end - 1, DisplayRight - 1},
      {"the end of the screen", S + 1, end, -1},
  };
  for (const Case& c : cases) {
    const auto click = ts::Items(std::vector{ts::ClickAt(c.tick, 130, 12, 60)});
    Open(1, c.minute == S ? Vn(ts::VnType::VN1, click) : Vn(ts::VnType::VN1, {}, click));
    Show({S + 1, 1000});
    EXPECT_EQ(ScreenStartTime, (tRecTime{S + 1, 800}));
    EXPECT_EQ(PendingScreenStart.Mn, 0);
    EXPECT_EQ(Bars(1), c.x < 0 ? std::vector<int>{} : std::vector<int>{c.x}) << c.what;
    EXPECT_EQ(Fs[1].ClicksInThisScreen, c.x < 0 ? 0 : 1) << c.what;
    CloseAllFileSlots();
  }
  // The slot is left at the first record at or after the end of the screen.
  Open(1, Vn(ts::VnType::VN1, {}, ts::Items(std::vector{ts::ClickAt(end + 5, 130, 12, 60)})));
  Show({S + 1, 1000});
  EXPECT_EQ(Fs[1].NrTime, (tRecTime{S + 1, end + 5}));
}

TEST_F(ClickScreenTest, MinuteLinesAndTheTiltOfEachScreenMinuteAreKeptForTheReadOut) {
  ts::VnFile file = Vn(ts::VnType::VN1, {});
  file.Minutes.resize(4);
  for (int m = 0; m < 4; ++m) {
    file.Minutes[m].Record.Tilt = static_cast<uint8_t>(10 + 20 * m);
    file.Minutes[m].Record.DeadbandByte = ts::VnDeadband(m + 1);
  }
  Open(1, file);
  ScreenMinuteX.fill(4444);
  // Less than a pixel after a whole minute: the screen starts on it and its own line is not drawn.
  Show({S, 150}, td100Ms);  // 20,000 ticks a pixel: a minute every 600 pixels
  EXPECT_EQ(ScreenStartTime, (tRecTime{S, 0}));
  std::vector<int> drawn;
  for (const Primitive* p : Lines(PenStyle::Dash, clGray)) {
    EXPECT_EQ(p->From.Y, DisplayBottom);
    EXPECT_EQ(p->To.Y, DisplayTop);
    drawn.push_back(p->From.X);
  }
  std::vector<int> expected;
  for (int x = DisplayLeft + 600; x < DisplayRight; x += 600) expected.push_back(x);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(drawn, expected);
  const int n = static_cast<int>(expected.size());
  for (int k = 0; k <= n; ++k) EXPECT_EQ(ScreenMinuteX[k], DisplayLeft + 600 * (k + 1)) << k;  // n + 1: not drawn
  for (int k = n + 1; k <= 10; ++k) EXPECT_EQ(ScreenMinuteX[k], 4444) << k;
  // Each screen minute has File 1's tilt and threshold of its own minute: the first from the record
  // in hand at the start, the others from the records on the lines that begin them; the entry after
  // the last stays empty.
  for (int k = 0; k <= n; ++k) {
    EXPECT_EQ(ScreenMinuteTilt[k], TiltAngleTable[10 + 20 * k]) << k;
    EXPECT_EQ(ScreenMinuteThreshold[k], k + 1) << k;
  }
  if (n + 1 <= 10) {
    EXPECT_EQ(ScreenMinuteTilt[n + 1], -2);
  }
}

TEST_F(ClickScreenTest, BeforeTheFirstLineTheTiltIsThatOfFile1sMinuteThereOrNone) {
  // File 1's minutes tilt by 10, 30, 50 with thresholds 1, 2, 3; File 2 plays from S to S + 20.
  const auto tilted = [](int32_t start) {
    ts::VnFile file = Vn(ts::VnType::VN1, ts::Items(std::vector{ts::ClickAt(10'000, 130, 12, 60)}));
    file.Start = start;
    for (int m = 0; m < 3; ++m) {
      file.Minutes[m].Record.Tilt = static_cast<uint8_t>(10 + 20 * m);
      file.Minutes[m].Record.DeadbandByte = ts::VnDeadband(m + 1);
    }
    return file;
  };
  ts::VnFile longer = Vn(ts::VnType::VN1, {});
  longer.Minutes.resize(20);
  const struct {
    const char* What;
    int32_t File1Start;
    tRecTime Start;
    int32_t Tilt, Threshold;  // -2: none
  } cases[] = {
      {"in File 1's first minute", S, {S, 2'000}, TiltAngleTable[10], 1},
      {"in its last minute, short of the next line", S, {S + 2, 300'000}, TiltAngleTable[50], 3},
      // No record of the minute lies after the start: the next minute's record is in hand.
      {"in a minute without clicks", S, {S + 1, 300'000}, TiltAngleTable[30], 2},
      {"in the minute before File 1's start", S + 5, {S + 4, 300'000}, -2, -2},
      {"after File 1's end", S, {S + 5, 2'000}, -2, -2},
      {"before File 1's start", S + 5, {S + 1, 2'000}, -2, -2},
  };
  Unit(td1Ms);
  for (const auto& c : cases) {
    CloseAllFileSlots();
    Open(1, tilted(c.File1Start));
    Open(2, longer);
    // A screen of another place first: nothing of it may stay.
    ScreenMinuteTilt.fill(77);
    ScreenMinuteThreshold.fill(77);
    HandOverClickScreenStart(c.Start);
    DrawClickScreen();
    ASSERT_EQ(ScreenStartTime.Mn, c.Start.Mn) << c.What;
    EXPECT_EQ(ScreenMinuteTilt[0], c.Tilt) << c.What;
    EXPECT_EQ(ScreenMinuteThreshold[0], c.Threshold) << c.What;
  }
  // A screen past the display range holds nothing: no tilt either.
  RangeEndMin = S + 3;
  HandOverClickScreenStart({S + 10, 2'000});
  DrawClickScreen();
  EXPECT_EQ(ScreenMinuteTilt[0], -2);
}

TEST_F(ClickScreenTest, HiddenTimeErrorsAreNeitherCountedNorDrawn) {
  // The second click lies before the first.
  const auto clicks = ts::Items(std::vector{ts::ClickAt(40'000, 130, 12, 60), ts::ClickAt(20'000, 130, 12, 60),
                                            ts::ClickAt(60'000, 130, 12, 60)});
  struct Case {
    bool hide;
    std::vector<int> bars;
    bool flagged;
  } const cases[] = {
      {false, {DisplayLeft + 200, DisplayLeft + 100, DisplayLeft + 300}, false},
      {true, {DisplayLeft + 200, DisplayLeft + 300}, true},
  };
  Open(1, Vn(ts::VnType::VN1, clicks));
  for (const Case& c : cases) {
    C<CheckBox>("SuppressTimeErrors").SetChecked(c.hide);
    Show({S, 200});
    EXPECT_EQ(Bars(1), c.bars) << c.hide;
    EXPECT_EQ(Fs[1].ClicksInThisScreen, static_cast<int>(c.bars.size()));
    EXPECT_EQ(Fs[1].TimeErrorsPresent, c.flagged);
  }
}

TEST_F(ClickScreenTest, TheClosestPairOfATrainsSuccessiveClicksIsKeptForTheZoom) {
  struct Case {
    const char* what;
    std::vector<ts::VnItem> items;
    ts::VnType type;
    int32_t tick;  // of the later click of the pair; 0: none
    int32_t gap;
  } const cases[] = {
      {"the closest of three gaps", ts::Items(TrainAt({10'000, 11'000, 11'300, 12'500}, 1)), ts::VnType::VN3, 11'300,
       296},
      {"a gap of 4 ticks counts as none", ts::Items(TrainAt({10'000, 10'004, 10'500}, 1)), ts::VnType::VN3, 10'500,
       492},
      {"only a gap of 4 ticks", ts::Items(TrainAt({10'000, 10'004}, 1)), ts::VnType::VN3, 0, INT32_MAX},
      {"clicks of other trains between", ts::ByTick(TrainAt({10'000, 20'000}, 1), TrainAt({10'100}, 2)),
       ts::VnType::VN3, 0, INT32_MAX},
      {"a file without trains",
       ts::Items(std::vector{ts::ClickAt(10'000, 130, 12, 60), ts::ClickAt(10'300, 130, 12, 60)}), ts::VnType::VN1,
       0, INT32_MAX},
  };
  for (const Case& c : cases) {
    Open(1, Vn(c.type, c.items));
    Show({S, 200});
    EXPECT_EQ(ClosestTrainClickGap, c.gap) << c.what;
    EXPECT_EQ(ClosestTrainClickTime.Mn, c.tick ? S : 0) << c.what;
    if (c.tick) {
      EXPECT_EQ(ClosestTrainClickTime.FiveMuSec, c.tick) << c.what;
    }
    CloseAllFileSlots();
  }
}

TEST_F(ClickScreenTest, ACompareRunEndsWhenTwoTrainFilesOfOneKindInTheFirstThreeSlotsDiffer) {
  const auto three = ts::Items(TrainAt({10'000, 20'000, 30'000}, 1));
  const auto two = ts::Items(TrainAt({10'000, 20'000}, 1));
  const auto lowQuality = ts::Items(TrainAt({10'000, 20'000, 30'000}, 1, 1));
  auto lk3 = [](int n) {
    ts::LkFile file;
    file.Type = ts::LkType::LK3;
    std::vector<ts::LkClick> clicks;
    for (int i = 0; i < n; ++i) {
      ts::LkClick c;
      c.Tick = 10'000 * (i + 1);
      c.TrnIDn = 1;
      c.V1 = ts::LkTrainV1{.StatusByte = 3};  // quality 3, NBHF
      clicks.push_back(c);
    }
    file.Minutes = {{.Items = ts::LkItems(clicks)}, {}, {}};
    return file;
  };
  using Slot = std::function<void(int FN)>;
  auto vn3 = [&](const std::vector<ts::VnItem>& items) -> Slot {
    return [this, items](int FN) { Open(FN, Vn(ts::VnType::VN3, items)); };
  };
  auto vn1 = [&]() -> Slot { return [this](int FN) { Open(FN, Vn(ts::VnType::VN1, {})); }; };
  auto liskTrains = [&](int n) -> Slot { return [this, lk3, n](int FN) { OpenLk(FN, lk3(n)); }; };
  struct Case {
    const char* what;
    std::vector<Slot> slots;
    bool runGoesOn;
  } const cases[] = {
      {"VN3 files alike", {vn3(three), vn3(three)}, true},
      {"VN3 files differing", {vn3(three), vn3(two)}, false},
      {"VN3 files differing in quality class", {vn3(three), vn3(lowQuality)}, false},
      {"a VN3 and an LK3 file", {vn3(two), liskTrains(3)}, true},
      {"LK3 files differing", {liskTrains(2), liskTrains(3)}, false},
      {"slots 2 and 3", {vn1(), vn3(three), vn3(two)}, false},
      {"slots 1 and 3", {vn3(three), liskTrains(3), vn3(two)}, false},
      {"slots 1 and 4 are not compared", {vn3(three), vn1(), vn1(), vn3(two)}, true},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.slots.size(); ++i) c.slots[i](static_cast<int>(i + 1));
    CompareRunActive = true;
    Show({S, 200});
    EXPECT_EQ(CompareRunActive, c.runGoesOn) << c.what;
    CloseAllFileSlots();
  }
}

TEST_F(ClickScreenTest, TheMeanAmplitudeOfFile1InAdminMode) {
  // Amplitude codes 139, 144 and 159 are 150, 160 and 190; the quiet click and the one 0.5 ms after
  // another stay out.
  const auto clicks = ts::Items(std::vector{ts::ClickAt(10'000, 130, 12, 139), ts::ClickAt(20'000, 130, 12, 20),
                                            ts::ClickAt(30'000, 130, 12, 144), ts::ClickAt(30'100, 130, 12, 150),
                                            ts::ClickAt(40'000, 130, 12, 159)});
  Open(1, Vn(ts::VnType::VN1, clicks));
  C<CheckBox>("ShowTopLineMean").SetChecked(true);
  AdminMode = true;
  Show({S, 200});
  EXPECT_EQ(C<Label>("MeanSplLbl").Caption(), "166.6   3  78%");
  AdminMode = false;
  Show({S, 200});
  EXPECT_EQ(C<Label>("MeanSplLbl").Caption(), "");
}

class WaveformTest : public ClickScreenTest {
 protected:
  void SetUp() override {
    ClickScreenTest::SetUp();
    Hooks.TWaveForm_DrawWave = [this](int FN) {
      shown.push_back(FN);
      showing = true;
      Post(answer);
    };
    Hooks.WaveFormShowing = [this] { return showing; };
    C<CheckBox>("ShowWaveform").SetChecked(true);
  }
  // What the waveform window does once the painter waits for it.
  std::function<void()> answer = [] { StopRequested = false; };
  std::vector<int> shown;
  bool showing = false;
};

TEST_F(WaveformTest, WavesOfTheSlotsThatShowThemGoToTheWaveformWindow) {
  auto vn1 = Vn(ts::VnType::VN1, ts::Items(TrainAt({10'000, 20'000}, 1, 3, true)[0].Click,
                                           TrainAt({30'000}, 1, 3, true)[0].Click));
  auto vn3 = Vn(ts::VnType::VN3, ts::Items(TrainAt({10'000}, 1, 3, true)));
  struct Case {
    const char* what;
    bool vn3Beside, excludeVn1, box;
    const char* minCycles;
    std::vector<int> shown;
  } const cases[] = {
      {"a single VN1 file", false, true, true, "3", {1, 1}},
      {"VN1 beside VN3, VN1 excluded", true, true, true, "3", {2}},
      {"VN1 beside VN3", true, false, true, "3", {1, 2, 1}},
      {"the box unticked", true, false, false, "3", {}},
      {"clicks of fewer cycles than asked for", false, false, true, "20", {}},
  };
  for (const Case& c : cases) {
    Open(1, vn1);
    if (c.vn3Beside) Open(2, vn3);
    C<CheckBox>("DontShowVN1Wavs").SetChecked(c.excludeVn1);
    C<CheckBox>("ShowWaveform").SetChecked(c.box);
    C<Edit>("MinCycForWavDisplayEdit").SetText(c.minCycles);
    shown.clear();
    Show({S, 200});
    std::multiset<int> got(shown.begin(), shown.end()), want(c.shown.begin(), c.shown.end());
    EXPECT_EQ(got, want) << c.what;
    EXPECT_FALSE(StopRequested);
    CloseAllFileSlots();
  }
}

TEST_F(WaveformTest, TheWaitForTheWaveformWindowEndsWhenItHidesOrTheProgramCloses) {
  const std::function<void()> answers[] = {
      [] { StopRequested = false; },  // "View  next  waveform"
      [this] { showing = false; },    // hidden, the request left set
      [] { app().Terminate(); },
  };
  Open(1, Vn(ts::VnType::VN1, ts::Items(TrainAt({10'000, 20'000}, 1, 3, true)[0].Click,
                                         TrainAt({20'000}, 1, 3, false)[0].Click)));
  for (const auto& a : answers) {
    answer = a;
    shown.clear();
    Show({S, 200});
    EXPECT_EQ(shown, (std::vector<int>{1}));
    EXPECT_EQ(Fs[1].ClicksInThisScreen, 2);  // the screen went on after the wave
    EXPECT_EQ(Fs[1].WavsInThisScreen, 1);
    EXPECT_FALSE(StopRequested);
  }
  // Without a waveform window nothing is handed over and nothing waits.
  Hooks.TWaveForm_DrawWave = {};
  Show({S, 200});
  EXPECT_EQ(Fs[1].ClicksInThisScreen, 2);
}

// A command given while the screen waits for the waveform window, or while its cleared plot shows,
// replaces the screen: it draws and counts no more, shows no further wave, and leaves the display,
// the status line and the slots as that command left them.
TEST_F(WaveformTest, AScreenReplacedWhileItWaitsGoesNoFurther) {
  std::vector<ts::VnClick> clicks;
  for (int32_t tick : {10'000, 20'000, 30'000}) {
    clicks.push_back(ts::ClickAt(tick, 130, 12, 60));
    clicks.back().Wave = ts::WaveOf(clicks.back());
  }
  const auto file = Vn(ts::VnType::VN1, ts::Items(clicks));
  struct Case {
    const char* what;
    bool waiting;  // else given while the cleared plot shows
    std::function<void()> command;
  } const cases[] = {
      {"a graph", true, [] {
         ClearDisplayArea(clBlack);
         GoToTimeInAllFiles(S, 0);
       }},
      {"a long job over the open files", true, [] {
         TLongJob job({.KeepSlots = true});
         GoToTimeInFile(1, S + 1, 0);
       }},
      {"another screen", true, [this] {
         C<CheckBox>("ShowWaveform").SetChecked(false);
         PendingScreenStart = {S + 1, 0};
         DrawClickScreen();
       }},
      {"the file closed", true, [] { CloseFileSlot(1); }},
      {"a graph given as the screen starts", false, [] {
         ClearDisplayArea(clBlack);
         GoToTimeInAllFiles(S, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(1, file);
    C<CheckBox>("ShowWaveform").SetChecked(true);
    C<Label>("ClickCountLbl").SetCaption("Clicks shown:   f1: 7");
    size_t drawn = 0;
    std::string status;
    tRecTime position;
    const auto command = [&] {
      c.command();
      drawn = rec->Primitives().size();
      status = C<Label>("ClickCountLbl").Caption();
      position = Fs[1].NrTime;
    };
    // At the first wave the command, then "cancel  " in the waveform window, which lets a screen
    // go on; any later wave is stepped over.
    answer = [&] {
      if (c.waiting && shown.size() == 1) {
        command();
        showing = false;
      } else {
        StopRequested = false;
      }
    };
    if (!c.waiting) Post(command);
    shown.clear();
    Show({S, 200});
    EXPECT_EQ(shown.size(), c.waiting ? 1u : 0u) << "no wave after the command";
    EXPECT_GT(drawn, 0u);
    EXPECT_EQ(rec->Primitives().size(), drawn) << "drawn over the command's picture";
    EXPECT_EQ(C<Label>("ClickCountLbl").Caption(), status);
    if (Fs[1].Open) {
      EXPECT_EQ(Fs[1].NrTime, position);
    }
    EXPECT_FALSE(StopRequested);
    CloseAllFileSlots();
  }
}

TEST_F(ClickScreenTest, ATrainNumberInTwoMinutesIsNeverJoinedAcrossTheMinute) {
  Open(1, Vn(ts::VnType::VN3, ts::Items(TrainAt({11'900'000, 11'950'000}, 1)), ts::Items(TrainAt({10'000, 60'000}, 1))),
       tyAvFreq);
  Show({S, 11'800'000}, td10Ms);
  const std::vector<const Primitive*> joins = Lines(PenStyle::Solid, clRed);  // quality 3
  const int minuteX = ScreenMinuteX[0];
  ASSERT_EQ(joins.size(), 2u);
  for (const Primitive* p : joins) {
    EXPECT_FALSE(p->From.X < minuteX && minuteX < p->To.X) << p->Describe();
    EXPECT_EQ(p->From.Y, p->To.Y);
  }
}

TEST_F(ClickScreenTest, ANegativeStartMinuteIsReplacedBeforeTheEndAndTheLabelsAreWorkedOut) {
  TFileRec& f = Fs[1];
  f.Open = f.InPlay = f.VORN = true;  // no file behind it: the first read ends its play
  f.FileType = ftVN1;
  f.NrTime = {-3, 5000};
  ErrorsAsMessages = true;
  Unit(td1Ms);
  DrawClickScreen();
  const tRecTime start{1, 4800};
  EXPECT_EQ(ScreenStartTime, start);
  EXPECT_EQ(ScreenEndTime, RecTimeAdd(start, ScreenSpan));
  EXPECT_EQ(C<Label>("ScreenStartTimeLbl").Caption(), " " + RecTimeToCompactText(start) + " ");
  EXPECT_EQ(C<Label>("ScreenEndTimeLbl").Caption(), " " + RecTimeToCompactText(ScreenEndTime) + " ");
  EXPECT_EQ(env.dialogs.Messages(), (std::vector<std::string>{"EarliestRecTime.Mn -3"}));
  ErrorsAsMessages = false;
}

// A screen with nothing to draw, after one with a click: its times, counts and picture all say so.
// The plot is cleared to the background, no click is drawn, every count is 0 and "END OF DATA" stands;
// the screen is the one on display, kept in the history as any other.
TEST_F(ClickScreenTest, AnEmptyScreenIsDrawnEmpty) {
  Label& status = C<Label>("ClickCountLbl");
  Open(1, Vn(ts::VnType::VN1, ts::Items(std::vector{ts::ClickAt(10'000, 130, 12, 60)})));
  const struct {
    const char* What;
    std::function<void()> Draw;
    tRecTime Start;
  } cases[] = {
      // The screen starts after the display range, where the readers end.
      {"past the range", [&] { RangeEndMin = S - 1; Show({S, 200}); }, {S, 0}},
      // Sought past the file's end: the screen starts where the slots were sought.
      {"no slot plays",
       [&] {
         rec->Clear();
         ScreenEndTime = {S + 5, 0};
         GoToTimeInAllFiles(S + 5, 0);
         DrawClickScreen();
       },
       {S + 5, 0}},
  };
  for (const auto& c : cases) {
    RangeEndMin = S + 10;
    Show({S, 200});
    ASSERT_EQ(status.Caption(), "Clicks shown:   f1: 1") << c.What;
    ScreenOnShow = tScreenOnShow::Chosen;
    const int drawn = ClickScreensDrawn();
    c.Draw();
    EXPECT_EQ(ScreenStartTime, c.Start) << c.What;
    EXPECT_EQ(ScreenEndTime, RecTimeAdd(c.Start, ScreenSpan)) << c.What;
    EXPECT_EQ(C<Label>("ScreenStartTimeLbl").Caption(), " " + RecTimeToCompactText(c.Start) + " ") << c.What;
    EXPECT_TRUE(Bars(1).empty()) << c.What;
    EXPECT_EQ(status.Caption(), "Clicks shown:   f1: 0") << c.What;
    EXPECT_EQ(C<Label>("DataPosnLbl").Caption(), "END OF DATA  ") << c.What;
    const auto cleared = std::find_if(rec->Primitives().begin(), rec->Primitives().end(), [](const Primitive& p) {
      return p.Kind == Primitive::Op::FillRect && p.Box.Left == DisplayLeft && p.Box.Right == DisplayRight &&
             p.Box.Top == DisplayTop - 3 && p.Box.Bottom == DisplayBottom && p.Brush.Color == clBlack;
    });
    EXPECT_NE(cleared, rec->Primitives().end()) << c.What << ": the plot is cleared";
    EXPECT_EQ(ScreenOnShow, tScreenOnShow::Drawn) << c.What;
    EXPECT_EQ(ClickScreensDrawn(), drawn + 1) << c.What;
  }
}

TEST_F(ClickScreenTest, WithReportTickedTheRecordErrorsOfTheScreenAreListed) {
  auto* memo = &C<Memo>("ErrorsMemo");
  Open(1, Vn(ts::VnType::VN1, ts::Items(std::vector{ts::ClickAt(40'000, 130, 12, 60), ts::ClickAt(20'000, 130, 12, 60),
                                                     ts::ClickAt(30'000, 130, 12, 60)})));
  C<CheckBox>("ReportFileErrors").SetChecked(true);
  EXPECT_TRUE(ReportFileErrors);
  ReadErrorReports[1].nTimereversals = 7;  // left from an earlier screen
  Unit(td1Ms);
  GoToTimeInAllFiles(S, 0);
  DrawClickScreen();  // from the slots' own positions: the counters start afresh
  EXPECT_EQ(memo->Lines().Lines(), (std::vector<std::string>{"time\tNcyc=0\tDur=0\tAmps all=0\tPk-1=0\trectype\tfile",
                                                             "1\t0\t0\t0\t0\t0\t" + Fs[1].ShortName}));
  C<CheckBox>("ReportFileErrors").SetChecked(false);
  EXPECT_FALSE(ReportFileErrors);
}

TEST_F(ClickScreenTest, AnnotationsNameTheMinutesSpecies) {
  TFileRec& f = Fs[1];
  struct Case {
    const char* what;
    TFileType type;
    int32_t code;
    std::string text;
  } const cases[] = {
      {"a species code", ftVN3, 4, std::string(SpeciesNames[4])},
      {"a user species the file names", ftVN3, 248, "Risso"},
      {"a user species it leaves unnamed", ftVN3, 250, "U4:"},
      {"code 255, past the file's eight names", ftVN3, 255, "U9:"},
      {"the species sighted in a Lisk minute", ftLK3, 1, "  NBHF  Sonar"},
  };
  for (const Case& c : cases) {
    rec->Clear();
    f.Open = true;
    f.FileType = c.type;
    f.VORN = c.type == ftVN3;
    f.FileYTop = 300;
    f.UserSpNames[1] = "Risso";
    f.SightedSp[0] = 4;
    f.SightedSp[2] = 30;
    f.MinuteRec.AnnotationCode = c.code;
    FastForwardOn = true;
    DrawMinuteAnnotation(1, DisplayLeft + 50);
    EXPECT_EQ(f.DetectionText, c.text) << c.what;
    ASSERT_EQ(rec->Primitives().size(), 1u);
    EXPECT_EQ(rec->Primitives()[0].Text, c.text);
    EXPECT_EQ(rec->Primitives()[0].From, (Point{DisplayLeft + 52, 305}));
    EXPECT_FALSE(FastForwardOn);
  }
  // Too close to the right edge: nothing written, fast forward stopped all the same.
  rec->Clear();
  FastForwardOn = true;
  DrawMinuteAnnotation(1, DisplayRight - 10);
  EXPECT_TRUE(rec->Primitives().empty());
  EXPECT_FALSE(FastForwardOn);
  f.Open = false;

  // On a screen, with "annotations" ticked, at the minute's line.
  ts::VnFile file = Vn(ts::VnType::VN3, {});
  file.Minutes[1].Record.AnnotationCode = 4;
  Open(1, file);
  C<CheckBox>("ShowSightings").SetChecked(true);
  Show({S, 11'990'000}, td10Ms);
  bool written = false;
  for (const Primitive& p : rec->Primitives())
    written |= p.Kind == Primitive::Op::Text && p.Text == SpeciesNames[4] && p.From.X == ScreenMinuteX[0] + 2;
  EXPECT_TRUE(written);
}

TEST_F(ClickScreenTest, TheClickRateListingGetsTheTickOfTheTrainsPreviousClickInItsMinute) {
  std::vector<std::pair<int, int32_t>> calls;
  Hooks.AddPRFAudioDataLine = [&](int FN, int32_t previous) {
    calls.push_back({FN, previous});
    ClipList.Add(std::to_string(previous));
  };
  Open(1, Vn(ts::VnType::VN3, ts::ByTick(TrainAt({11'991'000, 11'996'000}, 1), TrainAt({11'993'000}, 2)),
             ts::Items(TrainAt({2'000, 5'000}, 1))));
  Fs[1].PastePRFAudioData = true;
  Show({S, 11'990'000}, td10Ms);
  Fs[1].PastePRFAudioData = false;
  const std::vector<std::pair<int, int32_t>> expected = {
      {1, 0}, {1, 0}, {1, 11'991'000}, {1, 0}, {1, 2'000}};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(env.clipboard.Text(), "0\r\n0\r\n11991000\r\n0\r\n2000\r\n");
  EXPECT_EQ(env.dialogs.Messages().back(), "5 clicks on clipboard");
  EXPECT_TRUE(ClipList.Empty());
}

}  // namespace
}  // namespace displaytest
