#pragma once
// The classifier's settings file (.vnt): an INI file with the sections "Click Train Detection" and
// "Species" that holds the texts of the Trains page's edits and the ticks of its boxes. Loading
// sets the controls in the file's key order, so their change handlers run and the NBHF bands
// follow; a key the file lacks takes its load default, which for six keys differs from the page's.

#include <string>

#include "platform/Platform.h"

namespace classifier {

// Writes the page's settings into the file (beside it, then renamed); throws platform::FileError.
void SaveTrainClassifierSettings(const std::string& path);
// Sets the page's controls from the file; throws platform::FileError when it cannot be read.
void LoadTrainClassifierSettings(const std::string& path);

// "Save current train classifier settings to a .vnt file": asks for the name (the extension
// becomes .vnt) and says "... saved", or why the file was not written.
void TF_SaveTrainClassifierSettingsBtnClick(platform::Object* Sender);
// "Load saved train classifier settings from a .vnt file".
void TF_LoadTrainClassifierSettingsBtnClick(platform::Object* Sender);

// The two dialogs of the settings file, on the main window.
void AddVntDialogs(platform::Form& f);

}  // namespace classifier
