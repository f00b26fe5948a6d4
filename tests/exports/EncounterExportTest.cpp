// The encounter export: the kHz and click-rate statistics of its rows, and batches over VN1+VN3
// and LK1+LK3 pairs from the builders driven through the Export page's button.

#include "exports/EncounterExport.h"

#include <gtest/gtest.h>

#include <map>

#include "ExportsFixture.h"
#include "display/FilterSnapshot.h"
#include "files/TimeTexts.h"
#include "support/ClickTrains.h"
#include "support/LkFileBuilder.h"
#include "support/TableCheck.h"
#include "support/VnFileBuilder.h"

namespace exportstest {
namespace {

using exports::kEncounterAllClickHeader;
using exports::kEncounterTrainHeader;

TEST(EncounterStatistics, KhzPercentilesAndMode) {
  struct Case {
    const char* what;
    std::map<int, int64_t> bins;
    exports::tKhzPercentiles want;
  };
  const Case cases[] = {
      // The total counts bin 19, the walk starts at 20: it runs to its cap.
      {"bin 19 only", {{19, 40}}, {158, 158, 158, 0}},
      {"one bin", {{125, 400}}, {125, 125, 125, 125}},
      // 80 entries: an eighth is 10, so 130 holds the 11th; the median the 41st.
      {"spread", {{100, 10}, {110, 20}, {120, 30}, {130, 20}}, {110, 120, 130, 120}},
      // The first largest bin is the mode; bins past 158 count in the total only, so the walk
      // never gets past its targets.
      {"ties and the top", {{60, 5}, {70, 5}, {160, 90}}, {158, 158, 158, 60}},
      // Half the total at 60 kHz is not above the median target: 70.
      {"tie", {{60, 50}, {70, 50}}, {60, 70, 70, 60}},
      {"nothing", {}, {158, 158, 158, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exports::tKhzHistogram h{};
    for (const auto& [k, n] : c.bins) h[static_cast<size_t>(k)] = n;
    const auto p = exports::KhzPercentiles(h, exports::KhzTotal(h));
    EXPECT_EQ((std::array{p.P12, p.Median, p.P87, p.Mode}),
              (std::array{c.want.P12, c.want.Median, c.want.P87, c.want.Mode}));
  }
}

TEST(EncounterStatistics, ClickRateQuartilesAndTheHalfMode) {
  struct Case {
    const char* what;
    std::map<int, int64_t> rates;
    std::array<int32_t, 3> quartiles;
    std::string mode;
  };
  const Case cases[] = {
      // 20 div 8 + 2 = 4, and 10 - 2 = 8 > 4: between 4 and 5.
      {"leans down", {{4, 10}, {5, 20}, {6, 2}}, {4, 5, 5}, "4.5"},
      {"leans up", {{4, 2}, {5, 20}, {6, 10}}, {5, 5, 6}, "5.5"},
      {"balanced", {{4, 9}, {5, 20}, {6, 9}}, {5, 5, 6}, "5"},
      // Above 9 the mode is written as it is.
      {"fast", {{39, 30}, {40, 60}, {41, 2}}, {39, 40, 40}, "40"},
      // Rates 0..2 are summed before the walk, which starts at 3 and smooths from 4 on: the
      // quartiles met at once stay at 3, and rate 1 smoothed into rate 4 outweighs rate 50.
      {"slow clicks first", {{1, 30}, {50, 10}}, {3, 3, 50}, "4"},
      // The cap: a rate of 255 and above ends at 252.
      {"capped", {{255, 12}}, {252, 252, 252}, "252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exports::tRateHistogram r{};
    int64_t n = 0;
    for (const auto& [k, v] : c.rates) {
      r[static_cast<size_t>(k)] = v;
      n += v;
    }
    const auto q = exports::ClickRateQuartiles(r, n);
    EXPECT_EQ((std::array{q.Q25, q.Median, q.Q75}), c.quartiles);
    EXPECT_EQ(q.Mode, c.mode);
  }
}

// Train clicks of a minute of a pair: `count` porpoise clicks of 125 kHz from tick 1,000,000, of
// one train of class `spClass`.
struct tMinuteTrain {
  int Minute = 0;
  uint8_t SpClass = 0;
  int Count = 3;
};

std::vector<ts::VnClick> Clicks(int count) {
  std::vector<ts::VnClick> c;
  for (int i = 0; i < count; ++i) c.push_back(ts::ClickAt(1'000'000 + 20'000 * i, 125, 10, 80));
  return c;
}

const ts::tColumnKinds kTrainKinds{.Numbers = {"*"}, .DatesDMY = {"Start"}, .Texts = {"File"}};
const ts::tColumnKinds kAllClickKinds{.Numbers = {"*"}};

class EncounterExportTest : public ExportsTest {
 protected:
  EncounterExportTest() {
    program.C<platform::CheckBox>("Fencounters").SetChecked(true);
    program.C<platform::CheckBox>("ShowEncGraphs").SetChecked(false);
  }

  // A VN1+VN3 pair of `minutes` minutes from S, the VN1 starting `rawEarlier` minutes before;
  // `flags` are added to the VN3's minute records. Returns the VN3's path.
  std::filesystem::path VnPair(const std::string& name, int minutes, const std::vector<tMinuteTrain>& trains,
                               const std::map<int, uint8_t>& flags = {}, int rawEarlier = 0) {
    ts::VnFile vn1{.Type = ts::VnType::VN1, .Start = S - rawEarlier}, vn3{.Type = ts::VnType::VN3};
    vn1.Minutes.resize(static_cast<size_t>(minutes + rawEarlier));
    vn3.Minutes.resize(static_cast<size_t>(minutes));
    for (const auto& [m, f] : flags) vn3.Minutes[static_cast<size_t>(m)].Record.Flags |= f;
    for (const tMinuteTrain& t : trains) {
      const auto clicks = Clicks(t.Count);
      auto& raw = vn1.Minutes[static_cast<size_t>(t.Minute + rawEarlier)].Items;
      raw.insert(raw.end(), clicks.begin(), clicks.end());
      auto& train = vn3.Minutes[static_cast<size_t>(t.Minute)].Items;
      ts::VnTrainRecord record = ts::TrainRecordFor(clicks, 1, t.SpClass);
      record.NinIncGaps = 20;  // the whole train passes the filter of its length
      for (const auto& c : ts::AsTrain(clicks, record)) train.push_back(c);
    }
    ts::WriteVnFile(dir / (name + ".VN1"), vn1);
    return ts::WriteVnFile(dir / (name + ".VN3"), vn3).DataPath;
  }

  void RunBatch(const std::vector<std::string>& picked) {
    program.env.dialogs.ChooseFiles(picked);
    Click("ExportEncountersBtn");
  }

  // Start minute offset from S and "Minutes" of each train-click row.
  std::vector<std::pair<int, int>> Encounters() const {
    std::vector<std::pair<int, int>> out;
    const auto lines = MemoLines("ExportListingMemo");
    for (size_t i = 1; i < lines.size(); ++i) {
      const auto v = Fields(lines[i]);
      out.emplace_back(std::stoi(v[3]) - S, std::stoi(v[4]));
    }
    return out;
  }

  static std::string Table(const std::vector<std::string>& lines) {
    std::string t;
    for (const auto& l : lines) t += l + "\r\n";
    return t;
  }
};

TEST_F(EncounterExportTest, SilentGapsAndTheLongestEncounterCutTheTrainFile) {
  struct Case {
    const char* what;
    int minutes;
    std::vector<int> clickMinutes;
    bool vornRule;  // false: the longest encounter is set far off
    std::vector<std::pair<int, int>> want;
  };
  std::vector<int> everyMinute;
  for (int m = 2; m < 32; ++m) everyMinute.push_back(m);
  const Case cases[] = {
      // Gap 10: 11 minutes apart is one encounter, 12 apart two.
      {"11 apart", 30, {3, 14}, false, {{3, 12}}},
      {"12 apart", 30, {3, 15}, false, {{3, 1}, {15, 1}}},
      // The longest encounter 10: clicks every minute give 12-minute encounters back to back.
      {"every minute", 40, everyMinute, true, {{2, 12}, {14, 12}, {26, 6}}},
      {"every minute, no maximum", 40, everyMinute, false, {{2, 30}}},
      // The last minute's encounter closes at the end record.
      {"at the end", 6, {5}, false, {{5, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<tMinuteTrain> trains;
    for (int m : c.clickMinutes) trains.push_back({.Minute = m});
    const auto vn3 = VnPair("gaps", c.minutes, trains);
    program.C<platform::Edit>("MaxEncounterMinsEdit").SetText(c.vornRule ? "10" : "10000");
    RunBatch({vn3.string()});
    EXPECT_EQ(Encounters(), c.want);
    EXPECT_EQ(MemoLines("ReportMemo2").size(), c.want.size() + 1);
  }
}

TEST_F(EncounterExportTest, RowsOfAVornPairPassTheTableCheck) {
  // An NBHF train of 4 clicks in minute 3 and of 2 in minute 6; an unclassed one in minute 12 is
  // counted without extending the encounter (closed at minute 17); one in minute 20, after the
  // close, is filtered out and opens none. A second encounter at minute 40.
  const auto vn3 = VnPair("pier", 50,
                          {{.Minute = 3, .Count = 4},
                           {.Minute = 6, .Count = 2},
                           {.Minute = 12, .SpClass = 2, .Count = 3},
                           {.Minute = 20, .SpClass = 2, .Count = 3},
                           {.Minute = 40, .Count = 5}},
                          {{4, ts::VnMinuteFlag::SonarRisk}, {5, ts::VnMinuteFlag::SedNoise},
                           {30, ts::VnMinuteFlag::SonarRisk | ts::VnMinuteFlag::SedNoise}});
  auto& unclassed = program.C<platform::CheckBox>("UnclassedSpBox");
  unclassed.SetChecked(false);
  program.C<platform::CheckBox>("SpQHiBox").SetChecked(true);
  const display::tFilterSet before = display::CurrentFilterSet();

  RunBatch({vn3.string()});
  const auto train = MemoLines("ExportListingMemo");
  const auto all = MemoLines("ReportMemo2");
  ASSERT_EQ(train.size(), 3u);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(ts::TablesRead({{"train clicks", Table(train), kEncounterTrainHeader, kTrainKinds},
                              {"all clicks", Table(all), kEncounterAllClickHeader, kAllClickKinds}}));

  const auto t1 = Fields(train[1]);
  EXPECT_EQ(t1[0], "pier.VN3");
  EXPECT_EQ(t1[1], "1");
  EXPECT_EQ(t1[2], files::MinuteToDateTimeText(S + 3));
  EXPECT_EQ(t1[4], "4") << "from the first click to the last that is not unclassed";
  EXPECT_EQ(t1[5], "9") << "the unclassed train counts";
  // Four bins a click: 125 kHz at the loudest cycle and the next, 121 kHz at the periods before
  // and after them; the first of the two largest bins is the mode.
  EXPECT_EQ((std::vector<std::string>(t1.begin() + 9, t1.begin() + 13)),
            (std::vector<std::string>{"121", "125", "125", "121"}));
  EXPECT_EQ(t1[21], "9") << "HiQ";
  // The minute records of the open encounter; minute 30 lies between the encounters.
  EXPECT_EQ(t1[25], "1") << "NsonarMins";
  EXPECT_EQ(t1[26], "1") << "NsedMins";
  EXPECT_EQ(Fields(train[2])[1], "2");
  EXPECT_EQ(Fields(train[2])[3], std::to_string(S + 40));

  // The all-click row of the same minutes: the raw clicks of minutes 3..6 only.
  const auto a1 = Fields(all[1]);
  EXPECT_EQ(a1[0], "6");
  EXPECT_EQ(a1[3], "125");
  EXPECT_NE(a1[10], "") << "one peak";
  EXPECT_EQ(a1[11], "125");
  EXPECT_EQ((std::vector<std::string>(a1.begin() + 12, a1.end())), std::vector<std::string>(12, ""))
      << "no second peak, no valley";
  EXPECT_EQ(Fields(all[2])[0], "5");

  EXPECT_EQ(display::CurrentFilterSet(), before) << "the filters as they were";
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_EQ(files::NofOpenFiles, 0);
  EXPECT_EQ(program.C<platform::Button>("ExportEncountersBtn").Caption(), "Encounter details");
  EXPECT_EQ(program.C<platform::PageControl>("pp").ActivePage()->Name(), "Trains");
}

TEST_F(EncounterExportTest, GraphsAreDrawnUntilTheStopButtonTurnsThemOff) {
  const auto vn3 = VnPair("g", 40, {{.Minute = 2, .Count = 6}, {.Minute = 20, .Count = 4}});
  RunBatch({vn3.string()});
  const auto train = MemoLines("ExportListingMemo"), all = MemoLines("ReportMemo2");
  ASSERT_EQ(train.size(), 3u);

  // Each of the two encounters draws two graphs, each followed by a pause of two seconds.
  auto& graphs = program.C<platform::CheckBox>("ShowEncGraphs");
  graphs.SetChecked(true);
  int64_t before = program.env.loop.NowMs();
  RunBatch({vn3.string()});
  EXPECT_EQ(program.env.loop.NowMs() - before, 4 * 2000);
  EXPECT_EQ(MemoLines("ExportListingMemo"), train);
  EXPECT_EQ(MemoLines("ReportMemo2"), all);

  // The stop button pressed during the first pause turns the graphs off; the pair goes on.
  auto* stop = program.F().Add<platform::Timer>("PressStop");
  stop->SetInterval(500);
  stop->OnTimer = [stop](platform::Object*) {
    files::StopRequested = true;
    stop->SetEnabled(false);
  };
  stop->SetEnabled(true);
  before = program.env.loop.NowMs();
  RunBatch({vn3.string()});
  EXPECT_EQ(program.env.loop.NowMs() - before, 2000);
  EXPECT_FALSE(graphs.Checked());
  EXPECT_EQ(MemoLines("ExportListingMemo"), train);
  EXPECT_EQ(MemoLines("ReportMemo2"), all);
  EXPECT_FALSE(files::StopRequested);
}

TEST_F(EncounterExportTest, TheSpanKeepsToTheTrainFile) {
  // The raw file starts 5 minutes before the train file: the display range of the pair does too,
  // yet the minutes are counted from the train file's first.
  const auto vn3 = VnPair("early", 20, {{.Minute = 3}}, {}, 5);
  program.C<platform::CheckBox>("ExportSelectedTime").SetChecked(true);
  RunBatch({vn3.string()});
  EXPECT_EQ(Encounters(), (std::vector<std::pair<int, int>>{{3, 1}}));
  const auto t = Fields(MemoLines("ExportListingMemo")[1]);
  EXPECT_EQ(t[2], files::MinuteToDateTimeText(S + 3));
  EXPECT_EQ(Fields(MemoLines("ReportMemo2")[1])[0], "3") << "the raw clicks of the same minute";
}

TEST_F(EncounterExportTest, PickedFilesThatAreNoPairAndPairsPickedTwice) {
  const auto vn3 = VnPair("a", 10, {{.Minute = 2}});
  const auto vn1 = dir / "a.VN1";
  const auto lone = ts::WriteVnFile(dir / "lone.VN3", {.Type = ts::VnType::VN3, .Minutes = {{}}}).DataPath;
  const auto solo = ts::WriteVnFile(dir / "solo.VN1", {.Type = ts::VnType::VN1, .Minutes = {{}}}).DataPath;
  const auto broken = ts::WriteVnFile(dir / "broken.VN3", {.Type = ts::VnType::VN3, .Minutes = {{}}}).DataPath;
  std::ofstream(dir / "broken.VN1") << "not a data file";
  const auto other = dir / "notes.txt";
  std::ofstream(other) << "x";
  RunBatch({vn3.string(), other.string(), vn1.string(), lone.string(), solo.string(), broken.string()});
  EXPECT_EQ(Encounters(), (std::vector<std::pair<int, int>>{{2, 1}})) << "the pair runs once";
  // The file of the pair that is missing is named, whichever of the two was picked.
  EXPECT_EQ(MemoLines("DataMemo"),
            (std::vector<std::string>{"Wrong file type submitted to Encounter classifiier: " + other.string(),
                                      (dir / "lone.VN1").string() + " not found",
                                      (dir / "solo.VN3").string() + " not found",
                                      (dir / "broken.VN1").string() + " not opened"}));

  program.env.dialogs.CancelNext();
  Click("ExportEncountersBtn");
  EXPECT_EQ(Messages().back(), "No files selected");
}

TEST_F(EncounterExportTest, EmptiedEditsTakeTheirDefaults) {
  auto& gap = program.C<platform::Edit>("SilentGapEdit");
  auto& longest = program.C<platform::Edit>("MaxEncounterMinsEdit");
  gap.SetText("7");
  longest.SetText("");
  EXPECT_EQ(exports::SilentGap, 7);
  EXPECT_EQ(longest.Text(), "30");
  EXPECT_EQ(exports::MaxEncounterMins, 30);
  gap.SetText("");
  EXPECT_EQ(gap.Text(), "10");
  EXPECT_EQ(exports::SilentGap, 10);
  platform::RunEvent([&] { gap.SetText("ten"); });
  EXPECT_EQ(Messages().back(), "'ten' is not a valid integer value");
  EXPECT_EQ(exports::SilentGap, 10);
}

// A silent gap that is no whole number, as a user can leave it in the edit, loads back as it was
// typed, untold; the gap in force stays as it was and the keys after it load.
TEST_F(EncounterExportTest, ASettingsFileWithASilentGapThatIsNoNumberKeepsItAsTyped) {
  auto& gap = program.C<platform::Edit>("SilentGapEdit");
  gap.SetText("7");
  program.C<platform::CheckBox>("ShowEncGraphs").SetChecked(false);
  const std::string path = (dir / "gap.vne").string();
  platform::WriteWholeFile(path, "[Encounters]\r\nSilentGap=1.5\r\nGraphs=1\r\n");
  program.env.dialogs.ChooseFiles({path});
  Click("LoadExportINIsettingsBtn");
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_EQ(gap.Text(), "1.5");
  EXPECT_EQ(exports::SilentGap, 7);
  EXPECT_TRUE(program.C<platform::CheckBox>("ShowEncGraphs").Checked());
}

// An LK3 click of train `train` at 125 kHz, of quality 3 and class `spClass`, rate 20.
ts::LkClick LkTrainClick(int32_t tick, uint8_t train, uint8_t spClass, uint8_t khz = 125, uint8_t amp = 50) {
  return {.Tick = tick, .KHZ = khz, .EndKHZ = 120, .Amp = amp, .TrnIDn = train,
          .V2 = ts::LkTrainV2{.tallModeF = khz, .avPRF = 20, .tavSPL = 50,
                              .ClassByte = static_cast<uint8_t>(3 | 4 | 8 | spClass << 4)}};
}

TEST_F(EncounterExportTest, ALiskPairIsOneEncounterAndCountsItsNoisyMinutes) {
  // Clicks in every minute 2..25: one encounter, however long. Minutes 5 and 6 have sonar risk,
  // minute 7 sediment noise; minute 40 (sonar risk too) lies after its close at minute 36.
  ts::LkFile lk1{.Type = ts::LkType::LK1}, lk3{.Type = ts::LkType::LK3, .Header = {.LK3version = 2}};
  lk1.Minutes.resize(45);
  lk3.Minutes.resize(45);
  for (int m = 2; m < 26; ++m) {
    lk3.Minutes[static_cast<size_t>(m)].Items = {LkTrainClick(100'000, 5, 0), LkTrainClick(140'000, 5, 0)};
    lk1.Minutes[static_cast<size_t>(m)].Items = {ts::LkClick{.Tick = 100'000, .KHZ = 125, .EndKHZ = 120, .Amp = 50}};
  }
  for (int m : {5, 6, 40}) lk3.Minutes[static_cast<size_t>(m)].Record.BandSonarRisk = {3, 0, 0, 0, 0};
  lk3.Minutes[7].Record.SedNoiseKHZ = 40;
  ts::WriteLkFile(dir / "bay.LK1", lk1);
  const auto path = ts::WriteLkFile(dir / "bay.LK3", lk3).DataPath;

  program.C<platform::CheckBox>("Fencounters").SetChecked(false);
  RunBatch({path.string()});
  EXPECT_EQ(Encounters(), (std::vector<std::pair<int, int>>{{2, 24}}));
  const auto t = Fields(MemoLines("ExportListingMemo")[1]);
  EXPECT_EQ(t[5], "48");
  // Train 5 of every minute is one run: from the first click of minute 2 to the last of minute 25.
  EXPECT_EQ(t[6], std::to_string(23 * ts::kTicksPerMinute + 40'000));
  EXPECT_EQ(t[8], "50") << "avSPL";
  EXPECT_EQ((std::vector<std::string>(t.begin() + 9, t.begin() + 21)),
            (std::vector<std::string>{"125", "125", "125", "125", "0", "0", "100", "5", "20", "20", "20", "20"}));
  EXPECT_EQ(t[25], "2") << "NsonarMins";
  EXPECT_EQ(t[26], "1") << "NsedMins";
  const auto all = MemoLines("ReportMemo2");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(Fields(all[1])[0], "24");
  EXPECT_TRUE(ts::TablesRead({{"train clicks", Table(MemoLines("ExportListingMemo")), kEncounterTrainHeader, kTrainKinds},
                              {"all clicks", Table(all), kEncounterAllClickHeader, kAllClickKinds}}));
}

TEST_F(EncounterExportTest, LiskTrainClicksWeighTheirAmplitudeScaledByTheirKHz) {
  // 60 kHz at amplitude 20 weighs Round(10 x 20 x 0.11) = 22, 125 kHz at 200 weighs
  // Round(10 x 200 x 0.06) = 120: the mode is the louder click's kHz.
  ts::LkFile lk1{.Type = ts::LkType::LK1}, lk3{.Type = ts::LkType::LK3, .Header = {.LK3version = 2}};
  lk1.Minutes.resize(5);
  lk3.Minutes.resize(5);
  lk3.Minutes[2].Items = {LkTrainClick(100'000, 5, 0, 60, 20), LkTrainClick(140'000, 5, 0, 125, 200)};
  ts::WriteLkFile(dir / "w.LK1", lk1);
  const auto path = ts::WriteLkFile(dir / "w.LK3", lk3).DataPath;
  program.C<platform::CheckBox>("Fencounters").SetChecked(false);
  RunBatch({path.string()});
  const auto lines = MemoLines("ExportListingMemo");
  ASSERT_EQ(lines.size(), 2u);
  const auto t = Fields(lines[1]);
  EXPECT_EQ((std::vector<std::string>(t.begin() + 9, t.begin() + 13)),
            (std::vector<std::string>{"60", "125", "125", "125"}));
  EXPECT_EQ(Fields(MemoLines("ReportMemo2")[1])[0], "0") << "no raw clicks";
}

// With all filters ignored, clicks of unclassed trains come through after an encounter has closed
// and open the next one: its length runs from its own first click, never from the last click of
// the encounter before, and its all-click row counts the raw clicks of its minutes.
TEST_F(EncounterExportTest, AnEncounterOpenedByAnUnclassedClickStartsItsOwnLength) {
  program.C<platform::CheckBox>("IgnoreFilters").SetChecked(true);
  // Dolphin trains in minutes 3 and 33, an unclassed one in minute 30; one that is alone in 50.
  const std::vector<std::pair<int, uint8_t>> trains = {{3, 1}, {30, 2}, {33, 1}, {50, 2}};
  ts::LkFile lk1{.Type = ts::LkType::LK1}, lk3{.Type = ts::LkType::LK3, .Header = {.LK3version = 2}};
  lk1.Minutes.resize(60);
  lk3.Minutes.resize(60);
  for (const auto& [m, sp] : trains) {
    lk3.Minutes[static_cast<size_t>(m)].Items = {LkTrainClick(100'000, 5, sp), LkTrainClick(140'000, 5, sp)};
    for (int32_t tick : {100'000, 140'000})
      lk1.Minutes[static_cast<size_t>(m)].Items.push_back(ts::LkClick{.Tick = tick, .KHZ = 125, .EndKHZ = 120, .Amp = 50});
  }
  ts::WriteLkFile(dir / "mixed.LK1", lk1);
  const auto lk3Path = ts::WriteLkFile(dir / "mixed.LK3", lk3).DataPath;
  std::vector<tMinuteTrain> vnTrains;
  for (const auto& [m, sp] : trains) vnTrains.push_back({.Minute = m, .SpClass = sp, .Count = 2});
  const auto vn3Path = VnPair("mixed", 60, vnTrains);

  for (const bool vorn : {true, false}) {
    SCOPED_TRACE(vorn ? "Vorn" : "Lisk");
    program.C<platform::CheckBox>("Fencounters").SetChecked(vorn);
    RunBatch({(vorn ? vn3Path : lk3Path).string()});
    EXPECT_EQ(Encounters(), (std::vector<std::pair<int, int>>{{3, 1}, {30, 4}, {50, 1}}));
    const auto train = MemoLines("ExportListingMemo"), all = MemoLines("ReportMemo2");
    ASSERT_EQ(all.size(), train.size());
    for (size_t i = 1; i < train.size(); ++i) {
      SCOPED_TRACE(i);
      const auto t = Fields(train[i]);
      EXPECT_EQ(Fields(all[i])[0], t[5]) << "the raw clicks are those of the trains";
    }
    EXPECT_EQ(Fields(train[2])[5], "4");
  }
}

// Train clicks of one train in one minute, at the given ticks; at least two of them, less than half a
// second apart, so that the filters keep the train.
struct tRunClicks {
  int Minute = 0;
  uint8_t Train = 1;
  std::vector<int32_t> Ticks;
};

// TPsum sums the span of each run of clicks of one train, from its first click's time to its last
// click's, over the minutes the run crosses; a click of another train starts the next run.
TEST_F(EncounterExportTest, TPsumCountsEachTrainRunOverTheMinutesItCrosses) {
  constexpr int64_t M = ts::kTicksPerMinute;
  struct Case {
    const char* what;
    std::vector<tRunClicks> clicks;  // in time order
    std::vector<int64_t> want;       // TPsum of each encounter
  };
  const Case cases[] = {
      {"inside a minute", {{3, 1, {1'000'000, 1'040'000}}}, {40'000}},
      {"across a minute", {{3, 1, {11'900'000, 11'960'000}}, {4, 1, {40'000, 60'000}}}, {M + 60'000 - 11'900'000}},
      {"across two minutes",
       {{3, 1, {11'000'000, 11'050'000}}, {4, 1, {6'000'000, 6'100'000}}, {5, 1, {500'000, 600'000}}},
       {2 * M + 600'000 - 11'000'000}},
      // Train 2 crosses the minute between two runs of train 1: three runs.
      {"runs of two trains",
       {{3, 1, {1'000'000, 1'100'000}},
        {3, 2, {11'900'000, 11'950'000}},
        {4, 2, {50'000, 80'000}},
        {4, 1, {2'000'000, 2'060'000}}},
       {100'000 + M + 80'000 - 11'900'000 + 60'000}},
      // The run that is open when the encounter closes ends there; the next encounter starts its own.
      {"two encounters",
       {{3, 1, {11'800'000, 11'900'000}}, {4, 1, {100'000, 150'000}}, {30, 1, {5'000'000, 5'010'000}}},
       {M + 150'000 - 11'800'000, 10'000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ts::VnFile vn1{.Type = ts::VnType::VN1}, vn3{.Type = ts::VnType::VN3};
    ts::LkFile lk1{.Type = ts::LkType::LK1}, lk3{.Type = ts::LkType::LK3, .Header = {.LK3version = 2}};
    for (auto* minutes : {&vn1.Minutes, &vn3.Minutes}) minutes->resize(40);
    lk1.Minutes.resize(40);
    lk3.Minutes.resize(40);
    for (const tRunClicks& r : c.clicks) {
      const auto m = static_cast<size_t>(r.Minute);
      std::vector<ts::VnClick> clicks;
      for (int32_t tick : r.Ticks) {
        clicks.push_back(ts::ClickAt(tick, 125, 10, 80));
        lk3.Minutes[m].Items.push_back(LkTrainClick(tick, r.Train, 0));
        lk1.Minutes[m].Items.push_back(ts::LkClick{.Tick = tick, .KHZ = 125, .EndKHZ = 120, .Amp = 50});
      }
      vn1.Minutes[m].Items.insert(vn1.Minutes[m].Items.end(), clicks.begin(), clicks.end());
      ts::VnTrainRecord record = ts::TrainRecordFor(clicks, r.Train, 0);
      record.NinIncGaps = 20;
      for (const auto& tc : ts::AsTrain(clicks, record)) vn3.Minutes[m].Items.push_back(tc);
    }
    ts::WriteVnFile(dir / "runs.VN1", vn1);
    ts::WriteLkFile(dir / "runs.LK1", lk1);
    const std::filesystem::path trainFiles[] = {ts::WriteVnFile(dir / "runs.VN3", vn3).DataPath,
                                                ts::WriteLkFile(dir / "runs.LK3", lk3).DataPath};
    size_t clickCount = 0;
    for (const tRunClicks& r : c.clicks) clickCount += r.Ticks.size();

    for (const bool vorn : {true, false}) {
      SCOPED_TRACE(vorn ? "Vorn" : "Lisk");
      program.C<platform::CheckBox>("Fencounters").SetChecked(vorn);
      RunBatch({trainFiles[vorn ? 0 : 1].string()});
      const auto train = MemoLines("ExportListingMemo");
      std::vector<int64_t> tpsum;
      size_t counted = 0;
      for (size_t i = 1; i < train.size(); ++i) {
        const auto v = Fields(train[i]);
        tpsum.push_back(std::stoll(v[6]));
        counted += std::stoul(v[5]);
      }
      EXPECT_EQ(counted, clickCount) << "every click counted";
      EXPECT_EQ(tpsum, c.want);
    }
  }
}

}  // namespace
}  // namespace exportstest
