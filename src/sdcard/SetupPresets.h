#pragma once
// The presets of the logger set-up page: one click fills the page for a typical deployment and
// names the preset in SettingsShownLbl; the exclusion band around 50 kHz is added or removed.

#include "platform/Platform.h"

namespace sdcard {

// "exclude 50kHz" and the label of the preset last applied from (left, top) of the panel down;
// "Set for:" and the six preset buttons (the normal one is the main window's own, moved here) from
// (presetsLeft, presetsTop) down.
void AddPresetControls(platform::Control& panel, int left, int top, int presetsLeft, int presetsTop);

void TF_MinimalNoiseSettingsBtnClick(platform::Object* Sender);
void TF_NormalSettingsBtnClick(platform::Object* Sender);
void TF_SevereNoiseSettingsBtnClick(platform::Object* Sender);
void TF_RiverSettingsBtnClick(platform::Object* Sender);
void TF_NBHFonlySettingsBtnClick(platform::Object* Sender);
void TF_TankSettingsBtnClick(platform::Object* Sender);
// Keyed on the button's caption, which the presets leave alone.
void TF_Exclude50kHzBtnClick(platform::Object* Sender);

}  // namespace sdcard
