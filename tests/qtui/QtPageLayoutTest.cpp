// The pages on the real widgets: at both checked screen sizes, every page of the menu shown in
// turn, each widget inside its parent and every text whole at the fonts the program sets.

#include "support/HeadlessProgram.h"
#include "support/QtLayoutCheck.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <set>

using namespace platform;
using testsupport::tScreenSize;

namespace {

class QtPageLayoutTest : public ::testing::TestWithParam<tScreenSize> {
 protected:
  ~QtPageLayoutTest() override { testsupport::ForgetProgramState(); }
};

TEST_P(QtPageLayoutTest, EveryPageShowsWholeInTheWindow) {
  const qtui::Backend* backend = qtui::Backend::Instance();
  ASSERT_NE(backend, nullptr);
  auto windows = testsupport::StartOnScreen(GetParam().Width, GetParam().Height);
  display::TF& f = *windows->F;
  const auto& pp = f.Get<PageControl>("pp");
  std::set<std::string> faults;  // the frame's are met on every page
  for (int i = 0; i < pp.PageCount(); ++i) {
    testsupport::ShowMenuPage(f, i);
    ASSERT_TRUE(backend->WidgetOf(*pp.Page(i))->isVisible()) << pp.Page(i)->Name();
    for (const std::string& fault : testsupport::QtLayoutFaults(*backend, f)) faults.insert(fault);
  }
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << faults.size() << " fault(s):" << all;
}

INSTANTIATE_TEST_SUITE_P(Screens, QtPageLayoutTest, ::testing::ValuesIn(testsupport::kCheckedScreens),
                         [](const ::testing::TestParamInfo<tScreenSize>& info) {
                           return testsupport::ScreenText(info.param);
                         });

}  // namespace

namespace {

TEST(QtDevWindowTest, TheDeveloperWindowShowsWhole) {
  const qtui::Backend* backend = qtui::Backend::Instance();
  ASSERT_NE(backend, nullptr);
  auto windows = testsupport::StartOnScreen(1280, 720);
  Form* dev = app().FindForm("DevF");
  ASSERT_NE(dev, nullptr);
  dev->Show();
  testsupport::Settle();
  const std::vector<std::string> faults = testsupport::QtLayoutFaults(*backend, *dev);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  dev->Hide();
  testsupport::ForgetProgramState();
}

}  // namespace
