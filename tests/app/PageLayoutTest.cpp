// Every page of the menu and every panel fits the main window after the program's full start-up,
// on the designed screen and on a small one (where start-up scales the window down).

#include "support/HeadlessProgram.h"
#include "support/LayoutFits.h"

#include "display/MenuPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace platform;
using testsupport::tHeadlessProgram;
using testsupport::tScreenSize;

namespace {

void ForEachControl(const Control& c, const std::function<void(const Control&)>& visit) {
  visit(c);
  for (const auto& child : c.Children())
    if (const auto* control = dynamic_cast<const Control*>(child.get())) ForEachControl(*control, visit);
}

// Hidden, or inside a hidden control, whether or not the window is shown.
bool HiddenInWindow(const Control& c) {
  for (const Control* p = &c; p && !dynamic_cast<const Form*>(p); p = p->Parent())
    if (!p->Visible()) return true;
  return false;
}

class PageLayoutTest : public ::testing::TestWithParam<tScreenSize> {};

TEST_P(PageLayoutTest, EveryPageAndPanelFitsTheWindow) {
  tHeadlessProgram program(GetParam().Width, GetParam().Height);
  ASSERT_EQ(program.F().ClientHeight(), GetParam().Height - 30);  // maximised under a title bar
  program.C<Button>("MenuBtn").Click();
  ASSERT_TRUE(program.C<PageControl>("pp").Visible());
  // The whole window with the menu open: its frame and every page (pages are checked whichever is
  // active).
  EXPECT_TRUE(testsupport::LayoutFits(program.F()));
  // Panels the user shows later fit where they will appear.
  ForEachControl(program.F(), [](const Control& c) {
    if (dynamic_cast<const Panel*>(&c) && HiddenInWindow(c)) {
      EXPECT_TRUE(testsupport::LayoutFits(c));
    }
  });
}

// The waveform window, scaled with the main window, lies on the screen with every control inside it.
TEST_P(PageLayoutTest, TheWaveformWindowFitsTheScreen) {
  tHeadlessProgram program(GetParam().Width, GetParam().Height);
  const Form* wave = app().FindForm("WaveForm");
  ASSERT_NE(wave, nullptr);
  EXPECT_TRUE(testsupport::LayoutFits(*wave));
  EXPECT_GE(wave->Left(), 0);
  EXPECT_GE(wave->Top(), 0);
  EXPECT_LE(wave->Left() + wave->Width(), GetParam().Width);
  EXPECT_LE(wave->Top() + wave->Height(), GetParam().Height - 30);
}

// The other windows of the program, each as it shows itself.
TEST_P(PageLayoutTest, EveryOtherWindowFitsWhenShown) {
  tHeadlessProgram program(GetParam().Width, GetParam().Height);
  for (const auto& other : program.windows->Others) {
    auto* window = dynamic_cast<Form*>(other.get());
    if (!window) continue;
    window->Show();
    EXPECT_TRUE(testsupport::LayoutFits(*window));
    EXPECT_LE(window->ClientHeight(), GetParam().Height - 30) << window->Name() << " is higher than the screen";
    window->Hide();
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PageLayoutTest, ::testing::ValuesIn(testsupport::kCheckedScreens),
                         [](const ::testing::TestParamInfo<tScreenSize>& info) {
                           return testsupport::ScreenText(info.param);
                         });

TEST(PageLayoutCheckTest, AButtonPushedOffItsPageIsNamedWithItsPage) {
  tHeadlessProgram program(1920, 1080);
  const auto& page = program.C<TabSheet>("UploadSheet");
  auto& button = program.C<Button>("ReadVorn_SD");
  program.C<Button>("MenuBtn").Click();
  ASSERT_TRUE(testsupport::LayoutFits(program.F()));
  // Half over the right edge, in the page's empty bottom corner.
  button.SetBounds(page.Width() - button.Width() / 2, page.Height() - button.Height() - 2, button.Width(),
                   button.Height());
  const std::vector<std::string> faults = testsupport::LayoutFaults(program.F());
  ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
  const std::string expected = "Button ReadVorn_SD [" + std::to_string(button.Left()) + "," +
                               std::to_string(button.Top()) + " .. " +
                               std::to_string(button.Left() + button.Width()) + "," +
                               std::to_string(button.Top() + button.Height()) + "] leaves the client area [0,0 .. " +
                               std::to_string(page.Width()) + "," + std::to_string(page.Height()) +
                               "] of its parent TabSheet UploadSheet";
  EXPECT_EQ(faults[0], expected);
}

// A caption that only repeats a control's name ("MinKHz" beside MinKHzEdit) stands in for the
// caption the control has not been given yet: a control shows its own caption or none. Names that
// are plain words ("Range" of RangeLbl) or abbreviations ("NBHF" of NBHFbox) may be captions; an
// identifier has no blank, several capitals and small letters too.
bool LooksLikeAnIdentifier(const std::string& text) {
  return text.find(' ') == std::string::npos &&
         std::count_if(text.begin(), text.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }) >= 2 &&
         std::any_of(text.begin(), text.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
}

TEST(PageLayoutCheckTest, NoCaptionIsAControlsName) {
  tHeadlessProgram program(1920, 1080);
  static const char* const kKindSuffixes[] = {"Edit", "edit", "Lbl", "lbl", "Btn", "btn", "Chk", "chk", "Combo",
                                              "Box",  "Memo", "Gp",   "Shape", "shape", "Panel", "panel"};
  std::map<std::string, std::string> stems;  // name without its kind -> the control's title
  ForEachControl(program.F(), [&](const Control& c) {
    for (const char* suffix : kKindSuffixes) {
      const std::string_view name = c.Name(), s = suffix;
      if (name.size() > s.size() && name.substr(name.size() - s.size()) == s)
        stems[std::string(name.substr(0, name.size() - s.size()))] = testsupport::ControlTitle(c);
    }
  });
  ForEachControl(program.F(), [&](const Control& c) {
    if (!LooksLikeAnIdentifier(c.Caption())) return;
    const auto it = stems.find(c.Caption());
    EXPECT_TRUE(it == stems.end()) << testsupport::ControlTitle(c) << " shows the name of " << it->second;
  });
}

}  // namespace
