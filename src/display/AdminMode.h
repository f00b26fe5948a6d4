#pragma once
// Admin mode, a developer switch (a double-click on the picture of the "Navigation" page) that
// shows test controls and diagnostic output throughout the program; the access code the
// derivatives exports ask for; the test buttons that run the batch train finder on the
// developer's spike files, the sensitivity loop, and the tool that adds minutes of File 1 to a
// spike file.

#include "platform/Platform.h"

#include <string>

namespace display {

// The access code was typed correctly since admin mode last changed.
inline bool AdminPasswordAccepted = false;

void TF_AdminChange(platform::Object* Sender);
// Admin mode changes, and the developer window shows.
void TF_Image1DblClick(platform::Object* Sender);
// Shows the developer window; a hidden one opens over the menu's pages.
void ShowDeveloperWindow();
// Asks for the access code once per admin period; the caller reads AdminPasswordAccepted.
void AskAdminPassword();

// The folder of the spike test files: $VORN_TEST_FILES, else SpikeAndTestFiles in the home folder.
std::string TestFilesFolder();
void TF_LoadShortBtnClick(platform::Object* Sender);
void TF_CetBtnClick(platform::Object* Sender);
void TF_NoiseBtnClick(platform::Object* Sender);
void TF_LoadFullBtnClick(platform::Object* Sender);
void TF_LoopBtnClick(platform::Object* Sender);
// "full" at sensitivities -10, -8 .. 20, each run's gathered lines into ExportListingMemo.
void RunSensitivityLoop();

// Adds File 1's selected minutes (or the minute in the middle of the screen) to a spike file.
void TF_SpikeBtnClick(platform::Object* Sender);

// The test buttons, the picture, the spike file dialog and the title label.
void AddAdminControls(platform::Form& f);

}  // namespace display
