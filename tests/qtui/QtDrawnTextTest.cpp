// What the time display draws around its data, on the real window at both checked screen sizes:
// with fixture files open as the open dialogs open them, a screen shown from the start at a click
// unit, a minute unit and the tide unit, with the panels shown and hidden, and every text of the
// ruler, the scale column, the band titles and the legends whole inside its area and the window,
// and over no other of them; and the status line's click counts whole beside the screen's end time.

#include "display/Frame.h"
#include "display/Layout.h"
#include "display/State.h"
#include "display/StatusLine.h"
#include "display/TimeUnits.h"
#include "files/FileOpen.h"
#include "files/FileSets.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "platform/Headless.h"
#include "support/DrawnTextCheck.h"
#include "support/HeadlessProgram.h"
#include "support/LayoutCheck.h"
#include "support/QtLayoutCheck.h"
#include "support/SixFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace platform;
namespace ts = testsupport;
using ts::tScreenSize;

namespace {

struct tFileSet {
  const char* What;
  bool AsSet;                      // through "open file set", else "open up to 6 unrelated files"
  std::vector<std::string> Names;  // what the dialog is given
  int Bands;
};

std::vector<tFileSet> FileSets() {
  const ts::tSixFiles& f = ts::SixFiles();
  return {{"a VN1 alone", false, {f.Vn1()}, 1},
          {"a VN1 with its VN3", true, {f.Vn1()}, 4},
          {"6 files", false, {f.Vn1(), f.Vn3(), f.Vn1(), f.Vn3(), f.Vn1(), f.Vn3()}, 6},
          {"six files of four sites", false, f.Paths, 6}};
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
    // A title reads whole, at no less than 9 pixels ("index" reads "indax" at 8).
    areas.push_back({"the title" + n, {DisplayLeft - 36, s.FileYTop, DisplayLeft, s.FileYbottom}, false, false, 9});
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
// out of its band; and a title drawn too small to read.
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
  canvas.Font.PixelSize = 8;
  canvas.TextOutRotated(display::DisplayLeft - 24, files::Fs[2].FileYbottom - 2, 90, "NBHF index");
  canvas.SetTextLog(nullptr);
  const std::string faults = ts::JoinFaults(ts::DrawnTextFaults(FrameTexts(drawn), FrameAreas(F()), Window()));
  EXPECT_NE(faults.find("\"480SPL\" at "), std::string::npos) << faults;
  EXPECT_NE(faults.find("runs out of the scale of File 1"), std::string::npos) << faults;
  EXPECT_NE(faults.find("runs out of the window 0,0 .. "), std::string::npos) << faults;
  EXPECT_NE(faults.find("\"Frequency - kHz  in 1hr bins, far too large\" at "), std::string::npos) << faults;
  EXPECT_NE(faults.find("runs out of the title of File 1"), std::string::npos) << faults;
  EXPECT_NE(faults.find("\"NBHF index\" at "), std::string::npos) << faults;
  EXPECT_NE(faults.find(" is drawn at 8 pixels in the title of File 2, below 9"), std::string::npos) << faults;
}

// The status line with six files: every count reads whole left of the screen's end time, at no
// less than 9 pixels, with the whole text in its hint; with the files' own counts and with busy
// ones. Six files of 1.8 million clicks each need, at 1280 x 720, the room that the empty pointer
// label leaves; counts that still do not fit are left out after a "...", never cut.
TEST_P(DrawnTextTest, TheStatusLineShowsEveryCountWhole) {
  Open(FileSets()[3]);
  ShowFromStart("Lbl1h");
  const auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    ts::Settle();
    const Label& count = F().Get<Label>("ClickCountLbl");
    const Label& end = F().Get<Label>("ScreenEndTimeLbl");
    const Panel& status = F().Get<Panel>("StatusPanel");
    std::vector<std::string> faults = ts::QtLayoutFaults(*backend, status);
    for (const std::string& fault : ts::LayoutFaults(status)) faults.push_back(fault);
    EXPECT_TRUE(faults.empty()) << ts::JoinFaults(faults);
    EXPECT_LE(count.Left() + count.Width(), end.Left());
    EXPECT_GE(count.GetFont().PixelSize, 9);
    EXPECT_EQ(count.Hint(), count.Caption());
  };
  // Every count shown reads whole; counts left out leave "..." at the end.
  const auto countsWhole = [&](const std::vector<int32_t>& counts, bool all) {
    const std::string& shown = F().Get<Label>("ClickCountLbl").Caption();
    const std::string& whole = F().Get<Label>("ClickCountLbl").Hint();
    if (all) {
      EXPECT_EQ(shown, whole);
    } else if (shown != whole) {
      EXPECT_TRUE(shown.ends_with("...")) << shown;
    }
    for (int FN = 1; FN <= files::MaxFileSlots; ++FN) {
      const std::string name = "f" + std::to_string(FN) + ": ";
      const size_t at = shown.find(name);
      if (at == std::string::npos) continue;
      const std::string number = files::IntToStrThousands(counts[static_cast<size_t>(FN - 1)]);
      EXPECT_EQ(shown.substr(at + name.size(), number.size()), number) << shown;
      const char after = at + name.size() + number.size() < shown.size() ? shown[at + name.size() + number.size()] : ';';
      EXPECT_TRUE(after == ';' || after == ' ') << shown;
    }
  };
  check("the files' own counts");
  const struct {
    const char* what;
    std::vector<int32_t> counts;
    bool all;  // every count fits
  } busy[] = {
      {"a busy week's counts", {3'244'422, 96'310, 2'871'005, 1'102'917, 88'164, 73'531}, true},
      {"six busy files", std::vector<int32_t>(6, 1'827'392), true},
      {"six busy files, the last less busy", {1'827'392, 1'827'392, 1'827'392, 1'827'392, 1'827'392, 273'531}, true},
      {"eight-digit counts", std::vector<int32_t>(6, 12'345'678), false},
  };
  for (const auto& b : busy) {
    for (int FN = 1; FN <= files::MaxFileSlots; ++FN) files::Fs[FN].ClicksInThisScreen = b.counts[FN - 1];
    display::ShowScreenStatus();
    check(b.what);
    countsWhole(b.counts, b.all);
  }
  ShowFromStart("Lbl1h");
  check("the files' own counts again");
  EXPECT_EQ(F().Get<Label>("ClickCountLbl").GetFont(), F().Get<Label>("ScreenEndTimeLbl").GetFont())
      << "a count that fits again takes the status line's size again";
}

INSTANTIATE_TEST_SUITE_P(Screens, DrawnTextTest, ::testing::ValuesIn(ts::kCheckedScreens),
                         [](const ::testing::TestParamInfo<tScreenSize>& info) { return ts::ScreenText(info.param); });

}  // namespace
