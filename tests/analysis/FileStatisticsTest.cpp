// File statistics on the Analysis page, driven through its controls on files that the builders
// write from a description whose clicks per minute are the truth.

#include "display/FilePagesFixture.h"

#include "analysis/FileStatisticsPage.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "support/HeadlessProgram.h"
#include "support/LayoutFits.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <sstream>

using namespace platform;
using testsupport::LkClick;
using testsupport::LkFile;
using testsupport::LkItem;
using testsupport::LkMinute;
using testsupport::LkType;
using testsupport::VnClick;
using testsupport::VnFile;
using testsupport::VnItem;
using testsupport::VnMinute;
using testsupport::VnTrainClick;
using testsupport::VnTrainRecord;
using testsupport::VnType;

namespace analysis {
namespace {

std::vector<VnItem> VnClicks(int n, VnClick proto = {}) {
  std::vector<VnItem> items;
  for (int i = 0; i < n; ++i) {
    proto.Tick = 1000 + i * 50;
    items.push_back(proto);
  }
  return items;
}

// A VN file whose minute i holds clicks[i] clicks.
VnFile VnOf(std::vector<int> clicks, VnType type = VnType::VN1) {
  VnFile f{.Type = type};
  for (int n : clicks) f.Minutes.push_back({.Items = VnClicks(n)});
  return f;
}

LkFile LkOf(std::vector<int> clicks, LkType type = LkType::LK1) {
  LkFile f{.Type = type};
  for (int n : clicks) {
    LkMinute m;
    for (int i = 0; i < n; ++i) m.Items.push_back(LkClick{.Tick = 1000 + i * 50});
    f.Minutes.push_back(m);
  }
  return f;
}

// A train of n clicks as the classifier writes them.
std::vector<VnItem> Train(int n, int& tick, VnTrainRecord train) {
  std::vector<VnItem> items;
  for (int i = 0; i < n; ++i) {
    VnTrainClick c{.Train = train};
    c.Click.Tick = tick += 500;
    items.push_back(c);
  }
  return items;
}

class FileStatisticsTest : public displaytest::FilePagesTest {
 public:
  using FilePagesTest::Lk;
  using FilePagesTest::Vn;

 protected:
  void SetUp() override {
    RegisterFileStatisticsPage();
    FilePagesTest::SetUp();
  }

  // The text of a result label or edit.
  std::string Text(const std::string& name) {
    if (auto* edit = tf->Find<Edit>(name)) return edit->Text();
    return C<Label>(name).Caption();
  }
  // Chooses a file as the user does; the choice already made is analysed again with "Analyze".
  void Choose(int item) {
    RadioGroup& group = C<RadioGroup>("FileNoRadioGroup");
    if (group.ItemIndex() == item)
      Click("ReCalcBtn");
    else
      RunEvent([&] { group.SetItemIndex(item); });
  }
  void Analyse() { Click("ReCalcBtn"); }
  void IgnoreFilters() { C<CheckBox>("IgnoreFilters").SetChecked(true); }
  int Runs() const {
    int n = 0;
    for (int i = 0; i < files::ClipList.Count(); ++i) n += files::ClipList[i].rfind("On Mins\t", 0) == 0;
    return n;
  }
  void ExpectTexts(const std::map<std::string, std::string>& expected) {
    for (const auto& [name, text] : expected) EXPECT_EQ(Text(name), text) << name;
  }
  int BarWidth(const char* name) { return C<Shape>(name).Width(); }
  const tBarChart& Shown(std::string_view name) {
    for (const tNamedChart& c : ShownCharts())
      if (c.Name == name) return c.Chart;
    throw std::logic_error("no chart " + std::string(name));
  }
  static int64_t BarsTotal(const tBarChart& chart) {
    int64_t n = 0;
    for (const tBar& b : chart.Bars) n += b.Y;
    return n;
  }

};

TEST_F(FileStatisticsTest, VornRatesDurationsAndTotals) {
  struct tCase {
    std::vector<int> clicks;
    std::map<std::string, std::string> texts;
  };
  std::vector<int> sparse(100, 0);
  sparse[0] = 1;
  const tCase cases[] = {
      // Minutes are on by their flags; the last minute is never on.
      {{10, 20, 30, 25},
       {{"ClxPerMinLbl", "21 clicks per Min"},
        {"ClxPerHourLbl", "1,275  clicks per hour"},
        {"ClxPerDayLbl", "30,600  clicks per day"},
        {"FileTimeOnLbl", "File duration analysed: 4m"},
        {"RunningTimeLbl", "Acoustic duration: 3m (75%)"},
        {"ClickTotalLbl", "85 clicks found"},
        {"CorVN1ClickTotalLbl", std::string(19, ' ')},
        {"OneGbLastsLbl", "32GB lasts 145.90yrs"}}},  // 2^31 / (365 x 28 x 1440)
      {{1, 2, 0, 4},
       {{"ClxPerMinLbl", "1.8 clicks per Min"},
        {"ClxPerHourLbl", "105 clicks per hour"},
        {"ClxPerDayLbl", "2,520  clicks per day"},
        {"ClickTotalLbl", "7 clicks found"},
        {"OneGbLastsLbl", "32GB lasts 2043.00yrs"}}},  // 2 clicks an on-minute; 4 digits at most
      {sparse,
       {{"ClxPerMinLbl", "0 clicks per Min"},
        {"ClxPerHourLbl", "0.6 clicks per hour"},
        {"ClxPerDayLbl", "14.4 clicks per day"},
        {"OneGbLastsLbl", "32GB lasts 5.884E6yrs"},  // fewer than one click an on-minute counts as one
        {"FileTimeOnLbl", "File duration analysed: 1h 40m"},
        {"RunningTimeLbl", "Acoustic duration: 1h 39m (99%)"}}},
      {{1500, 1500},
       {{"ClxPerMinLbl", "1,500  clicks per Min"},
        {"ClxPerHourLbl", "90,000  clicks per hour"},
        {"ClxPerDayLbl", "2,160,000  clicks per day"},
        {"ClickTotalLbl", "3,000  clicks found"},
        {"RunningTimeLbl", "Acoustic duration: 1m (50%)"}}},
  };
  int n = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(n);
    Open(Vn("rates" + std::to_string(++n) + ".VN1", VnOf(c.clicks)), 2);
    Choose(1);
    ExpectTexts(c.texts);
    EXPECT_EQ(Text("ResultsFileNameEdit"), "rates" + std::to_string(n) + ".VN1");
    EXPECT_EQ(Text("TrainFiltersInForceEdit"), "Train filters: File is a VN1 file - no trains defined");
    EXPECT_EQ(Text("TruncatedMinsLbl"), "0% truncated  (0 @ 16384)");
    EXPECT_EQ(Text("BigLbl"), "");
  }
}

TEST_F(FileStatisticsTest, MinuteLimitsTruncationAndEndPoints) {
  struct tCase {
    const char* name;
    std::function<std::filesystem::path(FileStatisticsTest&)> file;
    int endBeforeLast;  // LastProcessMin this many minutes before the file's last minute
    std::map<std::string, std::string> texts;
  };
  const tCase cases[] = {
      // The Vorn logger's limit of 2048 lets 2049 clicks count; the record that opens the minute
      // marks it cut.
      {"VN1 over-full",
       [](FileStatisticsTest& t) {
         VnFile f = VnOf({2060, 5, 1});
         f.Header.Settings.MinuteLimitCode = 0;
         f.Minutes[0].Record.LastClkTop = 100;
         return t.Vn("full.VN1", f);
       },
       0,
       {{"ClickTotalLbl", "2,055  clicks found"}, {"TruncatedMinsLbl", "33% truncated  (1 @ 2048)"}}},
      // The Lisk limit of 1024 counts 1024; a minute that came within 2 of it counts as cut.
      {"LK1 over-full",
       [](FileStatisticsTest& t) {
         LkFile f = LkOf({5, 1030, 1});
         f.Header.Settings.MinuteLimitCode = 1;
         return t.Lk("full.LK1", f);
       },
       0,
       {{"ClickTotalLbl", "1,030  clicks found"},
        {"TruncatedMinsLbl", "50% truncated  (1 @ 1024)"},
        {"RunningTimeLbl", "Acoustic duration: 2m (66%)"},
        {"ClxPerMinLbl", "515 clicks per fMin"},
        {"ClxPerHourLbl", "30,900  clicks per hour"},
        {"ClxPerDayLbl", "741,600  clicks per day"},
        {"OneGbLastsLbl", "1GB lasts 134d 20h 14m"},  // 100,000,000 / 515 minutes
        {"TrainFiltersInForceEdit", "Train filters: File is a LK1 file - no trains defined"}}},
      {"LK1 slow",
       [](FileStatisticsTest& t) { return t.Lk("slow.LK1", LkOf({1, 2, 9, 0})); },
       0,
       {{"ClxPerMinLbl", "4.00 clicks per fMin"},
        {"ClxPerHourLbl", "240 clicks per hour"},
        {"TruncatedMinsLbl", "0% truncated  (0 @ 65536)"}}},
      // An end point 2 minutes before the end: the pass ends at the record after it.
      {"end 2 before",
       [](FileStatisticsTest& t) { return t.Vn("end2.VN1", VnOf({1, 1, 1, 1, 1, 1})); },
       2,
       {{"FileTimeOnLbl", "File duration analysed: 5m"}, {"ClickTotalLbl", "4 clicks found"}}},
      {"end 1 before",
       [](FileStatisticsTest& t) { return t.Vn("end1.VN1", VnOf({1, 1, 1, 1, 1, 1})); },
       1,
       {{"FileTimeOnLbl", "File duration analysed: 6m"}, {"ClickTotalLbl", "6 clicks found"}}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.file(*this), 1);
    files::Fs[1].LastProcessMin = files::Fs[1].LastLoggedMin - c.endBeforeLast;
    Choose(2);
    ExpectTexts(c.texts);
  }
}

TEST_F(FileStatisticsTest, ASelectionIsAnalysedAlone) {
  Open(Vn("sel.VN1", VnOf({1, 2, 3, 4, 5, 6})), 2);
  const int32_t start = files::Fs[2].FirstLoggedMin;
  ASSERT_EQ(files::RangeStartMin, start);
  files::RangeStartMin = start + 1;
  files::RangeEndMin = start + 3;
  files::RangeLengthMins = 3;
  files::ScreenEndTime = {start + 2, 0};
  Analyse();
  ExpectTexts({{"ClickTotalLbl", "9 clicks in selected time"},
               {"FileTimeOnLbl", "File duration analysed: 3m"},
               {"RunningTimeLbl", "Acoustic duration: 2m (66%)"}});
  // The display goes on from the end of its screen.
  EXPECT_TRUE(files::Fs[2].InPlay);
  EXPECT_EQ(files::Fs[2].NrTime.Mn, start + 2);
}

TEST_F(FileStatisticsTest, AStopLeavesTheLabelsClearedAndNoChart) {
  Open(Vn("first.VN1", VnOf({3, 3, 3})), 2);
  Analyse();
  ASSERT_GT(BarsTotal(Shown("KHZchart")), 0);
  Open(Vn("stopped.VN1", VnOf(std::vector<int>(40, 2))), 2);
  // The stop button, pressed while the run pumps.
  Post([this] { C<Button>("StopShowBtn").Click(); });
  Analyse();
  EXPECT_EQ(Text("BigLbl"), "process aborted");
  EXPECT_FALSE(files::StopRequested);
  for (const char* name : {"ClickTotalLbl", "ClxPerMinLbl", "FileTimeOnLbl", "MeanGLbl", "IPIrisingCountLbl"})
    EXPECT_EQ(Text(name), "") << name;
  for (const tNamedChart& c : ShownCharts()) EXPECT_TRUE(c.Chart.Bars.empty()) << c.Name;
  EXPECT_EQ(Runs(), 1);  // the first run's line only
  EXPECT_TRUE(C<Button>("ReCalcBtn").Enabled());
  EXPECT_TRUE(C<Button>("GoOnBtn").Enabled());
}

TEST_F(FileStatisticsTest, TheChoiceFallsToTheOpenFileBelowAndRunsItOnce) {
  Open(Vn("one.VN1", VnOf({1})), 1);
  Open(Vn("two.VN1", VnOf({2, 2})), 2);
  files::ClipList.Clear();
  Choose(3);  // "file 6"
  EXPECT_EQ(C<RadioGroup>("FileNoRadioGroup").ItemIndex(), 1);  // "file 2"
  EXPECT_EQ(Text("ResultsFileNameEdit"), "two.VN1");
  EXPECT_EQ(Runs(), 1);
  EXPECT_TRUE(files::Fs[2].NBHFiValsNeeded);

  // Clicks while a run pumps start nothing.
  Post([this] {
    C<RadioGroup>("FileNoRadioGroup").SetItemIndex(2);
    C<Button>("ReCalcBtn").Click();
  });
  Analyse();
  EXPECT_EQ(Runs(), 2);
  EXPECT_EQ(Text("ResultsFileNameEdit"), "two.VN1");
}

TEST_F(FileStatisticsTest, ALisk2SummaryPutsOnlyItsNameOnTheClipboard) {
  Open(Lk("old.LK2", LkOf({4, 4}, LkType::LK2)), 1);
  C<CheckBox>("PutProfileSummaryOnClip").SetChecked(true);
  Choose(2);
  EXPECT_EQ(env.clipboard.Text(), "old.LK2\r\n");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Results on clipboard"}));
  const std::vector<std::string> memo = MemoLines("DataMemo");
  ASSERT_EQ(memo.size(), 5u);
  const struct {
    const char* label;
    size_t bins;
  } rows[] = {{"Freq 20-160", 255}, {"Ncyc 1-31", 31}, {"SPL 0-255/4", 254}, {"PRFcat 0-256", 255}, {"NinTrain 0-400", 127}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(memo[i].substr(0, memo[i].find('\t')), rows[i].label);
    EXPECT_EQ(static_cast<size_t>(std::count(memo[i].begin(), memo[i].end(), '\t')), rows[i].bins) << rows[i].label;
  }
  // An LK2 file has no trains: no class bars, no train charts.
  EXPECT_EQ(BarWidth("Shape49"), 0);
  EXPECT_TRUE(Shown("NinTrainChart").Bars.empty());
  EXPECT_TRUE(Shown("EndKHzChart").Bars.empty());
}

// A VN3 file of five trains in three minutes.
class Vn3StatisticsTest : public FileStatisticsTest {
 protected:
  std::filesystem::path Trains() {
    VnFile f{.Type = VnType::VN3};
    f.Header.VN3Version = 1;
    int tick = 0;
    auto train = [&](int n, uint8_t id, uint8_t q, uint8_t sp, int prf, int nin, uint8_t enc = 0) {
      return Train(n, tick, VnTrainRecord{.NinIncGaps = nin, .AvPRF = prf, .EncSpN = enc, .Qn = q, .SpClass = sp,
                                          .TrnIDn = id});
    };
    f.Minutes.push_back({.Items = testsupport::Items(train(4, 1, 3, 0, 50, 12, 248), train(2, 2, 2, 1, 300, 40))});
    tick = 0;
    f.Minutes.push_back({.Items = testsupport::Items(train(3, 1, 1, 3, 700, 150), train(1, 2, 0, 2, 4000, 6))});
    tick = 0;
    f.Minutes.push_back({.Items = testsupport::Items(train(2, 1, 3, 0, 50, 12, 248))});
    f.Header.SpeciesCodes = {248, 0, 0, 0, 0, 0};
    f.Header.SpeciesNames = {"Seal", "", "", "", "", ""};
    return Vn("trains.VN3", f);
  }
};

TEST_F(Vn3StatisticsTest, TheTableReadAsASpreadsheetHoldsTheTrainsCounts) {
  Open(Trains(), 2);
  IgnoreFilters();
  C<CheckBox>("PutProfileSummaryOnClip").SetChecked(true);
  Analyse();
  const auto rows = ClipboardRows();
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"File", "Hi", "Mod", "Lo", "?", "NBHF", "otherCet", "Sonar", "Unclass"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"trains.VN3", "6", "2", "3", "1", "6", "2", "3", "1"}));
  EXPECT_EQ(rows[2], std::vector<std::string>{"trains.VN3"});
  // Each histogram row: its label, then the bins.
  std::map<std::string, std::vector<int64_t>> bins;
  for (size_t r = 3; r < rows.size(); ++r)
    for (size_t i = 1; i < rows[r].size(); ++i) bins[rows[r][0]].push_back(std::stoll(rows[r][i]));
  auto only = [](const std::vector<int64_t>& row, size_t at, int64_t n) {
    std::vector<int64_t> want(row.size(), 0);
    if (at < want.size()) want[at] = n;
    return want;
  };
  ASSERT_EQ(bins.size(), 6u);
  EXPECT_EQ(bins["Freq 20-160"], only(bins["Freq 20-160"], 129 - 2, 12));  // 4000 / 31 kHz
  EXPECT_EQ(bins["Ncyc 1-31"], only(bins["Ncyc 1-31"], 12 - 1, 12));
  EXPECT_EQ(bins["PRFcat 0-256"], only(bins["PRFcat 0-256"], 50 - 2, 6));  // 300, 700 and 4000 lie beyond
  std::vector<int64_t> nin(127, 0);  // bins 2..128: one count per train and minute
  nin[6 - 2] = 1, nin[12 - 2] = 2, nin[40 - 2] = 1, nin[128 - 2] = 1;
  EXPECT_EQ(bins["NinTrain 0-128"], nin);
  for (const char* label : {"BW 0-31", "SPL/4    "}) {
    const auto& row = bins[label];
    EXPECT_EQ(std::accumulate(row.begin(), row.end(), int64_t{0}), 12) << label;
    EXPECT_EQ(std::count(row.begin(), row.end(), 0), static_cast<long>(row.size()) - 1) << label;
  }
  EXPECT_EQ(bins["BW 0-31"].size(), 32u);
  EXPECT_EQ(bins["SPL/4    "].size(), 257u);

  // After the table, the class counts and the on-minutes stay in the clip list.
  std::vector<std::string> tail;
  for (int i = files::ClipList.Count() - 12; i < files::ClipList.Count(); ++i) tail.push_back(files::ClipList[i]);
  EXPECT_EQ(tail, (std::vector<std::string>{"Q Hi\t6", "Q Mod\t2", "Q Lo\t3", "Q ?\t1", "", "NBHF\t6", "Dolphin\t2",
                                            "Unclass\t1", "Sonar\t3", "total\t12", "", "On Mins\t2"}));
  ExpectTexts({{"AnalysisDPMperDayLbl", "DPM per day 1440.00 (3)"},
               {"TruncatedMinsLbl", "MinsOFFbetweenMinsON = 0"},
               {"CorVN1ClickTotalLbl", "(0 clicks in VN1 file)"}});
}

TEST_F(Vn3StatisticsTest, ClassBarsAndChartsShowTheTrains) {
  Open(Trains(), 2);
  IgnoreFilters();
  Analyse();
  // Quality: Hi 6, Mod 2, Lo 3, ? 1 of at most 80 pixels of the designed page, which start-up
  // scales by 1011/1050 on this screen: 77.
  EXPECT_EQ(BarWidth("Shape49"), 77);
  EXPECT_EQ(BarWidth("Shape50"), 26);
  EXPECT_EQ(BarWidth("Shape51"), 39);
  EXPECT_EQ(BarWidth("Shape52"), 13);
  EXPECT_EQ(C<Shape>("Shape51").GetBrush().Color, Rgb(70, 130, 0));
  // Species: NBHF 6, dolphin 2, sonar 3, unclassed 1.
  ExpectTexts({{"T5", "NBHF"}, {"T6", "dolphin"}, {"T7", "sonar"}, {"T8", ""}});
  EXPECT_EQ(BarWidth("Shape53"), 77);
  EXPECT_EQ(BarWidth("Shape54"), 26);
  EXPECT_EQ(BarWidth("Shape55"), 39);
  EXPECT_EQ(BarWidth("AnalysisUnclassedShape"), 13);
  EXPECT_EQ(BarWidth("Shape56"), 0);

  struct tExpected {
    const char* chart;
    int bins;                    // one bar per bin
    int64_t total;               // the bars' sum
    std::optional<Color> plain;  // the bars' one colour; none: the kHz colour of each bin
  };
  const tExpected expected[] = {
      {"KHZchart", 161, 12, std::nullopt},    {"EndKHzChart", 161, 12, std::nullopt},
      {"SPLChart", 256, 12, Rgb(225, 140, 0)}, {"NcycChart", 32, 12, clBlue},
      {"BWchart", 32, 12, clNavy},             {"NinTrainChart", 129, 5, clGreen},
      {"PRFlowChart", 201, 6, clRed},          {"PRFhiChart", 1000, 5, clRed},  // 4000 counts in bin 2000
      {"OpThreshChart", 9, 2, clRed},
  };
  for (const tExpected& e : expected) {
    SCOPED_TRACE(e.chart);
    const tBarChart& chart = Shown(e.chart);
    ASSERT_EQ(chart.Bars.size(), static_cast<size_t>(e.bins));
    EXPECT_EQ(BarsTotal(chart), e.total);
    for (const tBar& b : chart.Bars)
      EXPECT_EQ(b.Colour, e.plain ? *e.plain : files::KhzColours[b.X]) << b.X;
  }
  EXPECT_EQ(Shown("PRFhiChart").Bars.front().X, 201);
  EXPECT_EQ(Shown("KHZchart").Background, clBlack);

  // On the recording canvas: the 129 kHz bar alone, at its x on the 1..160 axis, in its colour.
  RecordingCanvas canvas(322, 200);
  DrawBarChart(canvas, {0, 0, 322, 200}, Shown("KHZchart"));
  const tBarChartFrame frame = LayOutBarChart(canvas, {0, 0, 322, 200}, Shown("KHZchart"));
  std::vector<Primitive> bars;
  for (const Primitive& p : canvas.Primitives())
    if (p.Kind == Primitive::Op::FillRect && p.Brush.Color != clBlack) bars.push_back(p);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].Brush.Color, files::KhzColours[129]);
  EXPECT_EQ(bars[0].Box.Top, frame.Plot.Top);
  EXPECT_NEAR((bars[0].Box.Left + bars[0].Box.Right) / 2.0, frame.Plot.Left + (129 - 1 + 0.5) * frame.SlotWidth, 1.5);

  // The deadband chart's bars: the two minutes closed by a record, threshold level 0.
  EXPECT_EQ(Shown("OpThreshChart").Bars[0].Y, 2);
}

// The class bars on the page as a screen of each checked size scales it: the longest of each kind
// as long as its captions' column allows, scaled with them, and every bar in its own column.
class Vn3StatisticsOnScreensTest : public Vn3StatisticsTest,
                                   public ::testing::WithParamInterface<testsupport::tScreenSize> {
 protected:
  void SetUp() override {
    RegisterFileStatisticsPage();
    Create(GetParam().Width, GetParam().Height);
  }
};

TEST_P(Vn3StatisticsOnScreensTest, EachBarKeepsToItsColumn) {
  Open(Trains(), 2);
  IgnoreFilters();
  Analyse();
  // Hi and NBHF hold the most clicks: the whole length, twice the quality captions' width and once
  // the species captions'.
  EXPECT_NEAR(BarWidth("Shape49"), 2 * C<Label>("T1").Width(), 1);
  EXPECT_NEAR(BarWidth("Shape53"), C<Label>("T5").Width(), 1);
  EXPECT_TRUE(testsupport::LayoutFits(C<TabSheet>("Analysis")));
}

INSTANTIATE_TEST_SUITE_P(Screens, Vn3StatisticsOnScreensTest, ::testing::ValuesIn(testsupport::kCheckedScreens),
                         [](const ::testing::TestParamInfo<testsupport::tScreenSize>& info) {
                           return testsupport::ScreenText(info.param);
                         });

TEST_F(Vn3StatisticsTest, EncounterSpeciesBarsAndTable) {
  Open(Trains(), 2);
  IgnoreFilters();
  ASSERT_EQ(files::LocalSp[1].EncSpByte, 248);
  C<CheckBox>("Sp1Box").SetChecked(true);
  C<CheckBox>("EncSpUnclassedBox").SetChecked(true);
  ASSERT_TRUE(files::Filters.EncSpInUse);
  C<CheckBox>("PutProfileSummaryOnClip").SetChecked(true);
  Analyse();
  // The header's eight name bytes, zeros read as blanks.
  ExpectTexts({{"T5", "Seal    "}, {"T6", ""}});
  // Seal 6 clicks, unclassed 6: the whole length, scaled.
  EXPECT_EQ(BarWidth("Shape53"), 77);
  EXPECT_EQ(BarWidth("AnalysisUnclassedShape"), 77);
  EXPECT_EQ(C<Shape>("Shape53").GetBrush().Color, files::LocalSp[1].Colour);
  const auto rows = ClipboardRows();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"File", "Hi", "Mod", "Lo", "?", "Seal    ", "", "", "", "", "", "Unclass"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"trains.VN3", "6", "2", "3", "1", "6", "0", "0", "0", "0", "0", "6"}));
}

TEST_F(FileStatisticsTest, MeanTemperatureAlsoBelowZero) {
  // Lisk files hold no temperature below 0.
  const struct {
    int8_t degC;
    const char* vorn;
    const char* lisk;
  } cases[] = {{-3, "Mean temp -3.0C", nullptr}, {0, "", ""}, {7, "Mean temp 7.0C", "Mean temp 7C"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degC);
    VnFile vn = VnOf({1, 1, 1});
    for (VnMinute& m : vn.Minutes) m.Record.DegC = c.degC;
    Open(Vn("t" + std::to_string(c.degC) + ".VN1", vn), 1);
    Choose(2);
    EXPECT_EQ(Text("MeanDegCLbl"), c.vorn);
    if (!c.lisk) continue;
    LkFile lk = LkOf({1, 1, 1});
    for (LkMinute& m : lk.Minutes) m.Record.TempByte = static_cast<uint8_t>(c.degC * 5);
    Open(Lk("t" + std::to_string(c.degC) + ".LK1", lk), 1);
    Choose(2);
    EXPECT_EQ(Text("MeanDegCLbl"), c.lisk);
  }
}

TEST_F(FileStatisticsTest, ALiskFileEmptiesTheThresholdChart) {
  Open(Vn("steps.VN1", VnOf({1, 1, 1})), 1);
  Choose(2);
  ASSERT_EQ(Shown("OpThreshChart").Bars.size(), 9u);
  Open(Lk("lisk.LK1", LkOf({1, 1, 1})), 1);
  Analyse();
  EXPECT_TRUE(Shown("OpThreshChart").Bars.empty());
  EXPECT_TRUE(Shown("EndKHzChart").Bars.empty());
  EXPECT_EQ(BarsTotal(Shown("NcycChart")), 3);
}

// ---- The pass alone.

class tCountingPacer : public tSummaryPacer {
 public:
  bool Poll() override {
    ++polls;
    return false;
  }
  void Step() override { ++steps; }
  int polls = 0, steps = 0;
};

TEST_F(FileStatisticsTest, ValuesBeyondTheLastBinCountInIt) {
  VnFile vn{.Type = VnType::VN3};
  int tick = 0;
  vn.Minutes.push_back({.Items = Train(2, tick, VnTrainRecord{.AvPRF = 4000})});
  Open(Vn("fast.VN3", vn), 1);
  LkFile lk = LkOf({3}, LkType::LK3);
  lk.Header.LK3version = 2;
  for (LkItem& item : lk.Minutes[0].Items) {
    auto& click = std::get<LkClick>(item);
    click.TrnIDn = 5;
    click.V2 = testsupport::LkTrainV2{.avPRF = 3000};
  }
  Open(Lk("fast.LK3", lk), 2);
  IgnoreFilters();
  tCountingPacer pacer;
  for (int FN : {1, 2}) files::GoToTimeInFile(FN, files::Fs[FN].FirstLoggedMin, 0);
  const tFileSummary fast = AccumulateFileSummary(1, SummaryPassFor(1, tGeneration::VN), pacer);
  EXPECT_EQ(fast.Rate[2000], 2);
  const tFileSummary lisk = AccumulateFileSummary(2, SummaryPassFor(2, tGeneration::LK), pacer);
  EXPECT_EQ(lisk.Rate[2000], 3);
  EXPECT_EQ(lisk.TotalClicks, 3);
}

TEST_F(FileStatisticsTest, TheProgressBarStepsByTheSelection) {
  Open(Vn("long.VN1", VnOf(std::vector<int>(250, 0))), 1);
  const int32_t start = files::Fs[1].FirstLoggedMin;
  const struct {
    int32_t minutes;
    tGeneration generation;
    int steps;
  } cases[] = {
      {50, tGeneration::VN, 49},   // step 0: every minute passed
      {50, tGeneration::LK, 49},   // step 1 at least
      {240, tGeneration::VN, 120},  // every second minute
  };
  for (const auto& c : cases) {
    files::RangeStartMin = start;
    files::RangeEndMin = start + c.minutes - 1;
    files::RangeLengthMins = c.minutes;
    tCountingPacer pacer;
    files::GoToTimeInFile(1, start, 0);
    tSummaryPass pass = SummaryPassFor(1, c.generation);
    pass.Generation = tGeneration::VN;  // the VN pass over the VN file, with each generation's step
    const tFileSummary s = AccumulateFileSummary(1, pass, pacer);
    EXPECT_EQ(s.MinutesAnalysed, c.minutes);
    EXPECT_EQ(pacer.steps, c.steps) << c.minutes;
    EXPECT_EQ(pacer.polls, (c.minutes - 2) / 16 + 1);  // at every 16th minute record
  }
}

}  // namespace
}  // namespace analysis
