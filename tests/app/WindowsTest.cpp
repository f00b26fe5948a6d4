/*
 * Checks that creating the program's windows runs the main window's start-up before any other
 * window exists and makes it the application's main form. The other windows then follow in a fixed
 * order, all hidden, and destroying them clears the display registry's pointers. A second test
 * checks that start-up fills the classifier's rate-class table.
 */
#include "app/Windows.h"
#include "classifier/RateClasses.h"
#include "display/Registry.h"
#include "display/State.h"
#include "platform/Headless.h"
#include "support/HeadlessProgram.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(WindowsTest, TheMainWindowComesFirstThenTheOthersInTheirOrder) {
  HeadlessEnvironment env;
  // The registry is reset before and after, so pointers left by another test neither reach this
  // one nor outlive it.
  display::ResetMainWindowRegistry();
  std::vector<std::string> formsAtStartUp;
  // The start-up step hooked to SDCardFolder records the forms that exist when it runs, so a
  // single entry "F" shows the order.
  display::FormCreateSteps().Set("SDCardFolder", [&] {
    for (Form* f : app().Forms()) formsAtStartUp.push_back(f->Name());
  });
  auto windows = vornapp::CreateProgramWindows({"a.VN1"});
  EXPECT_EQ(formsAtStartUp, std::vector<std::string>{"F"});  // start-up runs before any other window exists
  EXPECT_EQ(app().MainForm(), windows->F.get());
  std::vector<std::string> names;
  for (const auto& c : windows->Others) names.push_back(c->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"GetData", "GetDataF", "K", "TM", "WaveForm", "PyraF", "DevF",
                                             "DataModule1", "DataModule2", "TPexpForm", "ThirdPartyImportForm",
                                             "ThirdPartyInfoF", "PRF", "IntroForm", "Md"}));
  // Index 13 of the list above is "IntroForm".
  EXPECT_EQ(display::IntroForm, windows->Others[13].get());
  // The pointer read-out is an overlay inside the main window.
  EXPECT_EQ(display::MIF, &windows->F->Get<Panel>("MIF"));
  for (const auto& c : windows->Others) {
    if (auto* w = dynamic_cast<Form*>(c.get())) {
      EXPECT_FALSE(w->Visible()) << w->Name();
    }
  }
  windows.reset();
  EXPECT_EQ(display::F, nullptr);
  EXPECT_EQ(display::IntroForm, nullptr);
  EXPECT_EQ(display::MIF, nullptr);
  display::ResetMainWindowRegistry();
}

// The classifier's rate-class table is built by the main window's start-up.
TEST(WindowsTest, StartUpFillsTheClassifiersRateClassTable) {
  // Clearing the table first means the values checked below can only come from this program's
  // start-up.
  classifier::RateClassValue.fill(0);
  testsupport::tHeadlessProgram program(1280, 720);
  EXPECT_EQ(classifier::RateClassValue[0], 1000);
  EXPECT_EQ(classifier::RateClassValue[1], 1);
  EXPECT_EQ(classifier::RateClassValue[99], 952);
}

}  // namespace
