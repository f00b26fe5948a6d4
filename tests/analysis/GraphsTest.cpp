// The graph command and the correlations, driven through their buttons on files that the
// builders write, drawn on a recording canvas.

#include "display/FilePagesFixture.h"

#include <algorithm>

#include "analysis/CorrelationPage.h"
#include "analysis/GraphPage.h"
#include "display/Hooks.h"
#include "display/Keys.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/LookupTables.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "platform/RecordingCanvas.h"

#include <algorithm>

using namespace platform;
using testsupport::LkClick;
using testsupport::LkFile;
using testsupport::LkMinute;
using testsupport::LkType;
using testsupport::VnClick;
using testsupport::VnFile;
using testsupport::VnItem;
using testsupport::VnTrainClick;
using testsupport::VnType;

namespace analysis {
namespace {

// Drives the graph and correlation commands through their buttons on files the test builders
// write, then checks what a recording canvas captured and what went into the data memo. The
// fixture registers both pages, checks IgnoreFilters, and gives the form a RecordingCanvas while
// keeping a pointer to it, so each test reads the drawn primitives after a click. Helpers set the
// time unit and a slot's graph type, and find texts by content and bars by their x and the band's
// bottom. Most tests open a file, set a unit and click StartBtn before graphing; the correlation
// tests open slots 1 and 2.
class GraphsTest : public displaytest::FilePagesTest {
 protected:
  void SetUp() override {
    RegisterGraphs();
    RegisterCorrelations();
    FilePagesTest::SetUp();
    // With IgnoreFilters checked, the counts follow the clicks as written, whatever filters the
    // form starts with.
    C<CheckBox>("IgnoreFilters").SetChecked(true);
    // The canvas matches the form's client area; the form takes ownership, and rec stays a
    // non-owning pointer to it.
    auto canvas = std::make_unique<RecordingCanvas>(tf->ClientWidth(), tf->ClientHeight());
    rec = canvas.get();
    tf->SetCanvas(std::move(canvas));
  }
  void Unit(display::TDisplayTimeUnit u) {
    display::DisplayTimeUnit = u;
    // The scale is set again after each change of unit so that the screen span follows the new
    // unit.
    display::SetTimeScale();
  }
  // The combo's item index is the graph type. In these tests, 0 is kHz, 1 is click rate, 2 is
  // duration in cycles and 10 is diel click counts.
  void GraphType(int FN, int type) { display::GraphCombos[static_cast<size_t>(FN)]->SetItemIndex(type); }

  std::vector<Primitive> Find(Primitive::Op op, const std::function<bool(const Primitive&)>& match) const {
    // Matches are returned in drawing order, so a later index means a later draw.
    std::vector<Primitive> found;
    for (const Primitive& p : rec->Primitives())
      if (p.Kind == op && match(p)) found.push_back(p);
    return found;
  }
  // The texts drawn, by their position.
  const Primitive* Text(std::string_view text) const {
    // Only the first match in drawing order is returned, and nullptr if none, which is why tests
    // assert presence with EXPECT_NE against nullptr.
    for (const Primitive& p : rec->Primitives())
      if ((p.Kind == Primitive::Op::Text || p.Kind == Primitive::Op::RotatedText) && p.Text == text) return &p;
    return nullptr;
  }
  // The vertical bar drawn up from the band's bottom at x.
  std::vector<Primitive> BarsAt(int x, int FN = 1) const {
    // A bar counts only if it is vertical at x and starts one pixel above the band's FileYbottom.
    const int bottom = files::Fs[FN].FileYbottom - 1;
    return Find(Primitive::Op::Line, [&](const Primitive& p) { return p.From.X == x && p.To.X == x && p.From.Y == bottom; });
  }

  RecordingCanvas* rec = nullptr;
};

// A VN3 file: minute 1 holds twelve clicks of 7 cycles and four of 9, all at a period of 31.
VnFile Vn3Fixture() {
  VnFile f{.Type = VnType::VN3};
  f.Minutes.resize(3);
  int tick = 100'000;
  // The += is done before the assignment, so the first click is at tick 120000 and the sixteenth
  // at 420000; minutes 0 and 2 stay empty.
  for (int i = 0; i < 16; ++i) {
    VnTrainClick c;
    c.Click.Tick = tick += 20'000;
    c.Click.Ncyc = i < 12 ? 7 : 9;
    f.Minutes[1].Items.push_back(c);
  }
  return f;
}

TEST_F(GraphsTest, ADistributionOfAVn3File) {
  Open(Vn("trains.VN3", Vn3Fixture()), 1);
  Unit(display::td30Mins);
  Click("StartBtn");
  // The file's position after going to the screen start is kept, so the checks near the end can
  // show the graph leaves it where it was.
  const files::tRecTime start = files::ScreenStartTime;
  files::GoToTimeInAllFiles(start.Mn, start.FiveMuSec);
  const files::tRecTime standsAt = files::Fs[1].NrTime;
  const int32_t bufPosn = files::Fs[1].BufPosn;

  // Duration bins are 4 pixels apart, so 7 cycles lies at left + 28 and 9 cycles at left + 36.
  GraphType(1, 2);
  C<CheckBox>("PutGraphValuesInResults").SetChecked(true);
  Click("GraphCurrentWindowBtn");

  const files::TFileRec& f = files::Fs[1];
  const int left = display::DisplayLeft;
  // The mode's count of 12 is the full scale: its bar is min(400, band - 50) high, the other a third.
  const double perCount = std::min(400, display::BandHeight - 50) / 12.0;
  const auto at7 = BarsAt(left + 4 * 7), at9 = BarsAt(left + 4 * 9);
  ASSERT_EQ(at7.size(), 1u);
  ASSERT_EQ(at9.size(), 1u);
  // In a short band the tallest bar is clipped at DisplayTop.
  EXPECT_EQ(at7[0].To.Y, std::max(display::DisplayTop, f.FileYbottom - 1 - static_cast<int>(files::RoundHalfEven(12 * perCount))));
  EXPECT_EQ(at9[0].To.Y, f.FileYbottom - 1 - static_cast<int>(files::RoundHalfEven(4 * perCount)));
  EXPECT_EQ(at7[0].Pen.Width, 1);

  const Primitive* title = Text("Duration (N of cycles)");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Kind, Primitive::Op::RotatedText);
  EXPECT_EQ(title->Degrees, 90);
  EXPECT_EQ(title->From, (Point{left - 24, f.FileYbottom + 2}));
  const Primitive* n = Text("n= 16");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->From, (Point{left + 300, f.FileYTop + 80}));
  const Primitive* mode = Text("Mode @ 7");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->From, (Point{left + 300, f.FileYTop + 110}));
  // The texts go over the bars, which reach them in a tall band.
  const std::vector<Primitive>& drawn = rec->Primitives();
  // The bar for 9 cycles is searched from the end, so its last drawing is the one found.
  const auto lastBar = std::find_if(drawn.rbegin(), drawn.rend(), [&](const Primitive& p) {
    return p.Kind == Primitive::Op::Line && p.From.X == left + 4 * 9 && p.From.Y == f.FileYbottom - 1;
  });
  ASSERT_NE(lastBar, drawn.rend());
  // The primitives lie in one vector, so a higher address means the text was drawn after the bar.
  for (const Primitive* text : {n, mode}) EXPECT_GT(text, &*lastBar) << text->Text;

  const auto rows = testsupport::ReadTableAsCsv(C<Memo>("DataMemo").Lines().Text(), scratch.Path());
  // There are 257 rows: a header and bins 0 to 255. Bin i sits in row i + 1, so rows[8] holds 7
  // cycles.
  ASSERT_EQ(rows.size(), 257u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Duration (N of cycles)", "Unsmoothed", "Smoothed"}));
  EXPECT_EQ(rows[8], (std::vector<std::string>{"7", "12", "12"}));
  EXPECT_EQ(rows[10], (std::vector<std::string>{"9", "4", "4"}));

  EXPECT_TRUE(display::GraphShown);
  EXPECT_FALSE(display::GraphBeingDrawn);
  EXPECT_TRUE(files::ScreenDrawn);
  EXPECT_TRUE(files::ScalesNeedRedraw);
  EXPECT_EQ(f.NrTime, standsAt);
  EXPECT_EQ(f.BufPosn, bufPosn);
  EXPECT_TRUE(f.KHZvalsNeeded && f.BWvalsNeeded && f.NBHFiValsNeeded);

  // Over the graph the read-out names the bin under the pointer: click rates on the log scale.
  GraphType(1, 1);
  // Pointer x 41 names bin 20, as x 201 names bin 100 in the raw-file test. For a train file the
  // bin is read back through InvLogAmp.
  EXPECT_EQ(display::Hooks.GraphPointerText(1, 41), " " + std::to_string(files::InvLogAmp[20]) + " Clicks/s (PRF) ");

  // kHz: smoothed, thick bars in the kHz colours; the click kHz of a period of 31 is 129.
  rec->Clear();
  GraphType(1, 0);
  Click("GraphCurrentWindowBtn");
  // Smoothing spreads bin 129 up to two bins either side, so 131 has a bar and 132 has none.
  for (int khz : {127, 129, 131}) {
    const auto bars = BarsAt(left + 4 * khz);
    ASSERT_EQ(bars.size(), 1u) << khz;
    EXPECT_EQ(bars[0].Pen.Color, files::KhzColours[khz]) << khz;
    EXPECT_EQ(bars[0].Pen.Width, 4);
  }
  EXPECT_TRUE(BarsAt(left + 4 * 132).empty());
  EXPECT_NE(Text("Mode @ 129"), nullptr);
  EXPECT_NE(Text("n= 16"), nullptr);
}

TEST_F(GraphsTest, ClickRatesOfRawFilesHaveLinearBinsAndLabels) {
  // A click every 10 ms: 100 clicks/s, bin 100 of a raw file.
  VnFile f{.Type = VnType::VN1};
  f.Minutes.resize(3);
  // Ticks are 5 µs each, so 2000 ticks apart gives 10 ms.
  for (int i = 0; i < 40; ++i) f.Minutes[1].Items.push_back(VnClick{.Tick = 100'000 + i * 2000});
  Open(Vn("rate.VN1", f), 1);
  Unit(display::td30Mins);
  Click("StartBtn");
  GraphType(1, 1);
  Click("GraphCurrentWindowBtn");
  const int left = display::DisplayLeft;
  EXPECT_NE(Text("Mode @ 100"), nullptr);
  const Primitive* label = Text("|100/s");
  ASSERT_NE(label, nullptr);
  // Raw-rate bins are 2 pixels wide, and the label starts one pixel left of its bar.
  EXPECT_EQ(label->From.X, left + 2 * 100 - 1);
  EXPECT_EQ(BarsAt(left + 2 * 100).size(), 1u);
  // The first click, after tick 0, counts at 200000 / 100000 = 2 clicks/s.
  EXPECT_EQ(BarsAt(left + 2 * 2).size(), 1u);
  EXPECT_EQ(display::Hooks.GraphPointerText(1, 201), " 100 Clicks/s (PRF) ");
}

TEST_F(GraphsTest, ShiftF7LeavesOutTheRawFilesAndF7GraphsAgain) {
  VnFile f{.Type = VnType::VN1};
  f.Minutes.resize(3);
  for (int i = 0; i < 16; ++i) f.Minutes[1].Items.push_back(VnClick{.Tick = 100'000 + i * 2000});
  Open(Vn("raw.VN1", f), 1);
  Unit(display::td30Mins);
  Click("StartBtn");
  // The handler takes key by reference, so it is set again before the second press.
  int key = vkF7;
  // Shift+F7 flips OmitLK1VN1fromGraphs. With only a raw file open, the first press leaves nothing
  // to graph, and the second press graphs again.
  display::TF_FormKeyUp(tf.get(), key, ssShift);
  EXPECT_TRUE(C<CheckBox>("OmitLK1VN1fromGraphs").Checked());
  EXPECT_FALSE(display::GraphShown);
  EXPECT_EQ(Text("n= 16"), nullptr);
  key = vkF7;
  display::TF_FormKeyUp(tf.get(), key, ssShift);
  EXPECT_FALSE(C<CheckBox>("OmitLK1VN1fromGraphs").Checked());
  EXPECT_TRUE(display::GraphShown);
  EXPECT_NE(Text("n= 16"), nullptr);
}

TEST_F(GraphsTest, NoOpenSlotDrawsNoGraph) {
  // No slot is open here, so the click draws nothing and leaves the big label empty.
  Click("GraphCurrentWindowBtn");
  EXPECT_FALSE(display::GraphShown);
  EXPECT_FALSE(display::GraphBeingDrawn);
  EXPECT_EQ(C<Label>("BigLbl").Caption(), "");
}

// A graph of a screen that a unit label chose without drawing it takes that screen as the one on
// display: it starts where it would be drawn, from the first minute of its column.
TEST_F(GraphsTest, AGraphOfAChosenMinuteScreenTakesItAsTheScreenOnDisplay) {
  Open(Vn("trains.VN3", Vn3Fixture()), 1);
  Unit(display::td30Mins);
  Click("StartBtn");
  // Clicking this unit label chooses a screen without drawing it; the graph below must take that
  // screen as drawn.
  C<Label>("Lbl5min").Click();
  ASSERT_EQ(files::ScreenOnShow, files::tScreenOnShow::Chosen);
  const files::tRecTime end = files::ScreenEndTime;
  Click("GraphCurrentWindowBtn");
  EXPECT_EQ(files::ScreenOnShow, files::tScreenOnShow::Drawn);
  EXPECT_EQ(display::ShownScreenEnd(), end);
  // The expected start is one screen span before the chosen end, moved to the first minute of its
  // column.
  const int32_t start = files::RecTimeSub(end, display::ScreenSpan).Mn;
  EXPECT_EQ(display::ShownScreenStart(), (files::tRecTime{display::MinuteScreenFirstMin(start), 0}));
}

TEST_F(GraphsTest, DielGraphsNeedAWholeDayAndAStoppedOneRestoresDecoding) {
  VnFile f{.Type = VnType::VN1};
  f.Minutes.resize(3 * 1440);
  // One click every 5 minutes gives 288 clicks a day over three days.
  for (int m = 0; m < 3 * 1440; m += 5) f.Minutes[static_cast<size_t>(m)].Items = {VnClick{.Tick = 1000}};
  Open(Vn("days.VN1", f), 1);
  GraphType(1, 10);

  // A one-minute screen holds less than a day, so the diel graph refuses with a message.
  Unit(display::td1Min);
  Click("StartBtn");
  Click("GraphCurrentWindowBtn");
  EXPECT_NE(Text("Less than 1 whole day of data. Diel distribution not calculated"), nullptr);
  EXPECT_FALSE(display::GraphShown);

  Unit(display::tdWk);
  Click("StartBtn");
  const files::tRecTime start = files::ScreenStartTime;
  // The stop is queued to be seen while the graph runs. The stopped run must restore the decode
  // flags, hide the progress bar, clear StopRequested and not leave the file before the screen
  // start.
  Post([] { files::StopRequested = true; });
  Click("GraphCurrentWindowBtn");
  const files::TFileRec& slot = files::Fs[1];
  EXPECT_TRUE(slot.KHZvalsNeeded && slot.BWvalsNeeded && slot.NBHFiValsNeeded);
  EXPECT_FALSE(C<Shape>("PbarShape").Visible());
  EXPECT_FALSE(display::GraphShown);
  EXPECT_FALSE(files::StopRequested);
  EXPECT_GE(slot.NrTime.Mn, start.Mn);

  // Not stopped: whole days from the first midnight, 288 clicks a day in hourly bars.
  rec->Clear();
  Click("GraphCurrentWindowBtn");
  EXPECT_TRUE(display::GraphShown);
  const int left = display::DisplayLeft;
  // Diel bars are filled rectangles standing on FileYbottom: 24 hourly bars, 29 pixels wide, on
  // 30-pixel steps from DisplayLeft.
  const auto bars = Find(Primitive::Op::FillRect, [&](const Primitive& p) { return p.Box.Bottom == slot.FileYbottom; });
  EXPECT_EQ(bars.size(), 24u);
  for (const Primitive& b : bars) {
    EXPECT_EQ(b.Box.Width(), 29);
    EXPECT_EQ((b.Box.Left - left) % 30, 0);
  }
  EXPECT_NE(Text(" average N of clicks"), nullptr);
}

// ---- Correlations.

// A train file of `counts[m]` clicks in minute m.
LkFile Lk3Counts(const std::vector<int>& counts) {
  LkFile f{.Type = LkType::LK3};
  for (int n : counts) {
    LkMinute m;
    // The clicks of a minute are 3000 ticks apart and all carry train number 1.
    for (int i = 0; i < n; ++i) m.Items.push_back(LkClick{.Tick = 1000 + i * 3000, .TrnIDn = 1});
    f.Minutes.push_back(m);
  }
  return f;
}

std::vector<int> Irregular(int minutes) {
  std::vector<int> counts;
  // A fixed seed gives the same counts on every run. Each count is taken from bits 16 up of a
  // linear congruential step and lies in 0 to 8.
  uint32_t x = 12345;
  for (int i = 0; i < minutes; ++i) {
    x = x * 1103515245u + 12345u;
    counts.push_back(static_cast<int>((x >> 16) % 9));
  }
  return counts;
}

// The same counts in a VN3 file.
VnFile Vn3Counts(const std::vector<int>& counts) {
  VnFile f{.Type = VnType::VN3};
  for (int n : counts) {
    testsupport::VnMinute m;
    for (int i = 0; i < n; ++i) {
      VnTrainClick c;
      c.Click.Tick = 1000 + i * 3000;
      m.Items.push_back(c);
    }
    f.Minutes.push_back(m);
  }
  return f;
}

TEST_F(GraphsTest, IdenticalVn3FilesCorrelateToo) {
  for (int FN : {1, 2}) Open(Vn("same" + std::to_string(FN) + ".VN3", Vn3Counts(Irregular(300))), FN);
  Unit(display::td1Min);
  C<CheckBox>("PutGraphValuesInResults").SetChecked(true);
  Click("CCFBtn");
  EXPECT_TRUE(Messages().empty());
  const auto lines = MemoLines("DataMemo");
  ASSERT_GE(lines.size(), 6u);
  EXPECT_TRUE(lines[5].starts_with("0\t")) << lines[5];
}

TEST_F(GraphsTest, IdenticalTrainFilesCorrelateBestAtLagZero) {
  for (int FN : {1, 2}) Open(Lk("same" + std::to_string(FN) + ".LK3", Lk3Counts(Irregular(300))), FN);
  Unit(display::td1Min);
  C<CheckBox>("PutGraphValuesInResults").SetChecked(true);
  Click("CCFBtn");
  EXPECT_TRUE(Messages().empty());
  const auto rows = testsupport::ReadTableAsCsv(C<Memo>("DataMemo").Lines().Text(), scratch.Path());
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(rows[0][0], "Cross-correlation of same1.LK3 and same2.LK3");
  // Row 2 reads back the bin size of 1 minute set by td1Min, with a 3-bin rolling average.
  EXPECT_EQ(rows[2], (std::vector<std::string>{"Bin size ", "1", "3 bin rolling average"}));
  EXPECT_EQ(rows[4], (std::vector<std::string>{"offset of fMax correlation", "Value"}));
  ASSERT_EQ(rows[5].size(), 2u);
  EXPECT_EQ(rows[5][0], "0");
  EXPECT_NEAR(std::stod(rows[5][1]), 1.0, 1e-5);
  // Seven lines of heading and summary come first, then one row for each lag.
  EXPECT_EQ(rows.size(), 7u + 241u);  // lags -120..+120
  EXPECT_NE(Text("Peak correlation at 0mins"), nullptr);
  EXPECT_NE(Text("N (length) 120"), nullptr);
  EXPECT_EQ(C<Button>("CCFBtn").Caption(), "cross-correlation");
  // The curve is red; grid lines left of lag 0 silver, from it on black.
  EXPECT_FALSE(Find(Primitive::Op::Line, [](const Primitive& p) { return p.Pen.Color == clRed; }).empty());
  // Lags are 4 pixels apart, with 120 lags left of zero.
  const int lag0 = display::DisplayLeft + 4 * 120 - 1;
  const auto grid = Find(Primitive::Op::Line, [&](const Primitive& p) {
    return p.From.X == p.To.X && p.From.Y == display::DisplayBottom && p.To.Y == display::DisplayTop;
  });
  ASSERT_FALSE(grid.empty());
  // Grid lines run the full display height; their colour tells which side of lag 0 they are on.
  for (const Primitive& g : grid) EXPECT_EQ(g.Pen.Color, g.From.X < lag0 ? Rgb(192, 192, 192) : clBlack) << g.From.X;
}

TEST_F(GraphsTest, CrossCorrelationRefusals) {
  struct tCase {
    const char* name;
    int minutes;
    LkType type;
    std::string message;
  };
  const std::string few = "Too few samples at this bin size. \r\nBin size = the number of minutes grouped on the Xscale display";
  const tCase cases[] = {
      {"10 minutes: a window of no bins", 10, LkType::LK3, few},
      {"12 minutes", 12, LkType::LK3, few},
      {"200 minutes: still no window", 200, LkType::LK3, few},
      {"raw files", 300, LkType::LK1, "Files 1 and 2 must be LK3 or VN3 files \r\nand must overlap in time"},
  };
  for (const tCase& t : cases) {
    SCOPED_TRACE(t.name);
    // Slots are closed for each case so that files from the case before do not stay open.
    files::CloseAllFileSlots();
    for (int FN : {1, 2}) {
      LkFile f = Lk3Counts(Irregular(t.minutes));
      f.Type = t.type;
      // The LK1 case keeps the same counts but writes a raw file, which cross-correlation refuses
      // whatever its length.
      Open(Lk(std::string(t.name) + std::to_string(FN) + (t.type == LkType::LK3 ? ".LK3" : ".LK1"), f), FN);
    }
    Unit(display::td1Min);
    // Dialog records are cleared so that Messages holds only this case's message.
    env.dialogs.ClearRecords();
    Click("CCFBtn");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], t.message);
  }
  // After the refusals the page control still shows FilesAndDisplay.
  EXPECT_EQ(C<PageControl>("pp").ActivePage()->Name(), "FilesAndDisplay");
}

TEST_F(GraphsTest, AutoCorrelationOfTheActionFileOverTheRange) {
  struct tCase {
    const char* name;
    int minutes;
    display::TDisplayTimeUnit unit;
    bool computed;
    std::string binLine;
  };
  const tCase cases[] = {
      {"9 bins", 9, display::td1Min, false, ""},
      {"10 bins", 10, display::td1Min, true, "Bin size \t1"},
      {"tides", 2000, display::tdTides, true, "Bin size \t93"},
  };
  for (const tCase& t : cases) {
    SCOPED_TRACE(t.name);
    files::CloseAllFileSlots();
    VnFile f{.Type = VnType::VN1};
    f.Minutes.resize(static_cast<size_t>(t.minutes));
    const std::vector<int> counts = Irregular(t.minutes);
    for (int m = 0; m < t.minutes; ++m)
      for (int i = 0; i < counts[static_cast<size_t>(m)]; ++i)
        f.Minutes[static_cast<size_t>(m)].Items.push_back(VnClick{.Tick = 1000 + i * 5000});
    Open(Vn(std::string(t.name) + ".VN1", f), 1);
    files::FileForAction = 1;
    Unit(t.unit);
    C<CheckBox>("PutGraphValuesInResults").SetChecked(true);
    C<Memo>("DataMemo").Lines().Clear();
    env.dialogs.ClearRecords();
    rec->Clear();
    Click("acFBtn");
    // The auto-correlation must leave batch mode off and its button caption restored, whether or
    // not it computed.
    EXPECT_FALSE(files::BatchRunning);
    EXPECT_EQ(C<Button>("acFBtn").Caption(), "auto-correlation");
    if (!t.computed) {
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0],
                "Too few minutes for this bin size. \r\nBin size = the number of minutes grouped on the Xscale display");
      continue;
    }
    EXPECT_TRUE(Messages().empty());
    const auto lines = MemoLines("DataMemo");
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], std::string("Auto-correlation of ") + t.name + ".VN1");
    EXPECT_EQ(lines[3], t.binLine);
    EXPECT_EQ(lines[6], "1.00000");  // r(0)
    // At most one lag line is marked with a trailing tab and #.
    EXPECT_LE(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.ends_with("\t#"); }), 1);
  }
  // The tides unit labels every 8 lags in quarter tides.
  EXPECT_NE(Text("2t"), nullptr);
  EXPECT_EQ(Text("1t"), nullptr);
}

}  // namespace
}  // namespace analysis
