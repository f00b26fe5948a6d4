#pragma once
// The two settings files the user keeps: the filter and display file (.vnf, "comment file") with
// the file and screen on show and every filter, and the export settings file (.vne) with the
// filters again, the raw-wave range, the Export page and the encounter settings. Loading goes
// through the controls, so that each control's handler and cascade runs as on a user's change.

#include "platform/Platform.h"

#include <string>

namespace display {

// "save .vnf", and the display menu's " Save comment file".
void TF_SaveFilterSettingsBtnClick(platform::Object* Sender);
void TF_SaveCommentClick(platform::Object* Sender);
void TF_LoadFilterSettingsBtnClick(platform::Object* Sender);
void TF_SaveExportINIbtnClick(platform::Object* Sender);
void TF_LoadExportINIsettingsBtnClick(platform::Object* Sender);

// The .vnf file's text (CR LF lines) for the file at `FileNameAndPath`, from the controls and the
// screen on display.
std::string FilterSettingsText(const std::string& FileNameAndPath);

// The file-name part of a path written on either system ("/" or "\" between folders).
std::string FileNamePart(const std::string& path);

// The dialogs of the two files, the buttons on the "Files" and "Export" pages, the menu item, and
// the Export page controls the .vne file keeps where the Export page has not made them.
void AddSettingsFileControls(platform::Form& f);

}  // namespace display
