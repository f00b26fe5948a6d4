#pragma once
// Saving and loading the settings files of the third party exchange windows through the main
// window's settings dialogs (filter "All files"); without a main window (tests, tools) through
// dialogs of their own with `ownFilter`, whose second entry is all files.

#include <functional>
#include <string>

namespace exports {

// Asks for a name; the file is saved under it with its extension replaced by `extension`
// (".tpe3"). Cancelled: "Failed to create file <name>" for 3 seconds; a failed save (save throws
// platform::FileError): "Failed to create file <path>. <reason>"; else "<path> saved".
void SaveSettingsFile(const char* extension, const char* ownFilter, const std::function<void(const std::string&)>& save);
// Asks for a file and loads it. Cancelled: "Settings file not found" for 5 seconds; a failed load:
// "Settings not loaded from <path>. <reason>". The file loaded, or "" when none was.
std::string LoadSettingsFile(const char* ownFilter, const std::function<void(const std::string&)>& load);

}  // namespace exports
