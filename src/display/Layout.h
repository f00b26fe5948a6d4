#pragma once
// Layout of the main window: scaling to the screen at start-up, the display geometry whenever the
// window's size or its panels change, and the panel toggles.

#include "platform/Platform.h"

#include <cstdint>

namespace display {

// The screen heights the window design is made for: below 1076 client pixels the window shrinks
// by H / 1090, from 1401 up it grows by H / 1400, in between it stays as designed.
struct tScreenScaling {
  bool Rescaled = false;
  int32_t TargetClientHeight = 0;
};
tScreenScaling ScalingForClientHeight(int32_t clientHeight);
inline constexpr int kMinScreenHeight = 1080;  // smaller screens get a warning at start-up

// The display rectangle from the panels and the client size.
void SetDisplayRect();

void TF_OnResizeMainForm(platform::Object* Sender);
void TF_HideControlPanelBtnClick(platform::Object* Sender);
void TF_ShowControlsLblClick(platform::Object* Sender);
void TF_ShowDisplayStatusPanelLblClick(platform::Object* Sender);
void TF_HideStatusPanelBtnClick(platform::Object* Sender);
void TF_HidePPbtnClick(platform::Object* Sender);
void TF_HideReadLiskBtnClick(platform::Object* Sender);
void TF_HidePointerTxtChkClick(platform::Object* Sender);

}  // namespace display
