// The texts of the graphs, the correlations and the array viewer as the display's image shows them,
// at both checked screen sizes: each whole inside the area that its drawing clears and inside the
// window, apart from the others, and not hidden by what is drawn after it.

#include "display/FilePagesFixture.h"

#include "analysis/ArrayFile.h"
#include "analysis/ArrayViewer.h"
#include "analysis/CorrelationPage.h"
#include "analysis/GraphPage.h"
#include "display/Hooks.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/SharedState.h"
#include "support/DrawnTextCheck.h"
#include "support/HeadlessProgram.h"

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

class DrawnTextGraphsTest : public displaytest::FilePagesTest, public ::testing::WithParamInterface<tScreenSize> {
 protected:
  void SetUp() override {
    RegisterGraphs();
    RegisterCorrelations();
    RegisterArrayViewer();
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

INSTANTIATE_TEST_SUITE_P(Screens, DrawnTextGraphsTest, ::testing::ValuesIn(testsupport::kCheckedScreens),
                         [](const ::testing::TestParamInfo<tScreenSize>& info) {
                           return testsupport::ScreenText(info.param);
                         });

}  // namespace
}  // namespace analysis
