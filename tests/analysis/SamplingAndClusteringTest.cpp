// Validation sampling ("Set validation sampling points", then Ctrl+S from sample to sample) and
// the time-interval clustering check (Ctrl+Q), on VN3 files that the builders write.

#include "display/FilePagesFixture.h"

#include "analysis/TimeIntervalClustering.h"
#include "analysis/ValidationSampling.h"
#include "display/FilterTexts.h"
#include "display/Keys.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"
#include "platform/RecordingCanvas.h"

#include <deque>

using namespace platform;
using testsupport::kDefaultStart;
using testsupport::VnFile;
using testsupport::VnTrainClick;
using testsupport::VnType;

namespace analysis {
namespace {

// Hands out listed draws and notes the ranges asked for and the seedings.
class tScriptedDraws final : public tRandom {
 public:
  struct tLog {
    std::vector<std::pair<int32_t, int32_t>> Ranges;
    int Seeds = 0;
  };
  tScriptedDraws(std::deque<int32_t> draws, tLog& log) : draws_(std::move(draws)), log_(log) {}
  void Seed() override { ++log_.Seeds; }
  int32_t Uniform(int32_t lo, int32_t hi) override {
    log_.Ranges.emplace_back(lo, hi);
    const int32_t d = draws_.front();
    draws_.pop_front();
    return d;
  }

 private:
  std::deque<int32_t> draws_;
  tLog& log_;
};

// A VN3 file: an empty first minute, then `clicks` train clicks, `perMinute` to a minute, 0.1 s
// apart from 0.5 s on; each train record gives the minute's index in the file as its click count.
VnFile Vn3Clicks(int clicks, int perMinute) {
  VnFile f{.Type = VnType::VN3};
  f.Minutes.resize(static_cast<size_t>(1 + (clicks + perMinute - 1) / perMinute));
  for (int c = 0; c < clicks; ++c) {
    const int m = 1 + c / perMinute;
    VnTrainClick t;
    t.Train.NinIncGaps = m;
    t.Click.Tick = 100'000 + (c % perMinute) * 20'000;
    f.Minutes[static_cast<size_t>(m)].Items.push_back(t);
  }
  return f;
}

// Detections (clicks of rising kinds) at the listed ticks of each minute.
VnFile Vn3Detections(const std::vector<std::vector<int32_t>>& ticksPerMinute, bool priorMinutesOn = true) {
  VnFile f{.Type = VnType::VN3};
  for (const auto& ticks : ticksPerMinute) {
    testsupport::VnMinute minute;
    minute.Record.Flags = priorMinutesOn ? testsupport::VnMinuteFlag::PriorMinON : 0;
    for (int32_t tick : ticks) {
      VnTrainClick t;
      t.Click.Tick = tick;
      minute.Items.push_back(t);
    }
    f.Minutes.push_back(minute);
  }
  return f;
}

class SamplingTest : public displaytest::FilePagesTest {
 protected:
  void SetUp() override {
    RegisterValidationSampling();
    RegisterTimeIntervalClustering();
    FilePagesTest::SetUp();
    C<CheckBox>("IgnoreFilters").SetChecked(true);
    auto canvas = std::make_unique<RecordingCanvas>(tf->ClientWidth(), tf->ClientHeight());
    rec = canvas.get();
    tf->SetCanvas(std::move(canvas));
  }
  void TearDown() override { SetSamplingRandom(nullptr); }

  void Key(int key, ShiftState shift) {
    platform::RunEvent([&] { display::TF_FormKeyUp(tf.get(), key, shift); });
  }
  void Sample(const std::string& points, bool randomised) {
    C<Edit>("NofSamplingPointsEdit").SetText(points);
    C<CheckBox>("RandomiseSamplingStart").SetChecked(randomised);
    Click("StartSamplingBtn");
  }
  // The minute of the c-th click (from 1) of Vn3Clicks(.., perMinute).
  static int32_t MinuteOfClick(int64_t c, int perMinute) {
    return kDefaultStart + 1 + static_cast<int32_t>((c - 1) / perMinute);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Primitive& p : rec->Primitives())
      if (p.Kind == Primitive::Op::Text) out.push_back(p.Text);
    return out;
  }
  const Primitive* TextAt(int x, int y) const {
    for (const Primitive& p : rec->Primitives())
      if (p.Kind == Primitive::Op::Text && p.From == Point{x, y}) return &p;
    return nullptr;
  }

  RecordingCanvas* rec = nullptr;
};

TEST_F(SamplingTest, TheControlsShowTheirDefaults) {
  EXPECT_EQ(C<Button>("StartSamplingBtn").Caption(), "Set validation sampling points");
  EXPECT_EQ(C<Edit>("NofSamplingPointsEdit").Text(), "100");
  EXPECT_EQ(C<CheckBox>("RandomiseSamplingStart").Caption(), "randomised positions");
  EXPECT_TRUE(C<CheckBox>("RandomiseSamplingStart").Checked());
  EXPECT_EQ(C<CheckBox>("PutSamplingTimesInResults").Caption(), "put sampling times in Results");
  EXPECT_TRUE(C<CheckBox>("PutSamplingTimesInResults").Checked());
  for (const char* name :
       {"StartSamplingBtn", "NofSamplingPointsEdit", "RandomiseSamplingStart", "PutSamplingTimesInResults"})
    EXPECT_FALSE(C<Control>(name).Hint().empty()) << name;
}

// 10,000 clicks, 33 to a minute, and 100 points from the second click: clicks 2, 102, 202, ...
// Where a sample click is the first of its minute (click 3202), a count one off picks the minute
// before.
TEST_F(SamplingTest, EqualChunksFromTheSecondClickThenCtrlSStepsThroughThem) {
  constexpr int kPerMinute = 33;
  Open(Vn("trains.VN3", Vn3Clicks(10'000, kPerMinute)), 1);
  files::FileForAction = 1;
  Sample("100", false);

  const files::TFileRec& f = files::Fs[1];
  ASSERT_EQ(f.SampleMins.size(), 100u);
  for (int k = 0; k < 100; ++k)
    EXPECT_EQ(f.SampleMins[static_cast<size_t>(k)], MinuteOfClick(2 + 100 * k, kPerMinute)) << k;
  EXPECT_TRUE(f.ValidationSampleMinsListed);
  EXPECT_EQ(f.SampleListPtr, 0);
  EXPECT_EQ(display::DisplayTimeUnit, display::td10Ms);
  EXPECT_EQ(C<Button>("StartSamplingBtn").Caption(), "Set validation sampling points");
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"100 sampling positions are now set. Use Ctrl + S to move from one to the next"});
  EXPECT_FALSE(files::BatchRunning);

  const std::vector<std::string> memo = MemoLines("DataMemo");
  ASSERT_EQ(memo.size(), 107u);
  const std::vector<std::string> head(memo.begin(), memo.begin() + 7);
  EXPECT_EQ(head, (std::vector<std::string>{"trains.VN3", display::ClickFilterText, display::TrainFilterText,
                                            "Click count:\t10000", "N of sampling points :\t100",
                                            "From " + files::MinuteToDateTimeText(f.FirstProcessMin) + "\t to \t" +
                                                files::MinuteToDateTimeText(f.LastProcessMin),
                                            "Sample N\tSample time\tN of clicks in train"}));
  // The train records give the minute's index in the file: the first click of the sample minute.
  const int32_t m33 = f.SampleMins[32];
  EXPECT_EQ(memo[7], "1\t" + files::MinuteToYMDHMText(f.SampleMins[0]) + "\t1");
  EXPECT_EQ(memo[7 + 32], "33\t" + files::MinuteToYMDHMText(m33) + "\t" + std::to_string(m33 - kDefaultStart));

  // Ctrl+S shows the screen that ends at the first sample minute, or as here, where that has no
  // clicks, the next one with clicks: the sample minute's. It notes the minute and moves on.
  Key('S', ssCtrl);
  EXPECT_EQ(C<Label>("CurrentActivityLbl").Caption(), "Sample 1 of 100");
  EXPECT_EQ(MemoLines("DataMemo").back(), "1\t" + files::MinuteToDateTimeText(f.SampleMins[0]) + "\t");
  EXPECT_EQ(files::ScreenEndTime.Mn, f.SampleMins[0]);
  EXPECT_GT(f.ClicksInThisScreen, 0);
  EXPECT_EQ(f.SampleListPtr, 1);
  Key('S', ssCtrl);
  EXPECT_EQ(C<Label>("CurrentActivityLbl").Caption(), "Sample 2 of 100");
  EXPECT_EQ(files::ScreenEndTime.Mn, f.SampleMins[1]);
  EXPECT_GT(f.ClicksInThisScreen, 0);
}

TEST_F(SamplingTest, ARandomStartLiesWithinTheFirstChunk) {
  tScriptedDraws::tLog log;
  SetSamplingRandom(std::make_unique<tScriptedDraws>(std::deque<int32_t>{37}, log));
  constexpr int kPerMinute = 30;
  Open(Vn("trains.VN3", Vn3Clicks(2'000, kPerMinute)), 1);
  files::FileForAction = 1;
  C<CheckBox>("PutSamplingTimesInResults").SetChecked(false);
  Sample("20", true);

  EXPECT_EQ(log.Seeds, 1);
  EXPECT_EQ(log.Ranges, (std::vector<std::pair<int32_t, int32_t>>{{0, 100}}));
  const files::TFileRec& f = files::Fs[1];
  ASSERT_EQ(f.SampleMins.size(), 20u);
  // Past the drawn 37 clicks: clicks 38, 138, ..., 1938.
  for (int k = 0; k < 20; ++k)
    EXPECT_EQ(f.SampleMins[static_cast<size_t>(k)], MinuteOfClick(38 + 100 * k, kPerMinute)) << k;
  EXPECT_TRUE(MemoLines("DataMemo").empty());
}

// In an LK3 file every click counts, of a train (kinds 1..127) or not (kind 0).
TEST_F(SamplingTest, AnLk3FileCountsAllItsClicks) {
  constexpr int kPerMinute = 7;
  testsupport::LkFile lk{.Type = testsupport::LkType::LK3, .Header = {.LK3version = 2}};
  lk.Minutes.resize(1 + 400 / kPerMinute + 1);
  for (int c = 0; c < 400; ++c) {
    testsupport::LkClick click{.Tick = 100'000 + (c % kPerMinute) * 50'000, .TrnIDn = static_cast<uint8_t>(c % 5)};
    click.V2 = testsupport::LkTrainV2{};
    lk.Minutes[static_cast<size_t>(1 + c / kPerMinute)].Items.push_back(click);
  }
  Open(Lk("trains.LK3", lk), 1);
  files::FileForAction = 1;
  C<CheckBox>("PutSamplingTimesInResults").SetChecked(false);
  Sample("20", false);
  const files::TFileRec& f = files::Fs[1];
  ASSERT_EQ(f.SampleMins.size(), 20u);
  for (int k = 0; k < 20; ++k)
    EXPECT_EQ(f.SampleMins[static_cast<size_t>(k)], MinuteOfClick(2 + 20 * k, kPerMinute)) << k;
}

TEST_F(SamplingTest, FewerThanTwentyClicksAChunkSetNothing) {
  Open(Vn("trains.VN3", Vn3Clicks(1'900, 40)), 1);
  files::FileForAction = 1;
  files::Fs[1].SampleMins = {kDefaultStart + 5};
  Sample("100", false);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{
                "There are so few clicks it is best to validate all the trains.  No sampling positions will be set."});
  EXPECT_EQ(files::Fs[1].SampleMins, std::vector<int32_t>{kDefaultStart + 5});
  EXPECT_FALSE(files::Fs[1].ValidationSampleMinsListed);
  EXPECT_TRUE(MemoLines("DataMemo").empty());
  EXPECT_FALSE(files::BatchRunning);
}

TEST_F(SamplingTest, RefusedWithoutATrainFileForActionOrAWholeCount) {
  const std::string noFile =
      "No open LK3 or VN3 file selected for action. Use right-click menu in display area of the file of interest";
  const std::string badCount = "Please give the number of sampling points as a whole number of at least 1";
  Open(Vn("raw.VN1", VnFile{.Type = VnType::VN1}), 1);
  Open(Vn("trains.VN3", Vn3Clicks(1'000, 40)), 2);
  const struct {
    int ActionSlot;
    const char* Count;
    const std::string& Message;
  } cases[] = {
      {0, "10", noFile},  {1, "10", noFile},   {3, "10", noFile},  // none, a VN1 file, a vacant slot
      {2, "0", badCount}, {2, "-4", badCount}, {2, "ten", badCount}, {2, "", badCount}, {2, "2.5", badCount},
  };
  for (const auto& c : cases) {
    env.dialogs.ClearRecords();
    files::FileForAction = c.ActionSlot;
    Sample(c.Count, false);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.Message}) << c.ActionSlot << " " << c.Count;
    EXPECT_FALSE(files::Fs[2].ValidationSampleMinsListed);
  }
  // A run in progress refuses it silently.
  env.dialogs.ClearRecords();
  files::BatchRunning = true;
  Sample("10", false);
  files::BatchRunning = false;
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(files::Fs[2].ValidationSampleMinsListed);
}

TEST(SampledClicks, KindsCountedByFileType) {
  const struct {
    files::TFileType Type;
    int32_t Kind;
    bool Counted;
  } cases[] = {
      {files::ftVN3, 0, true},   {files::ftVN3, 183, true}, {files::ftVN3, 184, false}, {files::ftVN3, 254, false},
      {files::ftLK3, 127, true}, {files::ftLK3, 250, true}, {files::ftLK3, 253, false}, {files::ftLK3, 254, false},
      {files::ftVN2, 10, false}, {files::ftVN1, 10, false}, {files::ftLK1, 10, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSampledClick(c.Type, c.Kind), c.Counted) << int(c.Type) << " " << c.Kind;
}

// ---- Time-interval clustering

struct tEvent {
  bool IsMinute;
  bool PriorOn;  // minute records
  int32_t Kind;  // clicks
  files::tRecTime Time;
};
tEvent M(bool priorOn = true) { return {true, priorOn, 0, {}}; }
// A VN click at `seconds` of minute `mn`: its kind is the top byte of its tick.
tEvent At(int32_t mn, double seconds) {
  const auto tick = static_cast<int32_t>(seconds * files::TicksPerSecond);
  return {false, false, tick >> 16, {mn, tick}};
}
tEvent Kind(int32_t kind, int32_t mn, int32_t tick) { return {false, false, kind, {mn, tick}}; }

files::tTICresult Measure(const std::vector<tEvent>& events, int32_t cap = 3000) {
  tGapPairs pairs(cap);
  for (const tEvent& e : events)
    if (e.IsMinute)
      pairs.Minute(e.PriorOn);
    else
      pairs.Click(e.Kind, e.Time);
  return pairs.Result();
}

// Gaps of 10, 20 and 10 units of 8333 ticks from 2 s on.
std::vector<tEvent> GapsOf(const std::vector<int32_t>& gaps) {
  std::vector<tEvent> events{M()};
  int32_t tick = 400'000;
  events.push_back(Kind(tick >> 16, 0, tick));
  for (int32_t g : gaps) {
    tick += g * 8333;
    events.push_back(Kind(tick >> 16, 0, tick));
  }
  return events;
}

TEST(TimeIntervalClustering, GapUnitsAWholeMinuteCounts24) {
  const struct {
    files::tRecTime Difference;
    int32_t Cap, Units;
  } cases[] = {
      {{0, 300'000}, 3000, 36}, {{1, 1'300'000}, 3000, 180},
      {{1, 0}, 3000, 24},       {{0, 8'332}, 3000, 1},
      {{0, 0}, 3000, 1},        {{200, 0}, 3000, 3000},
      {{200, 0}, 5000, 4800},   {{2'000'000'000, 11'999'999}, 3000, 3000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tGapPairs::GapUnits(c.Difference, c.Cap), c.Units) << c.Difference.Mn << " " << c.Difference.FiveMuSec;
}

TEST(TimeIntervalClustering, RatiosOfGapPairs) {
  const struct {
    const char* What;
    std::vector<tEvent> Events;
    float Ratio;
    int32_t Pairs;
  } cases[] = {
      // Gaps 36 and 24 + 156 = 180 across a logged minute.
      {"2.0 s, 3.5 s, then 10.0 s", {M(), At(0, 2.0), At(0, 3.5), M(), At(1, 10.0)}, 5.0f, 1},
      {"gaps 10 20 10", GapsOf({10, 20, 10}), 2.0f, 2},
      {"equal gaps", GapsOf({15, 15, 15, 15, 15}), 1.0f, 4},
      {"capped at 100", GapsOf({8, 1000}), 100.0f, 1},
      // A second click of one 327.68-ms step, and one of kind 4 or less after a minute record,
      // are no detections: the gaps stay 36 and 180.
      {"same step and early clicks", {M(), At(0, 2.0), At(0, 2.1), At(0, 3.5), M(), At(1, 1.0), At(1, 10.0)}, 5.0f, 1},
      {"no detections", {M(), M()}, 0.0f, 0},
  };
  for (const auto& c : cases) {
    const files::tTICresult r = Measure(c.Events);
    EXPECT_FLOAT_EQ(r.Ratio, c.Ratio) << c.What;
    EXPECT_EQ(r.Nvals, c.Pairs) << c.What;
  }
}

TEST(TimeIntervalClustering, AMinuteNotLoggedBeforeBreaksTheChain) {
  // Two detections in each of two minutes, 1 and 2 s apart, the second minute 10 s on.
  const auto events = [](bool priorOn) {
    return std::vector<tEvent>{M(), At(0, 2.0), At(0, 3.0), M(priorOn), At(1, 2.0), At(1, 4.0)};
  };
  // Logged: the gaps of 1 s, 59 s and 2 s make two pairs.
  EXPECT_EQ(Measure(events(true)).Nvals, 2);
  // Not: each minute's one gap stands alone.
  EXPECT_EQ(Measure(events(false)).Nvals, 0);
}

TEST(TimeIntervalClustering, TheGapCapIsAFewMeanGaps) {
  const struct {
    int Minutes, Detections;
    int32_t Cap;
  } cases[] = {{100, 2, 12'800}, {100, 0, 25'600}, {10, 5, 3000}, {0, 0, 3000}};
  for (const auto& c : cases) {
    tDetectionCount count;
    for (int m = 0; m < c.Minutes; ++m) {
      count.Minute();
      for (int d = 0; d < c.Detections && m == 0; ++d) count.Click(10 + d);
    }
    EXPECT_EQ(count.GapCap(), c.Cap) << c.Minutes << " " << c.Detections;
  }
}

// Ctrl+Q writes each train file's value in its band and keeps it with the slot; raw files are
// left out.
TEST_F(SamplingTest, CtrlQMeasuresEveryOpenTrainFile) {
  // Slot 1: 23 detections 0.5 s apart (kinds rising by about 1.5 each): 22 equal gaps, 21 pairs.
  std::vector<int32_t> regular;
  for (int i = 0; i < 23; ++i) regular.push_back(400'000 + i * 100'000);
  Open(Vn("regular.VN3", Vn3Detections({{}, regular, {}})), 1);
  // Slots 2 and 3: three detections in each of three minutes, the minutes before logged or not.
  const std::vector<std::vector<int32_t>> spread{
      {400'000, 800'000, 1'200'000}, {400'000, 800'000, 1'200'000}, {400'000, 800'000, 1'200'000}};
  Open(Vn("logged.VN3", Vn3Detections(spread, true)), 2);
  Open(Vn("gaps.VN3", Vn3Detections(spread, false)), 3);
  Open(Vn("raw.VN1", VnFile{.Type = VnType::VN1}), 4);

  Key('Q', ssCtrl);

  EXPECT_FLOAT_EQ(files::Fs[1].TICvalue.Ratio, 1.0f);
  EXPECT_EQ(files::Fs[1].TICvalue.Nvals, 21);
  EXPECT_EQ(files::Fs[2].TICvalue.Nvals, 7);
  EXPECT_EQ(files::Fs[3].TICvalue.Nvals, 3);
  // In each band, 24 pixels right of the display's left edge: clear of the control panel.
  const int x = display::DisplayLeft + 24;
  const Primitive* one = TextAt(x, files::Fs[1].FileYbottom - 50);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->Text, "TIC value = 1.000\t   N= 21");
  EXPECT_EQ(one->Font.Size(), 14);
  EXPECT_EQ(one->Font.Color, Rgb(128, 128, 128));
  EXPECT_EQ(one->Brush.Color, clBlack);
  const Primitive* two = TextAt(x, files::Fs[2].FileYbottom - 50);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->Text, "Too few detections (7)");
  const Primitive* three = TextAt(x, files::Fs[3].FileYbottom - 50);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->Text, "Too few detections (3)");
  EXPECT_EQ(TextAt(x, files::Fs[4].FileYbottom - 50), nullptr);
  EXPECT_FALSE(files::BatchRunning);

  // Not while another job runs.
  rec->Clear();
  files::TrainFinderBusy = true;
  Key('Q', ssCtrl);
  files::TrainFinderBusy = false;
  EXPECT_TRUE(Texts().empty());

  // The value goes with the file.
  files::CloseFileSlot(1);
  EXPECT_EQ(files::Fs[1].TICvalue.Nvals, 0);
  EXPECT_EQ(files::Fs[1].TICvalue.Ratio, 0.0f);
}

}  // namespace
}  // namespace analysis
