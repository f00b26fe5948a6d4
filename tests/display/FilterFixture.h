#pragma once
// A main window for the filter tests: counts the resets of the trend window's "filters confirmed"
// flag (one per rebuild of the filter texts) and leaves the slots vacant after each test.

#include "MainWindowFixture.h"

#include "display/FilterTexts.h"

namespace displaytest {

class FilterTest : public MainWindowTest {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override {
    for (int FN = 1; FN <= 6; ++FN) files::ResetFileSlot(FN);
    files::NofOpenFiles = 0;
  }
  // A fresh window with the start-up filters.
  void Start() {
    tf.reset();
    display::ResetMainWindowRegistry();
    files::ResetSharedState();
    Create();
    display::Hooks.ClearTrendFiltersConfirmed = [this] { ++trendResets; };
  }

  platform::CheckBox& Box(std::string_view name) { return C<platform::CheckBox>(name); }
  platform::Edit& E(std::string_view name) { return C<platform::Edit>(name); }
  platform::Label& L(std::string_view name) { return C<platform::Label>(name); }
  void Tick(std::string_view name, bool on = true) { Box(name).SetChecked(on); }

  int trendResets = 0;
};

}  // namespace displaytest
