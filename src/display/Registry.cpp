/*
 * Keeps one registry of the main window's control builders, one list per ControlSet, together with
 * its two start-up hook tables. Fresh() fills it with the display subsystem's own builders in a
 * fixed order and with the default hook rows. Registry() builds it on first use through a
 * function-local static, so builders that AddControls adds before the window exists land after
 * those defaults. ControlBuilders hands the window a set's list to run in order.
 * ResetMainWindowRegistry replaces the whole registry with a fresh one, which drops every builder
 * and row added since.
 */
#include "display/Registry.h"

#include "display/ClickScreen.h"
#include "display/Controls.h"
#include "display/Navigation.h"
#include "display/NavigationPage.h"
#include "display/Startup.h"
#include "display/ZoomMenu.h"

#include <array>

namespace display {

namespace {

struct tRegistry {
  // Indexed by the ControlSet value cast to int, so kControlSetCount has to cover every
  // enumerator.
  std::array<std::vector<ControlBuilder>, kControlSetCount> Builders;
  HookTable FormCreate;
  HookTable DefaultEdits;
};

tRegistry Fresh() {
  tRegistry r;
  r.Builders[static_cast<int>(ControlSet::Files)].push_back(AddFilesControls);
  r.Builders[static_cast<int>(ControlSet::Display)].push_back(AddNavigationPageControls);
  r.Builders[static_cast<int>(ControlSet::Display)].push_back(AddDisplayControls);
  r.Builders[static_cast<int>(ControlSet::Display)].push_back(AddClickScreenControls);
  r.Builders[static_cast<int>(ControlSet::Display)].push_back(AddNavigationControls);
  // After every builder of the set that adds an item of its own.
  r.Builders[static_cast<int>(ControlSet::Display)].push_back(AddZoomMenuItems);
  r.Builders[static_cast<int>(ControlSet::Classifier)].push_back(AddClassifierControls);
  r.Builders[static_cast<int>(ControlSet::SdCard)].push_back(AddSdCardControls);
  r.Builders[static_cast<int>(ControlSet::Exports)].push_back(AddExportsControls);
  r.Builders[static_cast<int>(ControlSet::Exports)].push_back(AddFullFileNameBox);
  r.Builders[static_cast<int>(ControlSet::Analysis)].push_back(AddAnalysisControls);
  // The last set: the pages it binds controls of are made by then.
  r.Builders[static_cast<int>(ControlSet::Trends)].push_back(FinishPointerControls);
  r.FormCreate = MakeFormCreateSteps();
  r.DefaultEdits = MakeDefaultEditSteps();
  return r;
}

tRegistry& Registry() {
  // Initialised once, on the first call from any of the functions below.
  static tRegistry registry = Fresh();
  return registry;
}

}  // namespace

void AddControls(ControlSet set, ControlBuilder build) {
  // Appended after the builders already in the set, so a later call runs later within that set.
  Registry().Builders[static_cast<int>(set)].push_back(std::move(build));
}

const std::vector<ControlBuilder>& ControlBuilders(ControlSet set) {
  return Registry().Builders[static_cast<int>(set)];
}

HookTable& FormCreateSteps() { return Registry().FormCreate; }
HookTable& DefaultEditSteps() { return Registry().DefaultEdits; }

void ResetMainWindowRegistry() { Registry() = Fresh(); }

}  // namespace display
