// What the time display draws around its data, on the real window at both checked screen sizes:
// with fixture files open as the open dialogs open them, a screen shown from the start at a click
// unit, a minute unit and the tide unit, with the panels shown and hidden, and every text of the
// ruler, the scale column, the band titles and the legends whole inside its area and the window,
// and over no other of them.

#include "display/Frame.h"
#include "display/Layout.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileOpen.h"
#include "files/FileSets.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "support/DrawnTextCheck.h"
#include "support/HeadlessProgram.h"
#include "support/QtLayoutCheck.h"
#include "support/SyntheticDeployment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;
namespace ts = testsupport;
using ts::tScreenSize;

namespace {

// One day of a VN1 file and its VN3 beside it, made once for every case and removed at the end.
struct tFixtureFiles {
  ~tFixtureFiles() {
    std::error_code ec;
    if (!Dir.empty()) std::filesystem::remove_all(Dir, ec);
  }
  std::filesystem::path Dir;
  std::string Vn1, Vn3;
};

const tFixtureFiles& Files() {
  static tFixtureFiles files;
  if (files.Dir.empty()) {
    files.Dir = std::filesystem::temp_directory_path() / ("vorn-drawn-text-" + std::to_string(::getpid()));
    std::filesystem::create_directories(files.Dir);
    ts::DeploymentSpec spec;
    spec.Minutes = 1440;
    spec.ClicksPerMinute = 40;
    files.Vn1 = ts::GenerateDeployment(files.Dir / "Bay 1.VN1", spec).DataPath.string();
    spec.Format = ts::DeploymentFormat::VN3;
    files.Vn3 = ts::GenerateDeployment(files.Dir / "Bay 1.VN3", spec).DataPath.string();
  }
  return files;
}

struct tFileSet {
  const char* What;
  bool AsSet;                      // through "open file set", else "open up to 6 unrelated files"
  std::vector<std::string> Names;  // what the dialog is given
  int Bands;
};

std::vector<tFileSet> FileSets() {
  const tFixtureFiles& f = Files();
  return {{"a VN1 alone", false, {f.Vn1}, 1},
          {"a VN1 with its VN3", true, {f.Vn1}, 4},
          {"6 files", false, {f.Vn1, f.Vn3, f.Vn1, f.Vn3, f.Vn1, f.Vn3}, 6}};
}

const char* const kUnitLabels[] = {"Lbl1Ms", "Lbl1h", "Lbltide"};

// The areas of the frame's texts on the display as it is laid out now. The tide unit's three-digit
// labels ("I 100~") are wider than its marks are apart: they are cut at the next mark.
std::vector<ts::TextArea> FrameAreas(const display::TF& f) {
  using display::DisplayLeft, display::DisplayRight;
  const bool tides = display::DisplayTimeUnit == display::tdTides;
  std::vector<ts::TextArea> areas{
      {"the ruler", {DisplayLeft - 36, display::DisplayBottom, f.ClientWidth(), display::RulerBottom}, false, tides}};
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN) {
    const files::TFileRec& s = files::Fs[FN];
    if (!s.Open) continue;
    const std::string n = " of File " + std::to_string(FN);
    // A title too long for its band is cut at the band's top: the layout's last resort.
    areas.push_back({"the title" + n, {DisplayLeft - 36, s.FileYTop, DisplayLeft, s.FileYbottom}, false, true});
    areas.push_back({"the scale" + n, {DisplayRight, s.FileYTop, f.ClientWidth(), s.FileYbottom}});
    areas.push_back({"the legend" + n, {DisplayLeft, s.FileYTop, DisplayRight, s.FileYbottom}});
  }
  return areas;
}

// The frame's texts among all drawn: inside the plot only the legends, which begin with the
// band's "(fN) "; the rest there is data (sonar bands, annotations).
std::vector<DrawnText> FrameTexts(const std::vector<DrawnText>& drawn) {
  const Rect plot{display::DisplayLeft, display::DisplayTop, display::DisplayRight, display::DisplayBottom};
  std::vector<DrawnText> frame;
  for (const DrawnText& t : drawn)
    if (!plot.Contains(t.At) || t.Text.rfind("(f", 0) == 0) frame.push_back(t);
  return frame;
}

class DrawnTextTest : public ::testing::TestWithParam<tScreenSize> {
 protected:
  void SetUp() override {
    backend = qtui::Backend::Instance();
    ASSERT_NE(backend, nullptr);
    Services scripted;
    auto d = std::make_unique<HeadlessDialogs>();
    dialogs = d.get();
    scripted.dialogs = std::move(d);
    windows = ts::StartOnScreen(GetParam().Width, GetParam().Height);
    qtDialogs = InstallServices(std::move(scripted));
    F().Get<CheckBox>("WriteYaxisTextOnDisplay").SetChecked(true);
  }
  void TearDown() override {
    files::CloseAllFileSlots();
    InstallServices(std::move(qtDialogs));
    windows.reset();
    ts::ForgetProgramState();
  }
  display::TF& F() { return *windows->F; }

  void Open(const tFileSet& set) {
    files::CloseAllFileSlots();
    dialogs->ChooseFiles(set.Names);
    if (set.AsSet) files::TF_OpenFileSetBtnClick(&F());
    else files::TF_OpenUnrelatedFilesBtnClick(&F());
    ASSERT_EQ(files::NofOpenFiles, set.Bands);
  }
  // The texts that "show from start" draws at the unit of this label.
  std::vector<DrawnText> ShowFromStart(const char* unitLabel) {
    F().Get<Label>(unitLabel).Click();
    return testsupport::TextsDrawnBy(F().GetCanvas(), [this] { F().Get<Button>("StartBtn").Click(); });
  }
  void TogglePanels() {
    display::TF_ShowControlsLblClick(&F());
    display::TF_ShowDisplayStatusPanelLblClick(&F());
  }
  Rect Window() { return {0, 0, F().ClientWidth(), F().ClientHeight()}; }

  const qtui::Backend* backend = nullptr;
  HeadlessDialogs* dialogs = nullptr;
  Services qtDialogs;
  std::unique_ptr<vornapp::tProgramWindows> windows;
};

TEST_P(DrawnTextTest, DrawnTextOfTheFrameIsWholeInItsAreaAndApart) {
  for (const tFileSet& set : FileSets()) {
    Open(set);
    for (const bool panels : {true, false}) {
      for (const char* unit : kUnitLabels) {
        SCOPED_TRACE(std::string(set.What) + ", " + unit + (panels ? ", panels shown" : ", panels hidden"));
        const std::vector<DrawnText> frame = FrameTexts(ShowFromStart(unit));
        const auto legends =
            std::count_if(frame.begin(), frame.end(), [](const DrawnText& t) { return t.Text.rfind("(f", 0) == 0; });
        EXPECT_GE(legends, set.Bands) << "every band has its legend";
        const std::vector<std::string> faults = ts::DrawnTextFaults(frame, FrameAreas(F()), Window());
        EXPECT_TRUE(faults.empty()) << faults.size() << " fault(s):\n" << ts::JoinFaults(faults);
      }
      TogglePanels();
    }
  }
}

// The check sees a text drawn past its area: a scale number run out of the window, a title run up
// out of its band.
TEST_P(DrawnTextTest, DrawnTextCheckNamesATextPastItsArea) {
  Open(FileSets()[1]);
  std::vector<DrawnText> drawn = ShowFromStart("Lbl1h");
  ASSERT_TRUE(ts::DrawnTextFaults(FrameTexts(drawn), FrameAreas(F()), Window()).empty());
  Canvas& canvas = F().GetCanvas();
  canvas.SetTextLog(&drawn);
  const files::TFileRec& low = files::Fs[1];
  canvas.TextOut(F().ClientWidth() - 10, low.FileYbottom - 40, "480SPL");
  display::TF_RotatedTextOut(90, display::DisplayLeft - 24, low.FileYbottom - 2, 40,
                             "Frequency - kHz  in 1hr bins, far too large");
  canvas.SetTextLog(nullptr);
  const std::string faults = ts::JoinFaults(ts::DrawnTextFaults(FrameTexts(drawn), FrameAreas(F()), Window()));
  EXPECT_NE(faults.find("\"480SPL\" at "), std::string::npos) << faults;
  EXPECT_NE(faults.find("runs out of the scale of File 1"), std::string::npos) << faults;
  EXPECT_NE(faults.find("runs out of the window 0,0 .. "), std::string::npos) << faults;
  EXPECT_NE(faults.find("\"Frequency - kHz  in 1hr bins, far too large\" at "), std::string::npos) << faults;
  EXPECT_NE(faults.find("runs out of the title of File 1"), std::string::npos) << faults;
}

INSTANTIATE_TEST_SUITE_P(Screens, DrawnTextTest, ::testing::ValuesIn(ts::kCheckedScreens),
                         [](const ::testing::TestParamInfo<tScreenSize>& info) { return ts::ScreenText(info.param); });

}  // namespace
