// The logger set-up page with every panel shown, on the real widgets at both checked screen sizes:
// each widget inside its parent and every text whole.

#include "support/HeadlessProgram.h"
#include "support/LayoutFits.h"
#include "support/QtLayoutCheck.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;
using testsupport::tScreenSize;

namespace {

// Each instance of this fixture takes one entry of kCheckedScreens as its width and height.
class QtSetupPageTest : public ::testing::TestWithParam<tScreenSize> {
 protected:
  // Runs after the test body, so the local `windows` from StartOnScreen has already been destroyed
  // when ForgetProgramState is called.
  ~QtSetupPageTest() override { testsupport::ForgetProgramState(); }
};

TEST_P(QtSetupPageTest, TheSettingsPageWithAllItsPanelsShowsWhole) {
  const qtui::Backend* backend = qtui::Backend::Instance();
  ASSERT_NE(backend, nullptr);
  auto windows = testsupport::StartOnScreen(GetParam().Width, GetParam().Height);
  display::TF& f = *windows->F;
  const auto& pp = f.Get<PageControl>("pp");
  // The Settings sheet is found by its index within the page control "pp", and that index is what
  // ShowMenuPage takes.
  testsupport::ShowMenuPage(f, pp.IndexOf(&f.Get<TabSheet>("Settings")));
  // These two label clicks open the advanced and acoustic-release panels, which the two assertions
  // below require before any layout is measured.
  f.Get<Label>("ShowAdvancedSettingsLbl").Click();
  f.Get<Label>("ShowAcousticReleaseSettingsLbl").Click();
  testsupport::Settle();
  const auto& page = f.Get<TabSheet>("Settings");
  ASSERT_TRUE(f.Get<Panel>("SetUpPanelFS").Showing());
  ASSERT_TRUE(f.Get<Panel>("AcousticReleasePanel").Showing());
  // The page is checked twice: LayoutFits on the controls, then the Qt widget faults found by
  // QtLayoutFaults.
  EXPECT_TRUE(testsupport::LayoutFits(page));
  std::string all;
  const auto faults = testsupport::QtLayoutFaults(*backend, page);
  // Each fault goes on its own indented line, so the failure message lists every one.
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << faults.size() << " fault(s):" << all;
  // A reviewer's picture of the page: VORN_SETUP_SHOTS=folder.
  if (const char* shots = std::getenv("VORN_SETUP_SHOTS"))
    backend->WidgetOf(f)->grab().save(QString("%1/settings-%2.png").arg(shots).arg(GetParam().Width));
}

// The name lambda turns each screen size into text with ScreenText, so each instance's name shows
// which size failed.
INSTANTIATE_TEST_SUITE_P(Screens, QtSetupPageTest, ::testing::ValuesIn(testsupport::kCheckedScreens),
                         [](const ::testing::TestParamInfo<tScreenSize>& info) {
                           return testsupport::ScreenText(info.param);
                         });

}  // namespace
