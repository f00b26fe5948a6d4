#pragma once
// What the subsystems add to the main window, and the order the main window gives it.
//
// CONTROLS. The window builds its own frame (panels, buttons, the menu page `pp` and its eleven
// pages), then runs the control builders set by set in ControlSet order, and within a set in the
// order they were added. A subsystem adds its builder before the main window is created:
//   display::AddControls(display::ControlSet::Classifier, [](platform::Form& f) {
//     auto& page = f.Get<platform::TabSheet>("Trains");
//     ...create the controls with their design texts, bind their handlers...
//   });
// The main window's placeholders already create the controls that its start-up reads (their
// names and design texts); a subsystem that lands binds its handlers to them rather than creating
// them again.
//
// START-UP. TF_FormCreate is the table FormCreateSteps(), and ApplyDefaultEditValues the table
// DefaultEditSteps(); their order is fixed in Startup.cpp. A subsystem fills the row named after
// its routine: FormCreateSteps().Set("TF_DefineColours", [] { TF_DefineColours(F); });

#include "display/HookTable.h"
#include "platform/Platform.h"

#include <functional>

namespace display {

enum class ControlSet { Files, Display, Classifier, SdCard, Exports, Analysis, Trends };
inline constexpr int kControlSetCount = 7;

using ControlBuilder = std::function<void(platform::Form& f)>;
void AddControls(ControlSet set, ControlBuilder build);
// The builders of each set, in order.
const std::vector<ControlBuilder>& ControlBuilders(ControlSet set);

HookTable& FormCreateSteps();
HookTable& DefaultEditSteps();

// Back to the main window's own builders and rows (tests start from here).
void ResetMainWindowRegistry();

}  // namespace display
