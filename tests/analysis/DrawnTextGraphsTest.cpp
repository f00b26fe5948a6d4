// The texts of the graphs, the correlations and the array viewer as the display's image shows them,
// at both checked screen sizes: each whole inside the area that its drawing clears and inside the
// window, apart from the others, and not hidden by what is drawn after it.

#include "display/FilePagesFixture.h"

#include "analysis/ArrayFile.h"
#include "analysis/ArrayViewer.h"
#include "analysis/CorrelationPage.h"
#include "analysis/GraphPage.h"
#include "analysis/TimeIntervalClustering.h"
#include "display/Hooks.h"
#include "display/Keys.h"
#include "display/Layout.h"
#include "display/PlotArea.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/SharedState.h"
#include "platform/RecordingCanvas.h"
#include "support/DrawnTextCheck.h"
#include "support/HeadlessProgram.h"
#include "support/SixFiles.h"
#include "support/SyntheticDeployment.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace platform;
using testsupport::tScreenSize;
using testsupport::VnClick;
using testsupport::VnFile;
using testsupport::VnTrainClick;
using testsupport::VnType;

namespace analysis {
namespace {

constexpr int32_t kFirstDay = 44000 * 1440;

// Three days of trains from `start`: three clicks every fourth minute whose periods, cycles and
// amplitudes wander, many of them above the diel graphs' full scales.
VnFile ThreeDays(int32_t start, int32_t yebId) {
  VnFile f{.Type = VnType::VN3, .Start = start};
  f.Header.YEBID = yebId;
  f.Minutes.resize(3 * 1440);
  for (int m = 0; m < 3 * 1440; m += 4) {
    const int k = m / 4;
    for (int i = 0; i < 3; ++i) {
      VnTrainClick c;
      c.Click.Tick = 100'000 + i * 30'000;
      c.Click.IPIatMax = 16 + (k * 7 + i * 3) % 25;
      c.Click.IPIbefore = c.Click.IPIatMax + (k + i) % 9 - 4;
      c.Click.IPIpreMax = c.Click.IPIatMax + 2;
      c.Click.IPIplus1 = c.Click.IPIatMax + 1;
      c.Click.IPIplus2 = c.Click.IPIatMax + 3;
      c.Click.Ncyc = static_cast<uint8_t>(20 + (k * 5 + i) % 40);
      c.Click.Amp = static_cast<uint8_t>(40 + (k * 3 + i) % 120);
      f.Minutes[static_cast<size_t>(m)].Items.push_back(c);
    }
  }
  return f;
}

// A busy week on one VN3 file: four clicks a minute, nearly all of one peak IPI, so that the
// IPI-trend profile's counts' line is scaled far down. Written once for every case.
struct tBusyWeek {
  ~tBusyWeek() {
    std::error_code ec;
    if (!Dir.empty()) std::filesystem::remove_all(Dir, ec);
  }
  std::filesystem::path Dir, Path;
};

const tBusyWeek& BusyWeek() {
  static tBusyWeek week;
  if (week.Dir.empty()) {
    week.Dir = std::filesystem::temp_directory_path() / ("vorn-busy-week-" + std::to_string(::getpid()));
    std::filesystem::create_directories(week.Dir);
    VnFile f{.Type = VnType::VN3, .Start = kFirstDay};
    f.Header.FollowingMinValsSet = true;
    f.Minutes.resize(7 * 1440);
    for (size_t m = 0; m < f.Minutes.size(); ++m)
      for (int i = 0; i < 4; ++i) {
        VnTrainClick c;
        c.Click.Tick = 100'000 + i * 30'000;
        c.Click.IPIatMax = m % 50 == 0 ? 30 + i : 40;
        c.Click.IPIbefore = c.Click.IPIatMax + static_cast<int>(m + i) % 9 - 4;
        c.Click.IPIpreMax = c.Click.IPIatMax + 2;
        c.Click.IPIplus1 = c.Click.IPIatMax + 1;
        c.Click.IPIplus2 = c.Click.IPIatMax + 3;
        f.Minutes[m].Items.push_back(c);
      }
    week.Path = testsupport::WriteVnFile(week.Dir / "busy.VN3", f).DataPath;
  }
  return week;
}

class DrawnTextGraphsTest : public displaytest::FilePagesTest, public ::testing::WithParamInterface<tScreenSize> {
 protected:
  void SetUp() override {
    RegisterGraphs();
    RegisterCorrelations();
    RegisterArrayViewer();
    RegisterTimeIntervalClustering();
    Create(GetParam().Width, GetParam().Height);
    C<CheckBox>("IgnoreFilters").SetChecked(true);
  }
  void TearDown() override {
    ArrayImage.reset();
    files::ArrayViewActive = false;
  }
  // Two VN3 files of three days, the second starting a day after the first.
  void OpenTwoFiles() {
    Open(Vn("north.VN3", ThreeDays(kFirstDay, 1234)), 1);
    Open(Vn("south.VN3", ThreeDays(kFirstDay + 1440, 5678)), 2);
  }
  // Six files as a user opens them: a VN1 with its VN3, an LK1, a second pair and a VN3 alone.
  void OpenSixFiles() {
    const testsupport::tSixFiles& six = testsupport::SixFiles();
    for (size_t i = 0; i < six.Paths.size(); ++i) Open(six.Paths[i], static_cast<int>(i) + 1);
  }
  void Unit(display::TDisplayTimeUnit u) {
    display::DisplayTimeUnit = u;
    display::SetTimeScale();
  }
  const RasterCanvas& Image() { return *tf->BackingImage(); }
  Rect Window() const { return {0, 0, tf->ClientWidth(), tf->ClientHeight()}; }

  // The texts drawn by `draw`.
  std::vector<DrawnText> Logged(const std::function<void()>& draw) { return testsupport::TextsDrawnBy(tf->GetCanvas(), draw); }
  // The faults of the texts in their areas, and of texts that later drawing hid.
  std::vector<std::string> Faults(const std::vector<DrawnText>& texts, const std::vector<testsupport::TextArea>& areas) {
    return testsupport::TextFaultsInImage(Image(), texts, areas, Window(), {"|"});
  }
  // The first row under the display that the status panel covers.
  int ShownBottom() {
    const Panel& status = C<Panel>("StatusPanel");
    return status.Visible() ? status.Top() : tf->ClientHeight();
  }
  // What the graph command clears and shows: the display with its scale column, between the
  // slider above and the status panel below.
  Rect GraphArea() {
    return {display::DisplayAreaLeft, display::DisplayTop, display::DisplayRight + 55, ShownBottom()};
  }
  // What the correlations clear: the display and the strip below it, right of the control panel.
  Rect CorrelationArea() { return {display::DisplayAreaLeft, display::DisplayTop, tf->ClientWidth(), ShownBottom()}; }
  // Each open band's own areas: the strip of titles left of it, whose titles read at no less than
  // the face's smallest legible size, the band and the strip of axis labels under it.
  std::vector<testsupport::TextArea> BandAreas() {
    const Rect g = GraphArea();
    const int legible = SmallestLegiblePixelSize(Font{});
    std::vector<testsupport::TextArea> areas;
    for (int FN = 1; FN <= files::MaxFileSlots; ++FN) {
      const files::TFileRec& f = files::Fs[FN];
      if (!f.Open) continue;
      const std::string n = " of File " + std::to_string(FN);
      areas.push_back({"the title" + n,
                       {display::DisplayLeft - 36, f.FileYTop, display::DisplayLeft - 1, f.FileYbottom + 4},
                       false,
                       false,
                       legible});
      areas.push_back({"the band" + n, {display::DisplayLeft - 1, f.FileYTop, g.Right, f.FileYbottom + 1}});
      areas.push_back({"the axis" + n, {display::DisplayLeft - 1, f.FileYbottom + 1, g.Right, f.FileYbottom + 19}});
    }
    return areas;
  }
  const DrawnText* Find(const std::vector<DrawnText>& texts, const std::string& text) {
    for (const DrawnText& t : texts)
      if (t.Text == text) return &t;
    return nullptr;
  }
};

// A graph of each kind in each of the two bands: distributions with their texts at the offsets of
// their types, the IPI-trend profile, and diel graphs whose bars pass their full scale.
TEST_P(DrawnTextGraphsTest, EachGraphKindLiesWholeInTheDisplayAndInView) {
  OpenTwoFiles();
  Unit(display::tdWk);
  Click("StartBtn");
  struct Case {
    int type1, type2;
    const char* shown;  // a text that the graphs must show
  } const cases[] = {
      {22, 0, "bars: 25-75 centiles"},
      {13, 11, "north.VN3   n = 3,240 "},
      {1, 3, "SPL (sound pressure level)    south.VN3"},
      {10, 17, " average N of clicks"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.type1) + " and " + std::to_string(k.type2));
    display::GraphCombos[1]->SetItemIndex(k.type1);
    display::GraphCombos[2]->SetItemIndex(k.type2);
    const std::vector<DrawnText> texts = Logged([&] { Click("GraphCurrentWindowBtn"); });
    EXPECT_NE(Find(texts, k.shown), nullptr) << k.shown;
    const std::vector<std::string> faults = Faults(texts, {{"display", GraphArea()}});
    EXPECT_TRUE(faults.empty()) << testsupport::JoinFaults(faults);
  }
}

// Six files on the display: every graph kind in every band, and the diel kinds on a screen of
// less than a day, each text inside its band, the strip of axis labels under it or the title
// strip beside it.
TEST_P(DrawnTextGraphsTest, WithSixFilesEachGraphKeepsToItsBand) {
  OpenSixFiles();
  struct Round {
    display::TDisplayTimeUnit unit;
    int kinds[6];       // of slots 1 to 6
    const char* shown;  // a text that the graphs must show
  } const rounds[] = {
      {display::tdWk, {3, 4, 5, 6, 7, 8}, "SPL (sound pressure level)    Bay 1.VN1"},
      {display::tdWk, {9, 10, 11, 12, 13, 14}, " average N of clicks"},
      {display::tdWk, {15, 16, 17, 18, 19, 20}, "Too few values to display"},
      {display::tdWk, {21, 22, 23, 0, 1, 2}, "PkIPI - Pkminus1    Bay 1.VN3"},
      // The IPI-trend profile of a VN1 file, which has no IPI before its clicks, under the axis
      // labels of a distribution; slots 5 and 6 graph it as kHz.
      {display::tdWk, {22, 0, 22, 22, 22, 22}, "PkIPI - beforeClk IPI    Bay 1.VN1"},
      {display::td1Min, {10, 11, 12, 13, 14, 15}, "Less than 1 whole day of data. Diel distribution not calculated"},
  };
  for (const Round& r : rounds) {
    SCOPED_TRACE("round " + std::to_string(&r - rounds));
    Unit(r.unit);
    Click("StartBtn");
    for (int FN = 1; FN <= 6; ++FN) display::GraphCombos[static_cast<size_t>(FN)]->SetItemIndex(r.kinds[FN - 1]);
    const std::vector<DrawnText> texts = Logged([&] { Click("GraphCurrentWindowBtn"); });
    EXPECT_NE(Find(texts, r.shown), nullptr) << r.shown;
    const std::vector<std::string> faults = Faults(texts, BandAreas());
    EXPECT_TRUE(faults.empty()) << testsupport::JoinFaults(faults);
  }
}

// A busy week scales the IPI-trend profile's counts far down: its two notes still stand a line
// apart, each on its own side of the profile's centre line.
TEST_P(DrawnTextGraphsTest, IpiTrendNotesStandApartOnABusyWeek) {
  Open(BusyWeek().Path, 1);
  Unit(display::tdWk);
  Click("StartBtn");
  display::GraphCombos[1]->SetItemIndex(22);
  const std::vector<DrawnText> texts = Logged([&] { Click("GraphCurrentWindowBtn"); });
  const DrawnText* above = Find(texts, "+100 = 25us less than IPI of Peak");
  const DrawnText* below = Find(texts, "-100 = 25us more than IPI of Peak");
  ASSERT_NE(above, nullptr);
  ASSERT_NE(below, nullptr);
  const files::TFileRec& f = files::Fs[1];
  const int centre = f.FileYbottom - (display::BandHeight - 20) / 2;
  EXPECT_LE(above->Box.Bottom, centre);
  EXPECT_GT(below->Box.Top, centre);
  const std::vector<std::string> faults = Faults(texts, BandAreas());
  EXPECT_TRUE(faults.empty()) << testsupport::JoinFaults(faults);
}

// Key Q writes the TIC value of each of the three VN3 files in its band, where it is read with the
// control and status panels shown and with them hidden.
TEST_P(DrawnTextGraphsTest, TicValuesStandInTheirBandsWithThePanelsShownOrHidden) {
  OpenSixFiles();
  Unit(display::tdWk);
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "panels shown" : "panels hidden");
    ASSERT_EQ(C<Panel>("ControlPanel").Visible(), shown);
    Click("StartBtn");
    const std::vector<DrawnText> texts = Logged([&] {
      int key = 'Q';
      RunEvent([&] { display::TF_FormKeyUp(tf.get(), key, ssCtrl); });
    });
    int values = 0;
    for (const DrawnText& t : texts) values += t.Text.rfind("TIC value = ", 0) == 0;
    EXPECT_EQ(values, 3);
    const std::vector<std::string> faults = Faults(texts, BandAreas());
    EXPECT_TRUE(faults.empty()) << testsupport::JoinFaults(faults);
    display::TF_ShowControlsLblClick(tf.get());
    display::TF_ShowDisplayStatusPanelLblClick(tf.get());
  }
}

// The cross-correlation leaves the control panel shown: its "earlier" labels stand in the display,
// right of the panel, and its texts lie in the area it clears.
TEST_P(DrawnTextGraphsTest, CrossCorrelationLabelsLieInTheDisplay) {
  OpenTwoFiles();
  Unit(display::td1Min);
  env.dialogs.ClearRecords();
  const std::vector<DrawnText> texts = Logged([&] { Click("CCFBtn"); });
  ASSERT_TRUE(Messages().empty()) << Messages().front();
  for (const char* label : {"5678 earlier", "1234 earlier"}) {
    const DrawnText* t = Find(texts, label);
    ASSERT_NE(t, nullptr) << label;
    EXPECT_GE(t->Box.Left, display::DisplayLeft) << label;
  }
  const std::vector<std::string> faults = Faults(texts, {{"correlation", CorrelationArea()}});
  EXPECT_TRUE(faults.empty()) << testsupport::JoinFaults(faults);
}

// The auto-correlation's block of texts starts right of the axis labels beside it.
TEST_P(DrawnTextGraphsTest, AutoCorrelationTextsStandApartFromTheAxisLabels) {
  OpenTwoFiles();
  Unit(display::td1Min);
  files::FileForAction = 1;
  env.dialogs.ClearRecords();
  const std::vector<DrawnText> texts = Logged([&] { Click("acFBtn"); });
  ASSERT_TRUE(Messages().empty()) << Messages().front();
  ASSERT_NE(Find(texts, "X axis = time lag,  Y axis = correlation"), nullptr);
  const std::vector<std::string> faults = Faults(texts, {{"correlation", CorrelationArea()}});
  EXPECT_TRUE(faults.empty()) << testsupport::JoinFaults(faults);
}

// A grid of 12 rows across and 3 columns down, so that its width sets the cells: the legend, the
// colour key and the minute's texts lie right of the grid and inside the display.
TEST_P(DrawnTextGraphsTest, ArrayViewerKeyAndLegendLieInTheDisplay) {
  constexpr int kFrames = 12;
  std::vector<uint8_t> bytes(static_cast<size_t>(kArrayHeaderBytes + kFrames * 36 * kArrayCellBytes), 0);
  const tArrayHeader h = ArrayHeaderBytes(3, 12, kFirstDay, kFirstDay + kFrames - 1);
  std::copy(h.begin(), h.end(), bytes.begin());
  for (int frame = 0; frame < kFrames; ++frame)
    for (int cell = 0; cell < 36; ++cell) {
      uint8_t* j = &bytes[static_cast<size_t>(kArrayHeaderBytes + (frame * 36 + cell) * kArrayCellBytes)];
      j[0] = static_cast<uint8_t>(0x80 | ((frame + cell) % 3 == 0 ? 0x15 : 0));
      j[1] = static_cast<uint8_t>(60 + (cell * 5) % 150);
      j[2] = static_cast<uint8_t>(cell % 40);
      j[6] = cell % 4 == 0 ? 0x80 | 0x0A : 0;
      j[7] = 120;
      j[8] = 10;
    }
  const auto path = At("grid.arr");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  env.dialogs.ChooseFiles({path.string()});
  Click("StartGridFile");
  ASSERT_TRUE(files::ArrayViewActive);
  // A minute with its legend and the key, as a step of the display draws them.
  const std::vector<DrawnText> texts = Logged([] {
    display::Hooks.ShowNextArrayMinute();
    display::Hooks.ShowArrayViewColours();
  });
  ASSERT_NE(Find(texts, "220        "), nullptr) << "the key's last label";
  ASSERT_NE(Find(texts, "grid.arr"), nullptr);
  const Rect display{display::DisplayLeft, display::DisplayTop, display::DisplayRight, display::DisplayBottom};
  const std::vector<std::string> faults = Faults(texts, {{"array display", display}});
  EXPECT_TRUE(faults.empty()) << testsupport::JoinFaults(faults);
}

// A display narrower than the IPI-trend profile's 1,016 pixels: a window of 1024 x 768 with the
// control panel shown, drawn on a recording canvas.
class NarrowDisplayGraphTest : public displaytest::FilePagesTest {
 protected:
  void SetUp() override {
    RegisterGraphs();
    Create(1024, 768);
    C<CheckBox>("IgnoreFilters").SetChecked(true);
    auto canvas = std::make_unique<RecordingCanvas>(tf->ClientWidth(), tf->ClientHeight());
    rec = canvas.get();
    tf->SetCanvas(std::move(canvas));
  }
  RecordingCanvas* rec = nullptr;
};

// The profile stops at the graphs' right edge: each bar drawn lies whole inside it, the last within
// a bar's step of it, and no line passes it.
TEST_F(NarrowDisplayGraphTest, IpiTrendBarsStayWholeInsideTheGraphArea) {
  // A day of two clicks a minute whose peak IPIs run through every row of the profile.
  VnFile f{.Type = VnType::VN3, .Start = kFirstDay};
  f.Minutes.resize(1440);
  for (int m = 0; m < 1440; ++m)
    for (int i = 0; i < 2; ++i) {
      VnTrainClick c;
      c.Click.Tick = 100'000 + i * 30'000;
      c.Click.IPIatMax = 14 + (2 * m + i) % 241;
      c.Click.IPIbefore = c.Click.IPIatMax + m % 9 - 6;
      f.Minutes[static_cast<size_t>(m)].Items.push_back(c);
    }
  Open(Vn("wide.VN3", f), 1);
  display::DisplayTimeUnit = display::tdWk;
  display::SetTimeScale();
  Click("StartBtn");
  display::GraphCombos[1]->SetItemIndex(22);
  rec->Clear();
  Click("GraphCurrentWindowBtn");
  const int edge = std::min(display::DisplayRight + display::kScaleColumnReach, tf->ClientWidth());
  ASSERT_LT(edge, display::DisplayLeft + 1016) << "the display is not narrower than the profile";
  int lastBar = 0;
  std::vector<std::string> past;  // lines whose pen reaches past the edge
  for (const Primitive& p : rec->Primitives()) {
    if (p.Kind != Primitive::Op::Line) continue;
    if (std::max(p.From.X, p.To.X) + p.Pen.Width / 2 > edge)
      past.push_back("width " + std::to_string(p.Pen.Width) + " from x " + std::to_string(p.From.X) + " to " +
                     std::to_string(p.To.X));
    if (p.Pen.Width == 4) lastBar = std::max(lastBar, p.From.X);
  }
  EXPECT_TRUE(past.empty()) << past.size() << " lines past x " << edge << ", the first " << past.front();
  EXPECT_GT(lastBar, edge - 4 - 2) << "the last bar stands a step or more short of the edge";
}

INSTANTIATE_TEST_SUITE_P(Screens, DrawnTextGraphsTest, ::testing::ValuesIn(testsupport::kCheckedScreens),
                         [](const ::testing::TestParamInfo<tScreenSize>& info) {
                           return testsupport::ScreenText(info.param);
                         });

}  // namespace
}  // namespace analysis
